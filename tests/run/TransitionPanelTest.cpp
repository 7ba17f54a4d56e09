/*
 * Tests the curtain's cycle: ShowAni pauses the game and closes it, the action runs once it is
 * closed, and HideAni opens it and then runs the waiting actions. The fixture makes the curtain
 * over a button whose tap count tells whether touches get through, while ran keeps the order of
 * the actions. Frames are ticked by hand, and kClipFrames is the span after which a whole clip has
 * to be over. Two tests stand apart: one has no curtain at all, and one puts an arena's build
 * behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "run/TransitionPanel.h"
#include "tests/map/arena/ArenaFixture.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/GameComponentTypes.h"

namespace {

using panels::test::kDt;

// Frames of kDt that a clip of the curtain takes, with one to start it and one to spare.
constexpr int kClipFrames = static_cast<int>(TransitionPanel::kCloseSeconds / kDt + 0.5f) + 2;

// The curtain made as start-up makes it, over a UI root holding one full-screen button.
class TransitionPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        curtain = TransitionPanel::Create();
        ASSERT_TRUE(curtain);
        engine::UiNode(Layer(SystemDefine::SYS_NORMAL_NODE)).Child("under").Stretch().Image().Button([this] {
            ++taps;
        });
        // A known running scale to start from, so that a later 0 can be put down to the curtain or
        // a panel.
        engine::Time::setTimeScale(1);
        Tick();
    }
    // A press and release at the middle of the screen.
    void Tap() {
        auto* rect = engine::GameObject::Find("under")->GetComponent<engine::RectTransform>();
        const engine::Vector2 c = rect->rect().center();
        // The centre is local to the button's rect and has to become a world position before it is
        // fed to the pointer.
        const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0});
        engine::Input::FeedPointer({at.x, at.y});
        // Press and release fall in separate frames, so one tap costs two frames; a test that
        // counts frames towards the end of a clip has to include them.
        engine::Input::FeedMouseButton(0, true);
        Tick();
        engine::Input::FeedMouseButton(0, false);
        Tick();
    }
    std::string State() const {
        const auto info = curtain->animator->GetCurrentAnimatorStateInfo(0);
        for (const char* s : {"Open", "Start", "Closed", "End"})
            if (info.IsName(s)) return s;
        return "?";
    }
    // An inactive curtain image counts as fully clear, whatever alpha its colour still holds.
    float Cover() const { return curtain->curtain->gameObject()->activeSelf() ? curtain->curtain->color().a : 0; }
    // Leaves "closed" as the first entry of ran, which the tests calling it expect at the front of
    // their lists. The exact comparison also requires ran to be empty beforehand.
    void Close() {
        curtain->ShowAni([this] { ran.push_back("closed"); });
        Tick(kClipFrames);
        ASSERT_EQ(ran, std::vector<std::string>{"closed"});
    }

    TransitionPanel* curtain = nullptr;
    int taps = 0;
    std::vector<std::string> ran;
};

TEST_F(TransitionPanelTest, StartUpMakesOneCurtainKeptAcrossScenesAboveTheUi) {
    EXPECT_EQ(TransitionPanel::instance.get(), curtain);
    EXPECT_EQ(TransitionPanel::Create(), curtain) << "the live one is handed out again";
    EXPECT_EQ(curtain->gameObject()->scene(), engine::SceneManager::KeptScene());
    auto* own = curtain->GetComponent<engine::Canvas>();
    ASSERT_TRUE(own);
    for (engine::Canvas* c : engine::Canvas::RootCanvases())
        if (c != own) EXPECT_LT(c->sortingOrder(), own->sortingOrder()) << c->gameObject()->name();
    EXPECT_EQ(State(), "Open");
    EXPECT_EQ(Cover(), 0);
    // Shows that the button can be reached at all, which gives the zero counts in the next test
    // their meaning.
    Tap();
    EXPECT_EQ(taps, 1) << "an open curtain takes no touch";
}

TEST_F(TransitionPanelTest, ClosingPausesBlocksTouchesThenRunsTheAction) {
    const float gameTime = engine::Time::time();
    // The starting -1 differs from the expected 0, so the comparison below also shows that the
    // action wrote it.
    float scaleWhenRun = -1;
    curtain->ShowAni([&] {
        scaleWhenRun = engine::Time::timeScale();
        ran.push_back("closed");
    });
    EXPECT_TRUE(curtain->isAnim);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the game waits from the request on";
    EXPECT_TRUE(ui->breakPauseGameCheck);
    // No pausing panel is open, so without the hold this check would set the scale back to 1.
    ui->CheckGamePause();
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the panels' check is held";

    Tick(2);
    EXPECT_EQ(State(), "Start");
    EXPECT_FALSE(ui->GetCurrentCanvasGroup()->blocksRaycasts()) << "the first key frame takes the UI's touches";
    EXPECT_GT(Cover(), 0);
    EXPECT_LT(Cover(), 1);
    Tap();
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(ran.empty()) << "the action waits for the curtain to be closed";

    // Two frames were ticked above and the tap took two more, so this brings the total to exactly
    // kClipFrames.
    Tick(kClipFrames - 4);
    EXPECT_EQ(ran, std::vector<std::string>{"closed"});
    EXPECT_EQ(scaleWhenRun, 0);
    EXPECT_EQ(State(), "Closed");
    EXPECT_EQ(Cover(), 1);
    EXPECT_TRUE(ui->GetCurrentCanvasGroup()->blocksRaycasts()) << "the UI takes input again once closed";
    Tap();
    EXPECT_EQ(taps, 0) << "the closed curtain itself takes the touch";
    // At scale 0 a frame adds nothing to game time, so the two values can be compared exactly.
    EXPECT_EQ(engine::Time::time(), gameTime) << "no game time passed behind the curtain";

    // A null action is accepted, and the curtain opens all the same.
    curtain->HideAni(nullptr, true);
    Tick(kClipFrames);
    EXPECT_FALSE(curtain->isAnim);
    EXPECT_EQ(State(), "Open");
    EXPECT_EQ(Cover(), 0);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "no pausing panel: the game runs again";
    Tap();
    EXPECT_EQ(taps, 1);
}

TEST_F(TransitionPanelTest, ASecondShowAniWhileClosedRunsAtOnceWithoutClosingAgain) {
    Close();
    // On a closed curtain the action runs inside the call itself. The frames that follow must
    // neither replay the closing nor run the action a second time.
    curtain->ShowAni([this] { ran.push_back("again"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"closed", "again"})) << "before any frame";
    Tick(kClipFrames);
    EXPECT_EQ(State(), "Closed") << "the closing is not played again";
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(curtain->isAnim);
}

TEST_F(TransitionPanelTest, HideAniCallsRunInOrderOnOpeningAndThePauseIsEvaluatedAgain) {
    panels::test::RegisterTestPanel(UIPanelType::GameOverPanel, {});
    Close();
    // The second argument decides whether the opening is played: false only queues the action,
    // while true opens the curtain and then runs the queue in the order of the calls.
    curtain->HideAni([this] { ran.push_back("first"); }, false);
    Tick(kClipFrames);
    EXPECT_EQ(State(), "Closed") << "without the animation the curtain stays closed";
    EXPECT_EQ(ran.size(), 1u) << "the action waits for the next opening";

    ASSERT_TRUE(ui->OpenUIForms(UIPanelType::GameOverPanel)) << "a pausing panel";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    curtain->HideAni([this] { ran.push_back("second"); }, true);
    Tick(2);
    EXPECT_EQ(State(), "End");
    EXPECT_EQ(ran.size(), 1u) << "both wait for the curtain to be open";
    Tick(kClipFrames);
    EXPECT_EQ(ran, (std::vector<std::string>{"closed", "first", "second"}));
    EXPECT_FALSE(curtain->isAnim);
    EXPECT_FALSE(ui->breakPauseGameCheck);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the open pausing panel keeps the game paused";
    // The scale goes back to 1 as soon as this panel closes, so by now the pause was the panel's
    // and no longer the curtain's.
    ui->CloseUIForms(UIPanelType::GameOverPanel);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(TransitionPanelTest, TheHoldGoesOnToTheNextScenesPanelsUntilTheCurtainOpens) {
    // The scene needs nothing but a UI manager of its own, which GetInstance makes while the scene
    // is being built.
    engine::SceneManager::Register("Next", [](engine::Scene&) { UIManager::GetInstance(); });
    // The load runs as the curtain's action, so the UI manager that was told to hold its check is
    // replaced midway and the new one has to take the hold over.
    curtain->ShowAni([] { engine::SceneManager::LoadScene("Next"); });
    Tick(kClipFrames);
    UIManager* next = UIManager::_instance.get();
    ASSERT_TRUE(next);
    ASSERT_NE(next, ui);
    EXPECT_TRUE(next->breakPauseGameCheck);
    next->CheckGamePause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(TransitionPanel::instance.get(), curtain) << "the curtain outlives the scene";
    curtain->HideAni([this] { ran.push_back("open"); }, true);
    Tick(kClipFrames);
    EXPECT_EQ(ran, std::vector<std::string>{"open"});
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// A plain TEST without the fixture, so no curtain has been made. Both actions then run before
// their calls return, even with false, which on a live curtain leaves HideAni's action waiting.
TEST(TransitionPanelWithoutStartUpTest, TheActionsRunAtOnceAndNothingPauses) {
    engine::Time::setTimeScale(1);
    std::vector<std::string> ran;
    TransitionPanel::ShowAniOrRun([&] { ran.push_back("closed"); });
    EXPECT_FALSE(TransitionPanel::IsAnim());
    TransitionPanel::HideAniOrRun([&] { ran.push_back("open"); }, false);
    EXPECT_EQ(ran, (std::vector<std::string>{"closed", "open"}));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// An arena's build waits behind the closed curtain, which opens once it is done.
class TransitionPanelArenaTest : public ArenaFixture {};

TEST_F(TransitionPanelArenaTest, AnArenaLoadGoesBehindTheCurtain) {
    RegisterGameComponentTypes();
    TransitionPanel* curtain = TransitionPanel::Create();
    ASSERT_TRUE(curtain);
    AddStage(90001, "1001", "1|1;2");
    engine::Time::setTimeScale(1);
    // True means only that the load was accepted; the map id changes later, once the curtain has
    // closed.
    ASSERT_TRUE(ArenaEntry::Load(*map, 90001));
    EXPECT_TRUE(curtain->isAnim);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The closing counted at 30 frames a second. A closing of 0.5 s would give 15, so the map
    // would be checked after 14 frames, still unbuilt, and after 17, built.
    const int frames = static_cast<int>(TransitionPanel::kCloseSeconds * 30 + 0.5f);
    arpg::test::RunFrames(frames - 1);
    EXPECT_NE(map->curMapId, 90001) << "nothing is built while the curtain closes";
    arpg::test::RunFrames(3);
    EXPECT_EQ(map->curMapId, 90001);
    EXPECT_GT(map->col, 0);
    EXPECT_TRUE(curtain->isAnim) << "built behind the closed curtain";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The opening is allowed as many frames as the closing, with two to spare.
    arpg::test::RunFrames(frames + 2);
    EXPECT_FALSE(curtain->isAnim) << "the finished build opens it";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(map->inBattle);
}

} // namespace
