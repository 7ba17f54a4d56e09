#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace engine {

// The Android side on the desktop: every static call the game makes is answered by a handler
// registered under its class and method, as the real side would answer. Calls nobody handles are
// logged and answer null. Handlers can be replaced (Register) to script other answers.
class DesktopAndroidBridge : public AndroidBridge {
public:
    using Handler = std::function<AndroidValue(const std::vector<AndroidValue>& args)>;

    // The game's own Android class and the publisher's pay page class.
    static constexpr const char* kSdkClass = "com.dromlet.vrel.VrelSDKManager";
    static constexpr const char* kWebPayClass = "com.sabrile.api.webview.WebViewUtil";
    // The analytics SDK on the Android side; the desktop records its calls.
    static constexpr const char* kStatsClass = "com.dromlet.vrel.StatsService";

    // What the default handlers answer.
    struct Settings {
        std::string country; // default: the region of LANG ("zh_CN.UTF-8" gives "CN"), else empty
        std::string imei;    // a desktop has none
        int apiVersion = 33;
        std::string channel; // empty: the game falls back to its table's channel
        std::string channelId;
        std::string userArgs;
        std::string settingsString;
        bool hasAdsPermissions = true;
        bool grantAdsPermissionsOnRequest = true;
        // Receivers of the answers the Android side sends back as native messages.
        std::string platformMessageObject = "PerFrameCallbackerInstance";
        std::string platformMessageMethod = "OnPlatformMessage";
        std::string webPayObject = "SabrilePurchaseManager";
        std::string webPayMethod = "PurchaseCallBack";
    };

    // What the desktop side was asked to do, for the window and for tests.
    struct Record {
        std::vector<std::string> toasts;
        std::vector<int> vibrations;                                  // modes
        std::vector<std::string> sharedImages;                        // full paths
        std::vector<std::string> refusedInstalls;                     // package paths
        std::vector<std::pair<std::string, std::string>> nativeCalls; // type, args
        std::vector<std::string> payPages;                            // URLs
        std::vector<std::pair<std::string, std::string>> statsCalls;  // analytics SDK: method, args
        bool splashRemoved = false;
        bool engineStarted = false;
        bool exitRequested = false;
        int crashReporterStarts = 0;
        std::string crashReporterAppId; // kept for tests, never logged
    };

    DesktopAndroidBridge();
    explicit DesktopAndroidBridge(Settings settings);

    Settings& settings() { return settings_; }
    const Record& record() const { return record_; }
    // Receives every toast (the window shows them); the log gets them either way.
    void SetToastSink(std::function<void(const std::string&)> sink) { toastSink_ = std::move(sink); }

    void Register(std::string className, std::string method, Handler handler);
    void RegisterField(std::string className, std::string field, Handler handler);
    bool Handles(const std::string& className, const std::string& method) const;

    AndroidValue CallStatic(const std::string& className, const std::string& method,
                            const std::vector<AndroidValue>& args) override;
    AndroidValue GetStatic(const std::string& className, const std::string& field) override;

    // The country of a locale name: "zh_CN.UTF-8" -> "CN", "C.UTF-8" -> "".
    static std::string CountryOfLocale(const std::string& locale);

private:
    void RegisterDefaults();
    void Toast(const std::string& text);

    Settings settings_;
    Record record_;
    std::function<void(const std::string&)> toastSink_;
    std::map<std::pair<std::string, std::string>, Handler> methods_;
    std::map<std::pair<std::string, std::string>, Handler> fields_;
};

} // namespace engine
