#include "services/cloud/VrelGameService.h"

#include <optional>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Zip.h"
#include "engine/platform/SocialPlatform.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/VrelSave.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "framework/text/TextFormat.h"
#include "services/analytics/EventTracker.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "services/sdk/VrelVelkarnBridge.h"

namespace {

struct State {
    Vrel::AutoSaveDict<std::string, float> failedReportAchievements{VrelGameService::kFailedReportAchievementsKey, {}};
    // Keyed by the scene name given to ReportScore, not by the platform id recorded in
    // acceptedScores, so a retry can look up its table row again.
    Vrel::AutoSaveDict<std::string, int64_t> failedReportScores{VrelGameService::kFailedReportScoresKey, {}};
    std::map<int32_t, VrelGameService::AchievementList> achievementsByType;
    Vrel::AutoSaveValue<bool> nextSyncWillActiveSave{VrelGameService::kNextSyncWillActiveSaveKey, false};
    bool isInit = false;
    std::function<void(const std::string&)> methodForOpenLeaderboardByUrl;
    std::shared_ptr<engine::ISocialScore> lastLocalUserScore;
    bool isInSignIn = false;
    // False only while the kept reports are sent again: their failures are written once at the end.
    bool tempSaveFlag = true;
    VrelGameService::CloudStandIn cloud;
    std::vector<std::string> callLog;
};

// The local statics build the state and hand it to the registry on the first call, so static
// initialisation order between files does not matter. The kept flag exists only for the side
// effect of its initialiser.
State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelGameService", state);
    return state;
}

// The class set-up, once, on first use of any member.
State& Ready() {
    // A registry reset remakes the state, so the callback also puts this flag back; otherwise the
    // new state would keep empty achievement groups and isInit false.
    static bool once = false;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "VrelGameService set-up", [] { once = false; });
    if (!once) {
        // Set before the work, so a Ready() reached from inside the set-up returns the state
        // instead of starting the set-up again.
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
    s.lastLocalUserScore.reset();
}

void VrelGameService::ReloadAchievementInfos() {
    using Group = Vrel::StaticGroup<Vrel::StaticInfoAchievement>;
    // A failed load is only logged; the grouping below still runs over whatever rows the group
    // then holds.
    if (!Group::ReloadFromJsonFile(kAchievementsTable, true))
        engine::Log::Warning(std::string("VrelGameService: no achievements from '") + kAchievementsTable + "'");
    auto& byType = S().achievementsByType;
    // Rows are appended per type, so without this a second load would list them twice: a type with
    // 3 rows would show 6.
    byType.clear();
    for (const auto& [id, row] : Group::StrIdInfos()) byType[row->type].push_back(row);
}

void VrelGameService::ReloadLeaderboardInfos() {
    if (!Vrel::StaticGroup<Vrel::StaticInfoLeaderboard>::ReloadFromJsonFile(kLeaderboardsTable, true))
        engine::Log::Warning(std::string("VrelGameService: no leaderboards from '") + kLeaderboardsTable + "'");
}

// Asking runs the set-up, so this question can itself initialise the service.
bool VrelGameService::IsInit() { return Ready().isInit; }

bool VrelGameService::IsSignIn() { return Ready().isInit && GameLoginManager::IsLogin(); }

std::optional<std::string> VrelGameService::GetUserID() {
    if (!IsSignIn()) return std::nullopt;
    auto user = GameLoginManager::LocalUser();
    // The login flag and the user object are asked for separately, so a null user is answered with
    // none rather than dereferenced.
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
    return *Ready().failedReportAchievements.Value();
}

// This is the live map, not a copy: a failing report adds to it and a retry clears it, so do not
// hold an iterator across either.
const std::unordered_map<std::string, int64_t>& VrelGameService::FailedReportScores() {
    return *Ready().failedReportScores.Value();
}

bool VrelGameService::NextSyncWillActiveSave() { return Ready().nextSyncWillActiveSave.Value(); }
void VrelGameService::SetNextSyncWillActiveSave(bool value) { Ready().nextSyncWillActiveSave.SetValue(value); }

// Returns the stored function by reference, so callers set the opener by assigning to the result.
// While it is empty, ShowAllLeaderboards opens no page.
std::function<void(const std::string&)>& VrelGameService::MethodForOpenLeaderboardByUrl() {
    return Ready().methodForOpenLeaderboardByUrl;
}

std::shared_ptr<engine::ISocialScore> VrelGameService::LastLocalUserScore() { return Ready().lastLocalUserScore; }
void VrelGameService::SetLastLocalUserScore(std::shared_ptr<engine::ISocialScore> score) {
    Ready().lastLocalUserScore = std::move(score);
}

// ---- sign-in, cloud save and leaderboards ----

namespace {

using Result = SyncCloudSaveQueryResult;
constexpr const char* kSyncDataErrorEvent = "SyncDataError";

// Grows by one line per call until ClearCallLog; calls made internally, such as retried reports,
// are logged too.
void LogCall(std::string line) { S().callLog.push_back(std::move(line)); }

using LeaderboardRow = std::shared_ptr<Vrel::StaticInfoLeaderboard>;
// Callers test the row for null and treat that as an unknown board.
LeaderboardRow LeaderboardOf(const std::string& scene) {
    return Vrel::StaticGroup<Vrel::StaticInfoLeaderboard>::GetStaticInfoById(scene);
}

// The log-in flow's check with its own synchronisation: 0 not logged in, 1 logged in without a
// cloud change, 2 logged in and the cloud took the local save.
void CheckToLoginAndSync(const std::function<void(int)>& onFinished) {
    VrelGameService::SignIn(false, [onFinished](bool signedIn) {
        if (!signedIn) return onFinished(0);
        // The synchronisation outcome is read only after the sign-in has answered. A network
        // error, another error and a refused token all fall to 1, so this path does not tell them
        // apart.
        switch (S().cloud.sync) {
        case VrelGameService::CloudStandIn::Sync::Uploaded: return onFinished(2);
        case VrelGameService::CloudStandIn::Sync::ServerNotOlder:
            // The flow would take the newer cloud copy itself; the stand-in has none to give.
            engine::Log::Info("VrelGameService: the cloud save is not older; nothing was uploaded");
            return onFinished(1);
        default: return onFinished(1);
        }
    });
}

// The analytics event is sent only when the caller gave a callback; the warning is logged either
// way.
void UploadFailed(bool hasCallback, const char* text) {
    if (hasCallback) EventTracker::TrackEvent(kSyncDataErrorEvent, text);
    engine::Log::Warning(std::string("VrelGameService: ") + text + ".");
}

void UploadPacked(std::vector<uint8_t> bytes, const std::function<void(Result)>& answer, bool hasCallback,
                  bool autoSignInIfNeeded) {
    // Tested before any sign-in, so an empty pack neither prompts the player nor overwrites the
    // cloud copy.
    if (bytes.empty()) {
        UploadFailed(hasCallback, "Upload save failed by can not create save data bytes");
        return answer(Result::SyncFailed);
    }
    using Sync = VrelGameService::CloudStandIn::Sync;
    if (autoSignInIfNeeded) {
        // The lambda owns the bytes because the sign-in may answer after this function has
        // returned; it is mutable so that they can be moved out into the cloud copy.
        CheckToLoginAndSync([bytes = std::move(bytes), answer, hasCallback](int r) mutable {
            if (r == 2) {
                S().cloud.cloudSave = std::move(bytes);
                return answer(Result::UploadSuccess);
            }
            UploadFailed(hasCallback, "Upload save failed");
            // Being logged in without an upload ends as SyncFailed here, even when the server copy
            // is not older; NeedDownload comes only from the direct path below.
            answer(r == 1 ? Result::SyncFailed : Result::SyncFailedByNotSignIn);
        });
        return;
    }
    if (!VrelGameService::IsSignIn()) return answer(Result::SyncFailedByNotSignIn);
    // The cloud copy is replaced only for Uploaded; every other outcome leaves it as it was.
    switch (S().cloud.sync) {
    case Sync::Uploaded: S().cloud.cloudSave = std::move(bytes); return answer(Result::UploadSuccess);
    case Sync::ServerNotOlder: return answer(Result::NeedDownload);
    case Sync::NetworkError:
    case Sync::OtherError: return answer(Result::SyncFailed);
    case Sync::TokenRefused: return answer(Result::SyncFailedByNotSignIn);
    }
}

// Keeps one score per board, the best by the board's own direction. With 90 kept and sort true, 85
// replaces it and 95 is dropped; with sort false it is the reverse. An equal score changes nothing
// and causes no write.
void OnReportScoreFailed(const std::string& scene, int64_t score) {
    engine::Log::Warning(Vrel::TextFormat::Format("VrelGameService: Leaderboard {0} -> {1} failed!", scene, score));
    auto row = LeaderboardOf(scene);
    if (!row) return;
    auto& s = S();
    auto& kept = *s.failedReportScores.Value();
    auto it = kept.find(scene);
    // sort true: smaller is better.
    const bool better = it == kept.end() || (row->sort ? score < it->second : score > it->second);
    if (!better) return;
    kept[scene] = score;
    // During a retry the flag is false and CheckToReportFailedUpload writes the map once after its
    // loop.
    if (s.tempSaveFlag) s.failedReportScores.Save();
}

} // namespace

void VrelGameService::SignIn(bool silent, std::function<void(bool)> onSignInResult) {
    auto& s = Ready();
    LogCall(std::string("SignIn silent=") + (silent ? "1" : "0"));
    engine::Log::Info("VrelGameService: Start to sign in!");
    // Captures by reference, so it may be called only before SignIn returns; storing it for later
    // would leave it dangling.
    auto answer = [&](bool r) {
        if (onSignInResult) onSignInResult(r);
    };
    if (IsSignIn()) {
        engine::Log::Info("VrelGameService: Restore sign in success!");
        if (!silent) s.isInSignIn = false;
        return answer(true);
    }
    if (s.isInSignIn) return; // the running sign-in answers
    s.isInSignIn = true;
    // The log-in flow's answer; one that never comes ends as a failure after its time-out.
    const bool ok = GameLoginLogic::Server().answer == GameLoginLogic::StandIn::Answer::Success;
    // The login must be set before the kept scores are sent again, because ReportScore checks
    // IsSignIn and would put them straight back.
    if (ok) GameLoginManager::SetIsLogin(true);
    s.isInSignIn = false;
    if (ok) {
        engine::Log::Info("VrelGameService: Sign in success!");
        // Runs before the caller is answered, so a callback already sees the kept scores as the
        // retry left them.
        CheckToReportFailedUpload();
    } else {
        engine::Log::Warning("VrelGameService: Sign in failed!");
    }
    answer(ok);
}

void VrelGameService::UploadSave(std::function<void(SyncCloudSaveQueryResult)> onFinishedCallback,
                                 bool autoSignInIfNeeded) {
    auto& s = Ready();
    LogCall(std::string("UploadSave autoSignIn=") + (autoSignInIfNeeded ? "1" : "0"));
    // Read before the callback is moved into answer; afterwards onFinishedCallback can no longer
    // be relied on to tell whether one was given.
    const bool hasCallback = static_cast<bool>(onFinishedCallback);
    auto answer = [cb = std::move(onFinishedCallback)](Result r) {
        if (cb) cb(r);
    };
    // Both continuations hold their own copy of answer, so they stay valid if the packer calls
    // back after UploadSave has returned.
    auto onPacked = [answer, hasCallback, autoSignInIfNeeded](std::vector<uint8_t> bytes) {
        UploadPacked(std::move(bytes), answer, hasCallback, autoSignInIfNeeded);
    };
    auto onPackFailed = [answer] {
        engine::Log::Warning("VrelGameService: Upload save failed by packing the save failed.");
        answer(Result::SyncFailed);
    };
    if (s.cloud.pack)
        s.cloud.pack(onPacked, onPackFailed);
    else
        Vrel::VrelSave::PackSaveFile(onPacked, onPackFailed);
}

namespace {

// Why a downloaded archive is refused before it is unpacked; none when it may go to the reader.
std::optional<std::string> DownloadRefusal(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return "the cloud holds no save";
    // Exactly 16777216 bytes still pass; one more is refused.
    if (bytes.size() > VrelGameService::kMaxCloudSaveBytes)
        return "the cloud save is " + std::to_string(bytes.size()) + " bytes, over the cap of " +
               std::to_string(VrelGameService::kMaxCloudSaveBytes);
    if (!Vrel::VrelSave::IsVrelSave(bytes)) return std::nullopt; // the reader refuses it, logged
    // Skips the save header, since the zip listing has to start at the archive itself. IsVrelSave
    // must come first: taking a subspan beyond the end of a shorter buffer is undefined.
    const auto entries = engine::Zip::List(std::span<const uint8_t>(bytes).subspan(Vrel::VrelSave::header.size()));
    // A listing that cannot be read is not an acceptance; the bytes go on to the reader, whose
    // result decides.
    if (!entries) return std::nullopt;
    // One entry over 4194304 declared bytes refuses the whole download, so no entry is written
    // from it.
    for (const auto& entry : *entries)
        if (entry.size > VrelGameService::kMaxCloudSaveEntryBytes)
            return "its entry '" + entry.name + "' is " + std::to_string(entry.size) + " bytes, over the cap of " +
                   std::to_string(VrelGameService::kMaxCloudSaveEntryBytes);
    return std::nullopt;
}

void DownloadSigned(std::function<void(bool)> onFinishedCallback) {
    auto answer = [cb = std::move(onFinishedCallback)](bool ok) {
        if (cb) cb(ok);
    };
    const auto& cloud = S().cloud;
    // Tested before downloadHangs, so with both set the caller is answered false.
    if (!cloud.downloadReachable) {
        engine::Log::Warning(
            "VrelGameService: Download save failed: the server did not answer; the save was not changed.");
        return answer(false);
    }
    if (cloud.downloadHangs) {
        engine::Log::Warning("VrelGameService: the cloud save download is not answered.");
        return;
    }
    // A copy, so the check and the write work on the same bytes even if the cloud copy changes in
    // between.
    const std::vector<uint8_t> bytes = cloud.cloudSave;
    if (auto why = DownloadRefusal(bytes)) {
        engine::Log::Warning("VrelGameService: Download save refused: " + *why + "; the save was not changed.");
        return answer(false);
    }
    Vrel::VrelSave::WriteFileByBytes(bytes, [answer](bool ok) {
        if (ok)
            engine::Log::Info("VrelGameService: the cloud save replaced the save.");
        else
            engine::Log::Warning(
                "VrelGameService: Download save failed: the archive was refused; the save was not changed.");
        answer(ok);
    });
}

} // namespace

void VrelGameService::DownloadAndReplaceSave(std::function<void(bool)> onFinishedCallback, bool autoSignInIfNeeded) {
    Ready();
    LogCall(std::string("DownloadAndReplaceSave autoSignIn=") + (autoSignInIfNeeded ? "1" : "0"));
    // Once signed in, autoSignInIfNeeded no longer matters.
    if (IsSignIn()) return DownloadSigned(std::move(onFinishedCallback));
    auto answer = [&](bool r) {
        if (onFinishedCallback) onFinishedCallback(r);
    };
    if (!autoSignInIfNeeded) {
        engine::Log::Warning("VrelGameService: Download save failed by not sign in.");
        return answer(false);
    }
    SignIn(false, [cb = std::move(onFinishedCallback)](bool r) {
        // Passes false so that the second call cannot start another sign-in and loop. The call log
        // then shows DownloadAndReplaceSave with 1, the SignIn, and DownloadAndReplaceSave with 0.
        if (r) return DownloadAndReplaceSave(cb, false);
        if (cb) EventTracker::TrackEvent(kSyncDataErrorEvent, "Download save failed by sign in failed");
        engine::Log::Warning("VrelGameService: Download save failed by sign in failed.");
        if (cb) cb(false);
    });
}

void VrelGameService::ReportScore(const std::string& leaderboardScene, int64_t score,
                                  std::function<void(bool)> onFinishedCallback) {
    auto& s = Ready();
    LogCall("ReportScore " + leaderboardScene + " " + std::to_string(score));
    auto row = LeaderboardOf(leaderboardScene);
    if (!row) return;
    // A score reported while signed out is answered false and kept, without starting a sign-in; it
    // goes out after the next one that logs in.
    if (!IsSignIn()) {
        if (onFinishedCallback) onFinishedCallback(false);
        OnReportScoreFailed(leaderboardScene, score);
        return;
    }
    const bool ok = s.cloud.reportSucceeds;
    if (ok) {
        // The server side is recorded under the row's platform id, while the log and the kept map
        // use the scene name.
        s.cloud.acceptedScores.emplace_back(row->CurrentPlatformID(), score);
        engine::Log::Info(
            Vrel::TextFormat::Format("VrelGameService: Leaderboard {0} -> {1} success!", leaderboardScene, score));
    } else {
        OnReportScoreFailed(leaderboardScene, score);
    }
    if (onFinishedCallback) onFinishedCallback(ok);
}

void VrelGameService::ShowAllLeaderboards(std::function<void(bool)> onShow) {
    auto& s = Ready();
    LogCall("ShowAllLeaderboards");
    if (!IsSignIn()) {
        // The inner call gets no callback, because this lambda answers onShow itself; passing it
        // on would answer twice.
        SignIn(false, [onShow = std::move(onShow)](bool r) {
            if (r) ShowAllLeaderboards({});
            if (onShow) onShow(r);
        });
        return;
    }
    if (s.methodForOpenLeaderboardByUrl) {
        if (auto link = VrelVelkarnBridge::GetLeaderboardLink(""))
            s.methodForOpenLeaderboardByUrl(*link);
        else
            engine::Log::Warning("VrelGameService: no ranking page address without a logged-in account");
    }
    // True means the player is signed in; it is also given when no opener is set or no link was
    // available.
    if (onShow) onShow(true);
}

// Sends every kept score once through ReportScore and keeps those that fail again. With A at 120
// and B at 85 kept, and only A accepted, the map ends as B at 85 after a single write. Called
// while signed out, each known board's score simply returns to the map.
void VrelGameService::CheckToReportFailedUpload() {
    auto& s = Ready();
    auto& kept = *s.failedReportScores.Value();
    if (kept.empty()) return;
    // The loop needs a copy because ReportScore may insert into the map, and the map must be
    // emptied because only failures are put back; an accepted score would otherwise never leave
    // it.
    const auto copy = kept;
    kept.clear();
    s.tempSaveFlag = false;
    for (const auto& [scene, score] : copy) ReportScore(scene, score);
    s.failedReportScores.Save();
    // Must be restored, or later failures would change the map without being saved.
    s.tempSaveFlag = true;
}

// Goes through S(), so scripting the cloud side or reading the call log does not trigger the table
// and save loading of the set-up.
VrelGameService::CloudStandIn& VrelGameService::Cloud() { return S().cloud; }
const std::vector<std::string>& VrelGameService::CallLog() { return S().callLog; }
void VrelGameService::ClearCallLog() { S().callLog.clear(); }
