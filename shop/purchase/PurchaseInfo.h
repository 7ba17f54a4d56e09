#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/tables/StaticInfo.h"

// One product for sale: a row of "table/table_purchase" (string ids: the purchase scene), or a
// cloud-pack product built in memory.
class PurchaseInfo : public Vrel::StaticInfo {
public:
    // ---- table columns ----
    bool status = false; // false drops the row at load
    std::string itemID;  // platform product id, or "channel:value;..." pairs
    int32_t grade = 0;
    bool canConsume = false;
    bool forceRealtimeFee = false;
    std::string feeSign;    // "$" marks dollar prices
    std::string feeForSDK;  // the price as a decimal number text
    std::string feeForShow; // made from feeSign and feeForSDK when empty
    int32_t function = 0;   // grant code of the goods
    int32_t number = 0;
    std::string extraArgs;
    float discount = 0.0f;
    std::string feeNameTextID;
    std::string desTextID;

    // ---- run-time ----
    std::string scene;   // the row's id
    std::string priceID; // platform price id (itemID for table rows)
    bool IsDynamicPack = false;
    bool CanStartSDKPay = false;
    std::optional<std::string> RealtimeFeeSign;
    std::optional<std::string> RealtimeFee;
    std::optional<std::string> RealtimeFeeForShow;

    // The confirmed price when forceRealtimeFee and one is set, else the table's.
    std::string Fee() const;
    std::string FeeSign() const;
    std::string FeeForShow() const;
    bool IsFeeAvailable() const;
    bool IsRealtimeFeeAvailable() const { return RealtimeFee.has_value(); }

    // A null sign shows the fee alone.
    void SetRealtimeFee(const std::optional<std::string>& sign, const std::string& fee);
    void ClearRealtimeFee();

    // After the last cell: scene, the shown price and the per-channel product id.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    void Fields(engine::FieldVisitor& v) {
        v("status", status);
        v("itemID", itemID);
        v("grade", grade);
        v("canConsume", canConsume);
        v("forceRealtimeFee", forceRealtimeFee);
        v("feeSign", feeSign);
        v("feeForSDK", feeForSDK);
        v("feeForShow", feeForShow);
        v("function", function);
        v("number", number);
        v("extraArgs", extraArgs);
        v("discount", discount);
        v("feeNameTextID", feeNameTextID);
        v("desTextID", desTextID);
        StaticInfo::Fields(v);
    }
};
