/*
 * Drives small UI components by hand and checks what they leave behind on the scene: scale,
 * colour, size, page or active flag. A test builds nodes, wires the component's references itself,
 * triggers it and runs a set number of frames of known length, so the elapsed time is the frame
 * count times the step. Several tests freeze the time scale at 0 to show that a motion runs on
 * real time. Three fixtures serve them: a bare canvas for single widgets, a scene that records
 * clicks, and a panel fixture for the card flight that ends in the tutorial.
 */
#include "ui/framework/UiAnimWidgets.h"
#include "meta/daily/GuideManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/ControlPanel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/events/PerFrameCallbacker.h"
#include "meta/modes/DiceMinGamePanel.h"
#include "player/UserDataManager.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/ToolboxSeams.h"
#include "ui/framework/UiSprites.h"

using engine::UiNode;
using engine::Vector3;

namespace {
// Gives each test a fresh 1000 x 1000 canvas on a reset engine. The reset has to come first, since
// the canvas and the callbacker are created in the engine it leaves.
class UiAnimWidgetsTest : public ::testing::Test {
protected:
    UiNode canvas;
    void SetUp() override {
        engine::Engine::Reset();
        canvas = UiNode::Canvas("Canvas", {1000, 1000}, 0);
        Vrel::PerFrameCallbacker::Instance(); // runs the delayed calls
        arpg::test::RunFrames(3);
    }
    // The time scale is static and some tests set it to 0, so it goes back to 1 here, even when an
    // assertion ended the test early.
    void TearDown() override { engine::Time::setTimeScale(1); }
};

// Compares x and y only; a change of the z scale would go unnoticed.
void ExpectScale(engine::Transform* t, float s) {
    EXPECT_NEAR(t->localScale().x, s, 1e-4);
    EXPECT_NEAR(t->localScale().y, s, 1e-4);
}
} // namespace

// GetPageIndex only computes a page, so no frame has to run. The content holds four pages of 720
// units and moves to negative x as later pages come into view.
TEST_F(UiAnimWidgetsTest, AutoScrollSnapsDragsToPages) {
    UiNode content = canvas.Child("content").Size(720 * 4, 100);
    auto* scroll = canvas.Child("scroll").Add<AutoScroll>();
    scroll->content.Reset(content.rect());
    scroll->Init(4);
    struct Case {
        float x;
        bool toNext;
        int page;
    };
    // Page 1 sits at x = -720. Left drags (toNext false) move on after 40 units; right drags
    // back after 40 units too (the remainder then falls under 680).
    for (const Case& c : std::vector<Case>{{-750, false, 1},
                                           {-770, false, 2},
                                           {-690, true, 1},
                                           {-670, true, 0},
                                           {200, true, 0},
                                           {-720 * 3 - 10, false, 3},
                                           {-720, false, 1}}) {
        content.rect()->setAnchoredPosition({c.x, 0});
        // Makes sure the anchored and the local x agree in this layout, so the table's x holds
        // whichever of the two the page is worked out from.
        ASSERT_FLOAT_EQ(content.rect()->transform()->localPosition().x, c.x);
        EXPECT_EQ(scroll->GetPageIndex(c.toNext), c.page) << "x " << c.x;
    }
}

// The view shows 720 of 2160 units, which leaves 1440 to scroll. Page 2 is the last one and sits
// at normalized position 1, whereas page 1 would be 720 / 1440 = 0.5.
TEST_F(UiAnimWidgetsTest, AutoScrollMovesOnRealTimeAndDropsBadRequests) {
    UiNode view = canvas.Child("view").Size(720, 400);
    UiNode content = view.Scroll(false, true);
    content.Size(720 * 3, 400);
    auto* scroll = view.Add<AutoScroll>();
    scroll->scrollRect.Reset(view.Get<engine::ScrollRect>());
    scroll->content.Reset(content.rect());
    scroll->Init(3);
    arpg::test::RunFrames(1);
    const float start = scroll->scrollRect->horizontalNormalizedPosition();

    scroll->ScrollToPage(3); // == count: ignored
    scroll->ScrollToPage(-1);
    EXPECT_FALSE(scroll->isMoving);
    engine::Time::setTimeScale(0); // the move ignores the pause
    scroll->ScrollToPage(2);
    EXPECT_TRUE(scroll->isMoving);
    scroll->ScrollToPage(1); // dropped: a move is running
    // Twelve frames of 0.05 s make 0.6 s, enough for the move to end. Arriving at 1 and not at 0.5
    // also proves that the request for page 1 was neither obeyed nor queued.
    arpg::test::RunFrames(12, 0.05f);
    EXPECT_FALSE(scroll->isMoving);
    EXPECT_NEAR(scroll->scrollRect->horizontalNormalizedPosition(), 1.0f, 1e-4);
    EXPECT_NEAR(start, 0.0f, 1e-4);
}

// The first listener works relative to the button's own scale (2 becomes 2.1), the second sets a
// fixed scale whatever the button had (2 becomes 0.95).
TEST_F(UiAnimWidgetsTest, ButtonListenersScaleWhilePressed) {
    engine::PointerEventData e;
    UiNode a = canvas.Child("a").Size(100, 100).Image().Button();
    a.rect()->transform()->setLocalScale({2, 2, 2});
    auto* rel = a.Add<ButtonListener>();
    rel->OnPointerDown(e);
    ExpectScale(a.rect()->transform(), 2.1f);
    rel->OnPointerUp(e);
    ExpectScale(a.rect()->transform(), 2);

    rel->buttonDownEffect = ButtonDownEffect::Null;
    // The scale is changed behind the listener's back. The release writes the start scale of 2 it
    // remembered, not the 3 found at the press, so a scale set from outside does not survive a
    // click.
    a.rect()->transform()->setLocalScale({3, 3, 3});
    rel->OnPointerDown(e);
    ExpectScale(a.rect()->transform(), 3); // no growth
    rel->OnPointerUp(e);
    ExpectScale(a.rect()->transform(), 2); // back to the start scale

    UiNode b = canvas.Child("b").Size(100, 100).Image().Button();
    b.rect()->transform()->setLocalScale({2, 2, 2});
    auto* abs = b.Add<ButtonListener2>();
    abs->buttonDownEffect = ButtonDownEffect::Small;
    abs->OnPointerDown(e);
    ExpectScale(b.rect()->transform(), 0.95f);
    // With the graphic off, the release is ignored and the button stays at its pressed scale of
    // 0.95.
    b.Get<engine::Image>()->setRaycastTarget(false); // its graphic no longer takes touches
    abs->OnPointerUp(e);
    ExpectScale(b.rect()->transform(), 0.95f);
}

// Each call must also switch off the look chosen before, so the cases run in sequence on the same
// component. UnpricedCard belongs to the unset reference: the other two go dark and nothing is
// shown in its place.
TEST_F(UiAnimWidgetsTest, ChangeImageShowShowsOneLook) {
    auto* show = canvas.Child("slot").Add<ChangeImageShow>();
    engine::GameObject* one = canvas.Child("one");
    engine::GameObject* three = canvas.Child("three");
    show->one.Reset(one);
    show->three.Reset(three); // "two" missing: skipped
    for (auto [type, oneOn, threeOn] :
         std::vector<std::tuple<ShowImageType, bool, bool>>{{ShowImageType::PricedCard, true, false},
                                                            {ShowImageType::UnpricedCard, false, false},
                                                            {ShowImageType::PricedProp, false, true},
                                                            {ShowImageType::None, false, false}}) {
        show->SetShow(type);
        EXPECT_EQ(one->activeSelf(), oneOn);
        EXPECT_EQ(three->activeSelf(), threeOn);
    }
}

TEST_F(UiAnimWidgetsTest, BlankCoversThenClearsOnRealTime) {
    UiNode screen = canvas.Child("black").Stretch().Image("", {0, 0, 0, 0});
    screen.Get<engine::Image>()->setRaycastTarget(false);
    auto* jump = canvas.Child("jump").Add<JumpAni>();
    jump->Image.Reset(screen.Get<engine::Image>());
    // The static instance is in place as soon as the component is added, before a frame has run.
    EXPECT_EQ(JumpAni::Instance.get(), jump);
    engine::Image* img = jump->Image.get();

    engine::Time::setTimeScale(0);
    int called = 0;
    // The callback fires after the third argument, 0.5 s, and the screen is clear again by 1.5 s,
    // the sum of both times. The frame counts stop 0.05 s either side of 0.5 s, so rounding in the
    // summed steps cannot tip the result.
    jump->ShowBlankAni([&] { ++called; }, 1, 0.5f);
    EXPECT_TRUE(img->raycastTarget()); // input blocked
    arpg::test::RunFrames(9, 0.05f);   // 0.45 s
    EXPECT_EQ(called, 0);
    arpg::test::RunFrames(2, 0.05f); // 0.55 s: fully covered
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(img->color().a, 1, 1e-4);
    arpg::test::RunFrames(20, 0.05f); // 1.55 s
    EXPECT_FALSE(img->raycastTarget());
    EXPECT_NEAR(img->color().a, 0, 1e-4);

    // A new blackout ends the running one first: its clean-up runs, then the new one blocks input.
    jump->ShowBlankAni(nullptr, 1, 0);
    arpg::test::RunFrames(4, 0.05f);
    jump->ShowBlankAni(nullptr, 1, 0);
    EXPECT_TRUE(img->raycastTarget());
    // A null callback is accepted. 22 frames give 1.1 s, just past the 1 s this run takes, counted
    // from the second call.
    arpg::test::RunFrames(22, 0.05f);
    EXPECT_FALSE(img->raycastTarget());
}

// The limit itself still counts as short: 18 glyphs of 15 px measure exactly 270 and give a plate
// of 410, while 19 measure 285 and give 536. The height stays at 60 in both cases.
TEST_F(UiAnimWidgetsTest, YellowTitleWidensPastTwoHundredSeventyPixels) {
    UiNode plate = canvas.Child("plate").Size(300, 60).Image();
    UiNode title = plate.Child("title").Size(800, 60).Text("", 30);
    auto* item = plate.Add<YellowTitleItem>();
    item->img_title.Reset(plate.Get<engine::Image>());
    item->txt_title.Reset(title.Get<engine::Text>());
    for (auto [text, width] :
         std::vector<std::pair<std::string, float>>{{std::string(18, 'a'), 410}, {std::string(19, 'a'), 536}}) {
        title.Get<engine::Text>()->setText(text); // narrow glyphs: 15 px each at size 30
        item->RefreshTitleBg();
        EXPECT_FLOAT_EQ(plate.rect()->sizeDelta().x, width) << text.size();
        EXPECT_FLOAT_EQ(plate.rect()->sizeDelta().y, 60);
    }
}

// One frame moves the strip by 100 x 0.1 = 10 units, from 1550 to 1560, and the jump down by 3120
// happens in that same frame, ending at -1560. The x of 5 and z of 7 are not kept: the component
// writes 0 to both.
TEST_F(UiAnimWidgetsTest, OffsetYWrapsInTheSameFrame) {
    engine::GameObject* go = engine::GameObject::Create("Strip");
    go->transform()->setLocalPosition({5, 1550, 7});
    go->AddComponent<OffsetY>()->speed = -100; // upwards
    arpg::test::RunFrames(1, 0.1f);
    const Vector3 p = go->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_NEAR(p.y, 1560 - 3120, 1e-3);
    EXPECT_FLOAT_EQ(p.z, 0);
}

TEST_F(UiAnimWidgetsTest, OpenCloseItemLooks) {
    UiNode tab = canvas.Child("tab").Size(100, 40).Image();
    UiNode label = tab.Child("label").Text("Tab", 20).Outline();
    auto* item = tab.Add<OpenCloseItem>();
    item->bg.Reset(tab.Get<engine::Image>());
    item->text.Reset(label.Get<engine::Text>());
    engine::Text* t = label.Get<engine::Text>();
    auto* outline = label.Get<engine::Outline>();

    item->setOpenClose(OpenClose::Open);
    EXPECT_EQ(t->fontSize(), 28);
    EXPECT_EQ(t->color(), engine::Color(1, 1, 1, 1));
    EXPECT_NEAR(outline->effectColor.b, 0xaa / 255.0f, 1e-5);
    item->setOpenClose(OpenClose::Close);
    EXPECT_EQ(t->fontSize(), 25);
    EXPECT_NEAR(t->color().r, 0xdb / 255.0f, 1e-5);

    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    // Open comes first so that the white text differs from the colour of Close. None then shows
    // its mixed result: the font size falls to 25 as for Close, the colours stay as they were, and
    // one error is logged.
    item->setOpenClose(OpenClose::Open);
    item->setOpenClose(OpenClose::None);
    // The sink writes to a local vector by reference. It is removed ahead of the ASSERT below,
    // which could otherwise leave the test with the sink still registered.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(t->fontSize(), 25);
    EXPECT_EQ(t->color(), engine::Color(1, 1, 1, 1)); // colours unchanged
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OpenCloseItem is error..."), std::string::npos);
}

// Both animations run with the time scale at 0. The pop reads 2.6 after 0.2 s and is back at the
// object's own scale of 2 after 1 s.
TEST_F(UiAnimWidgetsTest, ScaleAniPopsAndOnEnableAniRestarts) {
    engine::GameObject* go = engine::GameObject::Create("Pop");
    go->transform()->setLocalScale({2, 2, 2});
    auto* pop = go->AddComponent<ScaleAni>();
    engine::Time::setTimeScale(0);
    pop->ShowScaleAni();
    arpg::test::RunFrames(4, 0.05f);
    ExpectScale(go->transform(), 2.6f);
    arpg::test::RunFrames(16, 0.05f);
    ExpectScale(go->transform(), 2);

    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* onEnable = panel->AddComponent<OnEnableAni>();
    arpg::test::RunFrames(1, 0.05f);
    // Switching the panel off leaves it at scale 1, and switching it on puts it at 0.9 at once,
    // before a frame runs. The start scale must still read 1 at the end: had a restart picked up
    // 0.9, the panel would shrink a little each time it opened.
    panel->SetActive(false);
    ExpectScale(panel->transform(), 1);
    panel->SetActive(true);
    ExpectScale(panel->transform(), 0.9f);
    arpg::test::RunFrames(12, 0.05f);
    ExpectScale(panel->transform(), 1);
    EXPECT_EQ(onEnable->startScale.x, 1);
}

namespace {
// Resets the engine before the base class builds its scene, so that no objects of an earlier test
// can take the clicks.
struct PassThroughTest : UiTestScene {
    void SetUp() override {
        engine::Engine::Reset();
        UiTestScene::SetUp();
    }
};
} // namespace

// The recorded list must hold a single entry. Were each cover to hand the event to the other, the
// click would be repeated or never end.
TEST_F(PassThroughTest, TouchesReachTheButtonBeneathOnce) {
    AddButton(canvas, "under", {200, 200}, {0, 0});
    // Two pass-through images stacked over it: the event is passed on once, not back and forth.
    canvas.Child("cover1").Size(400, 400).Image().Add<BtnImageClick>();
    canvas.Child("cover2").Size(400, 400).Image().Add<BtnImageClick>();
    Click({500, 500});
    EXPECT_EQ(clicks, std::vector<std::string>{"under"});
    Click({800, 800}); // outside the button: nothing beneath to reach
    EXPECT_EQ(clicks.size(), 1u);
}

namespace {
// Runs the flight together with the real tutorial hooks. The last guide step and target are
// static, so they are cleared here; a value from an earlier test could otherwise pass for this
// one's result.
class FirstCardTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        InstallToolboxSeams(); // the flight reaches the tutorial as in the game
        GuideManager::lastGuideStep = 0;
        GuideManager::lastGuideTarget = nullptr;
    }
};
} // namespace

TEST_F(FirstCardTest, TutorialFlightEndShowsTheBackpackStepAndReleasesInput) {
    engine::GameObject* user = engine::GameObject::Create("UserDataManager");
    user->AddComponent<UserDataManager>(); // a fresh profile is in the battle tutorial
    GuideManager::tutorialLive = true;
    // Checked up front, because the guide step expected at the end depends on the profile being in
    // the battle tutorial.
    ASSERT_TRUE(UserDataManager::instance()->InBattleGuide());
    Vrel::PerFrameCallbacker::Instance();
    Tick(3);
    auto* battle = engine::GameObject::Create("BattleScene");
    battle->AddComponent<ControlManager>();
    battle->AddComponent<BattleDataManager>();
    engine::GameObject* hudObject = engine::Instantiate(engine::Resources::Load(BattleGamePanel::kTemplatePath),
                                                        static_cast<engine::Transform*>(nullptr));
    hudObject->SetActive(true);
    Tick();
    auto* hud = hudObject->GetComponent<BattleGamePanel>();
    ASSERT_TRUE(hud && hud->backpackGO);
    auto* jump = engine::GameObject::Create("Screen")->AddComponent<JumpAni>();

    jump->FirstGetCard(3); // no pooled flight object: logged, and the flight ends at once
    EXPECT_FALSE(jump->cardFly);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 1); // input stays locked for 0.2 s
    EXPECT_EQ(GuideManager::lastGuideStep, 0);
    // 0.3 s outlasts the 0.2 s lock. The lock is a counter, so it has to come back to exactly 0,
    // and the guide step is still 0 until then.
    Wait(0.3f);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);
    EXPECT_EQ(GuideManager::lastGuideStep, 100);
    EXPECT_EQ(GuideManager::lastGuideTarget, hud->backpackGO.get()) << "the tutorial points at the backpack";
    EXPECT_TRUE(hud->backpackGO->activeSelf());
}

// What only the destroyed canvas used is given back once it is gone; what is still shown stays.
TEST_F(UiAnimWidgetsTest, AutoReleaseCanvasGivesBackWhatOnlyItUsedOnTheNextFrame) {
    const std::string onlyThere = "UI/Image/btn_HuiSe", alsoElsewhere = UiSprite::kWhite;
    UiNode big = canvas.Child("Big");
    big.Add<AutoReleaseCanvas>();
    big.Child("picture").Image(onlyThere, {1, 1, 1, 1});
    big.Child("shared").Image(alsoElsewhere, {1, 1, 1, 1});
    canvas.Child("Other").Image(alsoElsewhere, {1, 1, 1, 1});
    // Only weak pointers are kept, since a shared one in the test would itself hold the sprite in
    // memory. The check that follows proves that the picture was keeping it alive before the
    // canvas goes.
    std::weak_ptr<const engine::Sprite> only = engine::Sprite::Load(onlyThere);
    std::weak_ptr<const engine::Sprite> shared = engine::Sprite::Load(alsoElsewhere);
    ASSERT_FALSE(only.expired());
    AutoReleaseCanvas::lastReleased = 0;
    engine::Object::Destroy(big.go());
    // Destroy is deferred and the release comes a frame later, so a single frame would not be
    // enough to see it.
    arpg::test::RunFrames(3);
    EXPECT_TRUE(only.expired()) << "given back";
    EXPECT_FALSE(shared.expired()) << "still shown elsewhere";
    EXPECT_GE(AutoReleaseCanvas::lastReleased, 1u);
    EXPECT_TRUE(engine::Sprite::Load(onlyThere)) << "a later use reads it again";
}

// The dice animation's event reaches its panel through the relay; a relay without a panel is quiet.
TEST_F(UiAnimWidgetsTest, AniScriptRelaysTheResultEventToTheDicePanel) {
    engine::ComponentRegistry::Ensure<AniScript>();
    auto* panelObject = engine::GameObject::Create("DiceMinGamePanel");
    auto* panel = panelObject->AddComponent<DiceMinGamePanel>();
    // The particle is the visible sign that the event arrived. It is an object of its own, not a
    // child of the panel, so it can still be checked once the panel is destroyed.
    auto* particle = engine::GameObject::Create("particle");
    particle->SetActive(false);
    panel->targetParticle = engine::Ref<engine::GameObject>(particle);
    auto* animated = engine::GameObject::Create("dice");
    animated->AddComponent<AniScript>()->diceMinGamePanel = engine::Ref<DiceMinGamePanel>(panel);
    EXPECT_TRUE(animated->SendMessage("AniCallback")) << "callable by name, as animation events call";
    EXPECT_TRUE(particle->activeSelf());
    particle->SetActive(false);
    engine::Object::DestroyImmediate(panelObject);
    // Still true, because the relay has the method even though its panel is gone; the particle
    // staying off shows that nothing was passed on.
    EXPECT_TRUE(animated->SendMessage("AniCallback"));
    EXPECT_FALSE(particle->activeSelf());
}
