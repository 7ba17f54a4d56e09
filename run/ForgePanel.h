#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class Text;
} // namespace engine
class CampPanel;
KIT_WIDGET_TYPE(CampPanel)
class ChangeImageShow;
KIT_WIDGET_TYPE(ChangeImageShow)
class CardItem;
KIT_WIDGET_TYPE(CardItem)
class SkillTableInfo;

// Raises the hero's level-1 cards of the run to level 2, one after another: the player picks a
// card, confirms it, the card is upgraded at once and the forging clip plays; OK shows the cards
// still upgradable, or closes once the allowed upgrades are used up. The clip only shows the
// result, so a cut-short or missing clip never loses or repeats an upgrade.
class ForgePanel : public BaseUIForm, public ICardSelectManager {
public:
    static constexpr const char* kTypeName = "ForgePanel";
    static constexpr const char* kControllerPath = "UI/Animators/ForgePanel";
    static constexpr const char* kForgeState = "Forget";
    // The background under the cards, never removed with them.
    static constexpr const char* kBackgroundNode = "底图节点";
    static constexpr const char* kHeldCardsText = "通用文本_卡牌_已获得卡牌";

    kit::Widget<engine::GameObject> titleNode{this};
    kit::Widget<engine::Text> Tips{this};
    kit::Widget<engine::GameObject> templateObject{this};
    kit::Widget<engine::GameObject> Content{this};
    std::vector<engine::Ref<CardItem>> packCardList;
    // The confirm view: the card now and at its next level.
    kit::Widget<CardItem> cardNow{this}, cardNext{this};
    kit::Widget<engine::GameObject> ForgetNode{this};
    kit::Widget<engine::Text> skillExplain{this};
    // The forging view.
    kit::Widget<engine::GameObject> ForgetNode2{this};
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<CardItem> cardItem{this};
    kit::WidgetList<engine::GameObject> ShowList{this};
    kit::Widget<engine::Text> skillExplain2{this};
    std::function<void()> actionClose;
    kit::WidgetList<ChangeImageShow> changeImageShows{this};
    int forgetCount = 0;
    // Close only (camp), or close and run actionClose (events).
    kit::Widget<engine::GameObject> topRight{this}, downRight{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void SelectCard(ManagerItem* script) override;
    // Opens for up to count upgrades (never more than the upgradable cards).
    virtual void Init(int count, std::function<void()> action, bool campMode);
    virtual void CreateCard();
    virtual void Empty();
    virtual void BtnOKForget();
    virtual void ForgetAniCallBack();
    virtual void ForgetAniOverCallBack();

    void BtnCloseForget();
    void OnClick_OK();
    void OnClick_TopRight();
    void OnClik_Close();
    void ResetBack();

    // The card in the confirm or forging view; 0 for none.
    int chosenCard() const { return chosen_; }
    // Its clip is playing: taps on the views wait for its end.
    bool forging() const { return forging_; }

protected:
    int chosen_ = 0;
    bool forging_ = false;
    // The confirm view for that card.
    void ShowConfirm(int type);
    void RefreshTips();
    // A copy of the card template under Content, shown; null (logged) without one.
    engine::GameObject* NewCardObject();
    void SetSlotLook(int look);

private:
    void PopCards();
};

// The camp's forge: every upgrade costs medals (its card's price), as often as the medals last.
class GoldForgePanel : public ForgePanel {
public:
    static constexpr const char* kTypeName = "GoldForgePanel";
    static constexpr const char* kNoMedalsTip = "飘分提示_奖牌不足";
    kit::Widget<CampPanel> manager{this};
    kit::Widget<engine::Text> coinText{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(CampPanel* camp, std::function<void()> action, bool campMode);
    void SelectCard(ManagerItem* script) override;
    void Init(int count, std::function<void()> action, bool campMode) override;
    void CreateCard() override;
    void Empty() override;
    void BtnOKForget() override;
    void RefreshMedals();
};

// Upgrades a number of random distinct upgradable cards at once and shows them one after the
// other; the last OK closes.
class ForgeMorePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ForgeMorePanel";
    static constexpr const char* kControllerPath = "UI/Animators/ForgeMorePanel";
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kSlideMargin = 600.0f;

    kit::Widget<engine::Animator> animator{this};
    std::vector<std::shared_ptr<const SkillTableInfo>> skillStatusInfos;
    kit::WidgetList<engine::GameObject> cardObjects{this};
    std::vector<engine::Ref<CardItem>> cardItems;
    // The views still stacked on screen, the top one last.
    std::vector<engine::Ref<CardItem>> cardItemsAni;
    kit::WidgetList<engine::GameObject> ShowList{this};
    kit::Widget<engine::GameObject> content{this};
    kit::Widget<engine::Text> skillExplain{this};
    kit::Widget<engine::Button> buttonOK{this};
    kit::Widget<engine::Text> buttonText{this};
    std::function<void()> closeCallback;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(int count, std::function<void()> callback = {});
    void ForgetAniCallBack();
    void ForgetAniOverCallBack();
    void OnClik_OK();

private:
    bool shown_ = false;
    void Finish();
};

// Hands a forging clip's events to its forge (defined for the two forges below).
template <class Forge> class ForgeAniRelay : public engine::Component {
public:
    engine::Ref<Forge> Manager;
    void Fields(engine::FieldVisitor& v) override;
    void AniCallBack();
    void PlaySound();
    void PlaySound2() {}
    void PlaySound3();
    void AniOverCallBack();

protected:
    static void DescribeRelay(engine::ComponentTypeInfo& info);
};

class ForgeAniScript : public ForgeAniRelay<ForgePanel> {
public:
    static constexpr const char* kTypeName = "ForgeAniScript";
    static void Describe(engine::ComponentTypeInfo& info) { DescribeRelay(info); }
};

// The same for the several-card forge.
class ForgeAniScript1 : public ForgeAniRelay<ForgeMorePanel> {
public:
    static constexpr const char* kTypeName = "ForgeAniScript1";
    static void Describe(engine::ComponentTypeInfo& info) { DescribeRelay(info); }
};

void RegisterForgePanelTemplates();
