// The hot-fix run, the package update offer and the package update, answered by the server
// stand-in. Everything runs on the main thread from the frame loop; nothing waits without a
// time-out.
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
#include "framework/events/PerFrameCallbacker.h"
#include "services/sdk/HotFix.h"

namespace Vrel {

namespace {

using Result = HotFix::HotFixResult;

std::vector<int64_t> VersionParts(const std::string& text) {
    std::vector<int64_t> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t dot = text.find('.', start);
        const std::string_view part(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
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

int runCounter = 0;

// Runs `step` once per frame from the next frame on until it answers false.
void EveryFrame(const std::string& prefix, std::function<bool(float dt)> step) {
    const std::string name = prefix + std::to_string(++runCounter);
    PerFrameCallbacker::AddPerFrameCallback(name, [name, step = std::move(step)] {
        if (!step(engine::Time::unscaledDeltaTime())) PerFrameCallbacker::RemovePerFrameCallback(name, false);
    });
}

} // namespace

void HotFix::HotFixStatusHandler::StatusUpdate(bool force) {
    if (IsEverStop && !force) return;
    if (callback_) callback_(*this);
}

void HotFix::HotFixStatusHandler::SetStatus(HotFixResult status) {
    if (IsEverStop) return;
    nowStatus = status;
    if (IsStop()) IsEverStop = true;
    if (callback_) callback_(*this);
}

HotFix::ServerStandIn& HotFix::StandIn() {
    static ServerStandIn standIn;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "HotFix server stand-in", standIn);
    return standIn;
}

void HotFix::CheckToStartHotFix(std::shared_ptr<HotFixStatusHandler> handler) {
    if (!handler) return;
    const ServerStandIn script = StandIn();
    if (!LocalVersion().IsAvailable()) {
        handler->SetStatus(Result::Skip_LocalVersionUnavailable);
        return;
    }
    struct Run {
        int phase = 0;
        float waited = 0;
        int32_t done = 0;
    };
    auto run = std::make_shared<Run>();
    EveryFrame("HotFixRun", [handler, run, script](float dt) {
        HotFixStatusHandler& h = *handler;
        if (h.IsEverStop) return false;
        switch (run->phase) {
        case 0:
            run->phase = 1;
            h.SetStatus(Result::CheckUpdate);
            return true;
        case 1:
            switch (script.runAnswer) {
            case ServerStandIn::RunAnswer::NothingNewer: h.SetStatus(Result::Skip_NoNewVersion); return false;
            case ServerStandIn::RunAnswer::Fail: h.SetStatus(script.failResult); return false;
            case ServerStandIn::RunAnswer::Silent:
                run->waited += dt;
                if (run->waited < h.downloadTimeOut) return true;
                engine::Log::Warning("HotFix: the update check had no answer in " + std::to_string(h.downloadTimeOut) +
                                     " s; the tables in place are used");
                h.SetStatus(Result::Skip_NetworkTrouble);
                return false;
            case ServerStandIn::RunAnswer::Update:
                run->phase = 2;
                h.nowProgress = {0, script.updateFiles, 0, script.updateFiles * script.kbPerFile, 0};
                h.SetStatus(Result::StartUpdate);
                return true;
            }
            return false;
        case 2:
            if (h.isWaitWhenStatusIsStartUpdate) return true;
            run->phase = 3;
            [[fallthrough]];
        default:
            if (run->done >= script.updateFiles) {
                h.SetStatus(Result::Pass);
                return false;
            }
            ++run->done;
            h.nowProgress.downloadedFileCount = run->done;
            h.nowProgress.downloadedKB = run->done * script.kbPerFile;
            h.nowProgress.progress = static_cast<float>(run->done) / static_cast<float>(script.updateFiles);
            h.SetStatus(Result::InProgress);
            return true;
        }
    });
}

bool HotFix::IsNewerVersion(const std::string& candidate, const std::string& running) {
    const auto a = VersionParts(candidate);
    const auto b = VersionParts(running);
    if (a.empty()) return false;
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
        if (last && *last == offer.versionKey && kept) {
            bytes.assign(std::istreambuf_iterator<char>(kept), {});
        } else {
            std::optional<std::string> got = script.download ? script.download(offer.updateUrl) : std::nullopt;
            if (!got) {
                report(UpdateApkResult::Error_NoNet);
                return false;
            }
            bytes = std::move(*got);
            const double mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
            report(UpdateApkResult::Downloading, {0, 1, mb * 1024.0, mb * 1024.0, 1.0f});
        }
        if (offer.digest.empty() || engine::Crypto::Md5Hex(bytes) != offer.digest) {
            engine::Log::Error("HotFix: package '" + offer.versionKey + "' does not match its digest; not installed");
            report(UpdateApkResult::Error_DownloadFail);
            return false;
        }
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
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
