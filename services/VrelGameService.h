#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class ISocialScore;
}
namespace Vrel {
class StaticInfoAchievement;
}

// The game-service facade: sign-in state, cloud save, achievements and leaderboards, and the
// failed reports kept for a retry. Static; main thread only. What is here is its set-up, its
// tables, its saved state and the sign-in queries; sign-in, cloud save and reports join with the
// log-in flow.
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
};
