#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/events/ActionEvent.h"
#include "framework/tables/InfoDictionary.h"

class PurchaseInfo;
class PurchaseOrder;

// The purchase pipeline, one object per process: the product table (with the cloud-pack
// products), products made ready for sale, the saved success counts and delivered orders, and the
// remote fee-change version that re-initialises the products. Main thread only. Paying,
// restoring and delivering join with the payment bridges.
class PurchaseManager {
public:
    static constexpr const char* kPurchaseTable = "table/table_purchase";
    static constexpr const char* kRestoredCachedPlatformItemsKey = "_PUR_M_CCPI";
    static constexpr const char* kRestoredCachedItemsKey = "_PUR_M_CCI";
    static constexpr const char* kPurchaseSuccessCountKey = "_PUM_PSC";
    static constexpr const char* kPurchaseSuccessFunctionCountKey = "_PUM_PSFC";
    static constexpr const char* kHasDeliveredNonConsumedItemKey = "_PUM_HDNC";
    static constexpr const char* kHasDeliveredOrderKey = "_PUM_HCO";
    static constexpr const char* kLastChangePurchaseFeeVersionKey = "_PM_LCPFV";
    static constexpr const char* kAutoRefreshIntervalArg = "AutoRefreshPurchaseFeeNoticeInterval";
    static constexpr float kMinAutoRefreshInterval = 30.0f;
    static constexpr float kAutoInitRetrySeconds = 5.0f;

    using Products = Vrel::InfoDictionary<std::string, std::shared_ptr<PurchaseInfo>>;

    static PurchaseManager& Instance();

    // Once: the product table, the product initialisation with its retry watcher, the re-init on
    // resume and the fee-change notice.
    void Init();
    // After a save replacement: the table and every saved collection read again, then the
    // products re-initialised.
    void ReloadNeededSave();

    bool HasOutsideInit() const { return hasOutsideInit_; }
    bool IsInitSuccess() const { return isInitSuccess_; }
    bool IsInInit() const { return isInInit_; }
    // The per-frame retry watcher is registered.
    bool HasAddInitSchedule() const { return hasAddInitSchedule_; }
    // Unfinished orders known locally: order id -> product scene; order id -> platform item id.
    const std::unordered_map<std::string, std::string>& RestoredCachedItems();
    const std::unordered_map<std::string, std::string>& RestoredCachedPlatformItems();

    // "table/table_purchase" without the rows of status 0, then the cloud-pack rows.
    static void ReloadPurchaseInfos();
    // Re-initialises now, or as soon as the running initialisation ends.
    static void SetDirtyToReInit();
    // Every product unavailable, then initialised again.
    static void ReInit();

    static std::shared_ptr<PurchaseInfo> GetPurchaseInfo(const std::string& scene);
    static const Products& GetPurchaseInfoDict();
    static int32_t GetPurchaseSuccessCount(const std::string& scene);
    static int32_t GetPurchaseSuccessFunctionCount(int32_t function);
    static const std::unordered_map<std::string, int32_t>& AllPurchaseSuccessCountInfos();
    static bool IsOrderDelivered(const std::string& orderId);
    static bool IsNonConsumedItemDelivered(const std::string& scene);
    // The highest fee-change version seen (saved).
    static int32_t LastChangePurchaseFeeVersion();

    // A successful purchase (or an order delivered by a restore) is reported: logged, then
    // OnTrackPurchaseSuccessEvent. The payment bridges call it before delivering a paid order and
    // after delivering a restored one. A failing listener never stops the delivery.
    static void TrackPurchaseSuccess(const PurchaseOrder& order, bool isFromRestored);
    static Vrel::ActionEvent<const PurchaseOrder&>& OnTrackPurchaseSuccessEvent();

    static bool IsInPurchasing();
    static const std::string& LastCloudPackID();

private:
    PurchaseManager();
    void StartInternalInitSchedule();
    void InternalInit();
    void UpdateIfNeeded();
    void InitChangeFeeNoticeSystem();
    void UpdateForAutoRefreshChangeFeeNotice();

    struct Saved;
    std::shared_ptr<Saved> saved_;
    bool hasOutsideInit_ = false;
    bool isInitSuccess_ = false;
    bool isInInit_ = false;
    float autoInitTimer_ = 0.0f;
    bool hasAddInitSchedule_ = false;
    uint64_t initWatcherId_ = 0;
};
