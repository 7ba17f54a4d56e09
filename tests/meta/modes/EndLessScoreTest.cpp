/*
 * Checks how a run's counters become scores in the endless and challenge modes, and the layer
 * rewards and score reports beside them. A test fills rows with table cells as text, Load turns
 * them into the points table, and the managers then score the values set on the run. Cells changed
 * after a Load count only from the next one. The last two tests leave the points table aside and
 * use a reward table and the log of service calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/EndLessPoints.h"
#include "meta/modes/ModeRewardTables.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "services/cloud/VrelGameService.h"
#include "tests/run/RunMapFixture.h"
#include "ui/mainscene/MainUINode.h"

using K = EndLessScoreType;
using Points = Vrel::StaticGroup<EndLessPointStaticInfo>;

namespace {

// A points table in which no kind scores unless a test gives it cells.
class EndLessScoreTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        // Each kind gets a row of type 2 worth 0 points, so a kind that a test doesn't mention has
        // a row but adds nothing to the sums.
        for (int i = 0; i < kEndLessScoreTypeCount; ++i) rows[i] = {{"type", "2"}, {"fraction2", "0"}};
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // The schema type is static and would carry over into the next test.
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        RunMapFixture::TearDown();
    }
    // Builds the table as a JSON object keyed by id, with the id repeated as a cell and each value
    // a string, and runs it through the real loader. The result is false when a row is refused;
    // the group is marked as reloaded in either case.
    bool Load() {
        engine::OrderedJson table = engine::OrderedJson::object();
        for (const auto& [id, cells] : rows) {
            engine::OrderedJson row = engine::OrderedJson::object();
            row["id"] = std::to_string(id);
            for (const auto& [column, cell] : cells) row[column] = cell;
            table[std::to_string(id)] = row;
        }
        const bool ok = Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<EndLessPointStaticInfo>(
            Points::Infos(), table,
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "points");
        Points::SetHasReloaded(true);
        return ok;
    }
    // Replaces the whole row, the default type included, so the cells given must name a type
    // themselves.
    void Set(K kind, std::map<std::string, std::string> cells) { rows[static_cast<int>(kind)] = std::move(cells); }
    // Publishes a room as the one just entered; the challenge score takes the row reached from it.
    void EnterRow(int row) {
        OneMapRoomData room;
        room.row = row;
        room.roomType = RoomType::NormalRoom;
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(room);
    }
    // Looks for the part in the lines logged since SetUp, not only in those of the last call.
    bool Logged(const std::string& part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Row id, which is the kind's number, to column name to cell text.
    std::map<int, std::map<std::string, std::string>> rows;
    int sink = 0;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(EndLessScoreTest, TheRatioColumnsAreThousandthsAndABadKindCellIsARowError) {
    Set(K::LayerScore, {{"type", "3"}, {"fraction3", "150"}, {"fraction7", "40"}});
    ASSERT_TRUE(Load());
    auto row = Points::GetStaticInfoById(0);
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->fraction3, 0.15f);
    EXPECT_FLOAT_EQ(row->fraction7, 0.04f);
    EXPECT_EQ(row->type, EndLessPointType::Ratio);

    Set(K::ClearTime, {{"type", "7"}});
    EXPECT_FALSE(Load());
    EXPECT_TRUE(Logged("type \"7\" is not one of 0..3")) << "the row and the cell are named";
}

TEST_F(EndLessScoreTest, AThresholdListKeepsTheLastStepReached) {
    Set(K::BronzeCoinsLeft, {{"type", "1"}, {"fraction1", "5|10;10|30;20|50"}});
    ASSERT_TRUE(Load());
    // The steps start at 5, 10 and 20. A count of 15 has passed 10 but not 20 and gives 30; 10
    // itself already counts as reached; 4 is below the first step and gives 0. The cases are out
    // of order because a lookup must not depend on the one before.
    const std::pair<int, float> cases[] = {{15, 30}, {4, 0}, {25, 50}, {10, 30}};
    for (const auto& [count, point] : cases)
        EXPECT_FLOAT_EQ(EndLessDeepManager::GetReplaceTypePoint(K::BronzeCoinsLeft, count), point) << count;
    // The same list through the full scoring path: 12 medals have reached step 10, so the score is
    // 30.
    run->BattleMedal.SetValue(12);
    EXPECT_EQ(EndLessDeepManager::GetEndLessPointTypeScore(K::BronzeCoinsLeft, true), 30);
}

TEST_F(EndLessScoreTest, AnEndlessLayerScoresItsShareOfTheOtherKindsAndDeathDropsPassOnlyKinds) {
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessDeepdifficulty(10);
    Set(K::LayerScore, {{"type", "3"}, {"fraction3", "150"}});
    Set(K::BronzeCoinsLeft, {{"type", "1"}, {"fraction1", "1|40"}});
    Set(K::NoDamageTaken, {{"type", "2"}, {"fraction2", "25"}, {"isPass", "1"}});
    ASSERT_TRUE(Load());
    run->BattleMedal.SetValue(3);
    run->TakeDamageCounts.SetValue({});

    EndLessScoreMap won = EndLessDeepManager::GetEndLessScoreDic(true);
    EXPECT_EQ(won, (EndLessScoreMap{{K::BronzeCoinsLeft, 40}, {K::NoDamageTaken, 25}, {K::LayerScore, 97}}));
    EndLessScoreMap lost = EndLessDeepManager::GetEndLessScoreDic(false);
    EXPECT_EQ(lost, (EndLessScoreMap{{K::BronzeCoinsLeft, 40}, {K::LayerScore, 60}}));
    // The total is the plain sum of the map, 40 + 60, with the layer share already in it.
    EXPECT_EQ(EndLessDeepManager::GetEndLessTotalScore(lost), 100);

    // No medals and one entry of damage taken bring both other kinds to 0. Kinds at 0 are left out
    // of the map, with the layer kind as the exception.
    run->BattleMedal.SetValue(0);
    run->TakeDamageCounts.SetValue({{1, 2}});
    EXPECT_EQ(EndLessDeepManager::GetEndLessScoreDic(true), (EndLessScoreMap{{K::LayerScore, 0}}))
        << "with nothing scored the layer kind is still listed";
}

TEST_F(EndLessScoreTest, AChallengeRunScoresItsRowsAndABonusForAChosenSet) {
    GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
    // The columns for endless runs hold large decoys (99, 500, 900), so reading the wrong column
    // would show at once. The 12.9 is cut to 12 before it is multiplied: 12 x 12 = 144, where 12.9
    // x 12 would give 154.
    Set(K::LayerScore, {{"type", "0"}, {"fraction0", "99"}, {"fraction4", "12.9"}});
    Set(K::BronzeCoinsLeft, {{"type", "1"}, {"fraction1", "1|500"}, {"fraction5", "1|6"}});
    Set(K::ChallengeRandomBonus, {{"type", "3"}, {"fraction3", "900"}, {"fraction7", "500"}});
    ASSERT_TRUE(Load());
    run->BattleMedal.SetValue(1);
    EnterRow(11);

    ChallengeModeManager::SetChallengeModeIsDefaultEquip(true);
    EXPECT_EQ(ChallengeModeManager::GetChallengeModeScoreDic(true),
              (EndLessScoreMap{{K::BronzeCoinsLeft, 6}, {K::LayerScore, 144}}))
        << "the challenge columns: 12 x (row 11 + 1)";
    // Without a pass the row entered is not counted as done, so the factor is 11 and the score 12
    // x 11 = 132.
    EXPECT_EQ(ChallengeModeManager::GetChallengeModeScoreDic(false),
              (EndLessScoreMap{{K::BronzeCoinsLeft, 6}, {K::LayerScore, 132}}));

    ChallengeModeManager::SetChallengeModeIsDefaultEquip(false);
    const EndLessScoreMap chosen = ChallengeModeManager::GetChallengeModeScoreDic(true);
    // The bonus is 500 / 1000 of the other scores, (6 + 144) x 0.5 = 75, which brings the total to
    // 225. It appears only when the equipment isn't the default set.
    EXPECT_EQ(chosen, (EndLessScoreMap{{K::BronzeCoinsLeft, 6}, {K::LayerScore, 144}, {K::ChallengeRandomBonus, 75}}));
    EXPECT_EQ(ChallengeModeManager::GetChallengeModeTotalScore(chosen), 225);
}

TEST_F(EndLessScoreTest, OneElementOnlyScoresItsKind) {
    for (K kind : {K::OnlyFireDamage, K::OnlyWaterDamage, K::OnlyEarthDamage, K::OnlyWindDamage})
        Set(kind, {{"type", "2"}, {"fraction2", "10"}});
    ASSERT_TRUE(Load());
    // Collects which of the four kinds score at the moment of the call, so a kind scoring by
    // mistake is seen as well as a missing one.
    const auto scored = [] {
        std::vector<K> kinds;
        for (K kind : {K::OnlyFireDamage, K::OnlyWaterDamage, K::OnlyEarthDamage, K::OnlyWindDamage})
            if (EndLessDeepManager::GetEndLessPointTypeScore(kind, true) > 0) kinds.push_back(kind);
        return kinds;
    };
    run->CauseDamageCounts.SetValue({{1, 4}});
    EXPECT_EQ(scored(), std::vector<K>{K::OnlyEarthDamage}) << "poison is the earth kind";
    // A second element, even with a single count, ends the claim to one element only. An empty
    // map, as in a run that dealt no damage, scores none of the four either.
    run->CauseDamageCounts.SetValue({{1, 4}, {4, 1}});
    EXPECT_TRUE(scored().empty());
    run->CauseDamageCounts.SetValue({});
    EXPECT_TRUE(scored().empty());
}

TEST_F(EndLessScoreTest, ALayerRewardListingAKindTwiceGivesNothing) {
    // Only the layer's own reward varies; the second chest's reward2 lists kind 1 twice in both
    // loads.
    const auto load = [](const std::string& reward) {
        const std::string json = "{\"1\": {\"id\": \"1\", \"reward\": \"" + reward +
                                 "\", \"lvward\": \"4|8\", \"reward1\": \"1|50\", \"reward2\": \"1|80;1|5\"}}";
        return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<EndLessRewardStaticInfo>(
            Vrel::StaticGroup<EndLessRewardStaticInfo>::Infos(), engine::OrderedJson::parse(json),
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "rewards");
    };
    Vrel::StaticGroup<EndLessRewardStaticInfo>::SetHasReloaded(true);
    ASSERT_TRUE(load("1|300;5|0;6|2"));
    EXPECT_EQ(EndLessDeepManager::GetEndLessReward(1).size(), 2u) << "entries of 0 are left out";
    const auto first = EndLessDeepManager::GetEndLessMapRowBoxReward(1, 5);
    ASSERT_EQ(first.size(), 1u) << "an index past the chests is the first chest";
    EXPECT_EQ(first[0].num, 50);
    // Index 1 is the second chest, and its doubled kind makes the whole reward empty rather than
    // 80, 5 or their sum.
    EXPECT_TRUE(EndLessDeepManager::GetEndLessMapRowBoxReward(1, 1).empty());

    // The table itself still loads with a doubled kind; the refusal comes when the reward is asked
    // for, and is logged with the layer.
    ASSERT_TRUE(load("1|300;1|20"));
    EXPECT_TRUE(EndLessDeepManager::GetEndLessReward(1).empty());
    EXPECT_TRUE(Logged("获取无尽模式奖励失败, difficult:1"));
}

TEST_F(EndLessScoreTest, EnteringTheMainSceneResendsTheClearedLayersAndTheKeptBoards) {
    VrelGameService::ClearCallLog();
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    MainUINode::ReportScore();
    EXPECT_TRUE(VrelGameService::CallLog().empty()) << "layer 1: nothing cleared yet";

    // The layer reached is still being played, so layer 5 is reported as 4 cleared. The saved
    // board follows after it, and the comparison fixes that order.
    EndLessDeepManager::SetEndLessDeepdifficulty(5);
    Vrel::DataCoder::SaveValue(GameOverEndLessPanel::kReportScoreBackupKey,
                               std::map<std::string, int32_t>{{"Bow Score", 320}});
    MainUINode::ReportScore();
    EXPECT_EQ(VrelGameService::CallLog(),
              (std::vector<std::string>{"ReportScore Abyss Layer 4", "ReportScore Bow Score 320"}));
}
