/*
 * Tests the room and event tables in three stages: cells and small rows written in the test, the
 * shipped tables with their links to stages, maps and texts, and the check that reports broken
 * rows. Hand-written rows go through Load into dictionaries owned by the test, while the shipped
 * ones are read from the shared StaticGroup after RoomTables::Load. Draws get a seeded random
 * stream, so their results repeat. Expected errors are caught by a LevelLog that lives just around
 * the call being tested, which keeps the counts of separate cases apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "framework/text/StaticText.h"
#include "map/arena/StageTableInfo.h"
#include "run/RoomTables.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

namespace {

using arpg::test::LevelLog;
using RoomRows = RoomTables::RoomRows;
using EventRows = RoomTables::EventRows;

// Passes each step of loading a field on to the row object, which can then read its own cell
// formats. The hook is static because callers get a reference to it.
const Vrel::LoadProgressCallback& RowHook() {
    static const Vrel::LoadProgressCallback hook = [](Vrel::FieldLoadProgressInfo& p) {
        return p.ObjectInstance->OnFieldLoadProgress(p);
    };
    return hook;
}

// False means that a cell was refused; the rows then stay as they were before the call.
template <class Rows> bool Load(Rows& rows, const engine::OrderedJson& json) {
    return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, json, RowHook());
}

// Choice lists as "5:70 6:30 / 7:100", an empty slot as "_".
std::string Lists(const std::vector<ChoiceIdList>& lists) {
    std::string out;
    for (const ChoiceIdList& list : lists) {
        if (!out.empty()) out += " / ";
        std::string one;
        for (const WeightChoiceIdLibUnit& slot : list) {
            if (!one.empty()) one += ' ';
            one += slot.emptySlot ? "_" : std::to_string(slot.choiceId) + ":" + std::to_string(slot.weight);
        }
        out += one;
    }
    return out;
}

TEST(EventTablesTest, ChoiceIdCellsFollowTheirGrammar) {
    struct Case {
        const char* cell;
        const char* lists;
    };
    // A semicolon separates lists, a comma the slots of a list, and a bar the event from its
    // weight. Empty lists are dropped, so in "5|70;;6|30" event 6 is in list 1, not 2. Empty slots
    // are kept, because a slot without an event still holds its place in the list.
    for (const Case& c : {
             Case{"5|70,6|30;7|100", "5:70 6:30 / 7:100"},
             Case{"7|100;", "7:100"},
             Case{";7|100", "7:100"},
             Case{"5|70;;6|30", "5:70 / 6:30"},
             Case{"5|70,|30", "5:70 _"},
             Case{"5|70,,6|30", "5:70 _ 6:30"},
             Case{"-", ""},
             Case{"", ""},
         })
        EXPECT_EQ(Lists(EventStaticInfo::ParseChoiceId(c.cell)), c.lists) << c.cell;

    // A missing weight, a part that is no number and a third part are all refused. In "7|100;5"
    // the first list is fine, but the bad second one still makes the whole cell throw.
    for (const char* bad : {"5", "x|10", "5|y", "5|1|2", "7|100;5"}) {
        LevelLog errors(engine::LogLevel::Error);
        EXPECT_THROW(EventStaticInfo::ParseChoiceId(bad), Vrel::ConvertError) << bad;
        EXPECT_EQ(errors.Count({"111"}), 1) << bad;
    }
}

TEST(EventTablesTest, AnEventRowReadsEveryColumn) {
    EventRows rows;
    ASSERT_TRUE(Load(rows, engine::OrderedJson::parse(R"({"7": {"id": "7", "title": "71", "name": "72",
        "titleIcon": "shrine", "soundName": "ui_show", "soundType": "-1", "type": "-1", "series": "3", "lv": "2",
        "choiceReach": "-1|0;2|30", "choiceId": "8|60,9|40;10|1", "choiceText": "73|74", "rewardType": "1||6|",
        "setState": "3|1|1", "skill": "1|50;2|50", "medal": "5|10", "item": "501|100", "equip": "110101|5",
        "game": "4", "scene": "1|31001;2|-1", "Fixed": "1001||1002", "FixedGroup": "1003|40;1004|60",
        "buff": "9;25"}})")));
    // Find gives a pointer to the shared pointer in the dictionary, hence the two stars.
    const EventStaticInfo& e = **rows.Find(7);
    EXPECT_EQ(e.title, 71);
    EXPECT_EQ(e.name, 72);
    EXPECT_EQ(e.TitleIconPath(), "UI/EventTitleIcon/shrine");
    EXPECT_EQ(e.SoundName(), "Sound/ui_show");
    EXPECT_EQ(e.soundType, -1);
    EXPECT_EQ(e.type, EventType::End);
    EXPECT_EQ(e.series, 3);
    EXPECT_EQ(e.lv, 2);
    ASSERT_EQ(e.choiceReach.size(), 2u);
    EXPECT_EQ(e.choiceReach[1].chiceType, ChoiceReachType::SpendMedals);
    EXPECT_EQ(e.choiceReach[1].value, 30);
    EXPECT_EQ(Lists(e.choiceId), "8:60 9:40 / 10:1");
    EXPECT_EQ(e.choiceText, (std::vector<int32_t>{73, 74}));
    // The cell "1||6|" has empty pieces in the middle and at the end; they are skipped and do not
    // become a reward of type 0. Fixed follows the same rule below.
    EXPECT_EQ(e.rewardType, (std::vector<EventRewardType>{EventRewardType::Medal, EventRewardType::RestoreHp}));
    ASSERT_EQ(e.setState.size(), 1u);
    EXPECT_EQ(e.setState[0].seriesLv, 1);
    EXPECT_EQ(e.setState[0].save, 1);
    EXPECT_EQ(e.skill.size(), 2u);
    ASSERT_EQ(e.medal.size(), 1u);
    EXPECT_EQ(e.medal[0].minValue, 5);
    EXPECT_EQ(e.medal[0].maxValue, 10);
    ASSERT_EQ(e.item.size(), 1u);
    EXPECT_EQ(e.item[0].itemID, 501);
    ASSERT_EQ(e.equip.size(), 1u);
    EXPECT_EQ(e.equip[0].weight, 5);
    EXPECT_EQ(e.game, 4);
    ASSERT_EQ(e.scene.size(), 2u);
    // -1 is read like any other room number; what it means for a chapter is decided when the room
    // is looked up.
    EXPECT_EQ(e.scene[1].roomID, -1);
    EXPECT_EQ(e.Fixed, (std::vector<SkillType>{static_cast<SkillType>(1001), static_cast<SkillType>(1002)}));
    ASSERT_EQ(e.FixedGroup.size(), 2u);
    EXPECT_EQ(static_cast<int>(e.FixedGroup[1].skillType), 1004);
    EXPECT_EQ(e.FixedGroup[1].weight, 60);
    EXPECT_EQ(e.buff, (std::vector<int32_t>{9, 25}));

    // A row without a cell keeps the field's default; one bad cell refuses the table.
    ASSERT_TRUE(Load(rows, engine::OrderedJson::parse(R"({"8": {"id": "8", "type": "1"}})")));
    EXPECT_TRUE((*rows.Find(8))->choiceId.empty());
    EXPECT_TRUE((*rows.Find(8))->rewardType.empty());
    // A dash stands for an empty cell in choiceId, but type needs a number and refuses it.
    for (const char* bad : {R"("choiceId": "5")", R"("rewardType": "1|x")", R"("type": "-")", R"("Fixed": "a")"}) {
        LevelLog errors(engine::LogLevel::Error);
        EXPECT_FALSE(Load(rows, engine::OrderedJson::parse(std::string(R"({"9": {"id": "9", )") + bad + "}}"))) << bad;
        EXPECT_EQ(errors.Count({"row \"9\""}), 1) << bad;
        // Row 8 comes from the last good load. A failed load must not leave the table half
        // replaced.
        EXPECT_TRUE(rows.Find(8)) << "the previous rows stay";
    }
}

// The shipped tables, loaded once per test.
class ShippedRoomTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RoomTables::Load()); }
    static std::shared_ptr<RoomStaticInfo> Room(int32_t id) {
        return Vrel::StaticGroup<RoomStaticInfo>::GetStaticInfoById(id);
    }
    static std::shared_ptr<EventStaticInfo> Event(int32_t id) {
        return Vrel::StaticGroup<EventStaticInfo>::GetStaticInfoById(id);
    }
};

TEST_F(ShippedRoomTablesTest, LoadCleanWithTheRowsTheRunNeeds) {
    LevelLog errors(engine::LogLevel::Error);
    // SetUp has already loaded the tables, but before the log was attached; they are loaded again
    // so that any error line is caught.
    ASSERT_TRUE(RoomTables::Load());
    // The message after the check is built only when the check fails, so front() is not called on
    // an empty log.
    EXPECT_TRUE(errors.Lines().empty()) << errors.Lines().front();

    // One row per room kind; the chapter maps name these.
    std::set<int32_t> kinds;
    for (int32_t id : {31001, 31002, 31003, 21001, 41001, 91001, 61001, 71001, 81001, 50105}) {
        auto room = Room(id);
        ASSERT_TRUE(room) << id;
        kinds.insert(room->type);
    }
    // Ten rows give eight kinds, so some share one. Comparing whole sets also fails when a row
    // changes to a kind that isn't listed.
    EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (const auto& [id, room] : Vrel::StaticGroup<RoomStaticInfo>::Infos())
        for (int32_t stage : room->scene) EXPECT_TRUE(StageManager::Find(stage)) << id << " stage " << stage;
    EXPECT_EQ(Room(41001)->group.size(), 6u);

    std::set<int> types;
    for (const auto& [id, e] : Vrel::StaticGroup<EventStaticInfo>::Infos()) types.insert(static_cast<int>(e->type));
    // The types are compared exactly: a table that starts to use another event type, or stops
    // using one of these, needs this list changed too.
    EXPECT_EQ(types, (std::set<int>{-1, 1, 2, 3, 5, 7, 9}));

    // This row is named by a constant in the code and not by another table, so nothing in the data
    // would show that it is gone.
    auto curses = Event(EventStaticInfo::kEndlessStartCurseEvent);
    ASSERT_TRUE(curses);
    ASSERT_FALSE(curses->item.empty());
    for (const auto& c : curses->item) EXPECT_GE(c.itemID, 501) << "curses only";

    // The boss room's series fights in the chapter's boss stage and ends the run.
    ASSERT_EQ(Room(50105)->group.size(), 1u);
    EXPECT_EQ(Room(50105)->group[0].eventSeries, 4);
    auto boss = Event(10410);
    ASSERT_TRUE(boss);
    // The scene column leads from a chapter to a room row, and that row's scene list holds the
    // stages, which makes two lookups from the boss event to its fight.
    EXPECT_EQ(boss->GetEventSceneRoomID(1, boss->Id()), 51001);
    EXPECT_EQ(Room(51001)->scene, (std::vector<int32_t>{10105, 10109})) << "chapter 1's boss, and its return";
    // Every chapter's boss room fights boss stages of its own.
    std::set<int32_t> bossStages;
    for (int chapter = 1; chapter <= 5; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        auto room = Room(boss->GetEventSceneRoomID(chapter, boss->Id()));
        ASSERT_TRUE(room);
        for (int32_t id : room->scene) {
            auto stage = StageManager::Find(id);
            ASSERT_TRUE(stage) << id;
            EXPECT_EQ(stage->type, 3) << "stage " << id << " is a boss fight";
            // insert reports false for a stage that is already in the set, so this fails when two
            // chapters share a boss stage or one room lists it twice.
            EXPECT_TRUE(bossStages.insert(id).second) << "stage " << id << " is another chapter's";
        }
    }
    // List 0 is drawn from after a win, so beating the boss has to lead to a settlement event.
    EXPECT_EQ(Event(boss->choiceId[0][0].choiceId)->type, EventType::Settlement);
}

TEST_F(ShippedRoomTablesTest, EveryStageAndSeriesARoomNamesCanBePlayed) {
    for (const auto& [id, room] : Vrel::StaticGroup<RoomStaticInfo>::Infos()) {
        SCOPED_TRACE("room " + std::to_string(id));
        for (int32_t stage : room->scene) {
            auto row = StageManager::Find(stage);
            ASSERT_TRUE(row) << "stage " << stage;
            // The stage row's scene is the name of its map file. The path points at the source
            // assets, so a stage without a map is found here and not when a player enters it.
            const auto map = std::filesystem::path(arpg::test::SourceAssetsDir()) / "Map" / (row->scene + ".json");
            EXPECT_TRUE(std::filesystem::exists(map)) << "stage " << stage << " map " << map;
        }
        // A new run is at level 0 of every series.
        for (const RoomEventLibUnit& g : room->group) {
            int found = 0;
            for (const auto& [eventID, e] : Vrel::StaticGroup<EventStaticInfo>::Infos())
                found += e->series == g.eventSeries && e->lv == 0;
            // Without an event at level 0, a series drawn in a new run would have nothing to show.
            EXPECT_GE(found, 1) << "series " << g.eventSeries;
        }
    }
}

TEST_F(ShippedRoomTablesTest, EveryTextAnEventShowsIsLocalised) {
    for (const char* language : {"ChineseSimplified", "English"}) {
        Vrel::StaticText::ReloadTextByLanguage(language);
        for (const auto& [id, e] : Vrel::StaticGroup<EventStaticInfo>::Infos()) {
            // The table holds bare numbers, and the text key is a fixed prefix plus that number:
            // title 101011 is shown as UI_event_text_101011. Rewards and costs have prefixes of
            // their own, followed by the number of their type.
            std::vector<std::string> keys{"UI_event_text_" + std::to_string(e->title),
                                          "UI_event_text_" + std::to_string(e->name)};
            for (int32_t t : e->choiceText) keys.push_back("UI_event_text_" + std::to_string(t));
            for (EventRewardType r : e->rewardType)
                keys.push_back("UI_event_reward_" + std::to_string(static_cast<int>(r)));
            // A choice without a condition shows no cost, so it needs no text for one.
            for (const ChoiceReach& c : e->choiceReach)
                if (c.chiceType != ChoiceReachType::NoCondition)
                    keys.push_back("UI_event_cost_" + std::to_string(static_cast<int>(c.chiceType)));
            for (const auto& key : keys) EXPECT_FALSE(Vrel::StaticText::GetText(key).empty()) << language << " " << key;
        }
    }
}

// Draws with the same seed repeat, and never touch the shared gameplay stream.
template <class Draw> std::vector<int> Sequence(uint64_t seed, Draw draw) {
    engine::Random random(seed);
    // Copies of the gameplay stream are taken before and after the draws and each is asked for its
    // next number. If a draw had used the shared stream, the two would differ. Working on copies
    // keeps this check from moving the stream itself.
    const engine::Random gameplay = engine::Random::Gameplay();
    std::vector<int> out;
    // Callers compare the set of values drawn with the full pool, so 40 draws from their seed must
    // hit every entry at least once. Changed weights may call for another seed.
    for (int i = 0; i < 40; ++i) out.push_back(draw(random));
    engine::Random after = engine::Random::Gameplay();
    engine::Random copy = gameplay;
    EXPECT_EQ(after.NextU32(), copy.NextU32()) << "the gameplay stream moved";
    // A second generator with the same seed must give the same 40 values, which shows that a draw
    // depends on nothing but the stream it is given.
    EXPECT_EQ(out, [&] {
        engine::Random again(seed);
        std::vector<int> repeat;
        for (int i = 0; i < 40; ++i) repeat.push_back(draw(again));
        return repeat;
    }());
    return out;
}

TEST_F(ShippedRoomTablesTest, DrawsComeFromTheGivenStream) {
    // Series of the event room, by weight.
    auto room = Room(41001);
    const auto series = Sequence(7, [&](engine::Random& r) { return room->GetEventSeriesForWeight(r); });
    EXPECT_EQ(std::set<int>(series.begin(), series.end()), (std::set<int>{2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Room(31001)->GetEventSeriesForWeight(), 0) << "a room without series";

    // Next events of a choice.
    auto traveller = Event(10101);
    // Choices count from 0, so 1 is the second choice; the two events are those of its list.
    const auto next = Sequence(11, [&](engine::Random& r) { return traveller->GetEventChoiceIDForWeight(1, r); });
    EXPECT_EQ(std::set<int>(next.begin(), next.end()), (std::set<int>{10103, 10104}));
    {
        LevelLog errors(engine::LogLevel::Error);
        // A choice beyond the last list gives 0 and a log line instead of reading past the end.
        EXPECT_EQ(traveller->GetEventChoiceIDForWeight(2), 0);
        EXPECT_EQ(errors.Count({"table/table_event row 10101 has no choice 2"}), 1);
    }

    // Stages: the unused ones first; when all were played, any of them, logged.
    auto battle = Room(31001);
    struct Case {
        std::set<int32_t> used;
        std::set<int> drawn;
        bool exhausted;
    };
    // With 10101 and 10102 used, 10104 is left. 10105 isn't a stage of this room, so having used
    // it changes nothing. Once all three were played, the draw goes back to the full list and logs
    // an error, so the player still gets a stage.
    for (const Case& c :
         {Case{{}, {10101, 10102, 10104}, false}, Case{{10101, 10102}, {10104}, false},
          Case{{10104, 10105}, {10101, 10102}, false}, Case{{10101, 10102, 10104}, {10101, 10102, 10104}, true}}) {
        LevelLog errors(engine::LogLevel::Error);
        const auto stages = Sequence(3, [&](engine::Random& r) { return battle->GetRoomSceneStageID(c.used, r); });
        EXPECT_EQ(std::set<int>(stages.begin(), stages.end()), c.drawn);
        // The exhausted case logs on its draws, and Sequence makes 80 of them, so the check asks
        // for more than zero and not for one.
        EXPECT_EQ(errors.Count({"房间ID为31001选不出关卡"}) > 0, c.exhausted);
    }

    // An event battle draws a stage of its chapter's room.
    auto keeper = Event(10211);
    const auto fight = Sequence(5, [&](engine::Random& r) { return keeper->GetEventBattleStageID(2, r); });
    // Chapter 2 of event 10211 leads to room 32002, whose stages form the pool for the draw.
    const std::vector<int32_t>& pool = Room(32002)->scene;
    for (int stage : fight) EXPECT_NE(std::find(pool.begin(), pool.end(), stage), pool.end()) << stage;
    EXPECT_GT(std::set<int>(fight.begin(), fight.end()).size(), 1u) << "drawn, not the first";
}

TEST(EventTablesTest, AChoiceDrawSkipsEmptySlotsAndGivesNothingWithoutWeight) {
    EventRows rows;
    ASSERT_TRUE(Load(rows, engine::OrderedJson::parse(R"({"5": {"id": "5", "choiceId": "|50,6|10;7|0"}})")));
    const EventStaticInfo& e = **rows.Find(5);
    engine::Random random(3);
    // The empty slot has weight 50 against 10 for event 6. If it took part in the draw, most of
    // the 20 results would be no event at all.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(e.GetEventChoiceIDForWeight(0, random), 6);
    LevelLog errors(engine::LogLevel::Error);
    // The list has an event, but its weight of 0 leaves nothing to draw from; 0 is returned and
    // the row and choice are logged.
    EXPECT_EQ(e.GetEventChoiceIDForWeight(1, random), 0);
    EXPECT_EQ(errors.Count({"table/table_event row 5 choice 1 has no next event to draw"}), 1);
}

TEST(EventTablesTest, TheBattleRoomOfAChapterIsItsFirstEntry) {
    EventRows rows;
    ASSERT_TRUE(Load(rows, engine::OrderedJson::parse(
                               R"({"5": {"id": "5", "scene": "1|31001;2|-1;2|31002;3|31003;3|31002"},
                                   "6": {"id": "6"}})")));
    const EventStaticInfo& e = **rows.Find(5);
    struct Case {
        int chapter;
        int room;
        bool logged;
    };
    // Chapter 3 has two entries and the first, 31003, counts. Chapter 2 is filled with -1 and
    // chapter 4 is not listed; both fall back to the row's first entry, 31001, and are logged.
    for (const Case& c : {Case{1, 31001, false}, Case{3, 31003, false}, Case{2, 31001, true}, Case{4, 31001, true}}) {
        LevelLog errors(engine::LogLevel::Error);
        EXPECT_EQ(e.GetEventSceneRoomID(c.chapter, 5), c.room) << c.chapter;
        EXPECT_EQ(errors.Count({"检查表！！！！！ 5事件没有填第" + std::to_string(c.chapter) + "章的scene字段"}),
                  c.logged ? 1 : 0)
            << c.chapter;
    }
    LevelLog errors(engine::LogLevel::Error);
    // Without a scene entry there is no first room to fall back on, so the result is 0.
    EXPECT_EQ((*rows.Find(6))->GetEventSceneRoomID(1, 6), 0) << "no entries";
    EXPECT_EQ(errors.Count({"6事件没有填第1章"}), 1);
}

// A small pair of tables that passes the check; each case breaks one cell of one row.
class TableCheckTest : public ::testing::Test {
protected:
    engine::OrderedJson rooms = engine::OrderedJson::parse(R"({
        "1": {"id": "1", "type": "1", "skill": "1|100", "medal": "5|10", "scene": "10101"},
        "3": {"id": "3", "type": "3", "group": "7|100"}})");
    // The rows lean on each other: room 3 draws series 7, which is event 100; events 100 and 102
    // lead to 101, and 102 fights in room 1. Row 20114 is here because the check asks for it by
    // ID. Keep these links whole when adding a row, or the starting tables no longer pass.
    engine::OrderedJson events = engine::OrderedJson::parse(R"({
        "100": {"id": "100", "type": "1", "series": "7", "choiceReach": "-1|0", "choiceId": "101|100", "choiceText": "1"},
        "101": {"id": "101", "type": "-1", "rewardType": "1|3", "medal": "5|10", "skill": "1|100", "choiceText": "2"},
        "102": {"id": "102", "type": "2", "choiceReach": "1|0", "choiceId": "101|100", "choiceText": "3", "scene": "1|1"},
        "20114": {"id": "20114", "type": "-1", "item": "501|100", "choiceText": "4"}})");

    // Both tables are loaded anew on each call, so a fault mark set on a row in one case does not
    // carry over to the next.
    std::vector<RoomTableFault> Check() {
        EXPECT_TRUE(Load(roomRows, rooms));
        EXPECT_TRUE(Load(eventRows, events));
        return RoomTables::Check(roomRows, eventRows);
    }
    RoomRows roomRows;
    EventRows eventRows;
};

TEST_F(TableCheckTest, EachBrokenRowIsLoggedWithTableRowAndFieldAndKept) {
    // The starting tables must have no fault, as each case below expects exactly the one it adds.
    ASSERT_TRUE(Check().empty());

    struct Case {
        bool room;
        const char* row;
        const char* field;
        const char* cell;
        const char* logged;
    };
    // Some faults depend on a second cell. Type 3 needs a list for a win and one for a loss, so
    // the single list of event 100 is reported under choiceId, not type. Scene "1|3" names an
    // existing room without stages, so the fault is put on room row 3 and not on event 102.
    const Case cases[] = {
        {true, "1", "scene", "-", "table/table_room row 1 field scene: is empty"},
        {true, "1", "skill", "1|0", "table/table_room row 1 field skill: weights add up to 0"},
        {true, "1", "medal", "10|5", "table/table_room row 1 field medal"},
        {true, "3", "group", "-", "table/table_room row 3 field group: is empty"},
        {true, "3", "group", "9|100", "table/table_room row 3 field group: series 9 has no event row"},
        {true, "1", "type", "12", "table/table_room row 1 field type"},
        {false, "100", "type", "42", "table/table_event row 100 field type"},
        {false, "100", "choiceReach", "-1|0;2|30", "row 100 field choiceReach: 2 entries for 1 choices"},
        {false, "100", "choiceText", "-", "row 100 field choiceText: is empty on a choice screen"},
        {false, "100", "choiceId", "101|100;101|100", "row 100 field choiceId: 2 lists where 1 are drawn from"},
        {false, "100", "type", "3", "row 100 field choiceId: 1 lists where 2 are drawn from (0 won, 1 lost)"},
        {false, "100", "choiceId", "101|100,|5", "row 100 field choiceId: choice 0 has an empty slot"},
        {false, "100", "choiceId", "101|0", "row 100 field choiceId: choice 0 weights add up to 0"},
        {false, "100", "choiceId", "999|100", "row 100 field choiceId: choice 0 names event 999, which has no row"},
        {false, "100", "choiceReach", "7|0", "row 100 field choiceReach: entry 0 is not a requirement type"},
        {false, "101", "medal", "-", "row 101 field medal: has no entry for rewardType entry 0 (1)"},
        {false, "101", "medal", "5|5", "row 101 field medal: entry 0 is not a range"},
        {false, "101", "skill", "-", "row 101 field skill: is empty"},
        {false, "101", "rewardType", "1|3|55", "row 101 field rewardType: rewardType entry 2 (55) is not an outcome"},
        {false, "101", "choiceText", "-", "row 101 field choiceText: is empty, but the leave button"},
        {false, "101", "rewardType", "1|14", "row 101 field Fixed"},
        {false, "101", "rewardType", "1|15", "row 101 field FixedGroup"},
        {false, "102", "scene", "-", "row 102 field scene: is empty, but the event starts a battle"},
        {false, "102", "scene", "1|77", "row 102 field scene: chapter 1 names room 77, which has no row"},
        {false, "102", "scene", "1|3", "table/table_room row 3 field scene: is empty, but event 102 starts a battle"},
        {false, "20114", "item", "-", "table/table_event row 20114 field item"},
    };
    const auto pristineRooms = rooms;
    const auto pristineEvents = events;
    for (const Case& c : cases) {
        // Both tables are restored first, so that each case has a single broken cell.
        rooms = pristineRooms;
        events = pristineEvents;
        (c.room ? rooms : events)[c.row][c.field] = c.cell;
        LevelLog errors(engine::LogLevel::Error);
        const auto faults = Check();
        ASSERT_EQ(faults.size(), 1u) << c.logged << (faults.empty() ? "" : "; also " + RoomTables::Describe(faults[0]));
        // The fault is checked twice, in the returned list and in the log, as the two are separate
        // ways of reporting it.
        EXPECT_NE(RoomTables::Describe(faults[0]).find(c.logged), std::string::npos) << RoomTables::Describe(faults[0]);
        EXPECT_EQ(errors.Count({c.logged}), 1) << c.logged;
        // Only the row at fault is marked; every row stays.
        int marked = 0;
        for (const auto& [id, row] : roomRows) marked += row->tableFault ? 1 : 0;
        for (const auto& [id, row] : eventRows) marked += row->tableFault ? 1 : 0;
        EXPECT_EQ(marked, 1) << c.logged;
        // Two room rows and four event rows: the check marks a broken row but does not remove it.
        EXPECT_EQ(roomRows.size() + eventRows.size(), 6u);
    }

    // The endless curse row is named by the run itself.
    rooms = pristineRooms;
    events = pristineEvents;
    events.erase("20114");
    // With the row gone there is nothing to mark, so the fault is reported by table, ID and the
    // field id.
    const auto faults = Check();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(
        RoomTables::Describe(faults[0]),
        "table/table_event row 20114 field id: the endless start curses are drawn from this row, which is missing");
}

} // namespace
