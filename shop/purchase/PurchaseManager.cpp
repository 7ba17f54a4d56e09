/*
 * Loads the products, makes them ready for sale and answers queries on saved purchases. Init reads
 * the table first, because InternalInit walks its rows to set prices and open them for payment.
 * ReInit closes the rows and sends them down the same path again, after a save replacement or a
 * higher fee-change version. A per-frame watcher retries an unfinished initialisation and removes
 * itself after success. The object holds the initialisation flags, while counts, delivered orders
 * and the fee version sit in class-wide state that the static functions read.
 */
#include "shop/purchase/PurchaseManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/sdk/SDKManager.h"
#include "shop/purchase/DynamicPurchaseManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseOrder.h"

namespace {

using ProductGroup = Vrel::StaticGroup<PurchaseInfo>;

// Class-wide state.
struct ClassState {
    bool isInPurchasing = false;
    std::string lastCloudPackID;
    // Keyed by purchase scene; the next dictionary is keyed by grant code.
    Vrel::AutoSaveDict<std::string, int32_t> purchaseSuccessCount{PurchaseManager::kPurchaseSuccessCountKey, {}};
    Vrel::AutoSaveDict<int32_t, int32_t> purchaseSuccessFunctionCount{PurchaseManager::kPurchaseSuccessFunctionCountKey,
                                                                      {}};
    Vrel::AutoSaveHashSet<std::string> hasDeliveredNonConsumedItem{PurchaseManager::kHasDeliveredNonConsumedItemKey,
                                                                   {}};
    Vrel::AutoSaveHashSet<std::string> hasDeliveredOrder{PurchaseManager::kHasDeliveredOrderKey, {}};
    Vrel::AutoSaveValue<int32_t> lastChangePurchaseFeeVersion{PurchaseManager::kLastChangePurchaseFeeVersionKey, 0};
    // In seconds. At 0 or below no refresh check is registered.
    float autoRefreshChangeFeeNoticeInterval = 0.0f;
    float autoRefreshChangeFeeNoticeTimer = 0.0f;
    Vrel::ActionEvent<const PurchaseOrder&> onTrackPurchaseSuccess;
};

ClassState& C() {
    static ClassState state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PurchaseManager class state", state);
    return state;
}

// The fee-change version of the remote configuration (this run's value, else the saved one).
int32_t RemoteFeeChangeVersion() { return VrelServerArgs::Preset_GetChangePurchaseFeeVersion(); }

// Only ever raises the saved version: with 5 saved and 3 remote, 5 stays.
void ResaveLastChangePurchaseFeeVersion() {
    const int32_t remote = RemoteFeeChangeVersion();
    auto& saved = C().lastChangePurchaseFeeVersion;
    if (saved.Value() < remote) saved.SetValue(remote);
}

// A higher version than the one saved is saved; true when it was higher.
bool TakeFeeChangeVersion(int32_t version) {
    // With 4 saved, version 5 is stored and gives true; asking again with 5 gives false, so one
    // version triggers at most one re-initialisation through here.
    auto& saved = C().lastChangePurchaseFeeVersion;
    if (saved.Value() >= version) return false;
    saved.SetValue(version);
    return true;
}

} // namespace

// Defined here so that the header needs no save types; the shared pointer works with the bare
// declaration there.
struct PurchaseManager::Saved {
    Vrel::AutoSaveDict<std::string, std::string> restoredCachedPlatformItems{kRestoredCachedPlatformItemsKey, {}};
    Vrel::AutoSaveDict<std::string, std::string> restoredCachedItems{kRestoredCachedItemsKey, {}};
};

PurchaseManager::PurchaseManager() : saved_(std::make_shared<Saved>()) {}

PurchaseManager& PurchaseManager::Instance() {
    static PurchaseManager manager;
    // The reset assigns a fresh object in place. References from Instance() stay valid, while the
    // flags return to false and Init can run again.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "PurchaseManager", [] { manager = PurchaseManager(); });
    return manager;
}

void PurchaseManager::Init() {
    // A second call would register the pause, refresh and download listeners twice.
    if (hasOutsideInit_) return;
    hasOutsideInit_ = true;
    ReloadPurchaseInfos();
    StartInternalInitSchedule();
    // Coming back from a pause only helps an unfinished initialisation; after success InternalInit
    // returns at once.
    Vrel::PerFrameCallbacker::OnApplicationPauseEvent().Add([](bool paused) {
        if (!paused) Instance().InternalInit();
    });
    InitChangeFeeNoticeSystem();
}

void PurchaseManager::StartInternalInitSchedule() {
    if (isInitSuccess_ || isInInit_) return;
    InternalInit();
    // ReInit may come here while the earlier watcher is still registered; the flag keeps it to
    // one.
    if (hasAddInitSchedule_) return;
    hasAddInitSchedule_ = true;
    initWatcherId_ = Vrel::PerFrameCallbacker::PerFrameEvent().Add([] { Instance().UpdateIfNeeded(); });
}

void PurchaseManager::InternalInit() {
    if (isInitSuccess_) return;
    // In debug mode an initialisation already under way may be started over.
    if (isInInit_ && !Vrel::VrelUtils::IsDebugMode()) return;
    isInInit_ = true;
    // The products are sold at their table prices; a confirmed realtime price is kept for the
    // rows that ask for it.
    isInitSuccess_ = true;
    // The work ends within this call, so both flags are settled before the rows are touched.
    isInInit_ = false;
    for (const auto& [scene, row] : ProductGroup::StrIdInfos()) {
        row->CanStartSDKPay = true;
        std::string sign = row->feeSign;
        std::string fee = row->feeForSDK;
        // A row that asks for the realtime price keeps each part already confirmed and takes the
        // rest from the table. Other rows get the table price written over any earlier realtime
        // one.
        if (row->forceRealtimeFee) {
            if (row->RealtimeFeeSign) sign = *row->RealtimeFeeSign;
            if (row->RealtimeFee) fee = *row->RealtimeFee;
        }
        // An empty sign is passed as none, so the shown price is "0.99" and not " 0.99" with a
        // leading space.
        row->SetRealtimeFee(sign.empty() ? std::nullopt : std::optional<std::string>(sign), fee);
    }
}

void PurchaseManager::UpdateIfNeeded() {
    // Debug mode retries on each frame, without waiting for the network or the timer.
    if (!isInitSuccess_ && Vrel::VrelUtils::IsDebugMode()) {
        InternalInit();
        return;
    }
    // While offline the retry timer stands still, and a watcher whose work is done also stays
    // registered until the network is back.
    if (isInInit_ || !SDKManager::IsNetworkAvailable()) return;
    if (isInitSuccess_) {
        // Clearing the flag lets a later ReInit register a new watcher.
        hasAddInitSchedule_ = false;
        Vrel::PerFrameCallbacker::PerFrameEvent().Remove(initWatcherId_);
        initWatcherId_ = 0;
        return;
    }
    // Unscaled time keeps the retries coming when the game's time scale is 0.
    autoInitTimer_ += engine::Time::unscaledDeltaTime();
    if (autoInitTimer_ >= kAutoInitRetrySeconds) {
        autoInitTimer_ = 0.0f;
        InternalInit();
    }
}

void PurchaseManager::InitChangeFeeNoticeSystem() {
    auto& c = C();
    const int32_t interval = Vrel::VrelInitArgs::GetValue(kAutoRefreshIntervalArg).AsInt();
    c.autoRefreshChangeFeeNoticeInterval = static_cast<float>(interval);
    // An interval of 10 is raised to 30 and 45 stays 45; 0 or a negative value turns the periodic
    // refresh off.
    if (interval > 0) {
        c.autoRefreshChangeFeeNoticeInterval = std::max(kMinAutoRefreshInterval, c.autoRefreshChangeFeeNoticeInterval);
        Vrel::PerFrameCallbacker::PerFrameEvent().Add([] { Instance().UpdateForAutoRefreshChangeFeeNotice(); });
    }
    // Takes in the version known at start, so the listeners below react only to a higher one.
    ResaveLastChangePurchaseFeeVersion();
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([] {
        // The version is saved even when no re-initialisation follows. A download 8 seconds after
        // the start only stores it; one at 20 seconds also re-initialises. An unknown start time
        // counts as 0 seconds.
        if (!TakeFeeChangeVersion(RemoteFeeChangeVersion())) return;
        const float start = Vrel::VrelUtils::ThisGameStartUnscaledTime();
        const float sinceStart = start > 0.0f ? engine::Time::unscaledTime() - start : 0.0f;
        if (sinceStart > 11.0f) ReInit();
    });
}

void PurchaseManager::UpdateForAutoRefreshChangeFeeNotice() {
    auto& c = C();
    c.autoRefreshChangeFeeNoticeTimer += engine::Time::unscaledDeltaTime();
    if (c.autoRefreshChangeFeeNoticeTimer <= c.autoRefreshChangeFeeNoticeInterval) return;
    // Restarts before the request is sent, so the next one is a full interval away however long
    // the answer takes.
    c.autoRefreshChangeFeeNoticeTimer = 0.0f;
    VrelServerArgs::Preset_RefreshChangePurchaseFeeVersion([](int32_t version) {
        if (TakeFeeChangeVersion(version)) ReInit();
    });
}

void PurchaseManager::ReloadNeededSave() {
    auto& c = C();
    ReloadPurchaseInfos();
    c.purchaseSuccessCount.Reload();
    c.purchaseSuccessFunctionCount.Reload();
    c.hasDeliveredNonConsumedItem.Reload();
    c.hasDeliveredOrder.Reload();
    saved_->restoredCachedItems.Reload();
    saved_->restoredCachedPlatformItems.Reload();
    c.lastChangePurchaseFeeVersion.Reload(0);
    // Comes last so that it works on the reloaded rows and version: ReInit lifts a version that
    // the new save set back, say 2, to the remote 5.
    SetDirtyToReInit();
}

const std::unordered_map<std::string, std::string>& PurchaseManager::RestoredCachedItems() {
    return *saved_->restoredCachedItems.Value();
}

const std::unordered_map<std::string, std::string>& PurchaseManager::RestoredCachedPlatformItems() {
    return *saved_->restoredCachedPlatformItems.Value();
}

void PurchaseManager::ReloadPurchaseInfos() {
    // A failed load is only logged; the filtering and the cloud-pack rows still follow.
    if (!ProductGroup::ReloadFromJsonFile(kPurchaseTable, true))
        engine::Log::Warning(std::string("PurchaseManager: no products from '") + kPurchaseTable + "'");
    auto& table = ProductGroup::StrIdInfos();
    // Scenes are collected first because removing rows while walking the table could break the
    // loop.
    std::vector<std::string> closed;
    for (const auto& [scene, row] : table)
        if (!row->status) closed.push_back(scene);
    for (const auto& scene : closed) table.Remove(scene);
    // Runs after the filter, so the status check above is not applied to the cloud-pack rows.
    DynamicPurchaseManager::ReloadDynamicPurchaseInfos();
}

void PurchaseManager::SetDirtyToReInit() {
    auto& self = Instance();
    if (!self.isInInit_) {
        ReInit();
        return;
    }
    static constexpr const char* kWaitSchedule = "WaitPurchaseManagerReInit";
    auto* host = Vrel::PerFrameCallbacker::Instance();
    // Several requests during one initialisation share a single wait and lead to one ReInit.
    if (Vrel::PerFrameCallbacker::IsScheduled(host, kWaitSchedule)) return;
    Vrel::PerFrameCallbacker::Schedule(host, kWaitSchedule, [](const Vrel::ScheduleArgs&) {
        // True keeps the schedule waiting; false ends it once ReInit has run.
        if (Instance().isInInit_) return true;
        ReInit();
        return false;
    });
}

void PurchaseManager::ReInit() {
    ResaveLastChangePurchaseFeeVersion();
    auto& self = Instance();
    if (self.isInInit_) return;
    // Rows are closed before the restart, and InternalInit opens them again.
    for (const auto& [scene, row] : ProductGroup::StrIdInfos()) row->CanStartSDKPay = false;
    // Must be cleared first, since StartInternalInitSchedule does nothing while success is set.
    self.isInitSuccess_ = false;
    self.StartInternalInitSchedule();
}

std::shared_ptr<PurchaseInfo> PurchaseManager::GetPurchaseInfo(const std::string& scene) {
    return ProductGroup::GetStaticInfoById(scene);
}

const PurchaseManager::Products& PurchaseManager::GetPurchaseInfoDict() { return ProductGroup::StrIdInfos(); }

int32_t PurchaseManager::GetPurchaseSuccessCount(const std::string& scene) {
    const auto& counts = *C().purchaseSuccessCount.Value();
    auto it = counts.find(scene);
    return it == counts.end() ? 0 : it->second;
}

int32_t PurchaseManager::GetPurchaseSuccessFunctionCount(int32_t function) {
    const auto& counts = *C().purchaseSuccessFunctionCount.Value();
    auto it = counts.find(function);
    return it == counts.end() ? 0 : it->second;
}

const std::unordered_map<std::string, int32_t>& PurchaseManager::AllPurchaseSuccessCountInfos() {
    // Hands out a reference to the saved map, not a copy.
    return *C().purchaseSuccessCount.Value();
}

bool PurchaseManager::IsOrderDelivered(const std::string& orderId) {
    return C().hasDeliveredOrder.Value()->count(orderId) > 0;
}

bool PurchaseManager::IsNonConsumedItemDelivered(const std::string& scene) {
    return C().hasDeliveredNonConsumedItem.Value()->count(scene) > 0;
}

int32_t PurchaseManager::LastChangePurchaseFeeVersion() { return C().lastChangePurchaseFeeVersion.Value(); }

bool PurchaseManager::IsInPurchasing() { return C().isInPurchasing; }
const std::string& PurchaseManager::LastCloudPackID() { return C().lastCloudPackID; }

void PurchaseManager::TrackPurchaseSuccess(const PurchaseOrder& order, bool isFromRestored) {
    try {
        // Returns before the event, so listeners can rely on the order having a product.
        if (!order.purchaseInfo) {
            engine::Log::Error("PurchaseManager: a tracked purchase without a product (order '" + order.orderId +
                               "') was not reported");
            return;
        }
        // The restored mark appears only in this log line; listeners get the order alone.
        engine::Log::Info("PurchaseManager: Purchase tracked " + order.purchaseInfo->scene +
                          (isFromRestored ? " (restored)" : "") + " order " + order.orderId);
        C().onTrackPurchaseSuccess.Invoke("PurchaseManager.OnTrackPurchaseSuccessEvent", order);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Purchase Track Error: ") + e.what());
    }
}

Vrel::ActionEvent<const PurchaseOrder&>& PurchaseManager::OnTrackPurchaseSuccessEvent() {
    return C().onTrackPurchaseSuccess;
}
