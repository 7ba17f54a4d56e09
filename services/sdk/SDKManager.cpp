#include "services/sdk/SDKManager.h"
#include "framework/tools/SetUpOnce.h"

#include <memory>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "engine/net/Url.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/EventTracker.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/login/DromletLogin.h"
#include "services/net/CountryControl.h"
#include "services/net/WebTime.h"

namespace {

constexpr const char* kPlatformName = "Android";
constexpr const char* kMarketPrefix = "market://details?id=";
// The init-argument section that holds the build's fallbacks for the settings row.
constexpr const char* kDefaultsSection = "SDKManager";

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    engine::AndroidClass androidClass{SDKManager::kAndroidClassName};
    std::shared_ptr<SDKSettingsInfo> settings;
    std::string countryShortName;
    bool isInland = false;
    std::string imei;
    int androidApiVersion = 0;
    std::string platformChannel;
    std::string platformChannelID;

    Vrel::AutoSaveValue<bool> shakeDeviceActive{SDKManager::kShakeDeviceActiveKey, true};
    Vrel::AutoSaveValue<bool> hasRateUs{SDKManager::kHasRateUsKey, false};
    Vrel::AutoSaveValue<std::string> afId{SDKManager::kAFIdKey};
    Vrel::AutoSaveValue<std::string> deviceId{SDKManager::kDeviceIdKey};
    Vrel::AutoSaveValue<bool> hasDealUserAgreement{SDKManager::kDealUserAgreementKey, false};
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "SDKManager", state);
    return state;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A version-4 GUID in its standard text form. A device id must differ between devices, so it is
// not drawn from the game's seeded streams.
std::string NewGuid() {
    static std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }()};
    uint64_t hi = generator(), lo = generator();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    static const char* digits = "0123456789abcdef";
    std::string out;
    auto put = [&](uint64_t v, int nibbles) {
        for (int i = nibbles - 1; i >= 0; --i) out.push_back(digits[(v >> (4 * i)) & 0xF]);
    };
    put(hi >> 32, 8);
    out.push_back('-');
    put((hi >> 16) & 0xFFFF, 4);
    out.push_back('-');
    put(hi & 0xFFFF, 4);
    out.push_back('-');
    put(lo >> 48, 4);
    out.push_back('-');
    put(lo & 0xFFFFFFFFFFFFull, 12);
    return out;
}

// The server origin every address of the row is pointed at; empty: none.
std::string& ServerOrigin() {
    static std::string origin;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "SDKManager server origin", [] { origin.clear(); });
    return origin;
}

void PointAtServerOrigin(SDKSettingsInfo& row) {
    const std::string& origin = ServerOrigin();
    if (origin.empty()) return;
    row.ArgsServer = engine::WithOrigin(row.ArgsServer, origin);
    row.HotFixServer = engine::WithOrigin(row.HotFixServer, origin);
}

void LoadSettings(State& s) {
    std::shared_ptr<SDKSettingsInfo> row;
    if (Vrel::StaticGroup<SDKSettingsInfo>::ReloadFromJsonFile(SDKManager::kSettingsTable, true))
        row = Vrel::StaticGroup<SDKSettingsInfo>::GetStaticInfoById(SDKManager::kSettingsRowId);
    if (!row || !row->IsUsable()) {
        engine::Log::Error(std::string("SDKManager: ") + SDKManager::kSettingsTable + " has no usable \"" +
                           SDKManager::kSettingsRowId +
                           "\" row (missing table, missing row or empty packageId); "
                           "the default settings are used");
        row = std::make_shared<SDKSettingsInfo>(SDKManager::DefaultSettings());
    } else if (row->appId.empty()) {
        engine::Log::Error(std::string("SDKManager: the \"") + SDKManager::kSettingsRowId + "\" row of " +
                           SDKManager::kSettingsTable + " has an empty appId; the server ids are incomplete");
    }
    // A copy: the table's own row keeps the addresses it was written with.
    s.settings = std::make_shared<SDKSettingsInfo>(*row);
    PointAtServerOrigin(*s.settings);
}

void SetUp(State& s) {
    // Country, IMEI, API level and channel come from the Android side, once per launch.
    std::string country = s.androidClass.CallStatic<std::string>("getCountry");
    s.imei = s.androidClass.CallStatic<std::string>("getIMEI");
    s.androidApiVersion = s.androidClass.CallStatic<int>("getApiVersion");
    s.platformChannel = s.androidClass.CallStatic<std::string>("getResStringChannel");
    s.platformChannelID = s.androidClass.CallStatic<std::string>("getResStringChannelID");

    if (s.deviceId.Value().empty()) {
        std::string id = engine::DeviceInfo::deviceUniqueIdentifier();
        s.deviceId.SetValue(id.empty() ? NewGuid() : id);
    }

    s.countryShortName = Upper(country.empty() ? std::string("US") : country);
    s.isInland = s.countryShortName == "CN";

    LoadSettings(s);

    if (s.platformChannel.empty())
        s.platformChannel = s.settings->defaultChannel.empty() ? "Default" : s.settings->defaultChannel;
    if (s.platformChannelID.empty())
        s.platformChannelID = s.settings->defaultChannelID.empty() ? "DF" : s.settings->defaultChannelID;
    s.settings->RefreshDerivedIds(s.platformChannel);

    // The per-country tables read channel and country from here from now on.
    Vrel::CountryControl::SetPlatformFacts([] { return SDKManager::GetPlatformChannel(); },
                                           [] { return SDKManager::GetCountryShortName(); });

    // The order of the time sources depends on isInland, set above.
    WebTime::NormalWebTimeSite(s.isInland);
    WebTime::RequestWebTime(WebTime::kRequestTimeoutMain, WebTime::kRequestTimeoutBackup);
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

} // namespace

// ---- SDKSettingsInfo --------------------------------------------------------------------------------

void SDKSettingsInfo::RefreshDerivedIds(const std::string& channel) {
    const bool endsWithDot = !appId.empty() && appId.back() == '.';
    AppID = endsWithDot ? appId.substr(0, appId.size() - 1) : appId;
    AppIDWithPlatform = endsWithDot ? appId + kPlatformName : appId + "-" + kPlatformName;
    AppIDWithPlatformChannel = AppIDWithPlatform + "-" + channel;
}

bool SDKSettingsInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished && progressInfo.TableKey == "packageId") hasPackageIdCell = true;
    return false;
}

// ---- SDKManager -------------------------------------------------------------------------------------

void SDKManager::Init() { S(); }

void SDKManager::ReloadNeededSave() {
    State& s = S();
    s.shakeDeviceActive.Reload(true);
    s.hasRateUs.Reload(false);
    s.afId.Reload({});
    s.deviceId.Reload({});
    s.hasDealUserAgreement.Reload(false);
}

SDKSettingsInfo& SDKManager::SDKSettings() { return *S().settings; }

void SDKManager::SetServerOrigin(std::string origin) {
    ServerOrigin() = std::move(origin);
    if (Raw().settings) PointAtServerOrigin(*Raw().settings);
}

SDKSettingsInfo SDKManager::DefaultSettings() {
    const Vrel::ToleranceJsonData section = Vrel::VrelInitArgs::GetBase(kDefaultsSection);
    SDKSettingsInfo info;
    info.SetIdStr(kSettingsRowId);
    info.packageId = engine::Application::identifier();
    info.appId = section["productName"].AsString();
    if (info.appId.empty()) info.appId = engine::Application::identifier();
    info.defaultChannel = "Default";
    info.defaultChannelID = "DF";
    info.ArgsServer = section["ArgsServer"].AsString();
    info.HotFixServer = section["HotFixServer"].AsString();
    return info;
}

const std::string& SDKManager::GetCountryShortName() { return S().countryShortName; }
bool SDKManager::IsInland() { return S().isInland; }
const std::string& SDKManager::GetIMEIorIDFA() { return S().imei; }
int SDKManager::GetAndroidAPIVersion() { return S().androidApiVersion; }
const std::string& SDKManager::GetPlatformChannel() { return S().platformChannel; }
const std::string& SDKManager::GetPlatformChannelID() { return S().platformChannelID; }

bool SDKManager::IsNetworkAvailable() {
    return engine::DeviceInfo::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool SDKManager::ShakeDeviceActive() { return S().shakeDeviceActive.Value(); }
void SDKManager::SetShakeDeviceActive(bool value) { S().shakeDeviceActive.SetValue(value); }
bool SDKManager::HasRateUs() { return S().hasRateUs.Value(); }

std::string SDKManager::GetDeviceID() { return engine::DeviceInfo::deviceUniqueIdentifier(); }
std::string SDKManager::GetSavedDeviceID() { return S().deviceId.Value(); }

std::string SDKManager::GetAFID() {
    if (auto id = EventTracker::TryGetDeviceFromAForTD()) return *id;
    return GetDeviceID();
}

std::string SDKManager::GetSavedAFID() {
    State& s = S();
    if (s.afId.Value().empty()) s.afId.SetValue(GetAFID());
    return s.afId.Value();
}

bool SDKManager::HasDealUserAgreement() { return S().hasDealUserAgreement.Value(); }
void SDKManager::DealUserAgreement() { S().hasDealUserAgreement.SetValue(true); }

void SDKManager::ForcedClearDealUserAgreementFlag() {
    State& s = S();
    if (Vrel::DataCoder::enableSave) {
        s.hasDealUserAgreement.SetValue(false);
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        return;
    }
    Vrel::DataCoder::enableSave = true;
    Vrel::DataCoder::ReloadInternalKeys();
    s.hasDealUserAgreement.SetValue(false);
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Vrel::DataCoder::enableSave = false;
}

std::string SDKManager::GetPlatformResStringChannel() {
    return S().androidClass.CallStatic<std::string>("getResStringChannel");
}
std::string SDKManager::GetPlatformResStringChannelID() {
    return S().androidClass.CallStatic<std::string>("getResStringChannelID");
}
std::string SDKManager::GetPlatformResStringUserArgs() {
    return S().androidClass.CallStatic<std::string>("getResStringUserArgs");
}
std::string SDKManager::GetPlatformSettingsString() {
    return S().androidClass.CallStatic<std::string>("getSettingsString");
}

std::optional<Vrel::ToleranceJsonData> SDKManager::GetPlatformSettingsJson() {
    const std::string text = GetPlatformSettingsString();
    if (text.empty()) return std::nullopt;
    auto parsed = engine::Json::Parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return Vrel::ToleranceJsonData(std::make_shared<const engine::OrderedJson>(std::move(*parsed)));
}

void SDKManager::ShareScreen() {
    const std::string path = engine::Application::persistentDataPath() + "/screen.png";
    // Only a picture taken now is shared: a file left by an earlier capture shows another screen.
    if (!engine::Screen::CaptureScreenshot(path) || !engine::FileSystem::IsFile(path)) {
        engine::Log::Warning("SDKManager: nothing shared, no screenshot of the screen");
        return;
    }
    S().androidClass.CallStatic("shareImage", path);
}

void SDKManager::ShakeDevice(ShakeDeviceMode mode) {
    if (!ShakeDeviceActive()) return;
    S().androidClass.CallStatic("shakeDevice", static_cast<int32_t>(mode));
}

void SDKManager::CallPlatform(const std::string& type, const std::string& args) {
    S().androidClass.CallStatic("onNativeCall", type, args);
}

bool SDKManager::HasCommonAdsPermissions() { return S().androidClass.CallStatic<bool>("hasCommonAdsPermissions"); }

void SDKManager::RequestCommonAdsPermissions(std::function<void(bool)> onResult) {
    S();
    auto listener = std::make_shared<Vrel::EventListener>(
        nullptr, kAdsPermissionsResultEvent,
        [onResult = std::move(onResult)](Vrel::GameEvent& gameEvent) {
            gameEvent.DeleteOnceCurrentEventListenerWhenTriggerListener = true;
            if (onResult) onResult(HasCommonAdsPermissions());
        },
        0);
    Vrel::EventSender::DefaultInstance().Add(std::move(listener));
    Vrel::PerFrameCallbacker::DelayCall(
        Vrel::WeakHolder(), 0.0f, [] { S().androidClass.CallStatic("requestCommonAdsPermissions"); }, false);
}

void SDKManager::ShowToastForRequestAdsPermissions() {
    S().androidClass.CallStatic("showToastForRequestAdsPermissions");
}
void SDKManager::RemoveSplash() { S().androidClass.CallStatic("removeSplash"); }
void SDKManager::OnEngineStart() { S().androidClass.CallStatic("onEngineStart"); }
void SDKManager::ExitGame() { S().androidClass.CallStatic("exitGame"); }
void SDKManager::ShowToast(const std::string& text) { S().androidClass.CallStatic("showToast", text); }
void SDKManager::InstallApk(const std::string& apkFullPath) { S().androidClass.CallStatic("installApk", apkFullPath); }
void SDKManager::OpenQQGroup(const std::string& qqNumber, const std::string& qqKey) {
    S().androidClass.CallStatic("openQQGroup", qqNumber, qqKey);
}

void SDKManager::StartCrashReporter(const std::string& appId) {
    S().androidClass.CallStatic("startCrashReporter", appId);
}

void SDKManager::RateApp() {
    State& s = S();
    if (!s.hasRateUs.Value()) s.hasRateUs.SetValue(true);
    const std::optional<std::string> link = VrelServerArgs::Preset_GetAppStoreLink();
    if (!link || IsBlank(*link) || *link == "-")
        engine::Application::OpenURL(kMarketPrefix + engine::Application::identifier());
    else
        engine::Application::OpenURL(*link);
    DromletLogin::SendRateUs();
}

void SDKManager::GoAppStore(const std::string& appID) { engine::Application::OpenURL(kMarketPrefix + appID); }

std::string SDKManager::NewGuidText() { return NewGuid(); }
