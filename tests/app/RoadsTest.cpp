// The road table main dispatches on, and its roads played in the test's own process by the same
// player the headless app uses, on the main scene the whole-run script launches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Roads.h"
#include "tests/run/RunScript.h"

namespace {

using arpg::script::RunScript;
using Lines = std::vector<std::string>;

// Walks the whole table and looks each road up again through FindRoad, by name and by every alias.
// The result is compared by address, so it must be the very table entry and not an equal copy. An
// alias shared by two roads fails here too, because one lookup can answer with only one of them.
TEST(RoadTableTest, EveryRoadIsFoundByItsNameAndItsFlagsAndHasOneHelpLine) {
    std::set<std::string_view> names;
    for (const app::Road& road : app::Roads()) {
        EXPECT_TRUE(names.insert(road.name).second) << "two roads named " << road.name;
        EXPECT_EQ(app::FindRoad(road.name), &road);
        EXPECT_FALSE(road.aliases.empty()) << road.name << ": the scripts call it by its flag";
        for (std::string_view alias : road.aliases) {
            EXPECT_EQ(alias.substr(0, 2), "--") << alias;
            EXPECT_EQ(app::FindRoad(alias), &road) << alias;
        }
        EXPECT_FALSE(road.help.empty()) << road.name;
        EXPECT_EQ(road.help.find('\n'), std::string_view::npos) << road.name;
        // The steps are built with default options, so a road must have something to play even
        // when no option is given.
        EXPECT_FALSE(road.steps(app::RoadOptions{}).empty()) << road.name;
    }
    EXPECT_EQ(app::FindRoad("nowhere"), nullptr);
    EXPECT_EQ(app::FindRoad("--nowhere"), nullptr);
    EXPECT_EQ(app::FindRoad(""), nullptr);
}

// Launching is left to each test, which must do it before Play, because Play only steps a scene
// that is already up.
class RoadInProcessTest : public ::testing::Test {
protected:
    // Plays the road on the launched main scene for at most `frames` frames, or until `until`.
    app::ScriptedPlayer Play(std::string_view name, int frames,
                             const std::function<bool(app::ScriptedPlayer&)>& until) {
        const app::Road* road = app::FindRoad(name);
        // A gtest ASSERT_ returns void and cannot stand in a function that returns a player, so
        // callers must pass a name that is in the table.
        EXPECT_NE(road, nullptr) << name;
        app::ScriptedPlayer player = app::PlayerFor(*road, {});
        // The roads print what the screens show as the app does, on the standard output.
        ::testing::internal::CaptureStdout();
        // The condition is asked before each frame, so a road that already meets it plays none.
        // The game frame comes first, so the player looks at the screen that frame left behind. A
        // failed road ends the loop early instead of using up the budget.
        for (int i = 0; i < frames && !until(player) && !player.failed(); ++i) {
            script.Frames(1);
            player.OnFrame();
        }
        // Ends the capture begun above; gtest allows one capture at a time, so the two calls must
        // stay paired. Each Play replaces the text of the one before.
        said = ::testing::internal::GetCapturedStdout();
        return player;
    }
    // Matches only at the beginning of a printed line: after a newline, or at position 0 for the
    // very first line, which has no newline before it.
    bool Said(const std::string& start) const {
        return said.find("\n" + start) != std::string::npos || said.rfind(start, 0) == 0;
    }
    RunScript script;
    std::string said;
};

TEST_F(RoadInProcessTest, TheChapterMapRoadStartsARunByTapsAndEntersARoom) {
    ASSERT_TRUE(script.Launch(RunScript::kChapterSeed)) << script.fault();
    const auto enteredARoom = [](app::ScriptedPlayer& p) {
        return std::any_of(p.taps().begin(), p.taps().end(),
                           [](const std::string& t) { return t.rfind("GameMapPanel: room (", 0) == 0; });
    };
    app::ScriptedPlayer player = Play("chapter-map", 3000, enteredARoom);
    ASSERT_TRUE(enteredARoom(player)) << (player.taps().empty() ? "no tap" : player.taps().back());
    Lines start;
    for (const std::string& t : player.taps())
        if (t.rfind("FightingPanel: ", 0) == 0) start.push_back(t);
    // Guards the end() - 3 below. Only the last three FightingPanel taps are compared, so earlier
    // taps on that panel may vary.
    ASSERT_GE(start.size(), 3u);
    EXPECT_EQ(Lines(start.end() - 3, start.end()),
              (Lines{"FightingPanel: the map's zoom-in", "FightingPanel: chapter 1", "FightingPanel: the start"}));
    EXPECT_EQ(script.SceneName(), "BattleScene");
    EXPECT_FALSE(player.failed()) << player.error();
}

TEST_F(RoadInProcessTest, TheTopBarRoadPlaysToItsEnd) {
    ASSERT_TRUE(script.Launch(RunScript::kChapterSeed)) << script.fault();
    app::ScriptedPlayer player = Play("top-bar", 2000, [](app::ScriptedPlayer& p) { return p.done(); });
    ASSERT_TRUE(player.done()) << "stuck at step " << player.at() << "; it said:\n" << said;
    EXPECT_EQ(player.taps().front(), "MainUIButtonNode: the level button");
    EXPECT_TRUE(Said("player: the top bar shows level "));
    EXPECT_TRUE(Said("player: the level explanation is open"));
    EXPECT_TRUE(Said("player: the add-power pop-up is open"));
    EXPECT_TRUE(Said("player: the top bar road is done"));
}

} // namespace
