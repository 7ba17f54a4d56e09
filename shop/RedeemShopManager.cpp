#include "shop/RedeemShopManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveValue.h"

namespace {
Vrel::AutoSaveValue<std::vector<int32_t>>& Sold(int32_t shopType) {
    static std::map<int32_t, std::unique_ptr<Vrel::AutoSaveValue<std::vector<int32_t>>>> sold;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
        engine::StateLayer::Game, "RedeemShopManager sold", [] { sold.clear(); }, true);
    auto& slot = sold[shopType];
    if (!slot)
        slot = std::make_unique<Vrel::AutoSaveValue<std::vector<int32_t>>>(
            RedeemShopManager::kSoldKeyPrefix + std::to_string(shopType), std::vector<int32_t>{});
    return *slot;
}
} // namespace

void RedeemShopManager::BuyRedeemShopItem(int32_t shopType, int32_t idx) {
    if (IsSold(shopType, idx)) return;
    auto list = Sold(shopType).Value();
    list.push_back(idx);
    Sold(shopType).SetValue(std::move(list));
}

bool RedeemShopManager::IsSold(int32_t shopType, int32_t idx) {
    const auto& list = Sold(shopType).Value();
    return std::find(list.begin(), list.end(), idx) != list.end();
}

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept = engine::StateRegistry::Add(
    engine::StateLayer::Game, "RedeemShopManager page", [] { RedeemShopManager::curRedeemShopType = 0; });
} // namespace
