/*
 * Sells redeem shop offers once each and tells which shops are open. Redeem checks, spends, marks
 * the offer sold and grants the goods inside one save group. Sold offers are stored as a list of
 * offer indexes under a key per shop type, while the shop list lives in memory and starts over on
 * reset.
 */
#include "shop/RedeemShopManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "meta/daily/GuideManager.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"

namespace {
// Read from the store each time (it keeps values in memory): a reloaded save is seen at once.
std::string SoldKey(int32_t shopType) { return RedeemShopManager::kSoldKeyPrefix + std::to_string(shopType); }
// Shop type 2 reads the key "RedeemShopSold2".
std::vector<int32_t> Sold(int32_t shopType) {
    return Vrel::DataCoder::LoadValue<std::vector<int32_t>>(SoldKey(shopType));
}
} // namespace

bool RedeemShopManager::Redeem(int32_t shopType, const RedeemShopGoodsItemData& offer) {
    UserDataManager* user = UserDataManager::instance();
    // These checks come before the group opens, so a refused purchase touches nothing in the save.
    if (!user || IsSold(shopType, offer.idx) || !user->HasEnough(offer.goods.costType, offer.goods.price)) return false;
    Vrel::DataCoder::Group group;
    // Spending comes first: if it fails, the offer is neither marked sold nor granted.
    if (!user->TrySpend(offer.goods.costType, offer.goods.price)) return false;
    BuyRedeemShopItem(shopType, offer.idx);
    RewardGrant::Grant(offer.goods.goods, true);
    return true;
}

void RedeemShopManager::BuyRedeemShopItem(int32_t shopType, int32_t idx) {
    auto list = Sold(shopType);
    // An index already listed is not added twice, and nothing is saved.
    if (std::find(list.begin(), list.end(), idx) != list.end()) return;
    list.push_back(idx);
    Vrel::DataCoder::SaveValue(SoldKey(shopType), list);
}

bool RedeemShopManager::IsSold(int32_t shopType, int32_t idx) {
    const auto list = Sold(shopType);
    return std::find(list.begin(), list.end(), idx) != list.end();
}

namespace {

std::vector<RedeemShopManager::ShopEntry> StandInShops() {
    RedeemShopManager::ShopEntry resolve;
    resolve.type = RedeemShopType::Resolve;
    resolve.gate = [] { return GuideManager::IsOpenEquipResolve(); };
    return {resolve};
}

// The list is built on the first call, so it is ready even for code that runs during static
// initialisation. Reset assigns new contents to the same vector.
std::vector<RedeemShopManager::ShopEntry>& ShopList() {
    static std::vector<RedeemShopManager::ShopEntry> shops = StandInShops();
    return shops;
}

// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "RedeemShopManager page", [] {
        RedeemShopManager::curRedeemShopType = 0;
        ShopList() = StandInShops();
    });

} // namespace

std::vector<RedeemShopManager::ShopEntry>& RedeemShopManager::Shops() { return ShopList(); }

std::vector<RedeemShopType> RedeemShopManager::GetOpenRedeemShopType() {
    std::vector<RedeemShopType> open;
    // An entry passes when its flag is set and its gate is unset or true. A type listed twice
    // appears once, at the place of its first passing entry.
    for (const auto& shop : Shops())
        if (shop.isOpen && (!shop.gate || shop.gate()) && std::find(open.begin(), open.end(), shop.type) == open.end())
            open.push_back(shop.type);
    return open;
}

bool RedeemShopManager::IsOpen(RedeemShopType type) {
    const auto open = GetOpenRedeemShopType();
    return std::find(open.begin(), open.end(), type) != open.end();
}

int32_t RedeemShopManager::CurRedeemShopLv(RedeemShopType) { return 1; }
