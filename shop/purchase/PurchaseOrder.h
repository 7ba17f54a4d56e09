#pragma once
#include <memory>
#include <string>
#include <utility>

class PurchaseInfo;

// One order of a product: the service's order id and the product row (whose scene is the
// purchase scene).
class PurchaseOrder {
public:
    PurchaseOrder() = default;
    PurchaseOrder(std::string id, std::shared_ptr<PurchaseInfo> info)
        : orderId(std::move(id)), purchaseInfo(std::move(info)) {}

    std::string orderId;
    std::shared_ptr<PurchaseInfo> purchaseInfo;
    // Carried for the account layer; opaque here.
    std::shared_ptr<const void> extraArgs;
};
