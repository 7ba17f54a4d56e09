/*
 * Checks the card game's table from two sides: the rows that shipped events point to must be
 * winnable, and rows with impossible values must be refused by the loader. The refusal test builds
 * its rows from one template in which only the speed and the needed count change, so a failure can
 * be put down to that cell.
 */
#include "meta/modes/SmallGameModeInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "run/RoomTables.h"
#include "tests/services/ServerServicesTestSupport.h"

using Group = Vrel::StaticGroup<SmallGameModeInfo>;

namespace {

// The other cells are fixed at playable values: 3 right cards at the start, 3 to choose and 2
// exchanges. The count goes into needRightCount.
std::string Row(const std::string& speed, const std::string& count) {
    return R"({"1": {"id": "1", "startRightCount": "3", "exchangeCardSpeed": ")" + speed +
           R"(", "exchangeCardCount": "2", "needRightCount": ")" + count +
           R"(", "chooseHaveCount": "3", "onceMoveInterval": "0.3"}})";
}

bool LoadRows(const std::string& json) {
    return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<SmallGameModeInfo>(
        Group::Infos(), engine::OrderedJson::parse(json),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
}

} // namespace

TEST(SmallGameModeInfoTest, EveryCardGameEventNamesAPlayableRow) {
    RoomTables::EnsureLoaded();
    // Counts the card game events met, because a loop that skips them all would pass without
    // checking a row.
    int games = 0;
    for (const auto& [id, event] : Vrel::StaticGroup<EventStaticInfo>::Infos()) {
        if (event->type != EventType::CardMiniGame) continue;
        ++games;
        auto row = SmallGameModeInfo::Find(event->game);
        // Stops the test here, as the row is dereferenced below.
        ASSERT_TRUE(row) << "event " << id;
        EXPECT_GT(row->needRightCount, 0) << "event " << id;
        EXPECT_LE(row->needRightCount, row->chooseHaveCount) << "event " << id << ": the goal must be reachable";
        EXPECT_LE(row->needRightCount, row->startRightCount) << "event " << id;
    }
    EXPECT_GT(games, 0);
}

TEST(SmallGameModeInfoTest, ARowTheGameCannotPlayIsRefusedNamingIt) {
    struct Case {
        const char* name;
        std::string json;
        const char* logged;
    };
    const Case cases[] = {
        {"a speed of 0 never brings a card to its place", Row("0", "2"), "row 1: exchangeCardSpeed must be above 0"},
        {"a negative count", Row("8", "-1"), "row 1: a count is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened inside the loop, so each case sees only its own log lines.
        services_test::LogCapture log;
        EXPECT_FALSE(LoadRows(c.json));
        bool named = false;
        for (const auto& line : log.Lines()) named = named || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(named);
    }
    // The same template with good values loads, which shows that the refusals above came from the
    // changed cell alone.
    EXPECT_TRUE(LoadRows(Row("8", "2")));
    EXPECT_FLOAT_EQ(Group::GetStaticInfoById(1)->exchangeCardSpeed, 8);
}
