#pragma once
#include <string>

// The redeem codes used and the once-only gift names received on this save. Static; main thread
// only. Redeeming (the tracker's code request and the redeem panel) joins with the tracker client.
class GiftCodeManager {
public:
    static constexpr const char* kDeliveredGiftCodesKey = "_GCM_HDGC";
    static constexpr const char* kDeliveredGiftNamesKey = "_GCM_HDGN";

    static bool IsGiftCodeUsed(const std::string& giftCode);
    static bool IsGiftCodeNameUsed(const std::string& giftName);
    // After a save replacement: both sets are emptied and read again from the new save.
    static void ReloadNeededSave();
};
