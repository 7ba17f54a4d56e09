#pragma once
#include <cstdint>

#include "player/RewardUnits.h"

// One offer of a redeem shop: the goods, what they cost and where they sit in the shop.
struct RedeemShopGoodsItemData {
    struct Goods {
        DataStruct::BoxUnit goods;
        ItemType costType = ItemType::None;
        int32_t price = 0;
        float rate = 0.0f;
    } goods;
    int32_t idx = 0;
    bool isSellOut = false;
};

// The redeem shops' sold offers, saved per shop type.
class RedeemShopManager {
public:
    static constexpr const char* kSoldKeyPrefix = "RedeemShopSold";
    // The shop type the exchange panel shows.
    static inline int32_t curRedeemShopType = 0;

    // Buys an offer: its price is spent, it is marked sold and its goods are granted, all as one
    // change of the save. False, with nothing changed, when it is sold already or the price is
    // not held.
    static bool Redeem(int32_t shopType, const RedeemShopGoodsItemData& offer);
    static void BuyRedeemShopItem(int32_t shopType, int32_t idx);
    static bool IsSold(int32_t shopType, int32_t idx);
};
