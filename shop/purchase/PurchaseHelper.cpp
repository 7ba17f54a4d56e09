#include "shop/purchase/PurchaseHelper.h"

#include "services/analytics/VrelServerArgs.h"
#include "shop/purchase/PurchaseManager.h"

int32_t PurchaseHelper::GetPurchaseSuccessFunctionCount(int32_t function) {
    return PurchaseManager::GetPurchaseSuccessFunctionCount(function);
}

int32_t PurchaseHelper::GetPurchaseSuccessCount(const std::string& scene) {
    return PurchaseManager::GetPurchaseSuccessCount(scene);
}

bool PurchaseHelper::IsPurchaseOrderTest(const std::string& orderId) {
    if (orderId.empty()) return true;
    if (VrelServerArgs::Preset_IsForcedTrackSimulatePay()) return false;
    return orderId.find("TEST") != std::string::npos || orderId.find("Debug") != std::string::npos ||
           orderId.starts_with("1000000");
}

bool PurchaseHelper::IsPurchaseOrderSpecialSimulate(const std::string& orderId) {
    return orderId.starts_with("TESTX-X");
}
