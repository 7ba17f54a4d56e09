#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
class Transform;
} // namespace engine
class SkillTableInfo;

// Offered a card with every card slot taken, the player picks one of the hero's chosen cards to give
// up, compares it with the new one and confirms the swap. Two views: the list of the hero's cards
// (equipment cards left out) and the comparison of the picked card with the new one. Closing takes
// nothing and skips the opener's callback. Main thread only.
class SkillsReplacePanel : public BaseUIForm, public ICardSelectManager {
public:
    static constexpr const char* kTypeName = "SkillsReplacePanel";
    // The list's layout child, never removed with the cards.
    static constexpr const char* kBaseNode = "底图节点";
    // Seconds after the swap before a card new to the run flies in.
    static constexpr float kFirstCardDelay = 1.0f;

    kit::Widget<engine::GameObject> skillCardItem{this};
    std::vector<engine::Ref<ReplaceCardItem>> skillCardList;
    kit::Widget<engine::Transform> content{this};
    std::shared_ptr<const SkillTableInfo> currentSelect;
    std::shared_ptr<const SkillTableInfo> SkillData;
    kit::Widget<engine::GameObject> ReplaceNode{this};
    kit::Widget<engine::GameObject> contentParent{this};
    // 0 the owned card, 1 the new card.
    kit::WidgetList<CardItem> cardItems{this, 2};
    kit::Widget<engine::Text> skillInfo{this};
    std::function<void()> callBack;
    // Buttons wired on creation.
    kit::Widget<engine::GameObject> okBtn{this}, backBtn{this}, closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(int skillType, std::function<void()> callBack);
    void Empty();
    void CreateAllSkills();
    void SelectCard(ManagerItem* script) override;
    void ShowReplaceInfo(const std::shared_ptr<const SkillTableInfo>& skillShowInfo);
    void OnClick_ClickOneFromTwoShowCard(int num);
    void OKClick();
    void CloseClick();
    void ClosePanel();

private:
    int newSkillType_ = 0;
    int oldSkillType_ = 0;
    void SetCompareScales(float owned, float offered);
};

void RegisterSkillsReplacePanelTemplate();
