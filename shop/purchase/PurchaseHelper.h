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
    // A test order: an empty id, or (unless simulated payments are tracked on the server's word)
    // one holding "TEST" or "Debug" or beginning "1000000".
    static bool IsPurchaseOrderTest(const std::string& orderId);
    // A diamond payment's simulated order ("TESTX-X...").
    static bool IsPurchaseOrderSpecialSimulate(const std::string& orderId);
};
