#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardDisplay.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace engine
class EquipData;
class NounDescribeBtn;
KIT_WIDGET_TYPE(NounDescribeBtn)
class SkillTableInfo;
enum class SkillAttribute : int32_t;

// The skill card of one equipment slot: the worn item's run skill with its name, description,
// icon, quality frame and attack-class marks, or the empty-slot face, or the dimmed card of a skill
// that does not suit the worn weapon. A tap shows the card enlarged with its description; the card
// of an empty slot (or of an item whose skill row is missing) has no skill and ignores taps.
class EquipCardItem : public kit::View, public IShowItem {
public:
    static constexpr const char* kTypeName = "EquipCardItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipCardItem";
    enum Status : int { TakesEffect = 1, WrongWeapon = 2, EmptySlot = 3 };

    int status = TakesEffect;
    kit::Widget<engine::Image> BG{this};
    kit::Widget<engine::Text> Name{this};
    kit::Widget<engine::Image> miniBg{this};
    kit::Widget<engine::Image> Icon{this};
    kit::Widget<engine::Image> skillTypeImage{this};
    kit::Widget<engine::Image> minTypeImage{this};
    kit::Widget<engine::GameObject> minType{this};
    kit::Widget<engine::Image> equipType{this};
    kit::Widget<engine::Image> equipType2{this};
    kit::Widget<engine::Image> bg2{this};
    kit::Widget<engine::GameObject> Effect{this};
    kit::Widget<engine::Text> describeText{this};
    // General, ranged, melee, spell.
    std::vector<std::string> BGSprite = std::vector<std::string>(4);
    // By skill quality 1..3.
    std::vector<std::string> bg2Sprite = std::vector<std::string>(3);
    std::vector<std::string> miniBgSprite = std::vector<std::string>(3);
    // By equipment part 1..6.
    std::vector<std::string> equipTypeSprite = std::vector<std::string>(6);
    // Null for an empty slot.
    std::shared_ptr<const SkillTableInfo> skillShowInfo;
    kit::Widget<engine::GameObject> NoEquipNode{this};
    kit::Widget<engine::GameObject> MaskNode{this};
    bool isMaskShow = false;
    kit::Widget<engine::Text> TipsText{this};
    kit::Widget<engine::Button> BtnImage{this};
    kit::Widget<engine::GameObject> carNode{this};
    kit::Widget<engine::GameObject> carBack{this};
    kit::Widget<engine::CanvasGroup> canvasGroup{this};
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // `index` is the slot's part 1..6; `data` the item in it or null.
    void Init(const std::shared_ptr<EquipData>& data, int index);
    void Init2(int index);
    void ShowCallBack() override;
    std::string GetDesc() override;
    virtual void SetShowInfo();
    void SetSkillQuality();
    void SetEquipTypeImage(int index);
    void ShowStata(int state);
    void IsShowSkillType(bool isShow);
    void IsShowMinType(bool isShow);
    void ShowCard(bool isShow);
    void ShowCardBack(bool isShow);
    void OnClick();

private:
    // Set on the enlarged copy, which must not open the showcase again.
    bool isShowCopy_ = false;
};

enum class EquipUseType : int32_t { None = 0, HaveSkill = 1, NoEquipment = 2, NotUnlock = 3, NoTakeEffect = 4 };

// A line of the player info panel: an equipment skill's effect, or why there is none.
class EquipEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipEffectItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipEffectItem";
    static constexpr float kExplainWidth = 450;
    static constexpr float kNoEffectExplainWidth = 305;

    kit::Widget<engine::Text> textExplain{this};
    kit::Widget<engine::Text> lockText{this};
    kit::Widget<engine::Image> lockEffect{this};
    EquipUseType equipUseType = EquipUseType::None;
    std::shared_ptr<const SkillTableInfo> skillTableInfo;
    kit::Widget<engine::GameObject> goNoTakeEffect{this};
    kit::Widget<engine::Image> noTakeEffect{this};
    // By the skill's profession within its class (job % 100).
    std::vector<std::string> noTakeEffectSprites;

    void Fields(engine::FieldVisitor& v) override;
    void Init(EquipUseType type);
    // With the skill row of `skillType` (a missing row is logged; the line then has no text).
    void Init(EquipUseType type, int skillType);
    void SetState();
};

// An attribute line with an icon and a value; it shows nothing.
class EquipAdditionEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipAdditionEffectItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipAdditionEffectItem";
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> valueTxt{this};

    void Init(SkillAttribute skillAttribute, float value);
};

// Registers the card, line and attribute line templates.
void RegisterEquipSkillCardTemplates();
