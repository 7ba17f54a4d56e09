// The hot-fix run against the resource server (version list, download queue, extraction, merge),
// the package update offer and the package update. Everything runs on the main thread from the
// frame loop except the extraction, which runs on a worker; nothing waits without a bound.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/io/Crypto.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Zip.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/ActionQueue.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/text/StaticText.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "services/net/CountryControl.h"
#include "services/net/HttpSender.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/SDKManager.h"

namespace Vrel {

namespace {

using Result = HotFix::HotFixResult;
using Handler = HotFix::HotFixStatusHandler;

constexpr const char* kEvent = "HotFix";
constexpr int kListTimeoutSeconds = 5;
constexpr const char* kCheckListSchedule = "CheckRequireCloudVersion";
constexpr const char* kWaitSchedule = "Wait HotFix Update";
constexpr const char* kCheckDownloadSchedule = "CheckDownloadCloudFix";

// State shared by the static HotFix calls and the run in progress; CheckToStartHotFix clears the
// cancel flag and raises the token.
struct RunState {
    // Polled while the version list and the archives are being fetched. Extraction and merge do
    // not look at it, so a cancel after the last download no longer stops the run.
    bool cancelFlag = false;
    // Each run and each request has its own number: a late answer of an older one is ignored.
    int64_t token = 0;
    std::function<void()> purchaseReload;
    HotFix::LastRun lastRun;
    int32_t stopMergeAfter = -1;
};

// The one RunState, created on first use and registered together with the way to reset it. The
// reset puts the fields back to their defaults except the purchase reload, which is moved out
// first because the assignment would drop it.
RunState& R() {
    static RunState state;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(engine::StateLayer::Game, "HotFix run", [] {
        std::function<void()> reload = std::move(state.purchaseReload);
        state = RunState();
        // Filled once where the game registers its services.
        state.purchaseReload = std::move(reload);
    });
    return state;
}

// Runs `step` once per frame under `name` until it answers false; a newer watch of that name
// replaces this one.
void Watch(const std::string& name, std::function<bool()> step) {
    PerFrameCallbacker::RemovePerFrameCallback(name, true);
    // Shared by all copies of the callback, so a call that still comes after `step` has answered
    // false does nothing.
    auto alive = std::make_shared<bool>(true);
    PerFrameCallbacker::AddPerFrameCallback(name, [name, alive, step = std::move(step)] {
        if (!*alive) return;
        if (!step()) {
            *alive = false;
            PerFrameCallbacker::RemovePerFrameCallback(name, false);
        }
    });
}

std::string DirWithSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool DeleteFolder(const std::string& path) {
    std::error_code ec;
    // remove_all reports no error for a path that does not exist, so a folder that was never made
    // counts as deleted. Merge relies on this when there is no earlier backup.
    std::filesystem::remove_all(path, ec);
    if (ec) engine::Log::Error("HotFix: cannot delete " + path + ": " + ec.message());
    return !ec;
}

// Why an archive is refused before anything of it is written; none when the reader may have it.
std::optional<std::string> ArchiveRefusal(const std::vector<uint8_t>& bytes) {
    std::string error;
    const auto entries = engine::Zip::List(bytes, &error);
    if (!entries) return "it is not a readable archive (" + error + ")";
    if (entries->size() > HotFix::kMaxArchiveEntries)
        return "it holds " + std::to_string(entries->size()) + " entries, over the cap of " +
               std::to_string(HotFix::kMaxArchiveEntries);
    uint64_t total = 0;
    for (const auto& entry : *entries) {
        if (entry.size > HotFix::kMaxArchiveEntryBytes)
            return "its entry '" + entry.name + "' declares " + std::to_string(entry.size) +
                   " bytes, over the cap of " + std::to_string(HotFix::kMaxArchiveEntryBytes);
        // The entry's own cap is checked first and the sum right after each addition, so the sum
        // can pass its cap by one entry at most and never wraps around on a long list.
        total += entry.size;
        if (total > HotFix::kMaxArchiveBytes)
            return "its entries declare more than " + std::to_string(HotFix::kMaxArchiveBytes) + " bytes";
    }
    return std::nullopt;
}

// One run: its handle, the versions to fetch and the archives held between download and extraction.
struct Run : std::enable_shared_from_this<Run> {
    std::shared_ptr<Handler> handler;
    int64_t token = 0;
    std::vector<HotVersion> versions;
    std::vector<std::vector<uint8_t>> archives;
    std::shared_ptr<ActionQueue> queue;
    std::string fromVersion;

    // CheckToStartHotFix raises the shared token for each new run, so from then on this is false
    // for an older one. Callbacks ask it before they touch the handler or start the next step,
    // which is how an older run dies out without calling End.
    bool Current() const { return R().token == token; }
    void End(Result result);
    void StartUpdate(std::vector<HotVersion> toFetch);
    void Download(int32_t k);
    void Extract(int32_t k);
    void Merge();
};

// The common end of a run, for success, skip and failure alike. A result other than Pass is
// tracked and logged here; the success event is sent by Merge before it calls End. The report is
// filled before the handler hears of the result, so a listener that reads LastRunReport in its
// callback finds this run's values.
void Run::End(Result result) {
    archives.clear();
    if (result != Result::Pass) {
        const HotVersion& local = HotFix::LocalVersion();
        EventTracker::TrackEvent(kEvent, std::string("Skip by ") + HotFix::ResultName(result) + " | Local " +
                                             local.VersionName() + " | Persistent " +
                                             (local.IsLocalVersionFromPersistentDataPath ? "True" : "False"));
        engine::Log::Info(std::string("HotFix: ") + HotFix::ResultName(result) + "; the tables in use stay " +
                          local.VersionName());
    }
    HotFix::LastRun& last = R().lastRun;
    last.result = HotFix::ResultName(result);
    last.fromVersion = fromVersion;
    last.toVersion = HotFix::LocalVersion().VersionName();
    last.files = 0;
    // CheckToStartHotFix empties this list and Merge fills it only after the folders are swapped,
    // so a skipped run counts 0.
    for (const auto& name : HotFix::LastUpdatedFiles())
        if (name != HotFix::kTableVersionFile) ++last.files;
    handler->ChangeStatus(result);
}

void Run::StartUpdate(std::vector<HotVersion> toFetch) {
    versions = std::move(toFetch);
    Handler& h = *handler;
    h.nowProgress.totalFileCount = static_cast<int>(versions.size());
    h.ChangeStatus(Result::InProgress);
    // The run holds its queue, so the queue's step holds the run weakly; the transfers in flight
    // hold it strongly.
    std::weak_ptr<Run> weak = weak_from_this();
    queue = ActionQueue::RunActionQueue(static_cast<int32_t>(versions.size()),
                                        [weak](const std::shared_ptr<ActionQueue>& q) {
                                            if (auto self = weak.lock()) self->Download(q->GetNowActionIndex());
                                        });
}

// Fetches versions[k]. The answer either ends the run, moves the queue on to k + 1 or, after the
// last archive, starts the extraction, so nothing is unpacked until all archives have arrived. As
// one download follows another, archives[k] belongs to versions[k].
void Run::Download(int32_t k) {
    auto self = shared_from_this();
    Handler& h = *handler;
    const int32_t total = static_cast<int32_t>(versions.size());
    HotFix::DownloadCloudFix(
        [self, k, total](HotFix::DownloadAnswer answer) {
            if (!self->Current()) return;
            Handler& h = *self->handler;
            // A cancelled answer has no bytes either, so it is told apart before the test for
            // missing bytes; otherwise a cancel would end as a download error.
            if (answer.cancelled) return self->End(Result::Skip_UserCanceled);
            if (!answer.bytes) return self->End(Result::Skip_DownloadError);
            self->archives.push_back(std::move(*answer.bytes));
            if (k + 1 < total) {
                h.nowProgress.downloadedBytes = 0;
                h.nowProgress.downloadedFileCount = k + 1;
                self->queue->RunNext();
                return;
            }
            h.nowProgress.downloadedBytes = h.nowProgress.totalBytes;
            h.nowProgress.downloadedFileCount = total;
            self->Extract(0);
        },
        [self, k, total](const DownloadProgress& p) {
            if (!self->Current()) return;
            Handler& h = *self->handler;
            const float fraction = std::max(0.0f, p.progress);
            // Downloads fill the range from 0 to 0.97. With two archives, the second at one half
            // gives (0.5 + 1) / 2 * 0.97 = 0.7275. The max with the earlier value keeps the
            // progress from moving back, and a negative fraction counts as 0.
            h.nowProgress.progress = std::max(h.nowProgress.progress,
                                              (fraction + static_cast<float>(k)) / static_cast<float>(total) * 0.97f);
            h.nowProgress.downloadedBytes = p.downloadedBytes;
            h.nowProgress.totalBytes = p.totalBytes;
            h.ChangeStatus(Result::InProgress);
        },
        &versions[static_cast<size_t>(k)], h.downloadTimeout);
}

void Run::Extract(int32_t k) {
    auto self = shared_from_this();
    const int32_t total = static_cast<int32_t>(archives.size());
    // Only the element is emptied, not removed, because `total` is taken from archives.size()
    // again for each archive.
    std::vector<uint8_t> bytes = std::move(archives[static_cast<size_t>(k)]);
    archives[static_cast<size_t>(k)].clear();
    HotFix::UnzipIndexCloudFix(k, std::move(bytes), [self, k, total](bool ok) {
        if (!self->Current()) return;
        Handler& h = *self->handler;
        if (!ok) return self->End(Result::Skip_UnzipFailed);
        if (k + 1 < total) {
            // Extraction fills 0.97 to 0.99: after the first of two archives, 1 * 0.02 / 2 + 0.97
            // = 0.98. The last one sets 0.99 outright, and the final hundredth belongs to Merge.
            h.nowProgress.progress = static_cast<float>(k + 1) * 0.02f / static_cast<float>(total) + 0.97f;
            h.ChangeStatus(Result::InProgress);
            self->Extract(k + 1);
            return;
        }
        h.nowProgress.progress = 0.99f;
        h.ChangeStatus(Result::InProgress);
        // The merge is put off to a delayed call, after the 0.99 status has gone out. A new run
        // may start in between, hence the second Current check.
        PerFrameCallbacker::DelayCall(
            {}, 0,
            [self] {
                if (self->Current()) self->Merge();
            },
            false);
    });
}

// The path inside the archive of a file copied from an extraction folder: what follows
// "unzip<n>/".
std::optional<std::string> PathInsideArchive(const std::string& copied, const std::string& savePath) {
    // With a save path of "S/", "S/unzip12/JP/table_item.json" gives "JP/table_item.json". The
    // search for the slash starts behind "unzip", so the index may have any number of digits.
    const std::string prefix = savePath + "unzip";
    if (copied.rfind(prefix, 0) != 0) return std::nullopt;
    const size_t slash = copied.find('/', prefix.size());
    if (slash == std::string::npos) return std::nullopt;
    return copied.substr(slash + 1);
}

// Builds the complete new patch folder aside, in table_back, from a copy of the folder in use plus
// the extracted archives, then swaps it in. Up to the swap the folder in use is only read, so a
// failed copy leaves the tables as they were. The version in memory, the list of updated files and
// the reloads follow only after the swap.
void Run::Merge() {
    const std::string save = HotFix::CloudSavePath();
    const std::string use = DirWithSlash(HotFix::CloudUsePath());
    const std::string backup = save + "table_back/";
    const std::string old = save + "table_old/";
    const int32_t total = static_cast<int32_t>(versions.size());
    // Counts the calls of `stopped` while a stop is set. There is one before the backup, one for
    // each archive and three around the swap: with two archives, a stopMergeAfter of 4 lets four
    // pass and returns between the two renames. A negative value, the default, turns this off.
    int32_t step = 0;
    // A killed process stops between two steps: tests stop here as it would.
    auto stopped = [&] { return R().stopMergeAfter >= 0 && step++ >= R().stopMergeAfter; };
    // Collects the files copied from the archives only; the copy of the folder in use passes
    // nullptr, so files carried over do not count as updated.
    std::vector<std::string> copied;
    bool ok = true;
    try {
        if (stopped()) return;
        std::error_code ec;
        // A backup left by an interrupted merge must go first, or its files would end up in the
        // new folder.
        if (!DeleteFolder(backup)) ok = false;
        if (ok && std::filesystem::is_directory(use, ec) && !VrelUtils::CopyDirectory(use, backup, true, nullptr)) {
            engine::Log::Error("HotFix: cannot copy the patch folder in use to " + backup);
            ok = false;
        }
        // The versions are in ascending order, so the files of a newer archive are copied after
        // those of an older one. After a failure the loop goes on without copying, so that the
        // remaining extraction folders are still deleted.
        for (int32_t k = 0; k < total; ++k) {
            if (stopped()) return;
            const std::string unzip = HotFix::GetCloudUnzipPath(k);
            if (ok && !VrelUtils::CopyDirectory(unzip, backup, true, &copied)) {
                engine::Log::Error("HotFix: cannot copy the files of " +
                                   versions[static_cast<size_t>(k)].VersionName() + " into " + backup);
                ok = false;
            }
            DeleteFolder(unzip);
        }
        if (!ok) {
            DeleteFolder(backup);
            return End(Result::Skip_CopyUnzipedFilesFailed);
        }
        // Two renames put the new folder in place: a kill between them leaves the old folder aside
        // whole, and the next start puts it back.
        if (stopped()) return;
        DeleteFolder(old);
        if (std::filesystem::exists(use, ec)) {
            std::filesystem::rename(DirWithSlash(use).substr(0, use.size() - 1), old.substr(0, old.size() - 1), ec);
            if (ec) throw std::runtime_error("cannot set the patch folder aside: " + ec.message());
        }
        if (stopped()) return;
        std::filesystem::rename(backup.substr(0, backup.size() - 1), use.substr(0, use.size() - 1), ec);
        // If the second rename fails, the folder set aside is renamed back to restore the former
        // tables, and the throw leads to the handler below, which deletes the backup and ends the
        // run. With no former folder there is nothing to rename back, and that error code is left
        // unread.
        if (ec) {
            std::error_code back;
            std::filesystem::rename(old.substr(0, old.size() - 1), use.substr(0, use.size() - 1), back);
            throw std::runtime_error("cannot move the merged folder into place: " + ec.message());
        }
        if (stopped()) return;
        DeleteFolder(old);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("HotFix: merging failed: ") + e.what());
        DeleteFolder(backup);
        return End(Result::Skip_CopyUnzipedFilesFailed);
    }

    // The new folder is in place from here on. CheckToStartHotFix set the cloud version to the
    // last entry of the list, whose archive was also the last one merged, so the local version
    // takes its name.
    HotVersion& local = HotFix::LocalVersion();
    local.SetVersionName(HotFix::CloudVersion().VersionName());
    local.IsLocalVersionFromPersistentDataPath = true;
    CountryControl::ReloadCountrySets();
    Handler& h = *handler;
    h.nowProgress.progress = 1;
    h.ChangeStatus(Result::InProgress);

    auto& updated = HotFix::LastUpdatedFiles();
    // The names are matched anywhere in the path, so "JP/table_purchase.json" sets `purchases`
    // just as the file at the top does. The flags are gathered over all archives first, so each
    // reload runs at most once for a merge.
    bool purchases = false, boards = false, achievements = false, texts = false;
    for (const auto& path : copied)
        if (auto inside = PathInsideArchive(path, save)) {
            updated.insert(*inside);
            purchases |= inside->find("table_purchase") != std::string::npos;
            boards |= inside->find("table_leaderboards") != std::string::npos;
            achievements |= inside->find("table_achievements") != std::string::npos;
            texts |= inside->find("text_") != std::string::npos;
        }
    if (purchases) {
        if (R().purchaseReload)
            R().purchaseReload();
        else
            engine::Log::Warning("HotFix: the products changed but nothing reloads them");
    }
    if (boards) VrelGameService::ReloadLeaderboardInfos();
    if (achievements) VrelGameService::ReloadAchievementInfos();
    if (texts) StaticText::Reload();

    auto self = shared_from_this();
    // The files and the version are already in use; only the Pass is held back for half a second.
    // If a new run starts within that time, this one reports nothing more.
    PerFrameCallbacker::DelayCall(
        {}, 0.5f,
        [self] {
            if (!self->Current()) return;
            EventTracker::TrackEvent(kEvent, "Update success from " + self->fromVersion + " to " +
                                                 HotFix::LocalVersion().VersionName());
            engine::Log::Info("HotFix: tables updated from " + self->fromVersion + " to " +
                              HotFix::LocalVersion().VersionName());
            self->End(Result::Pass);
        },
        false);
}

} // namespace

const char* HotFix::ResultName(HotFixResult result) {
    // These names go into the tracked events, the log and LastRunReport, so a changed text changes
    // what is recorded there. With no default case, a compiler can warn about an enumerator that
    // is left out; a value outside the enumeration gives "Unknown".
    switch (result) {
    case Result::NotStart: return "NotStart";
    case Result::CheckUpdate: return "CheckUpdate";
    case Result::StartUpdate: return "StartUpdate";
    case Result::InProgress: return "InProgress";
    case Result::Pass: return "Pass";
    case Result::Skip_NetworkTrouble: return "Skip_NetworkTrouble";
    case Result::Skip_LocalVersionUnavailable: return "Skip_LocalVersionUnavailable";
    case Result::Skip_CannotGetCloudVersion: return "Skip_CannotGetCloudVersion";
    case Result::Skip_CloudVersionLessThanLocal: return "Skip_CloudVersionLessThanLocal";
    case Result::Skip_CloudVersionEqualLocal: return "Skip_CloudVersionEqualLocal";
    case Result::Skip_DownloadError: return "Skip_DownloadError";
    case Result::Skip_UnzipFailed: return "Skip_UnzipFailed";
    case Result::Skip_CopyUnzipedFilesFailed: return "Skip_CopyUnzipedFilesFailed";
    case Result::Skip_UserCanceled: return "Skip_UserCanceled";
    }
    return "Unknown";
}

void HotFix::HotFixStatusHandler::StatusUpdate(bool forceUpdate) {
    if (IsEverStop && !forceUpdate) return;
    if (onStatusUpdate_) onStatusUpdate_(*this);
}

// The status is stored even after the end, but the listener hears nothing more from here.
// IsEverStop is set before the final call, so the listener already sees it true there.
// CheckToStartHotFix does not clear it.
void HotFix::HotFixStatusHandler::ChangeStatus(HotFixResult status) {
    nowStatus = status;
    if (IsEverStop) return;
    if (IsStop()) IsEverStop = true;
    if (onStatusUpdate_) onStatusUpdate_(*this);
}

void HotFix::CancelHotFix() { R().cancelFlag = true; }

// Accepts digits around exactly one dot: "3.14" passes, while "3", ".14", "3." and "3.1.4" do not.
// A name from the version list later becomes part of the download address, so it can hold no slash
// or other separator.
bool HotFix::IsPlainVersionName(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
    if (name.find('.', dot + 1) != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

void HotFix::SetPurchaseReload(std::function<void()> reload) { R().purchaseReload = std::move(reload); }

void HotFix::StopMergeAfterStepForTests(int32_t steps) { R().stopMergeAfter = steps; }

const HotFix::LastRun& HotFix::LastRunReport() { return R().lastRun; }

// Must agree with the "unzip" prefix that PathInsideArchive looks for; a change to one without the
// other would leave the list of updated files empty and skip the reloads.
std::string HotFix::GetCloudUnzipPath(int32_t zipIndex) {
    return CloudSavePath() + "unzip" + std::to_string(zipIndex) + "/";
}

void HotFix::RequireCloudVersions(std::function<void(std::shared_ptr<std::vector<HotVersion>>)> onFinished) {
    // Shared by the cancel watch and the response: whichever comes first sets it, and a later
    // answer is dropped. The caller is thus called at most once, with either null or a list that
    // is not empty.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, onFinished](std::shared_ptr<std::vector<HotVersion>> list) {
        if (*answered) return;
        *answered = true;
        if (onFinished) onFinished(std::move(list));
    };
    const std::string server = SDKManager::SDKSettings().HotFixServer;
    if (server.empty()) {
        engine::Log::Info("HotFix: no hot-fix server is set");
        return answer(nullptr);
    }
    Watch(kCheckListSchedule, [answered, answer] {
        if (*answered) return false;
        if (!R().cancelFlag) return true;
        answer(nullptr);
        return false;
    });
    const int32_t leftNumber = LocalVersion().LeftVersionNumber();
    HttpSender::DefaultInstance().HttpGet(
        nullptr, server + "VersionsController.txt", {},
        [answer, leftNumber, server](const std::shared_ptr<HttpResponse>& r) {
            if (!r || r->IsAnyError()) {
                engine::Log::Warning("HotFix: the version list at " + server + " did not come (" +
                                     (r ? r->ErrorMessage() : std::string("no answer")) + ")");
                return answer(nullptr);
            }
            const std::string text = r->Text().value_or("");
            // The colon is part of the prefix, so main version 1 does not match a line of version
            // 12. A line "3:3.14:x" gives the name "3.14"; whatever follows the second colon is
            // ignored.
            const std::string prefix = std::to_string(leftNumber) + ":";
            auto list = std::make_shared<std::vector<HotVersion>>();
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find_first_of("\r\n", start);
                if (end == std::string::npos) end = text.size();
                const std::string line = text.substr(start, end - start);
                start = end + 1;
                if (line.empty() || line.compare(0, prefix.size(), prefix) != 0) continue;
                const size_t second = line.find(':', prefix.size());
                const std::string name = line.substr(
                    prefix.size(), second == std::string::npos ? std::string::npos : second - prefix.size());
                if (!HotFix::IsPlainVersionName(name)) {
                    engine::Log::Warning("HotFix: the version list's line \"" + line.substr(0, 80) +
                                         "\" is not a version name of digits and one '.'; skipped");
                    continue;
                }
                list->emplace_back(name);
            }
            // Callers depend on this ascending order: CheckToStartHotFix takes the last entry as
            // the newest version and fetches everything from the first newer one to the end.
            std::stable_sort(list->begin(), list->end(), [](const HotVersion& a, const HotVersion& b) {
                return a.RightVersionNumber() < b.RightVersionNumber();
            });
            if (list->empty()) {
                engine::Log::Warning("HotFix: the version list names no version of main version " +
                                     std::to_string(leftNumber));
                return answer(nullptr);
            }
            answer(std::move(list));
        },
        kListTimeoutSeconds);
}

void HotFix::RequireCloudVersion(std::function<void(HotVersion)> onFinished) {
    RequireCloudVersions([onFinished](std::shared_ptr<std::vector<HotVersion>> list) {
        if (onFinished) onFinished(list && !list->empty() ? list->front() : HotVersion());
    });
}

void HotFix::DownloadCloudFix(std::function<void(DownloadAnswer)> onFinished,
                              std::function<void(const DownloadProgress&)> onDownloadProgress,
                              const HotVersion* downloadVersion, int32_t timeout) {
    const std::string name = (downloadVersion ? *downloadVersion : CloudVersion()).VersionName();
    // State of one transfer, shared by the cancel watch, the progress callback and the response,
    // which may each try to end it.
    struct Flight {
        bool answered = false;
        // Set just before Abort, so that the response callback can log the real reason in place of
        // a general error.
        std::string failure;
        bool totalKnown = false;
        uint64_t lastBytes = 0;
        float quiet = 0;
        DownloadProgress progress;
    };
    auto flight = std::make_shared<Flight>();
    auto answer = [flight, onFinished](DownloadAnswer a) {
        if (flight->answered) return;
        flight->answered = true;
        if (onFinished) onFinished(std::move(a));
    };
    Watch(kCheckDownloadSchedule, [flight, answer] {
        if (flight->answered) return false;
        if (!R().cancelFlag) return true;
        answer({true, std::nullopt});
        return false;
    });
    const std::string url = SDKManager::SDKSettings().HotFixServer + name + ".azx";
    HttpSender::DefaultInstance().HttpGet(
        nullptr, url, {},
        [flight, answer, url](const std::shared_ptr<HttpResponse>& r) {
            if (flight->answered) return;
            if (!flight->failure.empty()) {
                engine::Log::Warning("HotFix: the download of " + url + " stopped: " + flight->failure);
                return answer({});
            }
            const std::vector<uint8_t>* data = r ? r->Data() : nullptr;
            if (!r || r->IsAnyError() || !data || data->empty()) {
                engine::Log::Warning("HotFix: the download of " + url + " failed (" +
                                     (r ? r->ErrorMessage() : std::string("no answer")) + ")");
                return answer({});
            }
            answer({false, *data});
        },
        0, HttpGetAssetBundleOption::None,
        [flight, onDownloadProgress, timeout](const std::shared_ptr<engine::WebRequest>& request) {
            if (flight->answered || !request || request->isDone()) return;
            if (R().cancelFlag) {
                request->Abort();
                return;
            }
            Flight& f = *flight;
            if (!f.totalKnown) {
                f.totalKnown = true;
                f.progress.totalBytes = DownloadProgress::GetTotalBytesFromWebRequest(request);
            } else {
                f.progress.downloadedBytes = request->downloadedBytes();
                if (f.progress.totalBytes == 0) f.progress.totalBytes = request->expectedBytes();
            }
            const uint64_t got = request->downloadedBytes();
            // An announced size over the cap stops the transfer early; the received count catches
            // an archive whose size was not announced.
            if (got > HotFix::kMaxArchiveBytes || f.progress.totalBytes > HotFix::kMaxArchiveBytes) {
                f.failure = "the archive is over the cap of " + std::to_string(HotFix::kMaxArchiveBytes) + " bytes";
                request->Abort();
                return;
            }
            // The timeout bounds silence, not the whole transfer: with 10 s, a byte that arrives
            // after 9 quiet seconds starts the count again at 0. Time before the request is sent
            // does not count, and a timeout of 0 or less turns the limit off.
            if (got != f.lastBytes) {
                f.lastBytes = got;
                f.quiet = 0;
            } else if (request->isSent()) {
                f.quiet += engine::Time::unscaledDeltaTime();
                if (timeout > 0 && f.quiet >= static_cast<float>(timeout)) {
                    f.failure = "no byte arrived for " + std::to_string(timeout) + " s";
                    request->Abort();
                    return;
                }
            }
            f.progress.progress = std::max(0.0f, request->downloadProgress());
            if (onDownloadProgress) onDownloadProgress(f.progress);
        });
}

void HotFix::UnzipIndexCloudFix(int32_t zipIndex, std::vector<uint8_t> fileBytes,
                                std::function<void(bool)> onFinished) {
    const std::string folder = GetCloudUnzipPath(zipIndex);
    // Files left from an earlier extraction at this index would be merged as if they belonged to
    // this archive, so the folder is deleted first.
    DeleteFolder(folder);
    // Has to come before the call below, which moves the bytes away. A refusal reports false just
    // as a failed extraction does, so the run ends with Skip_UnzipFailed in both cases.
    if (auto why = ArchiveRefusal(fileBytes)) {
        engine::Log::Warning("HotFix: archive " + std::to_string(zipIndex) + " refused: " + *why);
        PerFrameCallbacker::RunOnEngineThread([onFinished] {
            if (onFinished) onFinished(false);
        });
        return;
    }
    SimpleZipUtility::UnzipFileInThread(
        std::move(fileBytes), folder,
        [onFinished, zipIndex](bool ok) {
            if (!ok)
                engine::Log::Warning("HotFix: archive " + std::to_string(zipIndex) +
                                     " could not be extracted (damaged, a wrong password or an unsafe name)");
            if (onFinished) onFinished(ok);
        },
        ArchiveSettings::ArchivePassword());
}

// Starts a run: it raises the token, checks the local version and the network, fetches the list
// and hands the newer versions to StartUpdate. The run object is kept alive by the callbacks that
// hold it. A null handler starts nothing and leaves a run in progress untouched.
void HotFix::CheckToStartHotFix(std::shared_ptr<HotFixStatusHandler> handler) {
    if (!handler) return;
    RunState& state = R();
    state.cancelFlag = false;
    handler->nowProgress = DownloadProgress();
    LastUpdatedFiles().clear();
    auto run = std::make_shared<Run>();
    run->handler = handler;
    run->token = ++state.token;
    run->fromVersion = LocalVersion().VersionName();
    if (!LocalVersion().IsAvailable()) return run->End(Result::Skip_LocalVersionUnavailable);
    if (engine::DeviceInfo::internetReachability() == engine::NetworkReachability::NotReachable)
        return run->End(Result::Skip_NetworkTrouble);
    handler->ChangeStatus(Result::CheckUpdate);
    RequireCloudVersions([run](std::shared_ptr<std::vector<HotVersion>> list) {
        if (!run->Current()) return;
        // The list is null for a cancel and for a failed request alike; the flag tells which it
        // was.
        if (!list) return run->End(R().cancelFlag ? Result::Skip_UserCanceled : Result::Skip_CannotGetCloudVersion);
        CloudVersion() = list->back();
        Result pending = Result::Skip_CannotGetCloudVersion;
        const HotVersion& local = LocalVersion();
        // The first version newer than the local one starts the update, together with all that
        // follow it. With 1.5 in use, a list of 1.4, 1.5, 1.6, 1.7 fetches 1.6 and 1.7. If none is
        // newer, `pending` holds the reason from the last entry: 1.3, 1.4 ends as less than local,
        // 1.4, 1.5 as equal.
        for (size_t i = 0; i < list->size(); ++i) {
            const HotVersion& v = (*list)[i];
            if (v < local) {
                pending = Result::Skip_CloudVersionLessThanLocal;
            } else if (v == local) {
                pending = Result::Skip_CloudVersionEqualLocal;
            } else {
                std::vector<HotVersion> toFetch(list->begin() + static_cast<std::ptrdiff_t>(i), list->end());
                run->handler->ChangeStatus(Result::StartUpdate);
                auto go = [run, toFetch] {
                    if (run->Current()) run->StartUpdate(toFetch);
                };
                if (!run->handler->isWaitWhenStatusIsStartUpdate) return go();
                // The run is held at StartUpdate and looked at once per frame until the handler's
                // flag is cleared, which lets the download begin. A newer run ends the wait.
                Watch(kWaitSchedule, [run, go] {
                    if (!run->Current()) return false;
                    if (run->handler->isWaitWhenStatusIsStartUpdate) return true;
                    go();
                    return false;
                });
                return;
            }
        }
        run->End(pending);
    });
}

namespace {

std::vector<int64_t> VersionParts(const std::string& text) {
    std::vector<int64_t> parts;
    size_t start = 0;
    // The bound is inclusive so that a trailing dot still yields one more, empty part, which
    // from_chars refuses: "1." gives no parts at all.
    while (start <= text.size()) {
        const size_t dot = text.find('.', start);
        const std::string_view part(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // One bad part spoils the whole text, be it letters, an empty part, a negative number or
        // one too large for int64_t. "1.2.10" gives 1, 2 and 10.
        if (ec != std::errc() || ptr != part.data() + part.size() || value < 0) return {};
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

// A package key names a file in the update folder: letters, digits, '.', '_' and '-', not "." or "..".
bool IsPlainKey(const std::string& key) {
    if (key.empty() || key == "." || key == "..") return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// Makes each callback name unique, so two offers or updates can run side by side, where Watch
// would replace the first by the second.
int runCounter = 0;

// Runs `step` once per frame from the next frame on until it answers false.
void EveryFrame(const std::string& prefix, std::function<bool(float dt)> step) {
    const std::string name = prefix + std::to_string(++runCounter);
    PerFrameCallbacker::AddPerFrameCallback(name, [name, step = std::move(step)] {
        if (!step(engine::Time::unscaledDeltaTime())) PerFrameCallbacker::RemovePerFrameCallback(name, false);
    });
}

} // namespace

HotFix::ServerStandIn& HotFix::StandIn() {
    static ServerStandIn standIn;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "HotFix server stand-in", standIn);
    return standIn;
}

bool HotFix::IsNewerVersion(const std::string& candidate, const std::string& running) {
    const auto a = VersionParts(candidate);
    const auto b = VersionParts(running);
    if (a.empty()) return false;
    // Parts are compared as numbers from the left and a missing part counts as 0: "1.10" is newer
    // than "1.9", and "1.2.0" is not newer than "1.2". An unreadable candidate is never newer,
    // while an unreadable running version compares as all zeros.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int64_t x = i < a.size() ? a[i] : 0;
        const int64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

void HotFix::CheckServerUpdateApkInfo(ApkOfferCallback callback, float timeOut, bool /*skipVersionCheck*/) {
    const ServerStandIn script = StandIn();
    auto waited = std::make_shared<float>(0.0f);
    EveryFrame("ApkOffer", [callback, timeOut, script, waited](float dt) {
        if (script.silentOffer) {
            *waited += dt;
            if (*waited < timeOut) return true;
            engine::Log::Warning("HotFix: the update offer had no answer in " + std::to_string(timeOut) + " s");
            if (callback) callback(nullptr);
            return false;
        }
        std::shared_ptr<UpdateApkInfo> offer = script.offer;
        if (offer && !IsHttps(offer->updateUrl)) {
            engine::Log::Warning("HotFix: update offer '" + offer->versionKey + "' is not from an https address ('" +
                                 offer->updateUrl + "'); ignored");
            offer = nullptr;
        } else if (offer && !IsNewerVersion(offer->versionName, engine::Application::version())) {
            engine::Log::Info("HotFix: update offer '" + offer->versionKey + "' (" + offer->versionName +
                              ") is not newer than " + engine::Application::version() + "; ignored");
            offer = nullptr;
        }
        if (callback) callback(offer ? std::make_shared<UpdateApkInfo>(*offer) : nullptr);
        return false;
    });
}

void HotFix::StartUpdateApk(const UpdateApkInfo& offer, ApkProgressCallback onProgress) {
    const ServerStandIn script = StandIn();
    // The whole update runs in one step: each path returns false, so no second frame follows. Pass
    // is reported last, after the install call has succeeded.
    EveryFrame("ApkUpdate", [offer, onProgress, script](float) {
        auto report = [&](UpdateApkResult r, DownloadProgress p = {}) {
            if (onProgress) onProgress(r, p);
        };
        std::error_code ec;
        std::filesystem::create_directories(UpdateApkPath(), ec);
        if (!IsPlainKey(offer.versionKey)) {
            engine::Log::Error("HotFix: package key '" + offer.versionKey + "' is not a plain name; not downloaded");
            report(UpdateApkResult::Error_DownloadFail);
            return false;
        }
        const std::string path = UpdateApkPath() + offer.versionKey + ".apk";
        if (!IsHttps(offer.updateUrl)) {
            engine::Log::Error("HotFix: package '" + offer.versionKey +
                               "' is not from an https address; not downloaded");
            report(UpdateApkResult::Error_DownloadFail);
            return false;
        }
        std::string bytes;
        const auto last = GetLastDownloadApkKey();
        std::ifstream kept(path, std::ios::binary);
        // The kept file is used only when the recorded key matches and the file opens; otherwise
        // the package is fetched. Either way the bytes go through the digest test below, which
        // also refuses an offer without a digest.
        if (last && *last == offer.versionKey && kept) {
            bytes.assign(std::istreambuf_iterator<char>(kept), {});
        } else {
            std::optional<std::string> got = script.download ? script.download(offer.updateUrl) : std::nullopt;
            if (!got) {
                report(UpdateApkResult::Error_NoNet);
                return false;
            }
            bytes = std::move(*got);
            report(UpdateApkResult::Downloading, {1.0f, bytes.size(), bytes.size(), 1, 1});
        }
        if (offer.digest.empty() || engine::Crypto::Md5Hex(bytes) != offer.digest) {
            engine::Log::Error("HotFix: package '" + offer.versionKey + "' does not match its digest; not installed");
            report(UpdateApkResult::Error_DownloadFail);
            return false;
        }
        {
            // The enclosing block closes the stream, so the file is flushed before the installer
            // is given its path.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        // Recorded only after the digest has matched, so that the next update with this key can
        // take the kept file instead of a new download.
        SetLastDownloadApkKey(offer.versionKey);
        if (!script.install || !script.install(path)) {
            engine::Log::Error("HotFix: this platform has no package installer; '" + offer.versionKey +
                               "' is not installed");
            report(UpdateApkResult::Error_DownloadFail);
            return false;
        }
        report(UpdateApkResult::Pass);
        return false;
    });
}

} // namespace Vrel
