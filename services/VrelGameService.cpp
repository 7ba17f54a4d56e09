/*
 * Holds the game-service state in one static object and sets it up lazily. The public queries and
 * setters go through Ready, which on first use loads the two tables, then the failed reports, and
 * marks the service initialised. The two table loaders are the exception: they use the state
 * directly, because Ready itself calls them. Sign-in queries combine that flag with the account
 * kept by GameLoginManager.
 */
#include "services/VrelGameService.h"

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/platform/SocialPlatform.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "services/GameLoginManager.h"

namespace {

// Members tied to a save key persist; the achievement index, the flag, the callback and the last
// score live in memory only.
struct State {
    Vrel::AutoSaveDict<std::string, float> failedReportAchievements{VrelGameService::kFailedReportAchievementsKey, {}};
    Vrel::AutoSaveDict<std::string, int64_t> failedReportScores{VrelGameService::kFailedReportScoresKey, {}};
    std::map<int32_t, VrelGameService::AchievementList> achievementsByType;
    Vrel::AutoSaveValue<bool> nextSyncWillActiveSave{VrelGameService::kNextSyncWillActiveSaveKey, false};
    bool isInit = false;
    std::function<void(const std::string&)> methodForOpenLeaderboardByUrl;
    std::shared_ptr<engine::ISocialScore> lastLocalUserScore;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelGameService", state);
    return state;
}

// The class set-up, once, on first use of any member.
State& Ready() {
    static bool once = false;
    // The registered callback clears the flag, so the next use of a member runs the whole set-up
    // again.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "VrelGameService set-up", [] { once = false; });
    if (!once) {
        // Raised before the work starts, so that a nested call to Ready during the set-up returns
        // at once and does not recurse.
        once = true;
        auto& s = S();
        VrelGameService::ReloadAchievementInfos();
        VrelGameService::ReloadLeaderboardInfos();
        s.failedReportAchievements.AutoLoad(false);
        s.failedReportScores.AutoLoad(false);
        s.isInit = true;
    }
    return S();
}

} // namespace

void VrelGameService::Init() { Ready(); }

void VrelGameService::ReloadNeededSave() {
    auto& s = Ready();
    s.failedReportAchievements.Reload();
    s.failedReportScores.Reload();
    // The score belongs to the player of the replaced save, and nothing here could reload it.
    s.lastLocalUserScore.reset();
}

void VrelGameService::ReloadAchievementInfos() {
    using Group = Vrel::StaticGroup<Vrel::StaticInfoAchievement>;
    if (!Group::ReloadFromJsonFile(kAchievementsTable, true))
        engine::Log::Warning(std::string("VrelGameService: no achievements from '") + kAchievementsTable + "'");
    // Uses S and not Ready, since this also runs inside the set-up. The index is cleared first, so
    // a reload leaves no row twice: two rows of type 3 end up as one list of two under key 3. A
    // failed load only logs, and the index is still rebuilt from what the group holds.
    auto& byType = S().achievementsByType;
    byType.clear();
    for (const auto& [id, row] : Group::StrIdInfos()) byType[row->type].push_back(row);
}

void VrelGameService::ReloadLeaderboardInfos() {
    if (!Vrel::StaticGroup<Vrel::StaticInfoLeaderboard>::ReloadFromJsonFile(kLeaderboardsTable, true))
        engine::Log::Warning(std::string("VrelGameService: no leaderboards from '") + kLeaderboardsTable + "'");
}

bool VrelGameService::IsInit() { return Ready().isInit; }

bool VrelGameService::IsSignIn() { return Ready().isInit && GameLoginManager::IsLogin(); }

std::optional<std::string> VrelGameService::GetUserID() {
    if (!IsSignIn()) return std::nullopt;
    auto user = GameLoginManager::LocalUser();
    // Being logged in does not guarantee a user object, so a null one gives none.
    if (!user) return std::nullopt;
    return user->userID;
}

std::optional<std::string> VrelGameService::GetUserName() {
    if (!IsSignIn()) return std::nullopt;
    auto user = GameLoginManager::LocalUser();
    if (!user) return std::nullopt;
    return user->nickName;
}

const std::map<int32_t, VrelGameService::AchievementList>& VrelGameService::AchievementsByType() {
    return Ready().achievementsByType;
}

const std::unordered_map<std::string, float>& VrelGameService::FailedReportAchievements() {
    // This is the live map and no copy; do not hold the reference across ReloadNeededSave.
    return *Ready().failedReportAchievements.Value();
}

const std::unordered_map<std::string, int64_t>& VrelGameService::FailedReportScores() {
    return *Ready().failedReportScores.Value();
}

bool VrelGameService::NextSyncWillActiveSave() { return Ready().nextSyncWillActiveSave.Value(); }
void VrelGameService::SetNextSyncWillActiveSave(bool value) { Ready().nextSyncWillActiveSave.SetValue(value); }

std::function<void(const std::string&)>& VrelGameService::MethodForOpenLeaderboardByUrl() {
    // Returned by reference so that callers can assign it. It starts empty, so test it before
    // calling.
    return Ready().methodForOpenLeaderboardByUrl;
}

std::shared_ptr<engine::ISocialScore> VrelGameService::LastLocalUserScore() { return Ready().lastLocalUserScore; }
void VrelGameService::SetLastLocalUserScore(std::shared_ptr<engine::ISocialScore> score) {
    Ready().lastLocalUserScore = std::move(score);
}
