/*
 * Drives the framework's start-up, its saving and its reload after the save has been exchanged,
 * and offers log control and string and file tools. All state sits in one record reached through
 * S(). Services plug in as calls in numbered slots, and each sequence runs them in a fixed order
 * through Step, so one failure does not end the sequence. Slots, the hook class and post-init
 * handlers have to be registered before Init to take part in it; OnPostGameStart follows later
 * through the frame scheduler.
 */
#include "framework/VrelUtils.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/io/Crypto.h"
#include "framework/EnergyManager.h"
#include "framework/FrameworkComponentTypes.h"
#include "framework/VrelExtend.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "framework/save/VrelFileUtils.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/VrelInitArgs.h"
#include "framework/text/StaticText.h"

namespace Vrel {
namespace {

// Part of the save format: under another key, a flag stored by an earlier run would not be found.
constexpr const char* kGameDataKey = "_VU_HGDS";
constexpr const char* kDepartmentMarker = "DepartmentTarv";

// The initial values double as the reset state, because a reset assigns a fresh UtilsState over
// the old one. A new field therefore needs an initial value that is right for a new process.
struct UtilsState {
    bool setUp = false;
    VrelDepartmentType departmentType = VrelDepartmentType::VREL;
    bool isInit = false;
    int32_t versionCode = 0;
    float gameStartUnscaledTime = 0;
    // The int is the id handed to the caller, and removal matches on it.
    std::vector<std::pair<int, std::function<void()>>> onPostInit;
    std::vector<std::pair<int, std::function<void()>>> onReload;
    // Shared by both handler lists, so an id given out for one list does not occur in the other.
    int nextHandler = 1;
    std::unique_ptr<BaseVrelUtilsInitCallbacker> initCallbacker;
    std::map<std::string, std::function<std::unique_ptr<BaseVrelUtilsInitCallbacker>()>> callbackerClasses;
    bool autoManageDisableLog = false;
    bool isNowLogAutoEnabled = true;
    // Indexed by the enum's value, with Count giving the size. An empty function means that no
    // service is registered there.
    std::array<std::function<void()>, static_cast<size_t>(VrelServiceSlot::Count)> slots{};
    std::function<bool()> remoteDebug;
    std::function<std::string()> channelName;
};

UtilsState& S() {
    // A reset assigns into this same object, so a reference from S() still refers to the live
    // record afterwards. The static flag below makes the reset hook register once.
    static UtilsState s;
    // As in a new process: the service slots and hook classes too, which each start registers again.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::VrelUtils", [] {
            s = UtilsState{};
            // The errors-only switch belongs to the log and not to this record, so assigning the
            // record would not restore it.
            engine::Log::SetErrorsOnly(false);
        });
    if (!s.setUp) {
        // Set before RefreshDepartmentType, which calls S() itself; with the flag still false the
        // two would call each other without end.
        s.setUp = true;
        s.isNowLogAutoEnabled = true;
        VrelUtils::RefreshDepartmentType();
    }
    return s;
}

// One step of start-up: a step that throws is logged by its name and start-up goes on.
void Step(const char* name, const std::function<void()>& fn) {
    // This is what makes an unregistered service slot a silent no-op.
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("VrelUtils: ") + name + " failed: " + e.what());
    } catch (...) {
        engine::Log::Exception(std::string("VrelUtils: ") + name + " failed");
    }
}

// The index is not checked here, so callers must pass a real slot and not Count.
void Slot(VrelServiceSlot slot, const char* name) { Step(name, S().slots[static_cast<size_t>(slot)]); }

int64_t TrustedNowMs() { return TrustedClock::NowUnixMilliseconds(); }

// Takes the list by value: a handler may add or remove registrations while the loop runs without
// disturbing it, and such changes do not affect the current pass.
void RaiseAll(std::vector<std::pair<int, std::function<void()>>> handlers, const char* what) {
    for (auto& [id, h] : handlers) Step(what, h);
}

// The Back-key pattern that toggles full logging: the second press 1001..1999 ms after the first,
// the third at most 699 ms after the second.
struct BackKeyWatcher {
    // Number of presses accepted so far, 0 to 2. The third press is judged at once and never
    // stored as a count.
    int pressIndex = 0;
    int64_t lastPress = 0;
    void OnFrame() {
        if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
        int64_t now = TrustedNowMs();
        int64_t gap = now - lastPress;
        switch (pressIndex) {
        case 0:
            pressIndex = 1;
            lastPress = now;
            break;
        case 1:
            // A press outside the window counts as a new first press. Presses at 0, 1500 and 2000
            // ms have gaps of 1500 and 500 and toggle the log; with presses at 0 and 800 the count
            // starts again from 800.
            pressIndex = gap >= 1001 && gap <= 1999 ? 2 : 1;
            lastPress = now;
            break;
        default:
            if (gap <= 699) {
                // Cleared before toggling, so the next toggle needs three new presses.
                pressIndex = 0;
                lastPress = 0;
                VrelUtils::InternalAutoSetLogEnabled(!VrelUtils::IsNowLogAutoEnabled());
                Slot(VrelServiceSlot::ShakeDeviceVeryShort, "SDKManager.ShakeDevice");
            } else {
                pressIndex = 1;
                lastPress = now;
            }
            break;
        }
    }
};

} // namespace

// ---- seams ----------------------------------------------------------------------------------------
void VrelUtils::SetServiceCall(VrelServiceSlot slot, std::function<void()> call) {
    // Count is the array's size, not a service; used as an index it would lie past the end.
    if (slot == VrelServiceSlot::Count) return;
    S().slots[static_cast<size_t>(slot)] = std::move(call);
}
bool VrelUtils::HasServiceCall(VrelServiceSlot slot) {
    return slot != VrelServiceSlot::Count && static_cast<bool>(S().slots[static_cast<size_t>(slot)]);
}
void VrelUtils::SetRemoteDebugMode(std::function<bool()> isDebug) { S().remoteDebug = std::move(isDebug); }
void VrelUtils::SetPlatformChannelName(std::function<std::string()> channel) { S().channelName = std::move(channel); }
// A later factory for the same name replaces the earlier one. InitCallbacker looks for
// "VrelUtilsInitCallbacker" only, and once the hook object exists a new factory has no effect
// until the object is reset.
void VrelUtils::RegisterInitCallbackerClass(const std::string& className,
                                            std::function<std::unique_ptr<BaseVrelUtilsInitCallbacker>()> factory) {
    S().callbackerClasses[className] = std::move(factory);
}

// ---- start-up -------------------------------------------------------------------------------------
void VrelUtils::Init() {
    auto& s = S();
    if (s.isInit) return;
    // Set before the steps run, so a nested call to Init returns at once. It also means that an
    // action passed to RegisterPostInitCall from inside a step runs immediately, although the
    // later steps are still to come.
    s.isInit = true;
    RegisterFrameworkComponentTypes();
    // The initial arguments, the frame scheduler and DataCoder come first, ahead of the hook's
    // OnPreInit and the service slots. OnPreGameStart and the delayed call below rely on the first
    // two.
    Step("VrelInitArgs.Init", [] { VrelInitArgs::Init(); });
    Step("PerFrameCallbacker.Instance", [] { PerFrameCallbacker::Instance(); });
    Step("DataCoder.Init", [] { DataCoder::Init(); });
    // Usually the call that creates the hook object; OnPostInit below then runs on the same
    // object.
    Step("InitCallbacker.OnPreInit", [] { InitCallbacker().OnPreInit(); });
    Slot(VrelServiceSlot::DayImpressionInit, "DayImpression.Init");
    Slot(VrelServiceSlot::WebTimeInit, "WebTime.Init");
    Slot(VrelServiceSlot::HotFixInit, "HotFix.Init");
    Slot(VrelServiceSlot::SDKManagerInit, "SDKManager.Init");
    Slot(VrelServiceSlot::PlayerImpressionInit, "PlayerImpression.Init");
    Slot(VrelServiceSlot::EventTrackerInit, "EventTracker.Init");
    Slot(VrelServiceSlot::CountryControlInit, "CountryControl.Init");
    Step("StaticText.Init", [] { StaticText::Init(); });
    Step("EnergyManager.Init", [] { EnergyManager::Init(); });
    Slot(VrelServiceSlot::VrelGameServiceInit, "VrelGameService.Init");
    Slot(VrelServiceSlot::AdsPlatformToolInit, "AdsPlatformTool.Init");
    Slot(VrelServiceSlot::FacebookLoginInit, "FacebookLogin.Init");
    Slot(VrelServiceSlot::DromletTrackerInit, "DromletTracker.Init");
    Slot(VrelServiceSlot::DromletLoginInit, "DromletLogin.Init");
    Slot(VrelServiceSlot::IOSPurchaseUtilsInit, "IOSPurchaseUtils.Init");
    Slot(VrelServiceSlot::PurchaseManagerInit, "PurchaseManager.Init");
    Slot(VrelServiceSlot::ChannelLoginManagerInit, "ChannelLoginManager.Init");
    Slot(VrelServiceSlot::GameLoginManagerInit, "GameLoginManager.Init");
    Step("VrelCondition.Init", [] { VrelCondition::Init(); });
    Slot(VrelServiceSlot::CloudPackManagerInit, "CloudPackManager.Init");
    Slot(VrelServiceSlot::EventTrackerCheckToPatchPayMoneyError, "EventTracker.CheckToPatch_PayMoneyError");
    Step("InitCallbacker.OnPostInit", [] { InitCallbacker().OnPostInit(); });
    // Moved out so that each handler runs once; a moved-from vector has no guaranteed content,
    // hence the clear. A handler added with AddOnPostInitEvent during this pass goes into the
    // emptied list and is not run by it.
    auto postInit = std::move(s.onPostInit);
    s.onPostInit.clear();
    RaiseAll(std::move(postInit), "OnPostInitEvent");
    Step("OnPreGameStart", [] { OnPreGameStart(); });
    // Init returns before this runs, so ThisGameStartUnscaledTime is not yet set by start-up at
    // that point. The final true makes the delay follow the time scale.
    PerFrameCallbacker::DelayCall(
        WeakHolder(), 0.03f, [] { OnPostGameStart(); }, true);
    Step("SaveDataCacheToLocal", [] { SaveDataCacheToLocal(); });
}

void VrelUtils::OnPreGameStart() {
    // Computed before the remote configuration slot, so the service there can already read
    // ThisVersionNameIntValue.
    S().versionCode = ConvertVersionNameToVersionCode(engine::Application::version());
    Slot(VrelServiceSlot::DownloadRemoteConfig, "VrelServerArgs.DownloadKeyValueData");
    float delay = VrelInitArgs::GetValue("AutoManageDisableLogDelay").AsFloat();
    // Zero or a negative delay leaves the log as it is and installs no Back-key watcher.
    if (delay > 0) EnableAutoManageDisableLog(delay);
}

void VrelUtils::OnPostGameStart() {
    // Taken before the two slots, so the time they need does not shift the recorded start.
    S().gameStartUnscaledTime = engine::Time::unscaledTime();
    Slot(VrelServiceSlot::RemoveSplash, "SDKManager.RemoveSplash");
    Slot(VrelServiceSlot::EngineStart, "SDKManager.OnEngineStart");
}

void VrelUtils::SaveDataCacheToLocal() {
    Slot(VrelServiceSlot::SaveLastWebTime, "WebTime.SaveLastWebTime");
    Step("PerFrameCallbacker.SaveTotalPlayedTime", [] { PerFrameCallbacker::SaveTotalPlayedTime(); });
    // Runs last so that values stored by the two steps above are there when the changed keys are
    // checked.
    Step("DataCoder.CheckDirtyToSaveKeys", [] { DataCoder::CheckDirtyToSaveKeys(); });
}

// Brings the framework in line with a save that was replaced while the game runs. The DataCoder
// comes before the services that read from it, and the game's own handlers come last.
void VrelUtils::ReloadNeededSave() {
    // Turned on ahead of every step, in case saving was switched off while the save was exchanged.
    DataCoder::enableSave = true;
    Step("DataCoder.ReloadInternalKeys", [] { DataCoder::ReloadInternalKeys(); });
    Slot(VrelServiceSlot::WebTimeResave, "WebTime.ResaveNeededSave");
    Step("PerFrameCallbacker.ReloadNeededSave", [] { PerFrameCallbacker::ReloadNeededSave(); });
    Slot(VrelServiceSlot::DayImpressionReload, "DayImpression.ReloadNeededSave");
    Slot(VrelServiceSlot::SDKManagerReload, "SDKManager.ReloadNeededSave");
    Slot(VrelServiceSlot::PlayerImpressionReload, "PlayerImpression.ReloadNeededSave");
    Slot(VrelServiceSlot::EventTrackerReload, "EventTracker.ReloadNeededSave");
    Step("EnergyManager.ReloadNeededSave", [] { EnergyManager::ReloadNeededSave(); });
    Slot(VrelServiceSlot::VrelGameServiceReload, "VrelGameService.ReloadNeededSave");
    Slot(VrelServiceSlot::AdsManagerReload, "AdsManager.ReloadNeededSave");
    Slot(VrelServiceSlot::FacebookLoginReload, "FacebookLogin.ReloadNeededSave");
    Slot(VrelServiceSlot::DromletTrackerReload, "DromletTracker.ReloadNeededSave");
    Slot(VrelServiceSlot::DromletLoginReload, "DromletLogin.ReloadNeededSave");
    Slot(VrelServiceSlot::PurchaseManagerReload, "PurchaseManager.ReloadNeededSave");
    Slot(VrelServiceSlot::ChannelLoginManagerReload, "ChannelLoginManager.ReloadNeededSave");
    Slot(VrelServiceSlot::GameLoginManagerReload, "GameLoginManager.ReloadNeededSave");
    Slot(VrelServiceSlot::VrelUserInfoReload, "VrelUserInfo.ReloadNeededSave");
    Slot(VrelServiceSlot::NoticeManagerReload, "NoticeManager.ReloadNeededSave");
    Slot(VrelServiceSlot::GiftCodeManagerReload, "GiftCodeManager.ReloadNeededSave");
    Slot(VrelServiceSlot::DynamicPurchaseManagerReload, "DynamicPurchaseManager.ReloadNeededSave");
    Slot(VrelServiceSlot::HotFixReload, "HotFix.ReloadNeedSave");
    Slot(VrelServiceSlot::VrelServerArgsReload, "VrelServerArgs.ReloadNeededSave");
    Slot(VrelServiceSlot::CloudPackManagerReload, "CloudPackManager.ReloadNeededSave");
    Step("DynamicGroup.ReloadNeededSave", [] { DynamicGroup::ReloadNeededSave(); });
    Slot(VrelServiceSlot::EventTrackerCheckToPatchPayMoneyError, "EventTracker.CheckToPatch_PayMoneyError");
    // Kept values read from the old save are dropped, so the game's managers read the new one.
    engine::StateRegistry::ResetSaved();
    // Passes a copy, so unlike the post-init handlers these stay registered for the next reload.
    // They run after ResetSaved and so do not meet kept values of the old save.
    RaiseAll(S().onReload, "OnReloadNeededSave");
}

bool VrelUtils::IsInit() { return S().isInit; }
// Setting false lets Init run its whole sequence again.
void VrelUtils::SetIsInit(bool v) { S().isInit = v; }
VrelDepartmentType VrelUtils::DepartmentType() { return S().departmentType; }
// Holds until RefreshDepartmentType runs again, which overwrites it from the resource marker.
void VrelUtils::SetDepartmentType(VrelDepartmentType t) { S().departmentType = t; }
bool VrelUtils::IsDepartmentNotVREL() { return S().departmentType != VrelDepartmentType::VREL; }
int32_t VrelUtils::ThisVersionNameIntValue() { return S().versionCode; }
void VrelUtils::SetThisVersionNameIntValue(int32_t v) { S().versionCode = v; }
float VrelUtils::ThisGameStartUnscaledTime() { return S().gameStartUnscaledTime; }
void VrelUtils::SetThisGameStartUnscaledTime(float v) { S().gameStartUnscaledTime = v; }

int VrelUtils::AddOnPostInitEvent(std::function<void()> h) {
    int id = S().nextHandler++;
    // An empty handler still uses up an id but is not stored, so removing that id later does
    // nothing.
    if (h) S().onPostInit.emplace_back(id, std::move(h));
    return id;
}
void VrelUtils::RemoveOnPostInitEvent(int id) {
    std::erase_if(S().onPostInit, [id](auto& p) { return p.first == id; });
}
// Handlers added here run on every reload until removed by id, or until the state is reset.
int VrelUtils::AddOnReloadNeededSave(std::function<void()> h) {
    int id = S().nextHandler++;
    if (h) S().onReload.emplace_back(id, std::move(h));
    return id;
}
void VrelUtils::RemoveOnReloadNeededSave(int id) {
    std::erase_if(S().onReload, [id](auto& p) { return p.first == id; });
}

// Before Init the action is queued and later runs under Step, which logs what it throws. After
// Init it runs inside this call, and an exception reaches the caller. No id is returned, so a
// queued action cannot be removed singly.
void VrelUtils::RegisterPostInitCall(std::function<void()> action) {
    if (!S().isInit)
        AddOnPostInitEvent(std::move(action));
    else if (action)
        action();
}

// Creates the hook object on first use and then returns the same one until a reset. A missing
// factory, one that throws and one that returns null all lead to the default hook, so callers
// always get an object.
BaseVrelUtilsInitCallbacker& VrelUtils::InitCallbacker() {
    auto& s = S();
    if (s.initCallbacker) return *s.initCallbacker;
    if (auto it = s.callbackerClasses.find("VrelUtilsInitCallbacker"); it != s.callbackerClasses.end()) {
        try {
            s.initCallbacker = it->second();
        } catch (...) {
            s.initCallbacker.reset();
        }
    }
    if (!s.initCallbacker) s.initCallbacker = std::make_unique<DefaultVrelUtilsInitCallbacker>();
    return *s.initCallbacker;
}

void VrelUtils::RefreshDepartmentType() {
    auto& s = S();
    // The default is written first, so a missing marker also undoes an earlier TARV.
    s.departmentType = VrelDepartmentType::VREL;
    try {
        if (engine::Resources::LoadText(kDepartmentMarker)) s.departmentType = VrelDepartmentType::TARV;
    } catch (...) {
        s.departmentType = VrelDepartmentType::VREL;
    }
}

bool VrelUtils::SetGameDataSaveEnabled() { return DataCoder::SaveValue(kGameDataKey, true); }

bool VrelUtils::LoadAndGetIfHasGameDataSaveEnabled() {
    // The load's own result is not looked at, so false is what remains when it writes nothing.
    bool value = false;
    DataCoder::LoadValue(kGameDataKey, value);
    return value;
}

// ---- log --------------------------------------------------------------------------------------------
void VrelUtils::EnableAutoManageDisableLog(float delaySeconds) {
    auto& s = S();
    // Only the first call counts; a later one with another delay is ignored until the state is
    // reset.
    if (s.autoManageDisableLog) return;
    s.autoManageDisableLog = true;
    // The outer call has no delay of its own: delaySeconds starts counting when the scheduler runs
    // it, not when this method is called. Neither delay follows the time scale.
    PerFrameCallbacker::DelayCall(
        WeakHolder(), 0.0f,
        [delaySeconds] {
            PerFrameCallbacker::DelayCall(
                WeakHolder(), delaySeconds,
                [] {
                    // Flips the current state rather than forcing it off: with the initial value
                    // true, logging is reduced to errors here.
                    InternalAutoSetLogEnabled(!S().isNowLogAutoEnabled);
                    // Owned by the callback that captures it. Copies of the callback share this
                    // one watcher, so the press count survives from frame to frame.
                    auto watcher = std::make_shared<BackKeyWatcher>();
                    PerFrameCallbacker::PerFrameEvent().Add([watcher] { watcher->OnFrame(); });
                },
                false);
        },
        false);
}

void VrelUtils::InternalAutoSetLogEnabled(bool enabled) {
    S().isNowLogAutoEnabled = enabled;
    if (enabled) {
        // The limit is lifted before the message here and set after it in the other branch, since
        // an Info line would not pass while only errors are let through.
        engine::Log::SetErrorsOnly(false);
        engine::Log::Info("Auto Enable Log");
    } else {
        engine::Log::Info("Auto Disable Log");
        engine::Log::SetErrorsOnly(true);
    }
}

bool VrelUtils::IsNowLogAutoEnabled() { return S().isNowLogAutoEnabled; }

// ---- facts and tools ----------------------------------------------------------------------------
bool VrelUtils::IsDebugMode() { return S().remoteDebug && S().remoteDebug(); }

float VrelUtils::PerFrameDeltaTime() { return PerFrameCallbacker::PerFrameDeltaTime(); }
float VrelUtils::ThisGameElapsed() { return PerFrameCallbacker::ThisGameElapsed(); }
double VrelUtils::TotalPlayedTime() { return PerFrameCallbacker::TotalPlayedTime(); }
void VrelUtils::SetGameStopWatchPause(bool paused) {
    if (auto* p = PerFrameCallbacker::Instance()) p->SetGameStopWatchPause(paused);
}

// Joins the digits of the name and drops leading zeros: "1.2.3" gives 123, "0.9.1" gives 91 and
// "1.0.5" gives 105. A name without a digit other than zero gives 0, as does a run of digits that
// fails to convert.
int32_t VrelUtils::ConvertVersionNameToVersionCode(const std::string& versionName) {
    std::string digits;
    for (char c : versionName) {
        if (c < '0' || c > '9') continue;
        if (c == '0' && digits.empty()) continue;
        digits.push_back(c);
    }
    if (digits.empty()) return 0;
    int32_t value = VrelExtend::TryParseTo<int32_t>(digits);
    // From five digits on the last two are cut, once: "1.20.35" gives 12035 and then 120.
    return value >= 10000 ? value / 100 : value;
}

std::string VrelUtils::GetMD5(const std::string& text) { return engine::Crypto::Md5Hex(std::string_view(text)); }

// Picks one channel's value from a list such as "Default:10;X:20": channel X turns the text into
// "20", a channel not listed into "10". A text without a colon, or with neither a match nor a
// Default entry, stays as it is.
void VrelUtils::SplitAndSetChannelString(std::string& text) {
    if (text.find(':') == std::string::npos) return;
    auto split = [](const std::string& t, char d) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= t.size()) {
            size_t end = t.find(d, start);
            if (end == std::string::npos) end = t.size();
            // Empty pieces are dropped, so doubled or trailing separators do no harm.
            if (end > start) parts.push_back(t.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    };
    std::string channel = S().channelName ? S().channelName() : std::string("Default");
    std::optional<std::string> fallback;
    // The pieces are copies, which is why text can be overwritten inside the loop.
    for (auto& part : split(text, ';')) {
        auto pair = split(part, ':');
        // Needs exactly two non-empty pieces: "X:" gives one and "X:a:b" three, and both entries
        // are skipped.
        if (pair.size() != 2) continue;
        if (pair[0] == channel) {
            text = pair[1];
            return;
        }
        // Only remembered, because an exact match further on takes precedence. Of several Default
        // entries the last one counts.
        if (pair[0] == "Default") fallback = pair[1];
    }
    if (fallback) text = *fallback;
}

bool VrelUtils::CopyDirectory(std::string source, std::string destination, bool overwrite,
                              std::vector<std::string>* copied) {
    namespace fs = std::filesystem;
    auto withSlash = [](std::string& p) {
        if (p.empty() || (p.back() != '/' && p.back() != '\\')) p += "/";
    };
    withSlash(source);
    withSlash(destination);
    std::error_code ec;
    // A source that is no directory counts as nothing to copy, not as a failure.
    if (!fs::is_directory(source, ec)) return true;
    bool ok = true;
    if (!fs::is_directory(destination, ec)) {
        fs::create_directories(destination, ec);
        if (ec) {
            engine::Log::Error("CopyDirectory: cannot create '" + destination + "': " + ec.message());
            return false;
        }
    }
    // The folder is listed in full before anything is copied, so an error while listing ends the
    // call before its first file is written. Entries that are neither file nor folder are left
    // out.
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            folders.push_back(it->path());
        else if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        engine::Log::Error("CopyDirectory: cannot list '" + source + "': " + ec.message());
        return false;
    }
    // Directory iteration has no specified order; sorting makes the copying order, and with it the
    // copied list, repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (auto& f : files) {
        fs::path target = fs::path(destination) / f.filename();
        // An existing target that is kept is no failure, and its source does not appear in copied.
        if (!overwrite && fs::exists(target, ec)) continue;
        fs::copy_file(f, target, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
        if (ec) {
            engine::Log::Error("CopyDirectory: cannot copy '" + f.string() + "': " + ec.message());
            // One failed file does not stop the others; it only turns the final result false.
            ok = false;
            continue;
        }
        if (copied) copied->push_back(f.string());
    }
    // Subfolders append to the same copied list, after this folder's own files.
    for (auto& d : folders)
        if (!CopyDirectory(d.string(), (fs::path(destination) / d.filename()).string(), overwrite, copied)) ok = false;
    return ok;
}

bool VrelUtils::InsertOrReplaceString(ReplaceMode mode, std::string& text, const std::string& findStr,
                                      const std::string& insert, bool useRegex) {
    if (useRegex) {
        try {
            std::regex re(findStr);
            if (!std::regex_search(text, re)) return false;
            // "$&" stands for the matched text, so each match is kept as it was found. The insert
            // is part of the format here, so a "$1" in it expands to the first group; without
            // useRegex it is taken literally.
            std::string fmt = mode == ReplaceMode::Replace       ? insert
                              : mode == ReplaceMode::InsertFront ? insert + "$&"
                                                                 : "$&" + insert;
            text = std::regex_replace(text, re, fmt);
            return true;
        } catch (const std::regex_error& e) {
            engine::Log::Error("InsertOrReplaceString: bad pattern '" + findStr + "': " + e.what());
            return false;
        }
    }
    // An empty search text would match at every position without moving forward, and the loop
    // below would not end.
    if (findStr.empty() || text.find(findStr) == std::string::npos) return false;
    std::string with = mode == ReplaceMode::Replace       ? insert
                       : mode == ReplaceMode::InsertFront ? insert + findStr
                                                          : findStr + insert;
    std::string out;
    size_t pos = 0;
    // Searches the original text and goes on behind each hit, so inserted text is not searched
    // again: replacing "a" with "aa" in "aba" gives "aabaa".
    for (size_t hit; (hit = text.find(findStr, pos)) != std::string::npos; pos = hit + findStr.size()) {
        out.append(text, pos, hit - pos);
        out += with;
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
    return true;
}

std::string VrelUtils::ReplaceFirstString(const std::string& input, const std::string& find,
                                          const std::string& replacement, bool isRegex) {
    if (isRegex) {
        try {
            // As in InsertOrReplaceString, "$" sequences in the replacement are expanded in this
            // mode only. A pattern that matches nothing gives the input back.
            return std::regex_replace(input, std::regex(find), replacement, std::regex_constants::format_first_only);
        } catch (const std::regex_error& e) {
            engine::Log::Error("ReplaceFirstString: bad pattern '" + find + "': " + e.what());
            return input;
        }
    }
    size_t pos = find.empty() ? std::string::npos : input.find(find);
    if (pos == std::string::npos) return input;
    return ReplaceStringByIndex(input, static_cast<int>(pos), static_cast<int>(find.size()), replacement);
}

std::string VrelUtils::GetFileName(std::string_view filePath) { return VrelFileUtils::GetFileName(filePath); }

bool VrelUtils::MoveAllDirectoriesAndFiles(const std::string& from, const std::string& to, bool overwrite) {
    return VrelFileUtils::MoveAllDirectoriesAndFiles(from, to, overwrite);
}

std::string VrelUtils::ReplaceStringByIndex(const std::string& input, int startIndex, int replaceCount,
                                            const std::string& replacement) {
    // A range past the end is cut at the end.
    size_t start = static_cast<size_t>(std::clamp(startIndex, 0, static_cast<int>(input.size())));
    // A negative count becomes zero, which makes the call a plain insertion at start.
    size_t count = static_cast<size_t>(std::max(0, replaceCount));
    // For "abcdef", start 4 and count 10, tail is 6 and "X" gives "abcdX"; start 1 and count 2
    // give "aXdef".
    size_t tail = std::min(input.size(), start + count);
    return input.substr(0, start) + replacement + input.substr(tail);
}

// Narrower than the reset registered in S(): service slots, hook classes, the department type and
// the debug and channel queries stay. The id counter also runs on, so an id from before the reset
// cannot match a handler added after it.
void VrelUtils::ResetForTests() {
    auto& s = S();
    s.isInit = false;
    s.versionCode = 0;
    s.gameStartUnscaledTime = 0;
    s.onPostInit.clear();
    s.onReload.clear();
    s.initCallbacker.reset();
    s.autoManageDisableLog = false;
    s.isNowLogAutoEnabled = true;
    engine::Log::SetErrorsOnly(false);
}

} // namespace Vrel
