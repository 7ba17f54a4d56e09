/*
 * Tests a two-sided card that turns about its y axis in two halves of turnTime: the side on show
 * goes from 0 to 90 degrees, then the other comes from 90 to 0. Init sets a resting pose at once,
 * while TurnOver animates, then changes cardState and runs the caller's action. A turn disables
 * the button, and enabling it again is left to the caller, as is opening the light. The fixture
 * stops game time, so any motion seen runs on real time. The last test plays a whole round with
 * four cards.
 */
#include "battle/screens/CardTurnOver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/view/MotionWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/TestEnv.h"

namespace {

// A frame of exactly 1/8 s: whole turns end on a frame boundary without rounding.
constexpr float kDt = 0.125f;

class CardTurnOverTest : public UiTestScene {
protected:
    void SetUp() override {
        UiTestScene::SetUp();
        // The component types and the template are registered before Card() loads and instantiates
        // the template.
        engine::ComponentRegistry::Ensure<LightFlashing>();
        engine::ComponentRegistry::Ensure<CardTurnOver>();
        RegisterCardTurnOverTemplate();
        // An open panel pauses the game: the card must turn all the same.
        engine::Time::setTimeScale(0);
    }
    // The time scale is global, so it goes back to 1 or later tests in the same process would run
    // paused.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // A card from the game's template, placed at x on the canvas (y 0).
    CardTurnOver* Card(float x = 0) {
        const engine::GameObject* tpl = engine::Resources::Load(CardTurnOver::kTemplatePath);
        // EXPECT and an explicit return, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        engine::GameObject* go = engine::Instantiate(tpl, canvas.go()->transform());
        engine::UiNode(go).Pos(x, 0);
        return go->GetComponent<CardTurnOver>();
    }
    // Angles above 180 are mapped to negative ones, so a side resting a hair below zero reads as
    // -0.0005 and not 359.9995, and passes a check near 0. The x and z checks make sure that y
    // alone describes the pose.
    static float Yaw(const engine::Ref<engine::GameObject>& side) {
        const engine::Vector3 e = side->transform()->eulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3);
        EXPECT_NEAR(e.z, 0, 1e-3);
        return e.y > 180 ? e.y - 360 : e.y;
    }
    static std::string FaceSprite(const CardTurnOver* c) {
        return c->frontCard->GetComponent<engine::Image>()->spritePath();
    }
    static bool LightShown(const CardTurnOver* c) { return c->img_light->gameObject()->activeSelf(); }
    static void Frames(int n) { arpg::test::RunFrames(n, kDt); }
    // A tap at a canvas point through the event system, one frame down and one up.
    static void Tap(float x) {
        // x is the same canvas x that Card takes; 500 is added on both axes, so Tap(110) presses
        // at (610, 500).
        Press({500 + x, 500}, true, kDt);
        Press({500 + x, 500}, false, kDt);
    }
};

} // namespace

TEST_F(CardTurnOverTest, InitDressesTheCardWithoutAnimationAndTheFirstShowHidesTheResultText) {
    struct Case {
        CardState state;
        bool right;
        float faceYaw, backYaw;
        const char* sprite;
        const char* text;
    };
    for (const Case& c : {Case{CardState::Back, true, 90, 0, CardTurnOver::kRightSprite, CardTurnOver::kRightText},
                          Case{CardState::Fornt, false, 0, 90, CardTurnOver::kErrorSprite, CardTurnOver::kErrorText}}) {
        SCOPED_TRACE(c.text);
        CardTurnOver* card = Card();
        ASSERT_TRUE(card);
        // The flags and the light are set on purpose, so finding them off afterwards proves that
        // Init clears them.
        card->isMove = card->isTurn = true;
        card->OpenLight();
        card->Init(c.state, c.right);
        EXPECT_EQ(card->cardState, c.state);
        EXPECT_EQ(card->isRigthCard, c.right);
        EXPECT_FALSE(card->isMove);
        EXPECT_FALSE(card->isTurn);
        EXPECT_FALSE(LightShown(card));
        EXPECT_NEAR(Yaw(card->frontCard), c.faceYaw, 1e-3);
        EXPECT_NEAR(Yaw(card->backCard), c.backYaw, 1e-3);
        EXPECT_EQ(FaceSprite(card), c.sprite);
        const std::string text = Vrel::VrelExtend::ToText(c.text);
        // Two missing texts would compare equal, so an empty one is ruled out before the
        // comparison.
        EXPECT_FALSE(text.empty()) << "the result texts are shipped";
        EXPECT_EQ(card->txt_end->text(), text);

        // Init leaves the text object active; the first frame after it does the hiding.
        EXPECT_TRUE(card->txt_end->gameObject()->activeSelf());
        Frames(1);
        EXPECT_FALSE(card->txt_end->gameObject()->activeSelf());
        EXPECT_NEAR(Yaw(card->frontCard), c.faceYaw, 1e-3) << "nothing animates after Init";
    }
}

TEST_F(CardTurnOverTest, ASecondTurnOverIsIgnoredAndTheTurnEndsAtTwiceTurnTimeOfRealTime) {
    CardTurnOver* card = Card();
    card->Init(CardState::Back, false);
    Frames(1);
    int first = 0, second = 0;
    card->TurnOver([&] { ++first; });
    // Called in the same frame, while isTurn is already set, so the call and its action are
    // dropped, not queued.
    card->TurnOver([&] { ++second; });
    EXPECT_TRUE(card->isTurn);

    Frames(4); // 0.5 s: the back is edge-on, the face has not moved yet
    EXPECT_NEAR(Yaw(card->backCard), 90, 1e-3);
    EXPECT_NEAR(Yaw(card->frontCard), 90, 1e-3);
    // Seven frames of 0.125 s are one short of the full second. The action, cardState and isTurn
    // must all still be unchanged, since they switch together at the end.
    Frames(3); // 0.875 s
    EXPECT_EQ(first, 0);
    EXPECT_EQ(card->cardState, CardState::Back);
    EXPECT_TRUE(card->isTurn);

    Frames(1); // 1 s = 2 x turnTime
    EXPECT_EQ(first, 1);
    EXPECT_EQ(card->cardState, CardState::Fornt);
    EXPECT_FALSE(card->isTurn);
    EXPECT_NEAR(Yaw(card->frontCard), 0, 1e-3);
    // Another 2 s, long enough for a whole second turn, so a queued action or a repeated one would
    // show.
    Frames(16);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the ignored call's action never runs";
}

TEST_F(CardTurnOverTest, TheTurnBackSwapsTheSidesAndTurnTimeSetsItsLength) {
    CardTurnOver* card = Card();
    // Each half now takes 0.25 s, or two frames, and the whole turn four. With the default of 0.5
    // s the back would still be at 90 after four frames.
    card->turnTime = 0.25f;
    card->Init(CardState::Fornt, true);
    bool done = false;
    card->TurnOver([&] { done = true; });
    Frames(2);
    EXPECT_NEAR(Yaw(card->frontCard), 90, 1e-3);
    EXPECT_NEAR(Yaw(card->backCard), 90, 1e-3);
    EXPECT_FALSE(done);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(card->cardState, CardState::Back);
    EXPECT_NEAR(Yaw(card->backCard), 0, 1e-3);
    EXPECT_NEAR(Yaw(card->frontCard), 90, 1e-3);
    EXPECT_TRUE(card->isRigthCard) << "turning does not change what the card is";
}

TEST_F(CardTurnOverTest, TheTurnButtonStaysOffWhileTurningAndOnlyTheGameTurnsItOnAgain) {
    CardTurnOver* card = Card();
    card->Init(CardState::Back, false);
    engine::Button* button = card->turnOverBtn.get();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->interactable());
    card->TurnOver();
    EXPECT_FALSE(button->interactable());
    // Enabling the button in mid-turn does not last: the next frame turns it off again.
    button->setInteractable(true);
    Frames(1);
    EXPECT_FALSE(button->interactable()) << "disabled again every frame of the turn";
    // Nine frames have now passed since TurnOver, one more than the turn needs.
    Frames(8);
    ASSERT_FALSE(card->isTurn);
    EXPECT_FALSE(button->interactable()) << "the card never enables it";
    button->setInteractable(true);
    // With no turn running, the frames leave the button as the caller set it.
    Frames(2);
    EXPECT_TRUE(button->interactable());
}

TEST_F(CardTurnOverTest, ATurnKillsTheCardsTweensAndInitDropsARunningTurn) {
    CardTurnOver* card = Card();
    card->Init(CardState::Back, false);
    bool otherEnded = false;
    // The timer lasts 5 s and only one frame of 0.125 s passes, so it cannot have run out by
    // itself: the kill must come from TurnOver.
    engine::Tweens::Timer(5)->SetTarget(card->gameObject()).OnKill([&] { otherEnded = true; });
    Frames(1);
    card->TurnOver();
    EXPECT_TRUE(otherEnded);

    card = Card(300);
    card->Init(CardState::Back, false);
    bool turned = false;
    card->TurnOver([&] { turned = true; });
    // 0.75 s is inside the second half: the back is already edge-on and the face is on its way, so
    // Init has to put both sides back.
    Frames(6);
    card->Init(CardState::Back, true);
    // 1.25 s, well past the 0.25 s that the dropped turn had left, so its action would have run by
    // now.
    Frames(10);
    EXPECT_FALSE(turned);
    EXPECT_EQ(card->cardState, CardState::Back);
    EXPECT_NEAR(Yaw(card->backCard), 0, 1e-3);
    EXPECT_NEAR(Yaw(card->frontCard), 90, 1e-3);
    bool again = false;
    card->TurnOver([&] { again = true; });
    Frames(8);
    EXPECT_TRUE(again) << "a re-initialised card turns again";
}

TEST_F(CardTurnOverTest, TheLightFlashesWhileOpenOnceHoweverOftenItIsOpened) {
    CardTurnOver* card = Card();
    card->Init(CardState::Fornt, true);
    engine::GameObject* light = card->img_light->gameObject();
    card->OpenLight();
    Frames(1);
    EXPECT_LT(card->img_light->color().a, 1) << "flashing on real time";
    card->OpenLight();
    EXPECT_TRUE(LightShown(card));
    EXPECT_FLOAT_EQ(card->img_light->color().a, 1) << "a reopened light starts from full";
    // Kill returns how many tweens it stopped. The light was opened twice, so a reopening that did
    // not stop the earlier flash would give 2.
    EXPECT_EQ(engine::Tweens::Kill(light), 1) << "one flash runs";

    card->OpenLight();
    // The turn kills the tweens of the card's own object, whereas the flash belongs to the light's
    // object and survives.
    card->TurnOver();
    EXPECT_TRUE(engine::Tweens::IsTweening(light)) << "a turn leaves the light alone";
    card->CloseLight();
    EXPECT_FALSE(LightShown(card));
    EXPECT_FALSE(engine::Tweens::IsTweening(light));
}

// The card-flip game's use of its cards: deal face up with some winning, turn all down, then the
// player taps two cards; each pick is reported once with whether it was right.
TEST_F(CardTurnOverTest, DealFlipAndReportPicksOnRealTime) {
    const std::vector<bool> right{false, true, false, true};
    std::vector<CardTurnOver*> row;
    std::vector<std::pair<int, bool>> picks;
    for (int i = 0; i < static_cast<int>(right.size()); ++i) {
        // The cards stand at x -330, -110, 110 and 330, so the taps at 110 and -110 below hit
        // cards 2 and 1.
        CardTurnOver* card = Card(-330 + 220.0f * i);
        ASSERT_TRUE(card);
        card->Init(CardState::Fornt, right[static_cast<size_t>(i)]);
        // i is copied because the loop variable is gone when the tap comes. row is captured by
        // reference because it is still being filled and must be complete by then.
        card->turnOverBtn->onClick.AddListener([&, i] {
            // TurnOver disables just its own card's button, so the listener turns off the whole
            // row to block a second pick during the turn.
            for (CardTurnOver* c : row) c->turnOverBtn->setInteractable(false);
            CardTurnOver* picked = row[static_cast<size_t>(i)];
            picked->TurnOver([&, i, picked] {
                picks.emplace_back(i, picked->isRigthCard);
                picked->OpenLight();
                // Only cards lying face down are enabled, which leaves out those already picked.
                // This needs cardState to be updated before the action runs.
                for (CardTurnOver* c : row) c->turnOverBtn->setInteractable(c->cardState == CardState::Back);
            });
        });
        row.push_back(card);
    }
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(FaceSprite(row[i]), right[i] ? CardTurnOver::kRightSprite : CardTurnOver::kErrorSprite);

    int down = 0;
    // TurnOver is called directly and not through the buttons, so dealing adds nothing to picks.
    for (CardTurnOver* c : row) c->TurnOver([&] { ++down; });
    Frames(8);
    ASSERT_EQ(down, 4);
    for (CardTurnOver* c : row) {
        EXPECT_EQ(c->cardState, CardState::Back);
        c->turnOverBtn->setInteractable(true);
    }

    Tap(110);  // card 2
    Tap(-110); // card 1 while card 2 turns: every button is off
    // The second tap took two frames, 0.25 s, and so fell within the 1 s turn of card 2. These
    // frames let that turn finish.
    Frames(8);
    ASSERT_EQ(picks, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_EQ(row[2]->cardState, CardState::Fornt);
    EXPECT_TRUE(LightShown(row[2]));
    EXPECT_FALSE(row[2]->turnOverBtn->interactable()) << "a face-up card cannot be picked again";

    Tap(-110);
    Frames(8);
    EXPECT_EQ(picks, (std::vector<std::pair<int, bool>>{{2, false}, {1, true}}));
    EXPECT_EQ(row[0]->cardState, CardState::Back);
    EXPECT_EQ(row[3]->cardState, CardState::Back);
}
