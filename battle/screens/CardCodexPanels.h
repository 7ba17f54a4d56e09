#pragma once
// The codex: its hub, the skill card codex with its detail card, and the prop codex. The codices
// only read the collected sets of the player data; the run card keeper fills them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/ReuseScrollRect.h"

namespace engine {
class Dropdown;
class GameObject;
class Image;
class RecyclingScrollList;
class Text;
class Toggle;
class Transform;
} // namespace engine
enum class SkillType : int32_t;
enum class PropType : int32_t;
enum class PropProperty : int32_t;
enum class EquipSuit : int32_t;

// The collected-state filter of both codices.
enum class CardBoxroomLookType : int32_t { None = 0, All = 1, Have = 2, NoHave = 3 };
// The profession-class filter of the skill codex.
enum class JobType : int32_t { None = 0, All = 1, Melee = 2, Ranged = 3, Spell = 4, General = 5 };
// The kind filter of the prop codex.
enum class PropShowType : int32_t { None = 0, All = 1, Gain = 2, Curse = 3 };

// A codex cell: the card view greyed out while the card was never collected; tapped, it opens
// the detail card.
class CardItemBoxroom : public CardItem {
public:
    static constexpr const char* kTypeName = "CardItemBoxroom";
    static constexpr const char* kTemplatePath = "UI/Cards/CardItemBoxroom";
    // The list cell's card view, scaled to the cell.
    static constexpr const char* kCardChild = "card";
    static constexpr float kCardWidth = 300, kCardHeight = 420;
    kit::Widget<engine::Image> mask{this};

    static void Describe(engine::ComponentTypeInfo& info);

    // Sizes the cell to w by h and shows the card.
    void Refresh(float w, float h, SkillType type);
    void Init(ICardSelectManager* manager, int type, bool isShowNextName = true, bool showRecommend = false) override;
    void SetShowInfo(bool isShowNextName) override;
    void ClickInCard() override;
    void SelectCard() override {}
    void SetInfoShowLv1();
    void SetInfoShowLv2();
    void SetIsHaveShow();
    bool IsCollected() const;
};

// The skill card codex (panel 15): every shown card, collected ones first in their colours,
// filtered by collected state and profession class, with a count line.
class CardBoxroomPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CardBoxroomPanel";
    kit::Widget<engine::Text> textCollectedCount{this};
    CardBoxroomLookType cardBoxroomLookType = CardBoxroomLookType::All;
    // The filters last applied; a choice equal to them rebuilds nothing.
    CardBoxroomLookType oldCardBoxroomLookType = CardBoxroomLookType::All;
    JobType jobType = JobType::All;
    JobType oldJobType = JobType::All;
    kit::Widget<engine::Dropdown> dropdown{this};
    kit::Widget<engine::Dropdown> dropdown2{this};
    std::vector<SkillType> allSkill;
    std::vector<SkillType> collectSkill;
    std::vector<SkillType> notCollectSkill;
    std::vector<SkillType> tempSkill;
    kit::Widget<engine::RecyclingScrollList> listComponent{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    engine::RecyclingScrollList* list() const;
    void Init();
    void Empty();
    void ResetData(const std::vector<SkillType>& datas);
    void OnValueChange(int num);
    void OnValueChange2(int num);
    void CheckReset();
    void UpdateText(EquipSuit equipSuit);
    void OnClick_Close();
    // The cards the list holds now, in order.
    const std::vector<SkillType>& shown() const { return shown_; }
    // List rebuilds since the panel was made.
    int rebuilds() const { return rebuilds_; }

private:
    std::vector<SkillType> shown_;
    int rebuilds_ = 0;
    void RenderCell(engine::GameObject* cell, int index);
    void WriteCount(int collected, int total);
};

// The detail card of the skill codex (panel 11): one card, its level-1 or level-2 texts by the
// toggle, whether collected or not.
class BoxroomCardShowPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "BoxroomCardShowPanel";
    kit::Widget<CardItemBoxroom> cardItem{this};
    kit::Widget<engine::Toggle> toggle{this};
    bool isShowLv1 = true;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(SkillType skillType);
    void ChangeToggle(bool isSelect);
    void OnClick_Close();
};

// One row of the prop codex: picture, name and description, or the locked look.
class CardViewPropItem : public kit::View {
public:
    static constexpr const char* kTypeName = "CardViewPropItem";
    // The pool name of the cell and its template's path.
    static constexpr const char* kPoolName = "CardViewPropItem";
    static constexpr const char* kTemplatePath = "UI/Pool/CardViewPropItem";
    static constexpr const char* kLockedKey = "图鉴_未解锁";
    kit::Widget<engine::Image> img_prop{this};
    kit::Widget<engine::Text> txt_propName{this};
    kit::Widget<engine::Text> txt_propDesc{this};
    PropType propType{};
    kit::Widget<engine::Image> img_bg{this};
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};

    void Init(PropType _propType);
};

// The prop codex (panel 20): every shown prop in table order in a recycling list, filtered by
// collected state and kind, with a count line.
class CardViewPropPanel : public BaseUIForm, public IReuseScrollRect {
public:
    static constexpr const char* kTypeName = "CardViewPropPanel";
    kit::Widget<IndiniteScrollRect> reuse{this};
    kit::Widget<engine::GameObject> cardViewPropItem{this};
    kit::Widget<engine::Transform> viewTrans{this};
    kit::Widget<engine::Dropdown> dropdown{this};
    kit::Widget<engine::Dropdown> dropdown2{this};
    kit::Widget<engine::Text> txt_collectNum{this};
    CardBoxroomLookType showType = CardBoxroomLookType::All;
    PropShowType propShowType = PropShowType::All;
    // Set only by the dropdown handlers.
    CardBoxroomLookType oldShowType = CardBoxroomLookType::All;
    PropShowType oldPropShowType = PropShowType::All;
    std::vector<engine::Ref<CardViewPropItem>> cardViewPropItems;
    std::vector<PropType> scrollPropTypes;
    std::vector<PropType> collectProps;
    std::vector<PropType> notCollectProps;
    std::vector<PropType> allPropTypes;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init();
    void CheckReset(bool isUpdate = false);
    void OnClick_InitScroll(int type);
    void OnClick_InitScroll2(int type);
    void UpdateText(PropProperty propProperty);
    void InitScrollRect();
    void OnClick_CLose();
    int rebuilds() const { return rebuilds_; }

    float GetItemHeight() override;
    float GetItemGap() override { return 0; }
    int GetAllDataCount() override { return static_cast<int>(scrollPropTypes.size()); }
    int GetDownHigh() override;
    std::pair<std::vector<engine::Transform*>, int> CreateItems(int count) override;
    void UpdateItem(int itemIndex, int dataIndex) override;

private:
    int rebuilds_ = 0;
    void WriteCount(int collected, int total);
};

// The codex hub (panel 21): opens the skill, prop and equipment codices; a red point on the
// equipment button while a handbook effect can be activated.
class CardViewSystemPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CardViewSystemPanel";
    static constexpr const char* kRedPointEvent = "RefreshCardViewRedPoint";
    kit::Widget<engine::GameObject> equipCardViewRedPoint{this};
    // The hub's three buttons, for the headless player.
    kit::Widget<engine::GameObject> btnSkill{this}, btnProp{this}, btnEquip{this};
    // Fills the equipment codex once it opened; empty until equipment provides one.
    static inline std::function<void(BaseUIForm*)> initEquipCodex;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Start() override;

    void RefreshRedPoint();
    void OnOpenSkillCardViewClick();
    void OnOpenPropCardViewClick();
    void OnOpenEquipCardViewClick();
    void Close() override;
};

// The codex panels' templates and their cells.
void RegisterCardCodexTemplates();
// A codex filter: a dropdown 440 by 80 at the offset from its parent's upper left corner.
namespace engine {
class UiNode;
}
engine::Dropdown* CodexFilterDropdown(engine::UiNode& parent, const char* name, engine::Vector2 offset);
