#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "player/RewardUnits.h"

// The redeem shops.
enum class RedeemShopType : int32_t { Normal = 1, Resolve = 2, Game = 3, Arena = 4, Rift = 5 };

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
    // A shop the player may enter: its level-1 row is open and its feature gate holds.
    struct ShopEntry {
        RedeemShopType type = RedeemShopType::Normal;
        bool isOpen = true;
        std::function<bool()> gate; // unset: always
    };
    // The shops known now, in table order (the resolve shop; the others come with their tables).
    // Tests may edit the list; it starts over on Engine::Reset.
    static std::vector<ShopEntry>& Shops();
    // The shops the player may enter now, in table order.
    static std::vector<RedeemShopType> GetOpenRedeemShopType();
    static bool IsOpen(RedeemShopType type);
    // The shop's current level: 1 until shop levels have their rule.
    static int32_t CurRedeemShopLv(RedeemShopType type);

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
