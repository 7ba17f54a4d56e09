/*
 * Keeps achievements and scores for one local player in a JSON file and answers the way an online
 * service would. Operations on the records first call EnsureLoaded, which fills two maps from the
 * file; the reports then change a map and write both back with Save. Results go to callbacks
 * through Later, so a callback does not run inside the call that asked for it. The platform in use
 * sits in one slot, filled with the desktop version when Active finds it empty.
 */
#include "engine/platform/SocialPlatform.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"

namespace engine {

namespace {

std::shared_ptr<SocialPlatform>& Installed() {
    static std::shared_ptr<SocialPlatform> platform;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::SocialPlatform", platform);
    return platform;
}

template <class Fn> void Later(Fn fn) { Engine::PostToMainThread(std::move(fn)); }

constexpr const char* kLocalUserId = "LocalPlayer";

} // namespace

SocialPlatform& SocialPlatform::Active() {
    auto& p = Installed();
    if (!p) p = std::make_shared<DesktopSocialPlatform>();
    return *p;
}

std::shared_ptr<SocialPlatform> SocialPlatform::Install(std::shared_ptr<SocialPlatform> platform) {
    // Moving out empties the slot; a null platform leaves it empty, and the next Active builds a
    // new desktop one.
    auto previous = std::move(Installed());
    Installed() = std::move(platform);
    return previous;
}

// ---- desktop ------------------------------------------------------------------------------------

struct DesktopSocialPlatform::Impl {
    std::string loadedFrom;
    bool loaded = false;
    std::map<std::string, SocialAchievement> achievements;
    std::map<std::string, SocialScore> scores;

    // Re-reads when the data folder changed (tests give each run its own).
    void EnsureLoaded() {
        std::string path = RecordsPath();
        if (loaded && path == loadedFrom) return;
        // Set before reading, so a missing or damaged file is not tried again on each call while
        // the path stays the same.
        loaded = true;
        loadedFrom = path;
        achievements.clear();
        scores.clear();
        if (!FileSystem::Exists(path)) return;
        auto text = FileSystem::ReadText(path);
        // Starts as discarded, the value parse also returns here on bad input, so an unreadable
        // file and broken JSON take the same branch below.
        nlohmann::json j(nlohmann::json::value_t::discarded);
        if (text) j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            // keep the damaged file aside so the next write does not destroy it
            Log::Error("SocialPlatform: " + path + " is not readable JSON; starting empty, old file kept as " + path +
                       ".damaged");
            FileSystem::Move(path, path + ".damaged", true);
            return;
        }
        try {
            if (auto a = j.find("achievements"); a != j.end() && a->is_object())
                for (auto& [id, v] : a->items()) {
                    SocialAchievement ach;
                    ach.id = id;
                    // value() falls back to the default only when the key is missing; a key of the
                    // wrong type throws, which the catch below logs.
                    ach.percentCompleted = v.value("progress", 0.0);
                    ach.completed = v.value("completed", false);
                    ach.lastReportedMs = v.value("time", int64_t{0});
                    achievements[id] = ach;
                }
            if (auto s = j.find("scores"); s != j.end() && s->is_object())
                for (auto& [board, v] : s->items()) {
                    SocialScore sc;
                    sc.leaderboardID = board;
                    sc.userID = kLocalUserId;
                    sc.value = v.value("value", int64_t{0});
                    sc.dateMs = v.value("time", int64_t{0});
                    // Rank and text are not stored but derived: with a single player the score is
                    // first on its board.
                    sc.rank = 1;
                    sc.formattedValue = std::to_string(sc.value);
                    scores[board] = sc;
                }
        } catch (const std::exception& e) {
            Log::Error("SocialPlatform: " + path + " has a record of the wrong type (" + e.what() + ")");
        }
    }

    bool Save() {
        // Both maps are written whole, so EnsureLoaded must have run first or the records on disk
        // would be lost. The two sections exist even when empty.
        nlohmann::json j = {{"achievements", nlohmann::json::object()}, {"scores", nlohmann::json::object()}};
        for (auto& [id, a] : achievements)
            j["achievements"][id] = {
                {"progress", a.percentCompleted}, {"completed", a.completed}, {"time", a.lastReportedMs}};
        for (auto& [board, s] : scores) j["scores"][board] = {{"value", s.value}, {"time", s.dateMs}};
        std::string path = RecordsPath();
        FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
        return FileSystem::WriteText(path, j.dump(1));
    }
};

DesktopSocialPlatform::DesktopSocialPlatform() : impl_(std::make_unique<Impl>()) {}
// Defined here because Impl must be a complete type where its unique_ptr deletes it.
DesktopSocialPlatform::~DesktopSocialPlatform() = default;

std::string DesktopSocialPlatform::RecordsPath() { return Application::persistentDataPath() + "/Social/records.dat"; }

void DesktopSocialPlatform::Authenticate(std::function<void(bool, std::string)> onDone) {
    if (onDone) Later([onDone] { onDone(true, ""); });
}

SocialLocalUser DesktopSocialPlatform::localUser() const { return {kLocalUserId, "Player", true}; }

void DesktopSocialPlatform::ReportProgress(const std::string& achievementID, double progress,
                                           std::function<void(bool)> onDone) {
    bool ok = !achievementID.empty();
    if (ok) {
        impl_->EnsureLoaded();
        auto& a = impl_->achievements[achievementID];
        a.id = achievementID;
        // Progress only rises and is capped: with 40 stored, 25 changes nothing and 130 becomes
        // 100.
        if (progress > a.percentCompleted) a.percentCompleted = std::min(progress, 100.0);
        a.completed = a.completed || a.percentCompleted >= 100.0;
        a.lastReportedMs = Clock::NowMs();
        // The callback learns whether the write worked; the change in memory stays either way.
        ok = impl_->Save();
    }
    if (onDone) Later([onDone, ok] { onDone(ok); });
}

void DesktopSocialPlatform::LoadAchievements(std::function<void(std::vector<SocialAchievement>)> onDone) {
    impl_->EnsureLoaded();
    std::vector<SocialAchievement> list;
    // The copy is made now, so the callback gets the state at the time of the call, not at
    // delivery.
    for (auto& [id, a] : impl_->achievements) list.push_back(a);
    if (onDone) Later([onDone, list = std::move(list)] { onDone(list); });
}

void DesktopSocialPlatform::ReportScore(int64_t score, const std::string& leaderboardID,
                                        std::function<void(bool)> onDone) {
    bool ok = !leaderboardID.empty();
    if (ok) {
        impl_->EnsureLoaded();
        auto it = impl_->scores.find(leaderboardID);
        // Only a higher score replaces the stored one. With 500 stored, 450 or another 500 writes
        // nothing and still reports success.
        if (it == impl_->scores.end() || score > it->second.value) {
            SocialScore s;
            s.leaderboardID = leaderboardID;
            s.userID = kLocalUserId;
            s.value = score;
            s.rank = 1;
            s.dateMs = Clock::NowMs();
            s.formattedValue = std::to_string(score);
            impl_->scores[leaderboardID] = s;
            ok = impl_->Save();
        }
    }
    if (onDone) Later([onDone, ok] { onDone(ok); });
}

void DesktopSocialPlatform::LoadScores(const std::string& leaderboardID,
                                       std::function<void(std::vector<SocialScore>)> onDone) {
    impl_->EnsureLoaded();
    std::vector<SocialScore> list;
    // A board without a score gives an empty list, and the callback still runs.
    if (auto it = impl_->scores.find(leaderboardID); it != impl_->scores.end()) list.push_back(it->second);
    if (onDone) Later([onDone, list = std::move(list)] { onDone(list); });
}

void DesktopSocialPlatform::ShowAchievementsUI() {
    impl_->EnsureLoaded();
    std::string line = "Achievements:";
    // The cast cuts the fraction off, so 99.9 shows as 99% and not as done.
    for (auto& [id, a] : impl_->achievements)
        line += " " + id + "=" + std::to_string(static_cast<int>(a.percentCompleted)) + "%";
    Log::Info(line);
}

void DesktopSocialPlatform::ShowLeaderboardUI(const std::string& leaderboardID) {
    impl_->EnsureLoaded();
    std::string line = "Leaderboards:";
    // An empty id lists every board; an unknown one leaves just the heading.
    for (auto& [board, s] : impl_->scores)
        if (leaderboardID.empty() || board == leaderboardID) line += " " + board + "=" + std::to_string(s.value);
    Log::Info(line);
}

} // namespace engine
