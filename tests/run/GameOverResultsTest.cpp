/*
 * Checks what the result panels calculate, save and report when a run ends in normal, endless or
 * challenge mode. EndIn writes the final room, time and kills, then Open switches the mode, runs
 * Init and collects the score reports of that one call. Records build up in the save within a
 * test, so later steps depend on the values left by earlier ones and can't be reordered freely. A
 * win counts the row being played and a loss the row entered before it, both shown 1-based.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "equipment/EquipManager.h"
#include "framework/save/DataCoder.h"
#include "heroes/RoleManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "services/cloud/VrelGameService.h"
#include "services/net/DayImpression.h"
#include "tests/run/RunMapFixture.h"
#include "ui/framework/UIManager.h"

namespace {

class GameOverResultsTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        if (HasFatalFailure()) return;
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        VrelGameService::ClearCallLog();
        // Score boards are named after the weapon of the equipped profession, so the expected
        // names are built from it instead of being fixed.
        weapon = WeaponSystem::WeaponName(EquipManager::GetWeaponTypeByCurEquipProfession());
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        GameOverPanel::calls = {};
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        RunMapFixture::TearDown();
    }
    // The hero died in (or won) the room of that row, having entered the row before it last.
    void EndIn(int row, float seconds, int kills) {
        OneMapRoomData room;
        room.row = row;
        room.roomType = RoomType::NormalRoom;
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(room);
        // The previous room is always one row back, so EndIn(0) stores row -1, which becomes floor
        // 0 when the run is lost.
        room.row = row - 1;
        RoomEventManager::Instance().lastOneMapRoomData.SetValue(room);
        run->BattleTime.SetValue(seconds);
        // Keys 1, 2 and 3 are the counts shown as kills, elite kills and boss kills; the last two
        // are the same in all tests.
        run->BattleDataRecord.SetValue({{1, kills}, {2, 3}, {3, 1}});
    }
    GameOverPanel* Open(GameSchemaType mode, bool isDead) {
        GameManager::gameSchemaType = mode;
        // The form is closed first, so that a second Open in one test doesn't continue with the
        // panel of the previous result.
        UIManager::GetInstance()->CloseUIForms(UIPanelType::GameOverPanel);
        auto* over = UIManager::GetInstance()->OpenUIForms<GameOverPanel>(UIPanelType::GameOverPanel);
        if (over) over->Init(isDead);
        // Reports are replaced on each call and hold just the latest result, while the logged
        // lines keep growing for the whole test.
        reports = {};
        for (const auto& line : VrelGameService::CallLog())
            if (line.rfind("ReportScore ", 0) == 0) reports.push_back(line.substr(12));
        VrelGameService::ClearCallLog();
        return over;
    }
    bool Sent(const std::string& line) const {
        // The search matches a part of the line, so an expectation may stop before the closing
        // brace when later fields don't matter.
        for (const auto& l : logged)
            if (l.find("EventTracker: event " + line) != std::string::npos) return true;
        return false;
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : ""; }
    // Reads the store by key rather than asking the panel, which proves the record was really
    // written.
    template <class T> static T Saved(const char* key) { return Vrel::DataCoder::LoadValue<T>(key); }

    UserDataManager* user = nullptr;
    int sink = 0;
    std::vector<std::string> logged, reports;
    std::string weapon;
};

TEST(RunTimeTextTest, HoursMinutesAndWholeSecondsWithoutDays) {
    // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds, cut to 5 rather than rounded. 90000
    // seconds stay 25 hours because hours don't turn into days.
    const std::pair<float, const char*> cases[] = {
        {3725.9f, "1h2m5s"}, {90000, "25h0m0s"}, {0, "0h0m0s"}, {59, "0h0m59s"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(RunTimeText(seconds), text) << seconds;
    EXPECT_FLOAT_EQ(GameOverNormalPanel::RankSlideSeconds(5), 0.5f);
}

TEST_F(GameOverResultsTest, ANormalResultShowsTheFloorTimeAndKillsAndKeepsTheBestScore) {
    // Dying in row 4 leaves row 3 as the last one entered, which is shown as 4.
    EndIn(4, 3725, 12);
    GameOverPanel* over = Open(GameSchemaType::NormalSchema, true);
    ASSERT_TRUE(over);
    GameOverNormalPanel* normal = over->gameOverNormalPanel.get();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->recordRow, 4) << "a loss counts the row entered before the fatal one, 1-based";
    EXPECT_EQ(Text(normal->endTime), "1h2m5s");
    EXPECT_EQ(Text(normal->killCount), "12");
    EXPECT_EQ(Text(normal->killEliteCount), "3");
    EXPECT_EQ(Text(normal->killBossCount), "1");
    EXPECT_TRUE(normal->isNew);
    EXPECT_TRUE(normal->NewTips->activeSelf());
    // The score is chapter * 1000000 + floor * 10000 + row, here 1010004, so a higher chapter
    // outweighs the floors and rows used below.
    EXPECT_EQ(user->BestScore.Value().Key(), 1 * 1000000 + 1 * 10000 + 4);

    EndIn(3, 10, 1); // won in row 3: floor 4 again, equal to the best
    normal = Open(GameSchemaType::NormalSchema, false)->gameOverNormalPanel.get();
    EXPECT_EQ(normal->recordRow, 4) << "a win counts the row being played, 1-based";
    EXPECT_FALSE(normal->isNew) << "an equal score is no record";
    EXPECT_FALSE(normal->NewTips->activeSelf());

    // Chapter 2 with a win in row 0 gives 2010001, which beats 1010004 despite the lower row.
    RoomEventManager::SetCurChapterFloor(2, 1);
    EndIn(0, 10, 1);
    EXPECT_TRUE(Open(GameSchemaType::NormalSchema, false)->gameOverNormalPanel->isNew);
    RoomEventManager::SetCurChapterFloor(1, 5);
    // A win in row 30 of chapter 1, floor 5 gives 1050031, still below 2010001, so the saved best
    // must not change.
    EndIn(30, 10, 1);
    EXPECT_FALSE(Open(GameSchemaType::NormalSchema, false)->gameOverNormalPanel->isNew)
        << "chapter 1 can no longer beat a chapter 2 best";
    EXPECT_EQ(user->BestScore.Value().Key(), 2 * 1000000 + 1 * 10000 + 1);
}

TEST_F(GameOverResultsTest, EndlessDeathsCountInARowAndPerLayerAndAWinResetsTheRow) {
    EndLessDeepManager::SetEndLessDeepdifficulty(7);
    // The count for the layer is compared with its starting value, while the count in a row is
    // expected to be exactly 2.
    const int before = EndLessDeepManager::EndLessDifficultyDeadCount(7).value_or(0);
    EndIn(2, 100, 5);
    Open(GameSchemaType::EndlessDeepSchema, true);
    Open(GameSchemaType::EndlessDeepSchema, true);
    EXPECT_EQ(EndLessDeepManager::EndLessContinuousDeadCount(), 2);
    EXPECT_EQ(EndLessDeepManager::EndLessDifficultyDeadCount(7).value_or(0), before + 2);
    EXPECT_TRUE(Sent("Death {Death=7_3|0|2}"));
    EXPECT_TRUE(reports.empty()) << "a loss reports no layer and a score of 0 no board";
    // The win clears the deaths in a row and reports the layer, which the two losses did not do.
    Open(GameSchemaType::EndlessDeepSchema, false);
    EXPECT_EQ(EndLessDeepManager::EndLessContinuousDeadCount(), 0);
    EXPECT_EQ(reports, std::vector<std::string>{"Abyss Layer 7"});
}

TEST_F(GameOverResultsTest, EndlessRecordsAndTheWeaponBoardTakeOnlyBetterValues) {
    EndLessDeepManager::SetEndLessDeepdifficulty(3);
    // A win scores 40 + 0 + 60 = 100. The entry worth 0 is there to check that it adds no line,
    // leaving two lines out of three.
    GameOverPanel::calls.endLessScoreDic = [](bool won) { return RunScoreMap{{1, 40}, {5, 0}, {0, won ? 60 : 10}}; };
    EndIn(5, 800, 20);
    GameOverPanel* over = Open(GameSchemaType::EndlessDeepSchema, false);
    GameOverEndLessPanel* endless = over->gameOverEndLessPanel.get();
    EXPECT_EQ(endless->totalscore, 100);
    EXPECT_EQ(Text(endless->textList[0]), "100");
    // 800 seconds are 13 minutes and 20 seconds.
    EXPECT_EQ(Text(endless->textList[1]), "0h13m20s");
    EXPECT_EQ(endless->newRecord, (std::array<bool, 3>{true, true, true})) << "the first win always keeps its time";
    EXPECT_EQ(endless->scoreTrans->transform()->childCount(), 2) << "rows without points are not shown";
    EXPECT_EQ(Saved<int32_t>(GameOverEndLessPanel::kMaxScoreKey), 100);
    EXPECT_FLOAT_EQ(Saved<float>(GameOverEndLessPanel::kMinEndTimeKey), 800);
    EXPECT_EQ(reports, (std::vector<std::string>{"Abyss Layer 3", weapon + " Score 100"}));
    EXPECT_TRUE(Sent("TowerAchieve {TowerAchieve=100}"));
    // The layer is followed by the row: a win in row 5 is reported as 6.
    EXPECT_TRUE(Sent("Settleaccounts {Settleaccounts=3_6|0|"));

    // The same score again with a better time: only the time is new and the board hears nothing.
    EndIn(5, 500, 3);
    endless = Open(GameSchemaType::EndlessDeepSchema, false)->gameOverEndLessPanel.get();
    // The score equals the saved 100, so it is no record, while 500 seconds beat the saved 800.
    EXPECT_EQ(endless->newRecord, (std::array<bool, 3>{false, true, false}));
    EXPECT_FALSE(endless->newTipList[0]->activeSelf());
    EXPECT_TRUE(endless->newTipList[1]->activeSelf());
    EXPECT_EQ(reports, std::vector<std::string>{"Abyss Layer 3"}) << "the layer is reported on every win";
    // The last value sent is kept per board name, and the repeated 100 leaves it unchanged.
    EXPECT_EQ((Saved<std::map<std::string, int32_t>>(GameOverEndLessPanel::kReportScoreBackupKey)),
              (std::map<std::string, int32_t>{{weapon + " Score", 100}}));
}

TEST_F(GameOverResultsTest, AnEndlessWinBelowTheLayersPowerIsALeap) {
    // Layer 2 recommends more power than a hero without equipment has.
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    auto layer = EndLessDeepManager::GetEndLessStaticInfo(2);
    ASSERT_TRUE(layer);
    // The test depends on table data: if the layer recommended no more than the hero has, the win
    // below would be no leap.
    ASSERT_LT(RoleManager::Instance().GetFight(), layer->power);
    EndIn(3, 60, 1);
    // The loss has to come first, because logged lines are never cleared and a leap from the win
    // would break this check.
    Open(GameSchemaType::EndlessDeepSchema, true);
    EXPECT_FALSE(Sent("TowerLeap")) << "a loss is no leap";
    Open(GameSchemaType::EndlessDeepSchema, false);
    EXPECT_TRUE(Sent("TowerLeap {TowerLeap=2}"));
}

TEST_F(GameOverResultsTest, ChallengeResultsKeepTheirRecordsAndBoards) {
    GameOverPanel::calls.challengeScoreDic = [](bool) { return RunScoreMap{{1, 30}}; };
    EndIn(0, 200, 4);
    GameOverChallengePanel* challenge = Open(GameSchemaType::ChallengeModeSchma, true)->gameOverChallengePanel.get();
    EXPECT_EQ(challenge->floor, 0) << "lost in the first row";
    EXPECT_EQ(reports, std::vector<std::string>{weapon + " Challenge Score 30"}) << "no floor board for floor 0";
    // The time is ignored for a loss, so the saved record is still 0 when the next run ends.
    EXPECT_EQ(challenge->newRecord[1], false) << "a loss keeps no time";
    EXPECT_TRUE(Sent("ContestSettle {ContestSettle=1|死亡|NormalRoom_"));
    EXPECT_TRUE(Sent("ChallengeEquipment {ChallengeEquipment=自选装备|1"));

    EndIn(6, 900, 9);
    challenge = Open(GameSchemaType::ChallengeModeSchma, false)->gameOverChallengePanel.get();
    EXPECT_EQ(challenge->floor, 7);
    // The score of 30 only equals the earlier one, hence false. The 900 seconds count as a record
    // because no time has been saved before.
    EXPECT_EQ(challenge->newRecord, (std::array<bool, 3>{false, true, true})) << "a time record of 0 means none";
    EXPECT_EQ(reports, std::vector<std::string>{weapon + " Challenge layer 7"});
    EXPECT_EQ(Saved<int32_t>(GameOverChallengePanel::kMaxLayerKey), 7);
    EXPECT_FLOAT_EQ(Saved<float>(GameOverChallengePanel::kMinEndTimeKey), 900);

    EndIn(3, 100, 1); // lost in row 3: the row entered before it, 1-based
    // A loss in row 3 comes from row 2, shown as floor 3; being below 7, it must not replace the
    // saved layer.
    EXPECT_EQ(Open(GameSchemaType::ChallengeModeSchma, true)->gameOverChallengePanel->floor, 3);
    EXPECT_EQ(Saved<int32_t>(GameOverChallengePanel::kMaxLayerKey), 7);
}

TEST_F(GameOverResultsTest, TheEndlessRewardGrowsWithScoreAndFloorsAndStopsDiamondsAtTheDailyCap) {
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    EndIn(4, 10, 0);
    using R = std::vector<std::pair<int, int>>;
    auto reward = [](int score, bool isDead) {
        R got;
        // Items are reduced to pairs of type and amount so that whole lists can be compared at
        // once.
        for (const auto& item : EndLessDeepManager::GetEndLessPassReward(score, isDead))
            got.emplace_back(static_cast<int>(item.itemType), item.num);
        return got;
    };
    // Winning in row 4 counts as 5 floors, so item 1 gets 50 + 5 * 22 + 100 = 260. A dead hero
    // loses the middle part and gets 50 + 100 = 150.
    EXPECT_EQ(reward(50, false), (R{{1, 50 + 5 * 22 + 100}, {5, 5}}));
    EXPECT_EQ(reward(50, true), (R{{1, 150}, {5, 5}})) << "no floors for a dead hero";
    // Added after the two checks above, because once the daily total reaches the cap the reward no
    // longer contains item 5 at all.
    EndLessDeepManager::AddEveryDayGetDiamondNum(200);
    EXPECT_EQ(reward(0, true), (R{{1, 100}})) << "today's diamonds reached the cap";
}

} // namespace
