#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class ISocialScore;
}
namespace Vrel {
class StaticInfoAchievement;
}

// What an upload of the save ended with.
enum class SyncCloudSaveQueryResult : int32_t {
    SyncFailed = 0,            // network or other error, or nothing to upload
    SyncFailedByNotSignIn = 1, // no account (or its token was refused)
    UploadSuccess = 2,
    NeedDownload = 3, // the cloud copy is not older than this one
};

// The game-service facade: sign-in state, cloud save, achievements and leaderboards, and the
// failed reports kept for a retry. Static; main thread only. The sign-in state is the game
// account's (GameLoginManager); a sign-in asks the log-in flow's stand-in (GameLoginLogic::Server).
// No cloud server is reachable from this build: the cloud side is a stand-in (Cloud()) that
// answers as the server would and that tests script.
class VrelGameService {
public:
    static constexpr const char* kFailedReportAchievementsKey = "VGS_FRA";
    static constexpr const char* kFailedReportScoresKey = "VGS_FRS";
    static constexpr const char* kNextSyncWillActiveSaveKey = "VGS_NSWAS";
    static constexpr const char* kAchievementsTable = "table/table_achievements";
    static constexpr const char* kLeaderboardsTable = "table/table_leaderboards";

    using AchievementList = std::vector<std::shared_ptr<Vrel::StaticInfoAchievement>>;

    // Makes the class set-up run: the two tables, the failed reports, then the service counts as
    // initialised.
    static void Init();
    // After a save replacement: the failed reports are read from the new save and the last local
    // score is forgotten.
    static void ReloadNeededSave();
    static void ReloadAchievementInfos();
    static void ReloadLeaderboardInfos();

    static bool IsInit();
    // Initialised and the game account is logged in.
    static bool IsSignIn();
    // The game account's id / nick name while signed in; none otherwise.
    static std::optional<std::string> GetUserID();
    static std::optional<std::string> GetUserName();

    // Achievement rows by their type column, types ascending, rows in table order.
    static const std::map<int32_t, AchievementList>& AchievementsByType();
    // Achievement id -> highest progress whose report failed; leaderboard id -> best failed score.
    static const std::unordered_map<std::string, float>& FailedReportAchievements();
    static const std::unordered_map<std::string, int64_t>& FailedReportScores();
    static bool NextSyncWillActiveSave();
    static void SetNextSyncWillActiveSave(bool value);

    // How a ranking web page is opened (the loading screen sets it on inland builds).
    static std::function<void(const std::string& url)>& MethodForOpenLeaderboardByUrl();
    // The local player's score seen by the last score load; forgotten on a save reload.
    static std::shared_ptr<engine::ISocialScore> LastLocalUserScore();
    static void SetLastLocalUserScore(std::shared_ptr<engine::ISocialScore> score);

    // ---- sign-in ----
    // Answers true at once when signed in; otherwise the log-in flow decides. A sign-in that logs
    // in retries the failed score reports.
    static void SignIn(bool silent, std::function<void(bool)> onSignInResult);

    // ---- cloud save ----
    // Packs the save and uploads it. With autoSignInIfNeeded the log-in flow signs in and
    // synchronises itself (never NeedDownload); without it an unsigned player gets
    // SyncFailedByNotSignIn. An empty pack is SyncFailed. No callback: nothing is answered.
    static void UploadSave(std::function<void(SyncCloudSaveQueryResult)> onFinishedCallback, bool autoSignInIfNeeded);
    // Not signed in: false, or with autoSignInIfNeeded a sign-in first (false when it fails) and
    // the call again. Signed in: the cloud copy is downloaded and replaces the save through the
    // framework's archive reader; true once replaced (saving is then off until a restart). Always
    // answers: false for no copy, a failed download, an archive over its caps or one the reader
    // refuses, and the save stays as it was.
    static void DownloadAndReplaceSave(std::function<void(bool)> onFinishedCallback, bool autoSignInIfNeeded);
    // Caps of a downloaded cloud save: the whole download, and each entry as the archive declares it.
    static constexpr size_t kMaxCloudSaveBytes = 16u << 20;
    static constexpr uint64_t kMaxCloudSaveEntryBytes = 4u << 20;

    // ---- leaderboards ----
    // Reports to the board of that row of "table/table_leaderboards"; an unknown name does nothing
    // and answers nothing. A report while not signed in, or one that failed, is kept (the best per
    // board) and sent again after the next sign-in.
    static void ReportScore(const std::string& leaderboardScene, int64_t score,
                            std::function<void(bool)> onFinishedCallback = {});
    // Signs in when needed, then opens the ranking page of every board through
    // MethodForOpenLeaderboardByUrl; onShow(false) when the sign-in failed.
    static void ShowAllLeaderboards(std::function<void(bool)> onShow);
    // The kept scores, reported again (those failing again are kept again).
    static void CheckToReportFailedUpload();

    // ---- the cloud side ----
    struct CloudStandIn {
        // How the server answers a synchronisation of a signed-in player.
        enum class Sync { Uploaded, ServerNotOlder, NetworkError, OtherError, TokenRefused };
        Sync sync = Sync::Uploaded;
        bool reportSucceeds = true;
        // A download of the cloud copy reaches the server; one that hangs is never answered.
        bool downloadReachable = true;
        bool downloadHangs = false;
        // Packs the save (VrelSave::PackSaveFile when empty).
        std::function<void(std::function<void(std::vector<uint8_t>)>, std::function<void()>)> pack;

        // What the server holds: the last uploaded pack and the accepted reports (board's
        // platform id, score) in order.
        std::vector<uint8_t> cloudSave;
        std::vector<std::pair<std::string, int64_t>> acceptedScores;
    };
    static CloudStandIn& Cloud();
    // Every call of the operations above, one line each ("UploadSave autoSignIn=0").
    static const std::vector<std::string>& CallLog();
    static void ClearCallLog();
};
