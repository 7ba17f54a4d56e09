/*
 * Passes both success-count queries on to PurchaseManager, which holds the saved counts and
 * answers 0 for unknown keys.
 */
#include "shop/purchase/PurchaseHelper.h"

#include "shop/purchase/PurchaseManager.h"

int32_t PurchaseHelper::GetPurchaseSuccessFunctionCount(int32_t function) {
    return PurchaseManager::GetPurchaseSuccessFunctionCount(function);
}

int32_t PurchaseHelper::GetPurchaseSuccessCount(const std::string& scene) {
    return PurchaseManager::GetPurchaseSuccessCount(scene);
}
