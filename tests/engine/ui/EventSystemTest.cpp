#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using arpg::test::RunFrames;

using EventSystemTest = UiTestScene;

TEST_F(EventSystemTest, ClickReachesTheTopMostButtonOnly) {
    AddButton(canvas, "under", {200, 200}, {0, 0});
    AddButton(canvas, "over", {100, 100}, {0, 0}); // later sibling: drawn on top
    Click({500, 500});
    Click({420, 420}); // only the big one is there
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

    // a canvas sorted above wins whatever the hierarchy order
    UiNode top = UiNode::Canvas("Top", {1000, 1000}, 0, 5);
    AddButton(top, "popup", {50, 50}, {0, 0});
    clicks.clear();
    Click({500, 500});
    // ... unless a canvas group above it lets pointers through
    top.Group(1, false);
    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"popup", "over"}));

    auto hits = EventSystem::RaycastAll({500, 500});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].go()->name(), "over");
    EXPECT_EQ(hits[1].go()->name(), "under");
}

TEST_F(EventSystemTest, MaskedButtonsAreHitOnlyInsideTheMask) {
    AddButton(canvas, "behind", {400, 400}, {0, 0});
    UiNode clip = canvas.Child("clip").Size(100, 100).Pos(0, 0).Mask();
    AddButton(clip, "inside", {300, 300}, {0, 0});
    Click({500, 500});
    Click({620, 500}); // the masked button extends here, but the mask does not
    EXPECT_EQ(clicks, (std::vector<std::string>{"inside", "behind"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandlerAndRespectInteractable) {
    UiNode button = AddButton(canvas, "btn", {200, 100}, {0, 0});
    UiNode label = button.Child("label").Stretch().Text("OK");
    label.Get<Text>()->setRaycastTarget(true); // the label is hit, the button answers
    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"btn"}));
    button.Get<Button>()->setInteractable(false);
    Click({500, 500});
    button.Get<Button>()->setInteractable(true);
    canvas.Group(1, true, false); // a group that is not interactable
    Click({500, 500});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(button.Get<Button>()->currentState(), Selectable::State::Disabled);
}

TEST_F(EventSystemTest, LongPressReplacesTheClickOnlyWhenSomeoneListens) {
    UiNode a = AddButton(canvas, "a", {100, 100}, {-200, 0});
    AddButton(canvas, "b", {100, 100}, {200, 0});
    int longPresses = 0;
    a.Get<Button>()->onLongPress.AddListener([&] { ++longPresses; });
    for (Vector2 p : {Vector2{300, 500}, Vector2{700, 500}}) {
        Input::FeedPointer(p);
        Input::FeedMouseButton(0, true);
        RunFrames(20, 0.05f); // held for a second
        Input::FeedMouseButton(0, false);
        RunFrames(1);
    }
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
}

TEST_F(EventSystemTest, MultiTouchCanBeSwitchedOff) {
    AddButton(canvas, "left", {100, 100}, {-200, 0});
    AddButton(canvas, "right", {100, 100}, {200, 0});
    auto twoFingers = [&] {
        Input::FeedTouch({1, {300, 500}, {}, TouchPhase::Began});
        Input::FeedTouch({2, {700, 500}, {}, TouchPhase::Began});
        RunFrames(1);
        Input::FeedTouch({1, {300, 500}, {}, TouchPhase::Ended});
        Input::FeedTouch({2, {700, 500}, {}, TouchPhase::Ended});
        RunFrames(2);
    };
    twoFingers();
    EXPECT_EQ(clicks, (std::vector<std::string>{"left", "right"}));
    EventSystem::current()->multiTouchEnabled = false;
    clicks.clear();
    twoFingers();
    EXPECT_EQ(clicks, (std::vector<std::string>{"left"}));
}

TEST_F(EventSystemTest, HoverEntersAndExitsAndSubmitClicksTheSelection) {
    UiNode b = AddButton(canvas, "b", {100, 100}, {0, 0});
    Input::FeedPointer({500, 500});
    RunFrames(1);
    EXPECT_EQ(b.Get<Button>()->currentState(), Selectable::State::Highlighted);
    Input::FeedPointer({100, 100});
    RunFrames(1);
    EXPECT_EQ(b.Get<Button>()->currentState(), Selectable::State::Normal);
    EventSystem::current()->SetSelectedGameObject(b.go());
    Input::FeedKey(KeyCode::Return, true);
    RunFrames(1);
    Input::FeedKey(KeyCode::Return, false);
    RunFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
    // a press on nothing drops the selection
    Click({50, 50});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, DragMovesAScrollViewWithInertiaAndElasticEdges) {
    UiNode view = canvas.Child("view").Size(400, 400).Pos(0, 0);
    UiNode content = view.Scroll();
    content.Size(0, 2000);
    AddButton(content, "row", {400, 100}, {0, -50}); // a button inside does not stop the drag
    Canvas::ForceUpdateCanvases();
    auto* sr = view.Get<ScrollRect>();
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1.0f);
    // drag up by 300 over 10 frames, release while moving
    Input::FeedPointer({500, 500});
    Input::FeedMouseButton(0, true);
    RunFrames(1, 1.0f / 60);
    for (int i = 1; i <= 10; ++i) {
        Input::FeedPointer({500, 500 + 30.0f * i});
        RunFrames(1, 1.0f / 60);
    }
    EXPECT_TRUE(sr->isDragging());
    float atRelease = content.rect()->anchoredPosition().y;
    EXPECT_NEAR(atRelease, 270, 0.5f); // follows the finger from where the drag began
    Input::FeedMouseButton(0, false);
    RunFrames(1, 1.0f / 60);
    EXPECT_FALSE(sr->isDragging());
    EXPECT_TRUE(clicks.empty()); // the drag took the press from the row
    EXPECT_GT(sr->velocity().y, 1000);
    RunFrames(10, 1.0f / 60);
    float coasting = content.rect()->anchoredPosition().y;
    EXPECT_GT(coasting, atRelease + 100);
    RunFrames(300, 1.0f / 60);
    float rest = content.rect()->anchoredPosition().y;
    EXPECT_EQ(sr->velocity(), Vector2(0, 0));
    EXPECT_LE(rest, 1600.5f); // never past the bottom end once settled

    // pulled past the top, it springs back to the top
    sr->setVerticalNormalizedPosition(1);
    RunFrames(1);
    Input::FeedPointer({500, 500});
    Input::FeedMouseButton(0, true);
    RunFrames(1, 1.0f / 60);
    Input::FeedPointer({500, 480}); // past the drag threshold: the drag begins here
    RunFrames(1, 1.0f / 60);
    Input::FeedPointer({500, 280});
    RunFrames(1, 1.0f / 60);
    float pulled = content.rect()->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200); // rubber band: less than the finger moved
    Input::FeedMouseButton(0, false);
    RunFrames(120, 1.0f / 60);
    EXPECT_NEAR(content.rect()->anchoredPosition().y, 0, 1.0f);
}

TEST_F(EventSystemTest, AHandlerThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(LogLevel::Exception);
    canvas.Child("thrower").Size(100, 100).Pos(0, 0).Image().Button([] { throw 7; });
    Click({500, 500});
    Click({500, 500});
    EXPECT_EQ(log.Count({"UI event of Button on 'thrower' 'IPointerClickHandler' threw"}), 2)
        << (log.Lines().empty() ? "" : log.Lines()[0]);
}

// A map tilted back (turned about its x axis) is drawn foreshortened: a tap lands on a button where
// the button is drawn, however far it lies from the line the map turns about.
TEST_F(EventSystemTest, ATiltedPanelIsHitWhereItIsDrawn) {
    UiNode map = canvas.Child("map").Size(1000, 1000).Pos(0, 0);
    map.rect()->setLocalEulerAngles({60, 0, 0}); // cos 60 = 0.5: local y 300 is drawn 150 up
    AddButton(map, "far", {100, 100}, {0, 300});
    AddButton(map, "near", {100, 100}, {0, 0});
    RectTransform* far = map.go()->transform()->Find("far")->gameObject()->GetComponent<RectTransform>();
    struct Case {
        Vector2 tap;
        const char* hit; // nullptr: nothing
    };
    for (const Case& c : {Case{{500, 650}, "far"}, Case{{500, 630}, "far"}, Case{{500, 800}, nullptr},
                          Case{{500, 500}, "near"}, Case{{500, 580}, nullptr}}) {
        clicks.clear();
        Click(c.tap);
        SCOPED_TRACE(testing::Message() << "tap at " << c.tap.x << "," << c.tap.y);
        EXPECT_EQ(clicks, c.hit ? std::vector<std::string>{c.hit} : std::vector<std::string>{});
        EXPECT_EQ(far->ContainsWorldPoint(c.tap), c.hit && std::string(c.hit) == "far");
    }
    // Edge-on to the screen, it is drawn as a line and takes no taps.
    map.rect()->setLocalEulerAngles({90, 0, 0});
    clicks.clear();
    Click({500, 500});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(far->ContainsWorldPoint({500, 500}));
}
