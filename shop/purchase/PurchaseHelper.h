#pragma once
#include <cstdint>
#include <string>

// The game's facade of the purchase pipeline. What is here are its success counts; paying,
// restoring and redeem-code orders join with the payment bridges.
class PurchaseHelper {
public:
    // Successful purchases of products with that grant code (saved).
    static int32_t GetPurchaseSuccessFunctionCount(int32_t function);
    // Successful purchases of that purchase scene (saved); 0 when none.
    static int32_t GetPurchaseSuccessCount(const std::string& scene);
};
