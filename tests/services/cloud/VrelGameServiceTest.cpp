#include "services/cloud/VrelGameService.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Zip.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelSave.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "services/net/DromletServiceRecords.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "services/sdk/VrelVelkarnBridge.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/support/TestEnv.h"

using Vrel::DataCoder;

TEST(VrelGameServiceTest, SetUpGroupsTheAchievementsByTypeInTableOrder) {
    services_test::TempAssets assets;
    // The types run 3, 1, 3 in the table. The groups come out by ascending type, while runs_10
    // stays ahead of runs_50 within type 3. The table has to be in place before Init reads it.
    assets.Write("table/table_achievements.json", R"({
      "runs_10": {"id": "runs_10", "type": "3", "needValue": "10", "needCompare": "0", "androidID": "a1", "iosID": "i1"},
      "kills_1": {"id": "kills_1", "type": "1", "needValue": "1", "needCompare": "0", "androidID": "a2", "iosID": "i2"},
      "runs_50": {"id": "runs_50", "type": "3", "needValue": "50", "needCompare": "0", "androidID": "a3", "iosID": "i3"}
    })");
    VrelGameService::Init();
    EXPECT_TRUE(VrelGameService::IsInit());
    // The groups are copied into a vector of pairs, so the comparison covers the order of the
    // types as well as the ids in each.
    std::vector<std::pair<int32_t, std::vector<std::string>>> groups;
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
    // The account is saved after Init, so the service has to pick it up from the log-in state
    // without being initialised again.
    DataCoder::SaveValue(GameLoginManager::kLocalUserKey, user);
    GameLoginManager::SetIsLogin(true);
    EXPECT_TRUE(VrelGameService::IsSignIn());
    EXPECT_EQ(VrelGameService::GetUserID(), "u-42");
    EXPECT_EQ(VrelGameService::GetUserName(), "Kael");
}

TEST(VrelGameServiceTest, FailedReportsComeFromTheNewSaveAndTheLastScoreIsForgotten) {
    using Floats = std::unordered_map<std::string, float>;
    using Longs = std::unordered_map<std::string, int64_t>;
    // The lambda fills a separate save that becomes current only at ReplaceSave. Its score of
    // 9000000000 does not fit in 32 bits, so narrowing it anywhere on the way would break the
    // comparison below.
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(VrelGameService::kFailedReportAchievementsKey, Floats{{"hoarder", 40.0f}});
        DataCoder::SaveValue(VrelGameService::kFailedReportScoresKey, Longs{{"deep_layers", 9000000000LL}});
    });
    DataCoder::SaveValue(VrelGameService::kFailedReportAchievementsKey, Floats{{"first_blood", 100.0f}});
    VrelGameService::Init();
    EXPECT_EQ(VrelGameService::FailedReportAchievements(), (Floats{{"first_blood", 100.0f}}));
    EXPECT_TRUE(VrelGameService::FailedReportScores().empty());
    // A non-null score is set here so that the null check after the reload shows it was dropped,
    // not that it was never there.
    VrelGameService::SetLastLocalUserScore(std::make_shared<VrelUserScore>());

    save_swap::ReplaceSave(cloud);
    // Init has already loaded the old save's reports into memory. This call has to follow the swap
    // to replace them: first_blood must be gone, not merged with hoarder.
    VrelGameService::ReloadNeededSave();
    EXPECT_EQ(VrelGameService::FailedReportAchievements(), (Floats{{"hoarder", 40.0f}}));
    EXPECT_EQ(VrelGameService::FailedReportScores(), (Longs{{"deep_layers", 9000000000LL}}));
    EXPECT_EQ(VrelGameService::LastLocalUserScore(), nullptr);
}

namespace {

using Sync = VrelGameService::CloudStandIn::Sync;
using Login = GameLoginLogic::StandIn::Answer;

// The account is known; the log-in flag decides whether it is signed in.
void SetSignedIn(bool signedIn) {
    UserGraph user;
    user.userID = "u-7";
    DataCoder::SaveValue(GameLoginManager::kLocalUserKey, user);
    GameLoginManager::SetIsLogin(signedIn);
}

// The pack answers at once with these bytes.
void PackAs(std::vector<uint8_t> bytes) {
    VrelGameService::Cloud().pack = [bytes](auto onPacked, auto) { onPacked(bytes); };
}

} // namespace

TEST(VrelGameServiceTest, UploadAnswersAsTheCloudWould) {
    // One row holds the state before the call, what the servers answer and what the caller must
    // get. The same server answer can end differently: ServerNotOlder gives NeedDownload on a
    // manual upload, but SyncFailed with an analytics event when autoSignIn is set.
    struct Case {
        const char* name;
        bool signedIn, autoSignIn;
        Login login;
        Sync sync;
        std::vector<uint8_t> pack;
        SyncCloudSaveQueryResult want;
        const char* syncDataError; // the analytics text, or none
    };
    using R = SyncCloudSaveQueryResult;
    const std::vector<uint8_t> save{1, 2, 3};
    const Case cases[] = {
        {"uploaded", true, false, Login::Success, Sync::Uploaded, save, R::UploadSuccess, nullptr},
        {"server not older", true, false, Login::Success, Sync::ServerNotOlder, save, R::NeedDownload, nullptr},
        {"network", true, false, Login::Success, Sync::NetworkError, save, R::SyncFailed, nullptr},
        {"token refused", true, false, Login::Success, Sync::TokenRefused, save, R::SyncFailedByNotSignIn, nullptr},
        {"not signed in", false, false, Login::Success, Sync::Uploaded, save, R::SyncFailedByNotSignIn, nullptr},
        {"sign-in fails", false, true, Login::Fail, Sync::Uploaded, save, R::SyncFailedByNotSignIn,
         "Upload save failed"},
        {"signs in and uploads", false, true, Login::Success, Sync::Uploaded, save, R::UploadSuccess, nullptr},
        {"auto never needs download", true, true, Login::Success, Sync::ServerNotOlder, save, R::SyncFailed,
         "Upload save failed"},
        {"empty save",
         true,
         false,
         Login::Success,
         Sync::Uploaded,
         {},
         R::SyncFailed,
         "Upload save failed by can not create save data bytes"},
    };
    for (const Case& c : cases) {
        SetSignedIn(c.signedIn);
        // Matters only to rows that start signed out with autoSignIn set. The "not signed in" row
        // has Login::Success here and still fails, because no sign-in is attempted without that
        // flag.
        GameLoginLogic::Server().answer = c.login;
        auto& cloud = VrelGameService::Cloud();
        cloud.sync = c.sync;
        cloud.cloudSave.clear();
        PackAs(c.pack);
        services_test::LogCapture log;
        std::vector<R> answers;
        VrelGameService::UploadSave([&](R r) { answers.push_back(r); }, c.autoSignIn);
        EXPECT_EQ(answers, std::vector<R>{c.want}) << c.name;
        EXPECT_EQ(cloud.cloudSave, c.want == R::UploadSuccess ? save : std::vector<uint8_t>{}) << c.name;
        // The closing brace is part of the searched text, so "Upload save failed" cannot be
        // satisfied by the longer message about missing save bytes.
        if (c.syncDataError)
            EXPECT_TRUE(log.Has(std::string("SyncDataError {SyncDataError=") + c.syncDataError + "}")) << c.name;
        else
            EXPECT_FALSE(log.Has("SyncDataError")) << c.name;
    }
    // The last row, "empty save", passes false, so the newest entry ends in 0. The call is logged
    // even though that upload failed.
    EXPECT_EQ(VrelGameService::CallLog().back(), "UploadSave autoSignIn=0");

    // Without a callback nothing is answered and no analytics event is sent.
    PackAs({});
    services_test::LogCapture log;
    VrelGameService::UploadSave(nullptr, false);
    EXPECT_TRUE(log.Has("Upload save failed by can not create save data bytes."));
    EXPECT_FALSE(log.Has("SyncDataError"));
}

TEST(VrelGameServiceTest, FailedScoresAreKeptBestFirstAndSentAfterTheNextSignIn) {
    VrelGameService::Init();
    std::vector<bool> answers;
    // Nobody has signed in yet, so each report to a known board fails and is kept for later.
    auto report = [&](const char* board, int64_t score) {
        VrelGameService::ReportScore(board, score, [&](bool ok) { answers.push_back(ok); });
    };
    // fastest_boss: greater is better; deep_layers: smaller is better.
    report("fastest_boss", 50);
    // 40 is worse than the kept 50 on this board and must not replace it; the second 50 is a tie
    // and changes nothing. On deep_layers the same two numbers go the other way, and 40 replaces
    // 50.
    report("fastest_boss", 40);
    report("fastest_boss", 50);
    report("deep_layers", 50);
    report("deep_layers", 40);
    report("no such board", 99);
    // Six reports were made, but only the five for known boards call back.
    EXPECT_EQ(answers, std::vector<bool>(5, false)) << "the unknown board answers nothing";
    const std::unordered_map<std::string, int64_t> kept{{"fastest_boss", 50}, {"deep_layers", 40}};
    EXPECT_EQ(VrelGameService::FailedReportScores(), kept);
    // Read straight from the save, to show that the kept scores are on record there and not only
    // in memory.
    auto saved =
        DataCoder::LoadCollection<std::unordered_map<std::string, int64_t>>(VrelGameService::kFailedReportScoresKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, kept);

    SetSignedIn(false);
    GameLoginLogic::Server().answer = Login::Success;
    bool signedIn = false;
    // Signing in is enough to send the kept scores; no further report is made before the accepted
    // list is read.
    VrelGameService::SignIn(false, [&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(signedIn);
    auto accepted = VrelGameService::Cloud().acceptedScores;
    // The kept scores come from an unordered map, so the order in which they are sent is not
    // fixed. Sorting a copy makes the comparison independent of it.
    std::sort(accepted.begin(), accepted.end());
    EXPECT_EQ(accepted,
              (std::vector<std::pair<std::string, int64_t>>{{"lb_deep_layers", 40}, {"lb_fastest_boss", 50}}));
    EXPECT_TRUE(VrelGameService::FailedReportScores().empty());

    // A report the signed-in service refuses is kept too.
    VrelGameService::Cloud().reportSucceeds = false;
    // The 50 from before was sent and forgotten, so 7 is kept although it is lower. Had the old
    // entry stayed, the better-score rule would have held on to 50.
    report("fastest_boss", 7);
    EXPECT_FALSE(answers.back());
    EXPECT_EQ(VrelGameService::FailedReportScores().at("fastest_boss"), 7);
}

TEST(VrelGameServiceTest, DownloadWithoutASignInAnswersFalseOrSignsInFirst) {
    // All rows end in a single false. They differ in the log: only a failed automatic sign-in
    // raises the analytics event, while a missing cloud copy or a plain signed-out call does not.
    struct Case {
        const char* name;
        bool signedIn, autoSignIn;
        Login login;
        std::vector<bool> want;
        bool syncDataError;
    };
    const Case cases[] = {
        {"not signed in", false, false, Login::Success, {false}, false},
        {"sign-in fails", false, true, Login::Fail, {false}, true},
        // Signed in, the cloud copy is downloaded; the cloud holds none here.
        {"signs in, no cloud copy", false, true, Login::Success, {false}, false},
        {"signed in, no cloud copy", true, false, Login::Success, {false}, false},
    };
    for (const Case& c : cases) {
        SetSignedIn(c.signedIn);
        GameLoginLogic::Server().answer = c.login;
        services_test::LogCapture log;
        std::vector<bool> answers;
        VrelGameService::DownloadAndReplaceSave([&](bool ok) { answers.push_back(ok); }, c.autoSignIn);
        EXPECT_EQ(answers, c.want) << c.name;
        EXPECT_EQ(log.Has("SyncDataError {SyncDataError=Download save failed by sign in failed}"), c.syncDataError)
            << c.name;
    }
}

TEST(VrelGameServiceTest, TheRankingPageOpensAfterASignInWithTheOneCallsArguments) {
    std::vector<std::string> opened;
    // The accessor returns the hook itself, so assigning to it makes the service hand over the
    // address here instead of opening a page.
    VrelGameService::MethodForOpenLeaderboardByUrl() = [&](const std::string& url) { opened.push_back(url); };
    std::vector<bool> shown;
    GameLoginLogic::Server().answer = Login::Fail;
    // A failed sign-in answers false and opens nothing.
    VrelGameService::ShowAllLeaderboards([&](bool ok) { shown.push_back(ok); });
    EXPECT_TRUE(opened.empty());

    SetSignedIn(false);
    GameLoginLogic::Server().answer = Login::Success;
    // Extra arguments are appended to the address of the next page, here as "&group=2", and are
    // emptied once that page has been opened.
    VrelVelkarnBridge::nextLeaderboardTempOtherArgs["group"] = "2";
    VrelGameService::ShowAllLeaderboards([&](bool ok) { shown.push_back(ok); });
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    ASSERT_EQ(opened.size(), 1u);
    // The user id is the account SetSignedIn saved. rankid stays empty because all boards are
    // asked for, not one.
    EXPECT_EQ(opened[0], std::string(VrelVelkarnBridge::kRankingPageBase) +
                             "?gameid=" + VrelVelkarnBridge::kRankingGameId + "&userid=u-7&rankid=&group=2");
    EXPECT_TRUE(VrelVelkarnBridge::nextLeaderboardTempOtherArgs.empty()) << "for one page only";
}

namespace {

// A cloud-save archive (header, then the password zip) holding these entries.
std::vector<uint8_t> CloudArchive(const std::vector<engine::ZipEntry>& entries) {
    auto zip = engine::Zip::Create(entries, Vrel::ArchiveSettings::ArchivePassword(), 9);
    // A function that returns a value cannot use ASSERT_TRUE, which returns void. A failed Create
    // is therefore only recorded here, and the zip is tested again before it is read.
    EXPECT_TRUE(zip);
    std::vector<uint8_t> bytes(Vrel::VrelSave::header.begin(), Vrel::VrelSave::header.end());
    if (zip) bytes.insert(bytes.end(), zip->begin(), zip->end());
    return bytes;
}

} // namespace

TEST(VrelGameServiceTest, ASignedInDownloadReplacesTheSaveOnlyWithASafeArchiveWithinItsCaps) {
    Vrel::PerFrameCallbacker::Instance(); // hands the archive jobs' results over
    VrelGameService::Init();
    SetSignedIn(true);
    // Returns an archive in which cloudProbe is "from the cloud" and leaves "local" in the current
    // save, so this one key tells which of the two saves is in use.
    const auto packed = save_swap::ArchiveThenDiverge("cloudProbe", "from the cloud", "local");
    ASSERT_TRUE(packed);

    // One byte above the limit, the smallest size that has to be refused.
    const std::vector<uint8_t> big(VrelGameService::kMaxCloudSaveEntryBytes + 1, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> cloud;
        bool reachable;
    };
    // Each row breaks one thing. The unreachable row carries the good archive, so only the
    // connection can fail it, and the unsafe-name row starts with an acceptable entry, so one bad
    // entry must refuse the whole archive.
    const Case refused[] = {
        {"no cloud copy", {}, true},
        {"server unreachable", *packed, false},
        {"unsafe entry name", CloudArchive({{"DC/D_CKF_", {1}, 0}, {"../evil.json", {2}, 0}}), true},
        {"entry over its cap", CloudArchive({{"DC/D_CKF_", big, 0}}), true},
        {"not an archive", {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"download over its cap", std::vector<uint8_t>(VrelGameService::kMaxCloudSaveBytes + 1, 0), true},
    };
    for (const Case& c : refused) {
        auto& cloud = VrelGameService::Cloud();
        cloud.cloudSave = c.cloud;
        cloud.downloadReachable = c.reachable;
        std::vector<bool> answers;
        VrelGameService::DownloadAndReplaceSave([&](bool ok) { answers.push_back(ok); }, false);
        // The archive work is finished by jobs after the call returns, so the answer and the save
        // can be checked only once these have been drained.
        save_swap::DrainArchiveJobs();
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.name;
        // A refusal must leave the player's own data as it was, with nothing partly replaced.
        EXPECT_EQ(DataCoder::LoadValue<std::string>("cloudProbe"), "local") << c.name;
    }

    // The same bytes as in the unreachable row, accepted now that the server can be reached.
    VrelGameService::Cloud().cloudSave = *packed;
    VrelGameService::Cloud().downloadReachable = true;
    std::vector<bool> answers;
    VrelGameService::DownloadAndReplaceSave([&](bool ok) { answers.push_back(ok); }, false);
    save_swap::DrainArchiveJobs();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(DataCoder::LoadValue<std::string>("cloudProbe"), "from the cloud");
    // This switch is static and outlives the test, so it is left on for the tests that follow.
    DataCoder::enableSave = true;
}
