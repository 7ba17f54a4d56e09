/*
 * Checks the room table and the draws that RoomEventManager makes from it: how cells parse into
 * records, how medals, cards, props and stages are chosen, and what a fight room finally pays. The
 * parsing test builds single rows from text, while the others use the game's tables on a battle
 * scene with a hero and a run but no arena. Random draws are repeated and held to their bounds, or
 * narrowed until one result is possible. Reward methods take a room ID or work on the room last
 * entered, so the order of entering and asking matters.
 */
#include "run/RoomTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "map/chapter/ChapterMapData.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "tests/battle/units/BattleSceneFixture.h"

namespace {

using Rows = Vrel::InfoDictionary<int32_t, std::shared_ptr<RoomStaticInfo>>;

// Parses a table with the single row 7 and returns that row. A null result means that the loader
// refused the table or that the row is absent.
std::shared_ptr<RoomStaticInfo> Row(const std::string& cells) {
    Rows rows;
    const std::string text = R"({"7": {"id": "7", "type": "1", )" + cells + "}}";
    if (!Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, engine::OrderedJson::parse(text), nullptr))
        return nullptr;
    auto* row = rows.Find(7);
    // Copies the shared pointer, so the row outlives the local table it was found in.
    return row ? *row : nullptr;
}

TEST(RoomTablesTest, CellsReadAsRecordsWhicheverSeparatorTheyUse) {
    struct Case {
        const char* group;
        std::vector<std::pair<int, int>> series;
    };
    // A bar separates the fields of a record and a semicolon separates records, so 7|60;8|40 gives
    // two of them. With no bar in the cell the semicolon separates fields instead, and 7;100 is
    // one record. A lone dash is an empty list.
    for (const Case& c :
         {Case{"7|100", {{7, 100}}}, Case{"7;100", {{7, 100}}}, Case{"7|60;8|40", {{7, 60}, {8, 40}}}, Case{"-", {}}}) {
        auto row = Row(std::string(R"("group": ")") + c.group + "\"");
        ASSERT_TRUE(row) << c.group;
        std::vector<std::pair<int, int>> got;
        for (const auto& g : row->group) got.emplace_back(g.eventSeries, g.weight);
        EXPECT_EQ(got, c.series) << c.group;
    }
    EXPECT_FALSE(Row(R"("medal": "five|10")")) << "a cell that is not numbers refuses the table";
}

class RoomRewardTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        hero = Hero();
        manager->SetControllPlayer(hero);
        // Captures this, so TearDown has to remove the sink before the fixture goes away.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        // The box rows live in the misc table, which the player data loads in the game.
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile("table/table_varia"));
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        Vrel::StaticGroup<RoomStaticInfo>::SetHasReloaded(false);
        BattleSceneFixture::TearDown();
    }
    // Builds a room at row 2, column 1 without any map; the entering test checks that row again.
    static OneMapRoomData Cell(RoomType type, int id) { return OneMapRoomData(type, id, 2, 1, 3); }
    bool Logged(const std::string& part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};

TEST_F(RoomRewardTest, MedalsAreDrawnFromTheHalfOpenRangeAndScaledInEndlessMode) {
    auto& rooms = RoomEventManager::Instance();
    auto row = RoomStaticInfo::Find(31001);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->medal, (std::vector<int32_t>{20, 41}));
    // The range 20|41 holds the 21 values 20 to 40. Two hundred draws make it very likely that an
    // upper end wrongly included would show up.
    for (int i = 0; i < 200; ++i) {
        const int m = rooms.GetRoomRewardMedal(31001);
        ASSERT_GE(m, 20);
        ASSERT_LT(m, 41);
    }
    // The answer is -1 and not 0, so that a missing range can be told from a draw of no medals.
    EXPECT_EQ(rooms.GetRoomRewardMedal(71001), -1) << "a room without a range gives no medals";

    // Box row 1454 draws 0..15; the endless factor truncates.
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessNormalRoomMetalDiscount(0.5f);
    for (int i = 0; i < 100; ++i) {
        const int m = rooms.GetBoxRoomRewardMedal(1451);
        ASSERT_GE(m, 20);
        ASSERT_LE(m, 35);
    }
    EXPECT_EQ(rooms.GetBoxRoomRewardMedal(1405), -1) << "a misc row without a range";
    EXPECT_EQ(rooms.GetBoxRoomRewardMedal(999999), -1);
    EXPECT_TRUE(Logged("no box row 999999"));
}

TEST_F(RoomRewardTest, RewardDrawsComeFromTheRoomsPoolsAndSkipHeldProps) {
    auto& rooms = RoomEventManager::Instance();
    const auto cards = rooms.GetRoomRewardSkills(6, true, 71001);
    EXPECT_FALSE(cards.empty());
    // Compares each pair once; a repeated card would offer the player a choice that is none.
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t j = i + 1; j < cards.size(); ++j) EXPECT_NE(cards[i], cards[j]) << "all different";
    // The prop must be held before the draws, since the pool is filtered by what the hero owns.
    // Twenty rounds of up to three props give 101 ample chance to appear if it were not.
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(101)));
    for (int i = 0; i < 20; ++i)
        for (PropType p : rooms.GetRoomRewardProps(3, 71001)) EXPECT_NE(static_cast<int>(p), 101);
    EXPECT_TRUE(rooms.GetRoomRewardProps(3, 31001).empty()) << "a room without a prop pool";
    EXPECT_TRUE(rooms.GetBoxRoomRewardSkills(1454, 1, true).empty()) << "a box without cards";
    EXPECT_EQ(rooms.GetBoxRoomRewardSkills(1452, 1, true).size(), 1u);

    // -1 names the room being played.
    {
        // Only the ID is changed and the whole record is stored again, which makes 71001 the
        // current room without entering it.
        OneMapRoomData entered = rooms.playerEnterOneRoomData.Value();
        entered.roomID = 71001;
        rooms.playerEnterOneRoomData.SetValue(entered);
    }
    EXPECT_FALSE(rooms.GetRoomRewardSkills(2, true, -1).empty());
    EXPECT_TRUE(rooms.GetRoomRewardSkills(2, true, 424242).empty());
    EXPECT_TRUE(Logged("no room 424242"));
}

TEST_F(RoomRewardTest, StagesAlreadyPlayedAreDrawnLastAndAnExhaustedRoomIsLogged) {
    auto row = RoomStaticInfo::Find(31001);
    ASSERT_TRUE(row);
    // Room 31001 has the stages 10101, 10102 and 10104. With two of them used, one is left and all
    // twenty draws must give it.
    run->UsedStageID.SetValue({10101, 10102});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(row->GetRoomSceneStageID(), 10104);
    EXPECT_FALSE(Logged("选不出关卡"));
    // With every stage used the room must still be playable, so the draw falls back to the full
    // set and logs it instead of returning nothing.
    run->UsedStageID.SetValue({10101, 10102, 10104});
    const int stage = row->GetRoomSceneStageID();
    EXPECT_TRUE(stage == 10101 || stage == 10102 || stage == 10104);
    EXPECT_TRUE(Logged("房间ID为31001选不出关卡"));
}

// Refused rooms must leave the entered flag false, as a true flag would hold the run in a room
// that cannot be finished.
TEST_F(RoomRewardTest, EnteringARoomMakesItCurrentOrRefusesWhatCannotBePlayed) {
    auto& rooms = RoomEventManager::Instance();
    rooms.IsInEnterRoom.SetValue(false);
    rooms.EnterIntoOneRoom(Cell(RoomType::Null, 0));
    EXPECT_TRUE(Logged("进入了一个空房间，检查地图"));
    EXPECT_FALSE(rooms.IsInEnterRoom.Value());
    // The ID belongs to a real row, so it is the kind alone that gets this room refused.
    rooms.EnterIntoOneRoom(Cell(static_cast<RoomType>(9), 31001));
    EXPECT_FALSE(rooms.IsInEnterRoom.Value()) << "a kind above the nine is not a room";

    // A fight room without its arena is entered but logs that nothing can load.
    rooms.EnterIntoOneRoom(Cell(RoomType::EliteRoom, 61001));
    // The room becomes current and its scene is chosen before the arena is needed, so both hold
    // even though the load cannot happen.
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_EQ(rooms.playerEnterOneRoomData.Value().roomType, RoomType::EliteRoom);
    EXPECT_EQ(rooms.playerEnterOneRoomData.Value().row, 2);
    EXPECT_TRUE(rooms.enterSceneID == 10105 || rooms.enterSceneID == 10106);
    EXPECT_TRUE(Logged("EliteRoom room 61001 needs the battle room's arena"));
}

} // namespace

namespace {

// Cell kinds and counts of a reward list, as "Skill:3 Object6:27 Object10000:5".
std::string Describe(const std::vector<ItemInfo>& cells) {
    std::string out;
    for (const ItemInfo& c : cells) {
        if (!out.empty()) out += ' ';
        switch (c.settlementItemType) {
        case SettlementItemType::Skill: out += "Skill:" + std::to_string(c.skillTypes.size()); break;
        case SettlementItemType::Prop: out += "Prop:" + std::to_string(c.propTypes.size()); break;
        case SettlementItemType::Object:
            out += "Object" + std::to_string(c.itemType) + ":" + std::to_string(c.num);
            break;
        default: out += "?";
        }
    }
    return out;
}

TEST_F(RoomRewardTest, AFightRoomPaysItsPoolsAndTheElitePaysItsBonusTwice) {
    auto& rooms = RoomEventManager::Instance();
    ASSERT_TRUE(CardManager::AddCharacterSkillController(hero));
    // The bonus is added to what the hero already has, so adding the difference lands on the
    // target whatever the start: from 3 it adds -0.1 to reach 2.9. The count is then cut to 2
    // cards, where rounding would give 3.
    CardManager::AddAttribute(hero, SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed,
                              2.9f - hero->Final(SkillAttribute::SkillChoiceCardCount));
    CardManager::AddAttribute(hero, SkillAttribute::EliteRewardPropCount, SkillAttributeType::Fixed,
                              1 - hero->Final(SkillAttribute::EliteRewardPropCount));

    // A store row has no medal range: the picked-up medals wait for a room that has one.
    manager->playerPickMedal = 5;
    rooms.EnterIntoOneRoom(Cell(RoomType::StoreRoom, 71001));
    EXPECT_EQ(Describe(rooms.BattleRoomRewards()), "Skill:2 Prop:1") << "counts are truncated";
    EXPECT_EQ(manager->playerPickMedal, 5);

    rooms.EnterIntoOneRoom(Cell(RoomType::NormalRoom, 31003));
    // Kept in a variable because the call has an effect: it moves the picked-up medals into the
    // list and sets the counter to 0, so a second call would return one cell fewer.
    const auto normal = rooms.BattleRoomRewards();
    ASSERT_EQ(normal.size(), 3u) << Describe(normal);
    EXPECT_GE(normal[1].num, 20);
    EXPECT_LT(normal[1].num, 41);
    EXPECT_EQ(normal[2].itemType, RoomEventManager::kPickedMedalItem);
    EXPECT_EQ(normal[2].num, 5);
    EXPECT_EQ(manager->playerPickMedal, 0);

    // Elite medals: 40..60, then x1.5 in the draw and x2 on the cell.
    CardManager::AddAttribute(hero, SkillAttribute::EliteMedalBonusRatio, SkillAttributeType::Fixed, 0.5f);
    CardManager::AddAttribute(hero, SkillAttribute::EliteMedalBonus, SkillAttributeType::Fixed, 1.0f);
    ASSERT_FLOAT_EQ(hero->Final(SkillAttribute::EliteMedalBonusRatio), 0.5f);
    ASSERT_FLOAT_EQ(hero->Final(SkillAttribute::EliteMedalBonus), 1.0f);
    rooms.EnterIntoOneRoom(Cell(RoomType::EliteRoom, 61001));
    for (int i = 0; i < 20; ++i) {
        const auto elite = rooms.BattleRoomRewards();
        // Two cells from the pools and one for medals. The room before took the picked-up medals,
        // so no cell is added for them here.
        ASSERT_EQ(elite.size(), 3u) << Describe(elite);
        // The lowest draw gives 40 x 1.5 = 60 and then x 2 = 120, the highest 60 x 1.5 = 90 and
        // then 180.
        EXPECT_GE(elite[2].num, 120);
        EXPECT_LE(elite[2].num, 180);
        // The doubling comes last, on a whole number, so the amount is even. A single factor of 3
        // would turn a draw of 41 into 123.
        EXPECT_EQ(elite[2].num % 2, 0);
    }
}

} // namespace
