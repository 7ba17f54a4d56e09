#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardDisplay.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace engine
class EquipData;
class NounDescribeBtn;
class SkillTableInfo;
enum class SkillAttribute : int32_t;

// The skill card of one equipment slot: the worn item's run skill with its name, description,
// icon, quality frame and attack-class marks, or the empty-slot face, or the dimmed card of a skill
// that does not suit the worn weapon. A tap shows the card enlarged with its description; the card
// of an empty slot (or of an item whose skill row is missing) has no skill and ignores taps.
class EquipCardItem : public engine::Component, public IShowItem {
public:
    static constexpr const char* kTypeName = "EquipCardItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipCardItem";
    enum Status : int { TakesEffect = 1, WrongWeapon = 2, EmptySlot = 3 };

    int status = TakesEffect;
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Image> miniBg;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Image> skillTypeImage;
    engine::Ref<engine::Image> minTypeImage;
    engine::Ref<engine::GameObject> minType;
    engine::Ref<engine::Image> equipType;
    engine::Ref<engine::Image> equipType2;
    engine::Ref<engine::Image> bg2;
    engine::Ref<engine::GameObject> Effect;
    engine::Ref<engine::Text> describeText;
    // General, ranged, melee, spell.
    std::vector<std::string> BGSprite = std::vector<std::string>(4);
    // By skill quality 1..3.
    std::vector<std::string> bg2Sprite = std::vector<std::string>(3);
    std::vector<std::string> miniBgSprite = std::vector<std::string>(3);
    // By equipment part 1..6.
    std::vector<std::string> equipTypeSprite = std::vector<std::string>(6);
    // Null for an empty slot.
    std::shared_ptr<const SkillTableInfo> skillShowInfo;
    engine::Ref<engine::GameObject> NoEquipNode;
    engine::Ref<engine::GameObject> MaskNode;
    bool isMaskShow = false;
    engine::Ref<engine::Text> TipsText;
    engine::Ref<engine::Button> BtnImage;
    engine::Ref<engine::GameObject> carNode;
    engine::Ref<engine::GameObject> carBack;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<NounDescribeBtn> nounDescribeBtn;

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
class EquipEffectItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "EquipEffectItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipEffectItem";
    static constexpr float kExplainWidth = 450;
    static constexpr float kNoEffectExplainWidth = 305;

    engine::Ref<engine::Text> textExplain;
    engine::Ref<engine::Text> lockText;
    engine::Ref<engine::Image> lockEffect;
    EquipUseType equipUseType = EquipUseType::None;
    std::shared_ptr<const SkillTableInfo> skillTableInfo;
    engine::Ref<engine::GameObject> goNoTakeEffect;
    engine::Ref<engine::Image> noTakeEffect;
    // By the skill's profession within its class (job % 100).
    std::vector<std::string> noTakeEffectSprites;

    void Fields(engine::FieldVisitor& v) override;
    void Init(EquipUseType type);
    // With the skill row of `skillType` (a missing row is logged; the line then has no text).
    void Init(EquipUseType type, int skillType);
    void SetState();
};

// An attribute line with an icon and a value; it shows nothing.
class EquipAdditionEffectItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "EquipAdditionEffectItem";
    static constexpr const char* kTemplatePath = "UI/EquipViews/EquipAdditionEffectItem";
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> valueTxt;

    void Fields(engine::FieldVisitor& v) override;
    void Init(SkillAttribute skillAttribute, float value);
};

// Registers the card, line and attribute line templates.
void RegisterEquipSkillCardTemplates();
