/*
 * Answers static Android calls on the desktop from two tables of handlers keyed by class and
 * member name, one for methods and one for fields. The constructor fills both with defaults, which
 * between them read settings_, note requests in record_ and log them. CallStatic and GetStatic
 * look a handler up and run it, or warn and give null. Permission requests and payments also
 * answer a second way, by a native message to the receiver named in the settings.
 */
#include "engine/platform/DesktopAndroidBridge.h"

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/platform/NativeMessages.h"

namespace engine {

namespace {

// A missing argument and one that is not a string both give an empty string without a warning, so
// handlers can read positions the caller left out.
std::string ArgText(const std::vector<AndroidValue>& args, size_t i) {
    if (i < args.size())
        if (auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}

// As converts each numeric kind to int. A missing or null argument gives 0 silently; a bool,
// string or object gives 0 with a warning.
int ArgInt(const std::vector<AndroidValue>& args, size_t i) {
    if (i < args.size()) return AndroidClass::As<int>(args[i], "argument");
    return 0;
}

// Class "A", method "f" and the arguments "hi" and 2 give A.f("hi", 2).
std::string Describe(const std::string& cls, const std::string& member, const std::vector<AndroidValue>& args) {
    std::string s = cls + "." + member + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + ToString(args[i]);
    return s + ")";
}

// The first variable that is set and not empty decides, even when it names no country: LC_ALL=C
// beside LANG=de_DE.UTF-8 gives an empty country.
std::string DefaultCountry() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return DesktopAndroidBridge::CountryOfLocale(v);
    return {};
}

DesktopAndroidBridge::Settings DefaultSettings() {
    DesktopAndroidBridge::Settings s;
    s.country = DefaultCountry();
    return s;
}

} // namespace

DesktopAndroidBridge::DesktopAndroidBridge() : DesktopAndroidBridge(DefaultSettings()) {}

// The tables must exist before RegisterDefaults fills them, hence the call in the body. The
// default handlers capture this, so in a copied bridge they would still read and write the
// original.
DesktopAndroidBridge::DesktopAndroidBridge(Settings settings) : settings_(std::move(settings)) { RegisterDefaults(); }

// Reads the letters after the first underscore up to a dot, an @ or the end. "de_at@euro" gives
// "AT"; "es_419" gives nothing because of its digits, and a region that is not two letters long
// gives nothing either.
std::string DesktopAndroidBridge::CountryOfLocale(const std::string& locale) {
    auto under = locale.find('_');
    if (under == std::string::npos) return {};
    std::string region;
    for (size_t i = under + 1; i < locale.size(); ++i) {
        char c = locale[i];
        if (c == '.' || c == '@') break;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
        // Only ASCII letters get this far, so c >= 'a' alone tells lower case from upper.
        region += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    return region.size() == 2 ? region : std::string();
}

// A later registration for the same pair replaces the earlier one, which is how a default gets
// overridden.
void DesktopAndroidBridge::Register(std::string className, std::string method, Handler handler) {
    methods_[{std::move(className), std::move(method)}] = std::move(handler);
}

void DesktopAndroidBridge::RegisterField(std::string className, std::string field, Handler handler) {
    fields_[{std::move(className), std::move(field)}] = std::move(handler);
}

bool DesktopAndroidBridge::Handles(const std::string& className, const std::string& method) const {
    return methods_.count({className, method}) > 0;
}

AndroidValue DesktopAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                              const std::vector<AndroidValue>& args) {
    auto it = methods_.find({className, method});
    if (it == methods_.end()) {
        Log::Warning("DesktopAndroidBridge: nothing answers " + Describe(className, method, args));
        return {};
    }
    // The handler runs in place in the map, not as a copy, so it must not register a replacement
    // for its own pair while it is running.
    return it->second(args);
}

AndroidValue DesktopAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
    auto it = fields_.find({className, field});
    if (it == fields_.end()) {
        Log::Warning("DesktopAndroidBridge: no field " + className + "." + field);
        return {};
    }
    // Fields share the Handler type with methods, so they are read with an empty argument list.
    return it->second({});
}

void DesktopAndroidBridge::Toast(const std::string& text) {
    record_.toasts.push_back(text);
    Log::Info("Toast: " + text);
    if (toastSink_) toastSink_(text);
}

void DesktopAndroidBridge::RegisterDefaults() {
    const std::string sdk = kSdkClass;
    // Makes a handler out of a pointer to a Settings member. The member is read at each call, so a
    // change made through settings() shows in the next answer without registering again.
    auto text = [this](std::string Settings::*member) {
        return [this, member](const std::vector<AndroidValue>&) -> AndroidValue { return settings_.*member; };
    };
    Register(sdk, "getCountry", text(&Settings::country));
    Register(sdk, "getIMEI", text(&Settings::imei));
    Register(sdk, "getResStringChannel", text(&Settings::channel));
    Register(sdk, "getResStringChannelID", text(&Settings::channelId));
    Register(sdk, "getResStringUserArgs", text(&Settings::userArgs));
    Register(sdk, "getSettingsString", text(&Settings::settingsString));
    Register(sdk, "getApiVersion", [this](const auto&) -> AndroidValue { return int32_t{settings_.apiVersion}; });

    Register(sdk, "showToast", [this](const auto& args) -> AndroidValue {
        Toast(ArgText(args, 0));
        return {};
    });
    Register(sdk, "shakeDevice", [this](const auto& args) -> AndroidValue {
        int mode = ArgInt(args, 0);
        record_.vibrations.push_back(mode);
        Log::Info("Vibrate (mode " + std::to_string(mode) + ")");
        return {};
    });
    Register(sdk, "shareImage", [this](const auto& args) -> AndroidValue {
        std::string path = ArgText(args, 0);
        record_.sharedImages.push_back(path);
        // With the error_code overload a path that cannot be examined counts as missing instead of
        // throwing; the share is recorded either way.
        std::error_code ec;
        bool exists = std::filesystem::is_regular_file(path, ec);
        Log::Info("Share image: " + path + (exists ? "" : " (missing)"));
        return {};
    });
    Register(sdk, "onNativeCall", [this](const auto& args) -> AndroidValue {
        record_.nativeCalls.emplace_back(ArgText(args, 0), ArgText(args, 1));
        Log::Info("Native call: " + ArgText(args, 0) + " " + ArgText(args, 1));
        return {};
    });
    Register(sdk, "hasCommonAdsPermissions",
             [this](const auto&) -> AndroidValue { return settings_.hasAdsPermissions; });
    Register(sdk, "requestCommonAdsPermissions", [this](const auto&) -> AndroidValue {
        // The grant comes before the message, so a receiver that reacts by asking
        // hasCommonAdsPermissions already gets the new value. The message goes out even without a
        // grant and does not say which it was; with granting off, hasAdsPermissions keeps its
        // value.
        if (settings_.grantAdsPermissionsOnRequest) settings_.hasAdsPermissions = true;
        NativeMessages::Send(settings_.platformMessageObject, settings_.platformMessageMethod,
                             "OnRequestCommonAdsPermissionsResult");
        return {};
    });
    Register(sdk, "showToastForRequestAdsPermissions", [this](const auto&) -> AndroidValue {
        Toast("请在系统设置中允许广告所需的权限");
        return {};
    });
    Register(sdk, "removeSplash", [this](const auto&) -> AndroidValue {
        record_.splashRemoved = true;
        Log::Info("Splash removed");
        return {};
    });
    Register(sdk, "onEngineStart", [this](const auto&) -> AndroidValue {
        record_.engineStarted = true;
        Log::Info("Game started");
        return {};
    });
    Register(sdk, "startCrashReporter", [this](const auto& args) -> AndroidValue {
        ++record_.crashReporterStarts;
        record_.crashReporterAppId = ArgText(args, 0);
        Log::Info("Crash reporter started");
        return {};
    });
    Register(sdk, "exitGame", [this](const auto&) -> AndroidValue {
        record_.exitRequested = true;
        Application::Quit();
        return {};
    });
    Register(sdk, "installApk", [this](const auto& args) -> AndroidValue {
        std::string path = ArgText(args, 0);
        // The refusal shows only in the record, the log and the toast; the caller gets the same
        // null as from a call that worked.
        record_.refusedInstalls.push_back(path);
        Log::Warning("installApk refused: packages cannot be installed on the desktop (" + path + ")");
        Toast("电脑版无法安装更新包");
        return {};
    });
    Register(sdk, "openQQGroup", [this](const auto& args) -> AndroidValue {
        record_.nativeCalls.emplace_back("openQQGroup", ArgText(args, 0));
        Log::Info("Open chat group " + ArgText(args, 0) + " (not available on the desktop)");
        return {};
    });

    // The pay page returns at once with the order it was given, as a paid test order would.
    Register(kWebPayClass, "pay", [this](const auto& args) -> AndroidValue {
        std::string url = ArgText(args, 1);
        // The record keeps the full URL, while the log gets only what UrlForLog returns.
        record_.payPages.push_back(url);
        Log::Info("Pay page (simulated): " + UrlForLog(url));
        // Argument 2 is the goods id and argument 3 the order id. Order "A1" for goods "7" is sent
        // as {"goodsId":"7","orderId":"A1"}; an id passed as a number would arrive as an empty
        // string, since ArgText takes only strings.
        nlohmann::json answer = {{"orderId", ArgText(args, 3)}, {"goodsId", ArgText(args, 2)}};
        NativeMessages::Send(settings_.webPayObject, settings_.webPayMethod, answer.dump());
        return {};
    });

    // The analytics SDK answers nothing but its device id; every call is kept.
    for (const char* method : {"init", "onKillProcess", "onEvent", "setAccount", "setLevel", "onChargeRequest",
                               "onChargeSuccess", "onBegin", "onCompleted", "onFailed"})
        Register(kStatsClass, method, [this, method](const auto& args) -> AndroidValue {
            // Testing joined for emptiness is enough to place the commas, because ToString gives
            // at least one character for every value: even an empty string prints as two quotes.
            // The captured method pointer stays valid because it points to a string literal.
            std::string joined;
            for (const auto& a : args) joined += (joined.empty() ? "" : ", ") + ToString(a);
            record_.statsCalls.emplace_back(method, joined);
            return {};
        });
    // The answer is the same on each run, and asking for it adds nothing to statsCalls.
    Register(kStatsClass, "getDeviceId",
             [](const auto&) -> AndroidValue { return std::string("desktop-stats-device"); });

    // AndroidClass::CurrentActivity gets its answer here. Class name and handle are fixed, so two
    // reads compare equal.
    RegisterField(kPlayerClass, "currentActivity", [](const auto&) -> AndroidValue {
        return AndroidObject{"android.app.Activity", 1};
    });
}

} // namespace engine
