#pragma once
// The equipment codex: every open item one quality at a time, filtered by class and bonus type,
// which ones were collected and which of their codex slots are on; the slot rows and the total
// block of the detail panel's bonus view; the pop-up with the sum of every activated slot.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "equipment/EquipTables.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class UiNode;
struct Vector2;
class Animator;
class Button;
class CanvasGroup;
class Dropdown;
class GameObject;
class Image;
class RecyclingScrollList;
class Text;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
namespace Vrel {
class EventListener;
}
enum class JobType : int32_t;
enum class SkillAttribute : int32_t;

// The bonus type of an item row (its professionSuit column).
enum class ProfessionSuit : int32_t {
    WeaponSkillBoost = 1,
    NormalAttackBoost = 2,
    ElementAttackBoost = 3,
    SurvivalBoost = 4,
    AttackSpeedBoost = 5,
    AttackCountBoost = 6,
    FamiliarAttackBoost = 7,
    UltimateAttackBoost = 8
};

// "+" and the value to the nearest integer (halves to even), with "%" for the attributes shown as
// percentages; `known` is false for an attribute the codex does not show.
struct CodexValueText {
    std::string text;
    bool known = false;
};
CodexValueText CodexAttributeValue(SkillAttribute attribute, float value);

// One bonus line of a slot row: the attribute's picture and its value.
class EquipCardViewAdditionSingleEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipCardViewAdditionSingleEffectItem";
    static constexpr const char* kPoolName = "EquipCardViewAdditionSingleEffectItem";
    static constexpr const char* kTemplatePath = "UI/Pool/EquipCardViewAdditionSingleEffectItem";
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> valueTxt{this};

    void Init(SkillAttribute attribute, float value);
};

// One codex slot of an item in the detail panel: its unlock condition, its bonus lines and the dot
// that activates it.
class EquipCardViewAdditionEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipCardViewAdditionEffectItem";
    static constexpr const char* kAnimator = "UI/Animators/EquipCardViewAdditionEffectItem";
    static constexpr float kFadeTime = 0.25f;
    EquipActivatedAttributeInfo data;
    std::shared_ptr<EquipActivatedAttribute> activatedAttribute;
    int index = 0;
    kit::Widget<engine::Image> dotImg{this};
    std::vector<std::string> dotSprList;
    kit::Widget<engine::Button> dotBtn{this};
    kit::Widget<engine::Image> conditionBgImg{this}, effectBgImg{this};
    std::vector<std::string> conditionBgSprList, effectBgSprList;
    kit::Widget<engine::Text> conditionTxt{this};
    kit::Widget<engine::GameObject> canActivateGo{this};
    kit::Widget<engine::GameObject> effectParent{this};
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::CanvasGroup> group{this};
    // What the activation clip runs at its event.
    std::function<void()> activeAction;
    // After an activation, before the activate-all button is looked at again; the detail panel
    // fills it.
    std::function<void()> afterActivate;
    // Run when the activation show ends: the detail panel refreshes its total block.
    std::function<void()> onActivated;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(std::shared_ptr<EquipActivatedAttribute> attribute, int idx, bool isInit);
    void ShowActiveAni(std::function<void()> act);
    void OnActiveAction();
    void ShowAni(std::function<void()> finishAct = {});
    void HideAni(std::function<void()> finishAct = {});
    void AniIdel();
    void ActiceEffect();
    // The activation show of this row: the clip, then redraw, fade-in and onActivated.
    void PlayActivated();
    // The lines under effectParent now.
    int lineCount() const;
};

// The detail panel's total block: the item's activated bonuses, one labelled line each.
class EquipCardViewAdditionTotalEffect : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipCardViewAdditionTotalEffect";
    kit::Widget<engine::GameObject> noActiveTxt{this};
    kit::WidgetList<engine::Text> effectTxtList{this};

    void Init(const SkillAttributeDic& equipAdditionTotalEffect);
    // The label key of an attribute; empty for one the block does not name.
    static std::string LabelKey(SkillAttribute attribute);
};

// Whether an id is in the codex and at which best rank; set up by the view that holds it.
class CollectEquipItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "CollectEquipItem";
    int32_t equipID = 0;
    bool isCollect = false;
    int32_t equipRank = 0; // EquipRank

    void Fields(engine::FieldVisitor& v) override;
    void Init(int32_t id);
};

// A cell of the codex grid: the item's cell on its base, the lock or the dots of its slots.
class CardViewEquipItem : public kit::View {
public:
    static constexpr const char* kTypeName = "CardViewEquipItem";
    static constexpr const char* kTemplatePath = "UI/CardView/CardViewEquipItem";
    static constexpr float kFadeInTime = 1.0f;
    int32_t equipID = 0;
    std::shared_ptr<EquipData> equipData;
    int index = 0;
    kit::Widget<EquipItem> equipItem{this};
    kit::Widget<engine::Image> img_DownFloor{this};
    kit::Widget<engine::CanvasGroup> img_DownShadow{this};
    kit::Widget<engine::Image> img_Down{this};
    // Two per quality: quality * 2 - 1 not collected, quality * 2 - 2 collected.
    std::vector<std::string> imgDownSprites;
    kit::Widget<engine::GameObject> go_lockImg{this}, go_activate{this};
    kit::WidgetList<engine::Image> activeNumImages{this};
    // [0] not activated, [i + 1] slot i activated.
    std::vector<std::string> activeSprites;
    kit::Widget<engine::Text> txt_NotGet{this};
    kit::Widget<engine::GameObject> go_CanGctivateText{this}, starNote{this};
    kit::Widget<engine::Text> txt_equipName{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Init(std::shared_ptr<EquipData> data, int idx);
    void Refresh();
    void FadeIn();
    void OnClick();
    bool collected() const;
    // Redraws since the cell was made.
    int redraws() const { return redraws_; }

private:
    std::shared_ptr<Vrel::EventListener> listener_;
    int redraws_ = 0;
};

// The equipment page of the codex (panel 19).
class CardViewEquipPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CardViewEquipPanel";
    static constexpr int kGuideStep = 119;
    static constexpr int kQualities = 3;
    kit::Widget<engine::Dropdown> dropdown{this};  // bonus type
    kit::Widget<engine::Dropdown> dropdown2{this}; // class
    kit::Widget<engine::Text> textCollectedCount{this};
    kit::WidgetList<engine::Image> img_equipQualitys{this};
    kit::WidgetList<engine::Text> txt_equipQualitys{this};
    // [0] an unselected tab, [q] the selected tab of quality q.
    std::vector<std::string> equipQualitySprites;
    kit::WidgetList<engine::GameObject> redPoints{this};
    kit::Widget<engine::RecyclingScrollList> listComponent{this};
    kit::Widget<engine::GameObject> btnTotal{this};
    JobType showJobType{};
    int32_t showEquipQualityType = 1; // EquipQuality
    int32_t suitType = 0;             // 0 all, else a ProfessionSuit
    std::vector<int32_t> allEquips;
    std::vector<std::shared_ptr<EquipData>> showList;
    int collectedCount = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init();
    void ResetFilters();
    void LoadAll();
    void Rebuild();
    void RefreshTabs();
    void OnSuitChange(int i);
    void OnJobChange(int i);
    void OnQualityTab(int quality);
    void OnClick_Total();
    void OnClick_Close();
    void CheckGuide();
    // Negative when a is listed before b.
    static int Compare(const std::shared_ptr<EquipData>& a, const std::shared_ptr<EquipData>& b);
    // The display record of an id: at its quality's level cap and its best (or starting) rank.
    static std::shared_ptr<EquipData> DisplayRecord(int32_t id);
    static bool PassesJob(JobType job, int32_t suit);
    int rebuilds() const { return rebuilds_; }

private:
    int rebuilds_ = 0;
    void RenderCell(engine::GameObject* cell, int index);
};

// The total pop-up of the codex (panel 18): each listed attribute's sum over every activated slot.
class CardViewEquipAddEffectPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CardViewEquipAddEffectPanel";
    std::vector<int32_t> skillAttributes; // SkillAttribute
    kit::WidgetList<engine::Text> skillAttributeText{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init();
    void Close() override;
};

// The detail panel's codex slot row and total block (`lines` bonus lines), built under parent.
EquipCardViewAdditionEffectItem* BuildCodexSlotRow(engine::UiNode& parent, const std::string& name, engine::Vector2 at);
EquipCardViewAdditionTotalEffect* BuildCodexTotalBlock(engine::UiNode& parent, engine::Vector2 at, int lines);

void RegisterCardViewEquipTemplates();
// Points the codex hub's equipment button at this page.
void InstallCardViewEquipPanel();
