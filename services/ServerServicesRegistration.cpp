/*
 * Plugs the concrete service classes into the framework by handing it callbacks, so that control
 * later runs from the framework into the services. Start-up, reload and game-start actions go to
 * VrelUtils, one call per slot; facts, file readers and condition hooks go straight to the class
 * that asks for them. Table and text reads then pass through HotFix, and streaming-assets reads
 * through HttpSender. The fact lambdas capture nothing, so a value such as the country or the time
 * is fetched afresh at each call.
 */
#include "services/ServerServicesRegistration.h"
#include "framework/save/DataCoder.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"

#include "framework/VrelUtils.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/IniReader.h"
#include "framework/text/StaticText.h"
#include "services/net/CountryControl.h"
#include "services/net/DayImpression.h"
#include "services/net/DromletService.h"
#include "services/analytics/DromletTracker.h"
#include "services/analytics/EventTracker.h"
#include "services/sdk/HotFix.h"
#include "services/net/PlayerImpression.h"
#include "services/sdk/SDKManager.h"
#include "services/VrelPresetConditionInit.h"
#include "services/analytics/VrelCrashReporterInit.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/WebTime.h"

namespace {
constexpr int kRemoteConfigTimeoutSeconds = 10;
}

void RegisterServerServices() {
    using Vrel::VrelServiceSlot;
    using Vrel::VrelUtils;
    // Wrapping each service call in a lambda defers it: filling a slot runs nothing, and the
    // service starts only when the framework calls that slot.
    auto slot = [](VrelServiceSlot s, std::function<void()> call) { VrelUtils::SetServiceCall(s, std::move(call)); };

    // Streaming-assets files are read through the shared HTTP sender (file:// URLs).
    Vrel::DataCoder::SetUrlGetter([](const std::string& url, Vrel::DataCoder::StreamingReadFinished done) {
        // The response callback keeps its own copy of done, because the getter's parameter is gone
        // once the getter has returned.
        HttpSender::DefaultInstance().HttpGet(
            nullptr, url, {},
            [done](const std::shared_ptr<HttpResponse>& r) {
                // Calling an empty std::function would throw, so a reader that gave no callback is
                // simply not told.
                if (!done) return;
                // The null test must come first, as the other two use r. A failed request and a
                // response without data are reported alike, so true always comes with a text.
                if (!r || r->IsAnyError() || !r->Data())
                    done(false, std::nullopt);
                else
                    done(true, *r->Data());
            },
            -1);
    });

    // Set-ups, in the order start-up calls them.
    slot(VrelServiceSlot::DayImpressionInit, [] { DayImpression::Init(); });
    slot(VrelServiceSlot::WebTimeInit, [] { WebTime::Init(); });
    // HotFix sets itself up on first use, so an earlier table read may have done this work
    // already; the slot only makes sure that it has happened.
    slot(VrelServiceSlot::HotFixInit, [] { Vrel::HotFix::Init(); });
    slot(VrelServiceSlot::SDKManagerInit, [] { SDKManager::Init(); });
    slot(VrelServiceSlot::PlayerImpressionInit, [] { PlayerImpression::Init(); });
    slot(VrelServiceSlot::EventTrackerInit, [] { EventTracker::Init(); });
    slot(VrelServiceSlot::CountryControlInit, [] { Vrel::CountryControl::Init(); });
    slot(VrelServiceSlot::DromletTrackerInit, [] { DromletTracker::Init(); });
    slot(VrelServiceSlot::EventTrackerCheckToPatchPayMoneyError, [] { EventTracker::CheckToPatch_PayMoneyError(); });

    // Reloads after a save replacement.
    slot(VrelServiceSlot::WebTimeResave, [] { WebTime::ResaveNeededSave(); });
    slot(VrelServiceSlot::DayImpressionReload, [] { DayImpression::ReloadNeededSave(true); });
    slot(VrelServiceSlot::SDKManagerReload, [] { SDKManager::ReloadNeededSave(); });
    slot(VrelServiceSlot::PlayerImpressionReload, [] { PlayerImpression::ReloadNeededSave(true); });
    slot(VrelServiceSlot::EventTrackerReload, [] { EventTracker::ReloadNeededSave(true); });
    slot(VrelServiceSlot::DromletTrackerReload, [] { DromletTracker::ReloadNeededSave(); });
    slot(VrelServiceSlot::VrelUserInfoReload, [] { VrelUserInfo::ReloadNeededSave(); });
    // This one writes to the new save as well: the key of the APK kept on this device replaces
    // whatever key the new save brought along.
    slot(VrelServiceSlot::HotFixReload, [] { Vrel::HotFix::ReloadNeedSave(); });
    slot(VrelServiceSlot::VrelServerArgsReload, [] { VrelServerArgs::ReloadNeededSave(); });

    // Game start and the log's Back-key watcher.
    slot(VrelServiceSlot::DownloadRemoteConfig,
         [] { VrelServerArgs::DownloadKeyValueData("", nullptr, kRemoteConfigTimeoutSeconds); });
    slot(VrelServiceSlot::RemoveSplash, [] { SDKManager::RemoveSplash(); });
    slot(VrelServiceSlot::EngineStart, [] { SDKManager::OnEngineStart(); });
    slot(VrelServiceSlot::ShakeDeviceVeryShort, [] { SDKManager::ShakeDevice(ShakeDeviceMode::VeryShort); });
    slot(VrelServiceSlot::SaveLastWebTime, [] { WebTime::SaveLastWebTime(); });

    // Facts the framework reads from the services. Each starts its service on first use.
    VrelUtils::SetRemoteDebugMode([] { return VrelServerArgs::Preset_IsDebugMode(); });
    VrelUtils::SetPlatformChannelName([] { return SDKManager::GetPlatformChannel(); });
    Vrel::StaticText::SetInlandCheck([] { return SDKManager::IsInland(); });
    // The entries are matched by position. Swapping two that return the same kind of text would
    // still compile and would send each under the other's meaning.
    DromletService::SetClientFacts({
        [] { return VrelUserInfo::AppIDWithPlatform(); },
        [] { return VrelUserInfo::ChannelName(); },
        [] { return SDKManager::GetPlatformChannel(); },
        [] { return SDKManager::GetCountryShortName(); },
        [] { return static_cast<int>(VrelUserInfo::TableVersionMain()); },
        [] { return WebTime::NowUnixSeconds(); },
        [] { return SDKManager::GetIMEIorIDFA(); },
    });

    // Tables, init arguments and texts read the hot-fixed copy first; the first read starts the hot-fix.
    Vrel::IniReader::SetSmartPathReader(
        [](const std::string& path) { return Vrel::HotFix::GetTextFromSmartPath(path); });
    // Texts and tables share one lookup, so a patch applies to both in the same way; change the
    // two readers together.
    Vrel::StaticText::SetSmartPathReader(
        [](const std::string& path) { return Vrel::HotFix::GetTextFromSmartPath(path); });

    // Unlike the lambdas around it, this call runs now, and its result is what gets handed over.
    Vrel::VrelCondition::SetServerListService(VrelServerArgs::ConditionServerListService());
    Vrel::VrelCondition::SetPresetInstaller([] { Vrel::VrelPresetConditionInit::Init(); });
    Vrel::PerFrameCallbacker::SetPlayedTimeRefreshHook([] { EventTracker::RefreshActivityDays(false); });

    // The crash reporter starts among the start-up's post-init calls (at once when it is over).
    VrelCrashReporterInit::Init();
}
