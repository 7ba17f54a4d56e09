/*
 * Covers the set-up of VrelGameService from the tables, its sign-in state, and its lists of failed
 * reports across a save replacement. The service keeps static state filled by Init and refreshed
 * by ReloadNeededSave, so each test prepares its table or save before the call that reads it.
 * Sign-in is not stored by the service on its own but follows GameLoginManager.
 */
#include "services/VrelGameService.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "services/DromletServiceRecords.h"
#include "services/GameLoginManager.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"

using Vrel::DataCoder;

TEST(VrelGameServiceTest, SetUpGroupsTheAchievementsByTypeInTableOrder) {
    services_test::TempAssets assets;
    // The rows are mixed on purpose: type 3, type 1, type 3. The groups must come out by type, 1
    // before 3, while runs_10 stays ahead of runs_50 as in the table.
    assets.Write("table/table_achievements.json", R"({
      "runs_10": {"id": "runs_10", "type": "3", "needValue": "10", "needCompare": "0", "androidID": "a1", "iosID": "i1"},
      "kills_1": {"id": "kills_1", "type": "1", "needValue": "1", "needCompare": "0", "androidID": "a2", "iosID": "i2"},
      "runs_50": {"id": "runs_50", "type": "3", "needValue": "50", "needCompare": "0", "androidID": "a3", "iosID": "i3"}
    })");
    VrelGameService::Init();
    EXPECT_TRUE(VrelGameService::IsInit());
    std::vector<std::pair<int32_t, std::vector<std::string>>> groups;
    // Rows are held by pointer, so they are turned into ids that can be compared with the expected
    // lists.
    for (const auto& [type, rows] : VrelGameService::AchievementsByType()) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row->IdStr());
        groups.emplace_back(type, ids);
    }
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {{1, {"kills_1"}},
                                                                                {3, {"runs_10", "runs_50"}}};
    EXPECT_EQ(groups, expected);
    EXPECT_TRUE(Vrel::StaticGroup<Vrel::StaticInfoLeaderboard>::GetStaticInfoById("deep_layers"));
}

TEST(VrelGameServiceTest, SignInFollowsTheGameAccount) {
    VrelGameService::Init();
    EXPECT_FALSE(VrelGameService::IsSignIn());
    EXPECT_FALSE(VrelGameService::GetUserID().has_value());

    UserGraph user;
    user.userID = "u-42";
    user.nickName = "Kael";
    // The user is saved after Init, so the name and id below cannot come from a copy made during
    // set-up.
    DataCoder::SaveValue(GameLoginManager::kLocalUserKey, user);
    GameLoginManager::SetIsLogin(true);
    EXPECT_TRUE(VrelGameService::IsSignIn());
    EXPECT_EQ(VrelGameService::GetUserID(), "u-42");
    EXPECT_EQ(VrelGameService::GetUserName(), "Kael");
}

TEST(VrelGameServiceTest, FailedReportsComeFromTheNewSaveAndTheLastScoreIsForgotten) {
    using Floats = std::unordered_map<std::string, float>;
    using Longs = std::unordered_map<std::string, int64_t>;
    // The score is larger than 32 bits can hold (4294967295 at most), so a narrower type anywhere
    // on the way would change it.
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(VrelGameService::kFailedReportAchievementsKey, Floats{{"hoarder", 40.0f}});
        DataCoder::SaveValue(VrelGameService::kFailedReportScoresKey, Longs{{"deep_layers", 9000000000LL}});
    });
    // Written after MakeOtherSave, which empties the store, and before Init, which loads it.
    DataCoder::SaveValue(VrelGameService::kFailedReportAchievementsKey, Floats{{"first_blood", 100.0f}});
    VrelGameService::Init();
    EXPECT_EQ(VrelGameService::FailedReportAchievements(), (Floats{{"first_blood", 100.0f}}));
    EXPECT_TRUE(VrelGameService::FailedReportScores().empty());
    // Gives the reload something to forget; without it the null check at the end would prove
    // nothing.
    VrelGameService::SetLastLocalUserScore(std::make_shared<VrelUserScore>());

    save_swap::ReplaceSave(cloud);
    VrelGameService::ReloadNeededSave();
    // Only hoarder is left: the reload replaces the list and does not merge first_blood into it.
    EXPECT_EQ(VrelGameService::FailedReportAchievements(), (Floats{{"hoarder", 40.0f}}));
    EXPECT_EQ(VrelGameService::FailedReportScores(), (Longs{{"deep_layers", 9000000000LL}}));
    EXPECT_EQ(VrelGameService::LastLocalUserScore(), nullptr);
}
