/*
 * Drives the panel manager through opening, closing, stacking, masking, pausing and queueing, with
 * plain panels in place of the game's own. Opening and closing update the manager's records and
 * the time scale at once, while animations, hiding, mask moves and the next queued action follow
 * over later frames. The tests therefore check once right after a call and again after a Wait.
 * Normal panels are tracked in a shown set and stacked pop-ups on a stack, and several tests tell
 * the two apart by their counts.
 */
#include "ui/framework/UIManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/ToolboxSeams.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIMaskMgr.h"
#include "ui/startup/PlayerSettingManager.h"

using namespace panels::test;
using engine::GameObject;

namespace {

constexpr UIPanelType kNormal = UIPanelType::SevenDaysInPanel; // Normal layer, shown set
constexpr UIPanelType kFixed = UIPanelType::GameMapPanel;      // Fixed layer, hides the others
constexpr UIPanelType kLower = UIPanelType::RevivePanel;       // stacked pop-up
constexpr UIPanelType kUpper = UIPanelType::GameOverPanel;     // stacked pop-up
constexpr UIPanelType kOneShot = UIPanelType::CutlinePanel;    // pop-up destroyed after closing

class UIManagerTest : public PanelFixture {
protected:
    void SetUp() override {
        // After the game's own templates, so these stand in for them.
        PanelFixture::SetUp();
        // Positional specs: layer, show mode, then `false` for no pause. The two stacked pop-ups
        // take the defaults and do pause.
        RegisterTestPanel(kNormal, {UIFormsType::Normal, UIFormsShowMode::Normal, false});
        RegisterTestPanel(kFixed, {UIFormsType::Fixed, UIFormsShowMode::HideOther, false});
        RegisterTestPanel(kLower, {});
        RegisterTestPanel(kUpper, {});
        RegisterTestPanel(
            kOneShot, {UIFormsType::PopUp, UIFormsShowMode::Normal, false, UIFormsLucenyType::HighTransparency, true});
    }
    // A closing panel counts as shown until its animation ends. A null pointer gives false, but a
    // pointer to a destroyed panel must not be passed.
    static bool Shown(const BaseUIForm* f) { return f && f->gameObject()->activeSelf(); }
    // A higher index lies further in front, so a node directly behind another has an index one
    // lower.
    static int Index(const GameObject* go) { return go->transform()->GetSiblingIndex(); }
};

} // namespace

TEST_F(UIManagerTest, PanelsOpenOnTheirLayersAndEachShowModeTreatsTheOthersItsWay) {
    BaseUIForm* normal = ui->OpenUIForms(kNormal);
    BaseUIForm* lower = ui->OpenUIForms(kLower);
    ASSERT_TRUE(normal && lower);
    EXPECT_EQ(normal->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_NORMAL_NODE));
    EXPECT_EQ(lower->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_POPUP_NODE));
    // The stack holds just `lower`; the normal panel is found in the shown set instead.
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 1);
    EXPECT_TRUE(ui->_dicCurrentShowUIForms.ContainsKey(kNormal));
    Wait(0.5f);

    // Hide-others: every shown and stacked panel closes while it is open, and comes back after.
    BaseUIForm* fixed = ui->OpenUIForms(kFixed);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_FIXED_NODE));
    Wait(0.5f);
    EXPECT_FALSE(Shown(normal));
    EXPECT_FALSE(Shown(lower));
    EXPECT_TRUE(Shown(fixed));
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 1) << "the stacked panel stays recorded";

    ui->CloseUIForms(kFixed);
    // Both are back before a frame has run, while the fixed panel is still playing its close and
    // disappears after the wait.
    EXPECT_TRUE(Shown(normal));
    EXPECT_TRUE(Shown(lower));
    Wait(0.5f);
    EXPECT_FALSE(Shown(fixed));

    // Normal: leaves the set and closes; opening it again reuses the same instance.
    ui->CloseUIForms(kNormal);
    Wait(0.5f);
    EXPECT_FALSE(Shown(normal));
    EXPECT_FALSE(ui->_dicCurrentShowUIForms.ContainsKey(kNormal));
    // The closed instance was hidden and kept, so the same pointer comes back.
    EXPECT_EQ(ui->OpenUIForms(kNormal), normal);
}

TEST_F(UIManagerTest, APushedPanelFreezesTheLowerOneWhichIsRedisplayedWithTheMaskBackBehindIt) {
    BaseUIForm* lower = ui->OpenUIForms(kLower);
    Wait(0.5f);
    BaseUIForm* upper = ui->OpenUIForms(kUpper);
    Wait(0.5f);
    EXPECT_TRUE(Shown(lower)) << "frozen, still visible";
    EXPECT_TRUE(Mask()->activeSelf());
    EXPECT_EQ(Index(Mask()) + 1, Index(upper->gameObject())) << "the mask right behind the top pop-up";
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 2);

    ui->CloseUIForms(kUpper);
    // The stack shrinks as soon as the close is requested, while the panel stays visible and the
    // mask waits for the close to end.
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 1);
    Wait(0.2f);
    EXPECT_LT(Index(Mask()), Index(upper->gameObject())) << "not yet moved back";
    // 0.45 s after the close was requested, enough for the animation and the mask's move to be
    // over.
    Wait(0.25f);
    EXPECT_FALSE(Shown(upper));
    EXPECT_TRUE(Mask()->activeSelf()) << "another stacked pop-up is open";
    EXPECT_EQ(Index(Mask()) + 1, Index(lower->gameObject()));
    // The redisplayed panel is the last child of its layer, in front of its siblings, with the
    // mask directly behind it.
    EXPECT_EQ(lower->transform()->parent()->childCount() - 1, Index(lower->gameObject()));
}

TEST_F(UIManagerTest, ClosingTheLastStackedPopUpFadesTheMaskOutAndHidesIt) {
    ui->OpenUIForms(kLower);
    Wait(0.5f);
    auto* image = Mask()->GetComponent<engine::Image>();
    // About 0.75, the mask's alpha for HighTransparency.
    EXPECT_NEAR(image->color().a, 191.0f / 255.0f, 1e-4);
    ui->CloseUIForms(kLower);
    Tick(1); // 0.05 s: the fade has not begun
    EXPECT_NEAR(image->color().a, 191.0f / 255.0f, 1e-4);
    Tick(3); // 0.2 s: under way
    EXPECT_GT(image->color().a, 0.0f);
    EXPECT_LT(image->color().a, 191.0f / 255.0f);
    Wait(0.2f); // past 0.35 s
    EXPECT_FALSE(Mask()->activeSelf());
    // The alpha is put back once the mask is hidden, so the faded value does not stay on the
    // image.
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
}

TEST_F(UIManagerTest, OpeningAPopUpWhileTheMaskFadesStopsTheFade) {
    ui->OpenUIForms(kLower);
    Wait(0.5f);
    ui->CloseUIForms(kLower);
    // 0.15 s falls inside the fade, which starts after 0.05 s and is over by 0.35 s.
    Wait(0.15f);
    RegisterTestPanel(UIPanelType::AssessPanel,
                      {UIFormsType::PopUp, UIFormsShowMode::ReverseChange, true, UIFormsLucenyType::FullyTransparent});
    ui->OpenUIForms(UIPanelType::AssessPanel);
    // Long enough for the old fade to have finished; had it kept running, it would have hidden the
    // mask under the new pop-up.
    Wait(1.0f);
    EXPECT_TRUE(Mask()->activeSelf());
    EXPECT_FLOAT_EQ(Mask()->GetComponent<engine::Image>()->color().a, 0.0f) << "invisible, yet catching touches";
    EXPECT_TRUE(Mask()->GetComponent<engine::Image>()->raycastTarget());
}

TEST_F(UIManagerTest, TheGameIsPausedWhileAPausingPanelIsShown) {
    ui->OpenUIForms(kNormal);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "a panel that does not pause";
    ui->OpenUIForms(kLower);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    ui->CloseUIForms(kLower);
    // No tick lies between these calls: the time scale changes with the open or close call, not
    // with the animation.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // A forced pause is kept apart from the panels' own, so closing the last pausing panel does
    // not lift it; CancelConstraintPause does.
    ui->ConstraintPause();
    ui->OpenUIForms(kUpper);
    ui->CloseUIForms(kUpper);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the forced pause holds";
    ui->CancelConstraintPause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UIManagerTest, OpenAndCloseAnimationsPlayInRealTimeWhileTheGameIsPaused) {
    BaseUIForm* panel = ui->OpenUIForms(kLower);
    // Scaled time stands still from here, so progress in the checks below has to come from real
    // time.
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    auto* group = panel->mainGroup();
    ASSERT_TRUE(group);
    // Taken as the resting scale, to be compared after the open and again after the close.
    const engine::Vector3 scale = panel->mainGO.get()->transform()->localScale();
    Tick(1);
    EXPECT_GT(group->alpha(), 0.8f);
    EXPECT_LT(group->alpha(), 1.0f);
    Wait(0.2f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(panel->mainGO.get()->transform()->localScale(), scale);

    RegisterTestPanel(UIPanelType::AssessPanel, {});
    ui->OpenUIForms(UIPanelType::AssessPanel); // keeps the game paused while the first one closes
    ui->CloseUIForms(kLower);
    Tick(2);
    EXPECT_TRUE(Shown(panel));
    EXPECT_LT(group->alpha(), 1.0f);
    // Touches are refused from the start of the close, so a panel on its way out cannot be
    // pressed.
    EXPECT_FALSE(group->blocksRaycasts());
    Wait(0.25f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "restored for the next open";
    EXPECT_TRUE(group->blocksRaycasts());
    // The hidden instance is reused by a later open, so alpha, raycasts and scale all have to be
    // back at their resting values.
    EXPECT_EQ(panel->mainGO.get()->transform()->localScale(), scale);
}

TEST_F(UIManagerTest, OpeningAPanelWhoseCloseStillRunsEndsTheCloseRestoredFirst) {
    BaseUIForm* panel = ui->OpenUIForms(kLower);
    Wait(0.5f);
    const engine::Vector3 scale = panel->mainGO.get()->transform()->localScale();
    ui->CloseUIForms(kLower);
    Tick(2);
    // Called directly on the panel two ticks into its close, when alpha and scale are partway. The
    // close has to put them back before the open begins, or the open would start from the reduced
    // values.
    panel->OpenUIAnim();
    EXPECT_TRUE(Shown(panel));
    // Outlasts the open, so the values read next are the resting ones.
    Wait(0.5f);
    EXPECT_EQ(panel->mainGO.get()->transform()->localScale(), scale);
    EXPECT_FLOAT_EQ(panel->mainGroup()->alpha(), 1.0f);
}

TEST_F(UIManagerTest, OpeningATypeWhoseInstanceIsShownLoadsASecondOneAndClosingClosesTheLast) {
    BaseUIForm* first = ui->OpenUIForms(kLower);
    BaseUIForm* second = ui->OpenUIForms(kLower);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The first instance is still active and cannot be reused, so a second is loaded and both are
    // kept on record.
    EXPECT_EQ(ui->_dicAllUIForms.size(), 2u);
    // A type alone does not say which instance is meant; the one opened last is closed.
    ui->CloseUIForms(kLower);
    Wait(0.5f);
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(second));
}

TEST_F(UIManagerTest, QueuedPopUpsRunInIndexOrderOneAfterEachClose) {
    std::vector<int> order;
    ui->OpenUIForms(kLower);
    // Added in the order 1, 0, 10000, so the expected 0, 1, 10000 can come from sorting by index
    // but not from the order of adding.
    const std::vector<std::pair<int, UIPanelType>> queued = {
        {1, UIPanelType::AssessPanel}, {0, UIPanelType::BuyItemPanel}, {10000, UIPanelType::CampPanel}};
    for (const auto& entry : queued) {
        // Structured bindings cannot be captured directly by a lambda in C++17, so they are copied
        // into named captures. The copies are also needed because the action runs after this loop
        // round is over.
        const auto [index, type] = entry;
        RegisterTestPanel(type, {});
        ui->AddAction(
            [this, &order, index = index, type = type] {
                order.push_back(index);
                // The action opens a stacked panel, which keeps the queue waiting until the test
                // closes that panel.
                ui->OpenUIForms(type);
            },
            index);
    }
    EXPECT_TRUE(order.empty()) << "a stacked panel is open";
    ui->CloseUIForms(kLower);
    Wait(0.5f);
    ASSERT_EQ(order, (std::vector<int>{0}));
    ui->CloseUIForms(UIPanelType::BuyItemPanel);
    // 0.2 s is still within the close, and the further 0.2 s below takes it past the end.
    Wait(0.2f);
    EXPECT_EQ(order.size(), 1u) << "the next waits for the close to end";
    Wait(0.2f);
    ASSERT_EQ(order, (std::vector<int>{0, 1}));
    ui->CloseUIForms(UIPanelType::AssessPanel);
    Wait(0.5f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10000}));
    EXPECT_TRUE(ui->uiFormsActions.empty());
}

TEST_F(UIManagerTest, AnActionQueuedWhileNothingBlocksRunsAtOnce) {
    bool ran = false;
    ui->AddAction([&] { ran = true; });
    EXPECT_TRUE(ran);
    // This action opens no panel, so no close follows to release the queue; it stays held until
    // ClearAllAction.
    EXPECT_TRUE(ui->isHaveUiFormsAction);
    bool second = false;
    ui->AddAction([&] { second = true; });
    EXPECT_FALSE(second) << "the first still holds the queue";
    ui->ClearAllAction();
    EXPECT_FALSE(ui->isHaveUiFormsAction);
}

TEST_F(UIManagerTest, APopUpDestroyedAfterClosingIsDroppedAndNeverHandedOutAgain) {
    BaseUIForm* first = ui->OpenUIForms(kOneShot);
    ASSERT_TRUE(first);
    // The reference notices when its object is destroyed; the raw pointer must not be used after
    // the close has ended.
    engine::Ref<BaseUIForm> firstRef(first);
    ui->CloseUIForms(kOneShot);
    Wait(0.5f);
    EXPECT_FALSE(firstRef.alive());
    // The manager drops its record together with the panel, so the next open loads a new instance.
    EXPECT_TRUE(ui->_dicAllUIForms.empty());
    BaseUIForm* again = ui->OpenUIForms(kOneShot);
    ASSERT_TRUE(again);
    EXPECT_TRUE(Shown(again));
    EXPECT_EQ(ui->_dicAllUIForms.size(), 1u);
}

TEST_F(UIManagerTest, ThePanelListSkipsAPanelDestroyedBehindTheManagersBack) {
    BaseUIForm* first = ui->OpenUIForms(kNormal);
    ui->CloseUIForms(kNormal);
    Wait(0.5f);
    // Destroyed without going through the manager, whose list still has an entry for it. The next
    // open has to pass over that entry and load a new panel.
    engine::Object::DestroyImmediate(first->gameObject());
    BaseUIForm* again = ui->OpenUIForms(kNormal);
    ASSERT_TRUE(again);
    EXPECT_TRUE(Shown(again));
}

TEST_F(UIManagerTest, ATypeWithoutTemplateOpensNothingAndSaysWhy) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    EXPECT_EQ(ui->OpenUIForms(UIPanelType::WishListPanel), nullptr);
    // Removed before the assertions, because a failed ASSERT returns at once and would leave a
    // sink that writes into a dead vector.
    engine::Log::RemoveSink(sink);
    ASSERT_FALSE(errors.empty());
    // The message must name the path that was looked up, which is the folder followed by the
    // panel's name.
    EXPECT_NE(errors.front().find("UIPanelPrefabs/WishListPanel"), std::string::npos);
    EXPECT_TRUE(ui->_dicAllUIForms.empty());
    // A failed open leaves nothing behind in either the panel list or the stack.
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 0);
}

TEST_F(UIManagerTest, ABlankAreaTouchClosesAPanelThatAsksForIt) {
    RegisterTestPanel(UIPanelType::AssessPanel, {UIFormsType::Normal, UIFormsShowMode::Normal, false,
                                                 UIFormsLucenyType::HighTransparency, false, true});
    BaseUIForm* panel = ui->OpenUIForms(UIPanelType::AssessPanel);
    ASSERT_TRUE(panel->maskButton.alive());
    // Invoking the click event stands in for a touch on the area around the panel.
    panel->maskButton.get()->onClick.Invoke();
    Wait(0.5f);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(ui->OpenUIForms(kNormal)->maskButton.alive()) << "no blank close unless asked";
}

TEST_F(UIManagerTest, BoundTextsShowTheirKeysTextOnDisplayAndFollowALanguageChange) {
    InstallToolboxSeams();
    Vrel::StaticText::SetNowUseLanguage("English");
    BaseUIForm* panel = ui->OpenUIForms(kLower);
    // The part of the node name after `I18n_` is the text key. The template starts with an empty
    // text, so the shown word has to come from the lookup.
    auto* text = panel->transform()->FindDeep("I18n_通用_确定")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "OK");
    Vrel::StaticText::SetNowUseLanguage("ChineseSimplified");
    // Shown texts are looked up again by this refresh, so it has to come after the language has
    // been set.
    PlayerSettingManager::RefrshLanguage();
    EXPECT_EQ(text->text(), "确定");
}

TEST_F(UIManagerTest, TheInputLockIsCountedAndNeverGoesBelowZero) {
    ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    // Two locks and one release leave one lock, so input stays blocked.
    ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
    EXPECT_FALSE(ui->GetCurrentCanvasGroup()->blocksRaycasts());
    ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
    // One release too many: the count stops at 0. If it went to -1, the next lock would bring it
    // back to 0 and block nothing.
    ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);
    EXPECT_TRUE(ui->GetCurrentCanvasGroup()->blocksRaycasts());
}

TEST_F(UIManagerTest, ClosingANormalLayerPanelLeavesTheMaskAndTheQueueAlone) {
    ui->OpenUIForms(kNormal);
    Wait(0.5f);
    ui->AddAction([] {}); // runs at once and holds the queue
    ASSERT_TRUE(ui->isHaveUiFormsAction);
    ui->CloseUIForms(kNormal);
    Wait(0.5f);
    EXPECT_TRUE(ui->isHaveUiFormsAction) << "only a pop-up's close releases the queue";
    // A panel on the normal layer does not bring up the mask, so there is none to hide when it
    // closes.
    EXPECT_FALSE(Mask()->activeSelf());
}

TEST_F(UIManagerTest, HoldingAnElementShowsItsBubbleUntilReleased) {
    auto* holder = GameObject::Create("holder");
    holder->AddComponent<engine::RectTransform>();
    auto* show = holder->AddComponent<ShowBubbleItem>();
    show->showBubble = true;
    show->bubbleKey = "通用_确定";
    engine::PointerEventData e;
    show->OnPointerDown(e);
    ASSERT_TRUE(show->curBubble.alive());
    EXPECT_TRUE(show->curBubble.get()->isShow);
    show->OnPointerUp(e);
    // Releasing marks the bubble as not shown; the object itself is still there to be read.
    EXPECT_FALSE(show->curBubble.get()->isShow);
}
