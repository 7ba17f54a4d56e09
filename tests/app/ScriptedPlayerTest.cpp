// The scripted player against a small fake screen: a panel that shows when the test says, a close
// button it finds there, and hands and a clock of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "tests/support/TestEnv.h"

namespace {

using app::ScriptedPlayer;
using app::Step;
using Lines = std::vector<std::string>;

// The callbacks given to a player write into these members, and the frame number it prints is read
// from here, so a test steers time by hand and reads the outcome from plain lists.
class ScriptedPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { close = engine::GameObject::Create("close"); }

    // A player of `steps` whose hands and lines the test sees.
    ScriptedPlayer Player(std::vector<Step> steps) {
        ScriptedPlayer p(std::move(steps));
        // The callbacks capture the fixture and not the local player, so they still work once the
        // player is returned by value.
        p.press = [this](engine::GameObject* go) { presses.push_back(go->name()); };
        p.release = [this] { ++releases; };
        p.print = [this](const std::string& line) { lines.push_back(line); };
        p.frame = [this] { return frame; };
        // After a tap is let go, three more frames pass before the next step is looked at; the
        // frame numbers in the tests below count on it.
        p.pace = 3;
        return p;
    }
    void Frames(ScriptedPlayer& p, int n) {
        // The number goes up after OnFrame, so the first call is frame 0. Frames(p, 5) on a fresh
        // fixture plays frames 0 to 4 and leaves the number at 5.
        for (int i = 0; i < n; ++i, ++frame) p.OnFrame();
    }
    // The fake panel's close button, while the panel shows.
    engine::GameObject* Close() { return panelShown ? close : nullptr; }

    engine::GameObject* close = nullptr;
    bool panelShown = false;
    int frame = 0;
    Lines presses, lines;
    int releases = 0;
};

// Pins the full timetable of one tap: shown at frame 5, looked at in 5 and 6, pressed in 6, let go
// in 7, pace in 8 to 10, next step in 11.
TEST_F(ScriptedPlayerTest, WaitsForThePanelThenSaysAndTapsAtItsPace) {
    ScriptedPlayer p = Player({
        app::WaitFor(
            "the panel", [this] { return panelShown; }, 2),
        app::Say("the panel is open"),
        app::TapOn("Panel", "the close", [this] { return Close(); }),
        app::Say([this] { return "closed after " + std::to_string(presses.size()) + " tap"; }),
    });
    Frames(p, 5);
    EXPECT_TRUE(lines.empty()) << "nothing shows: the player waits";
    panelShown = true; // frame 5
    Frames(p, 1);
    EXPECT_TRUE(lines.empty()) << "the panel is looked at for two frames first";
    Frames(p, 1); // frame 6: the look is over; the line and the tap come in the same frame
    EXPECT_EQ(lines, (Lines{"player: the panel is open (frame 6)", "player: taps the close on Panel (frame 6)"}));
    EXPECT_EQ(presses, Lines{"close"});
    EXPECT_EQ(p.taps(), Lines{"Panel: the close"});
    EXPECT_EQ(releases, 0);
    Frames(p, 1); // frame 7 lets go; three frames of pace follow
    EXPECT_EQ(releases, 1);
    Frames(p, 3);
    EXPECT_EQ(lines.size(), 2u) << "the pace holds the next look back";
    EXPECT_FALSE(p.done());
    // The last line and the end of the road fall in the same frame, since a spoken line takes no
    // frame of its own.
    Frames(p, 1); // frame 11
    EXPECT_EQ(lines.back(), "player: closed after 1 tap (frame 11)");
    EXPECT_TRUE(p.done());
    Frames(p, 5);
    EXPECT_EQ(lines.size(), 3u) << "a played road stays quiet";
}

// The first line and the wait both start in frame 0, so the four frames allowed are 0 to 3 and the
// road gives up in frame 3.
TEST_F(ScriptedPlayerTest, AWaitThatTimesOutStopsTheRoadNamingTheStep) {
    ScriptedPlayer p = Player({
        app::Say("looking for the shop"),
        app::WaitFor("the shop", [] { return false; }).Within(4),
        app::Say("never said"),
    });
    Frames(p, 3);
    EXPECT_FALSE(p.failed());
    Frames(p, 1);
    ASSERT_TRUE(p.failed());
    EXPECT_EQ(p.error(), "step 2 of 3 (wait for the shop) gave up after 4 frames");
    EXPECT_EQ(lines.back(), "player: step 2 of 3 (wait for the shop) gave up after 4 frames (frame 3)");
    // at() counts from 0 while the message counts from 1, so index 1 is "step 2 of 3".
    EXPECT_EQ(p.at(), 1u);
    Frames(p, 10);
    EXPECT_EQ(lines.size(), 2u) << "a failed road plays no further step";
}

TEST_F(ScriptedPlayerTest, ATapWhoseTargetNeverShowsTimesOutByItsName) {
    // Close() gives null while the panel is hidden, which the player takes as not there yet. It
    // looks again in the next frame until the two frames allowed are used up.
    ScriptedPlayer p = Player({app::TapOn("Panel", "the close", [this] { return Close(); }).Within(2)});
    Frames(p, 2);
    ASSERT_TRUE(p.failed());
    EXPECT_EQ(p.error(), "step 1 of 1 (tap the close on Panel) gave up after 2 frames");
    EXPECT_TRUE(presses.empty());
}

// A timeout with its own line is not a failure. With ends true the road counts as done and the
// step after it is skipped; with ends false it stays on the wait, and the line is not repeated
// over the seven frames that follow.
TEST_F(ScriptedPlayerTest, ATimeoutWithItsOwnLineSaysItAndEndsTheRoadOrWaitsOn) {
    for (const bool ends : {true, false}) {
        // Both passes share one fixture, so the lines and the frame number are put back for the
        // second pass to print the same "frame 2".
        lines.clear();
        frame = 0;
        ScriptedPlayer p = Player({
            app::WaitFor("the bag", [] { return false; })
                .Within(
                    3, [] { return std::string("no bag"); }, ends),
            app::Say("never said"),
        });
        Frames(p, 10);
        EXPECT_FALSE(p.failed()) << ends;
        EXPECT_EQ(p.done(), ends);
        EXPECT_EQ(lines, Lines{"player: no bag (frame 2)"}) << "said once; " << ends;
    }
}

// Unlike a wait, a check is asked once: a single frame settles it either way, and a failed road
// does not count as done.
TEST_F(ScriptedPlayerTest, ACheckThatDoesNotHoldStopsTheRoadAtOnce) {
    for (const bool holds : {true, false}) {
        lines.clear();
        frame = 0;
        ScriptedPlayer p = Player({
            app::Check("the card bought", [holds] { return holds; }),
            app::Say("after the check"),
        });
        Frames(p, 1);
        EXPECT_EQ(p.failed(), !holds);
        EXPECT_EQ(p.done(), holds);
        if (holds) {
            EXPECT_EQ(lines, Lines{"player: after the check (frame 0)"});
        } else {
            EXPECT_EQ(p.error(), "step 1 of 2 (the card bought) did not hold");
            EXPECT_EQ(lines, Lines{"player: step 1 of 2 (the card bought) did not hold (frame 0)"});
        }
    }
}

// A road put together from shorter tables plays them in order; a road that ends on a tap is done
// only once the tap was let go, so the next road starts with the hands free.
TEST_F(ScriptedPlayerTest, JoinedTablesPlayInOrderAndTheLastTapIsLetGoBeforeTheEnd) {
    panelShown = true;
    std::vector<Step> steps = {app::Say("first")};
    // The joined steps follow those already in the table, and the step count of the whole road is
    // what the player sees.
    steps += {app::Say("second"), app::TapOn("Panel", "the close", [this] { return Close(); })};
    ScriptedPlayer p = Player(std::move(steps));
    // Both lines and the press fit into frame 0, as nothing between them waits. The letting go
    // takes a frame of its own, so the road ends in frame 1 at the earliest.
    Frames(p, 1);
    EXPECT_EQ(lines, (Lines{"player: first (frame 0)", "player: second (frame 0)",
                            "player: taps the close on Panel (frame 0)"}));
    EXPECT_FALSE(p.done()) << "the tap is still pressed";
    EXPECT_EQ(releases, 0);
    Frames(p, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(p.done());
}

// The chosen steps end with End, which ends the whole road and not just the branch; that is why
// "second" is missing when the choice holds. Otherwise the branch is skipped within the same
// frame.
TEST_F(ScriptedPlayerTest, AChoicePlaysItsStepsOnlyWhenItHolds) {
    for (const bool holds : {true, false}) {
        lines.clear();
        frame = 0;
        ScriptedPlayer p = Player({
            app::When([holds] { return holds; }, {app::Say("first"), app::End()}),
            app::Say("second"),
        });
        Frames(p, 1);
        EXPECT_TRUE(p.done());
        EXPECT_EQ(lines, Lines{holds ? "player: first (frame 0)" : "player: second (frame 0)"});
    }
}

// With hold set, the button is found but not pressed, so the step does not finish however many
// frames pass. The Seen text is split at its newline, and each part is printed as a line with its
// own prefix and frame number.
TEST_F(ScriptedPlayerTest, AHeldTapTellsItsScreenOnceAndStaysThere) {
    ScriptedPlayer p = Player({app::TapOn("Panel", "the close", [this](app::Tap& tap) {
                                   tap.hold = true;
                                   return Close();
                               }).Seen([] { return std::string("the panel shows its list\nand its close"); })});
    panelShown = true;
    Frames(p, 10);
    EXPECT_EQ(lines, (Lines{"player: the panel shows its list (frame 0)", "player: and its close (frame 0)"}));
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(p.done());
}

TEST_F(ScriptedPlayerTest, PlayAnswersWhatShowsUntilItsEndAndTellsAnIdleScreenOnce) {
    bool over = false;
    ScriptedPlayer p = Player({
        app::Play(
            "the run",
            [this](app::Tap& tap) -> engine::GameObject* {
                // The names are filled in before the button is looked for, so the idle line can
                // say "on Panel" even when null is returned.
                tap.where = "Panel";
                tap.what = "the close";
                return Close();
            },
            [&over] { return over; }),
        app::Say("the run is over"),
    });
    Frames(p, 8);
    EXPECT_EQ(lines, Lines{"player: nothing to tap on Panel (frame 0)"}) << "told once while it stays idle";
    panelShown = true;
    // A letting go and three frames of pace lie between two presses, so a press in frame 8 allows
    // the next in frame 13 at the earliest. These five frames end at 12 and have room for one.
    Frames(p, 5);
    EXPECT_EQ(presses, Lines{"close"});
    over = true;
    Frames(p, 10);
    // Only the beginning is compared, because the frame in which the run is seen to be over is not
    // pinned here.
    EXPECT_EQ(lines.back().rfind("player: the run is over", 0), 0u);
    EXPECT_TRUE(p.done());
}

// The Meanwhile work runs in each of the four blocked frames, while the step's own line waits.
// Once the hands are free, the line comes in the very next frame, number 4.
TEST_F(ScriptedPlayerTest, HandsThatAreNotFreeHoldTheRoadButNotItsMeanwhile) {
    bool free = false;
    int meanwhile = 0;
    ScriptedPlayer p = Player({app::Say("hello").Meanwhile([&meanwhile] { ++meanwhile; })});
    p.handsFree = [&free] { return free; };
    Frames(p, 4);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(meanwhile, 4);
    free = true;
    Frames(p, 1);
    EXPECT_EQ(lines, Lines{"player: hello (frame 4)"});
}

// OnFrame is called directly so that an engine frame can run after each player frame, which is
// when the key state is read. The press and the start of the two-frame pause share the first call,
// the second is still inside the pause, and the third lets the key go.
TEST_F(ScriptedPlayerTest, AKeyIsHeldFromItsPressToItsLettingGo) {
    using engine::Input;
    using engine::KeyCode;
    ScriptedPlayer p = Player({app::Key(KeyCode::W, true), app::Pause(2), app::Key(KeyCode::W, false)});
    p.OnFrame();
    arpg::test::RunFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    p.OnFrame();
    arpg::test::RunFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "held over the pause";
    EXPECT_FALSE(p.done());
    p.OnFrame();
    arpg::test::RunFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(p.done());
}

} // namespace
