#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/FieldVisitor.h"

class PurchaseInfo;

// The saved recipe of one cloud-pack product.
class DynamicPurchaseBuilder {
public:
    std::string scene;  // the pack's notice id
    std::string packID; // key of the recipe
    std::string priceID;
    std::string price;
    std::string priceSign; // empty: the sign of the table's products
    bool forceRealtimeFee = false;
    float discountInfo = 0.0f;
    std::string extraArgs; // the pack's gift items
    std::string goodsName;
    std::string goodsDescription;
    int32_t grade = 0;

    DynamicPurchaseBuilder() = default;
    DynamicPurchaseBuilder(std::string scene, std::string packID, std::string priceID, std::string price,
                           std::string goodsName, std::string goodsDescription, std::string extraArgs,
                           float discountInfo, bool forceRealtimeFee, int32_t grade, std::string priceSign);

    // A product row for the recipe (a cloud-pack row).
    std::shared_ptr<PurchaseInfo> Build() const;
    bool IsBaseEqual(const DynamicPurchaseBuilder& other) const;

    void Fields(engine::FieldVisitor& v) {
        v("scene", scene);
        v("packID", packID);
        v("priceID", priceID);
        v("price", price);
        v("priceSign", priceSign);
        v("forceRealtimeFee", forceRealtimeFee);
        v("discountInfo", discountInfo);
        v("extraArgs", extraArgs);
        v("goodsName", goodsName);
        v("goodsDescription", goodsDescription);
        v("grade", grade);
    }
};

// The cloud-pack products: their saved recipes, the rows built from them beside the product
// table's own, the order and price links back to packs and the paid count per pack. Static;
// main thread only. Adding packs and writing the links join with the cloud-pack store prices.
class DynamicPurchaseManager {
public:
    static constexpr const char* kPaidPacksCountKey = "_DPMA_PAC";
    static constexpr const char* kOrderIDLinkPackIDKey = "_DPMA_LPFOL";
    static constexpr const char* kLastPriceIDLinkPackIDKey = "_DPMA_LPILPI";
    static constexpr const char* kLastUnfinishedPriceIDLinkPackIDKey = "_DPMA_LUPILPI";
    static constexpr const char* kPackIDLinkPurchaseBuilderKey = "_DPMA_PLPB";
    static constexpr int packIDLinkPurchaseBuilderLimitCount = 100;

    static void Init() {}
    // Replaces the cloud-pack rows of the product table by rows built from the saved recipes.
    static void ReloadDynamicPurchaseInfos();
    // After a save replacement: the unfinished link and the four dictionaries from the new save.
    static void ReloadNeededSave();

    static bool IsPackBuilderExist(const std::string& packID);
    static int32_t GetOnePaidPackCount(const std::string& packID);
    // None when not linked.
    static std::optional<std::string> GetOrderIDLinkPackID(const std::string& orderID);
    static std::optional<std::string> GetPriceIDLinkPackID(const std::string& priceID);
    // The price id and pack id of the payment in progress; empty when none.
    static std::string LastUnfinishedPriceIDLinkPackID();
};
