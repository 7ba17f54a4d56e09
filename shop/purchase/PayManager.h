#pragma once
// The game's side of a purchase: the one entry through which a shop or gift panel buys a product
// by its purchase scene, what a paid product grants, and the price button's two forms.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine
class PurchaseInfo;

// The outcome of one Pay, handed to its caller once.
struct PayResult {
    std::string scene;
    std::shared_ptr<PurchaseInfo> product; // null for a scene without a product
    bool IsSuccess = false;
};

class PayManager {
public:
    // Takes the money for a product and answers once whether it was paid. This build has no
    // payment service (no store on this machine): without one every money payment answers not
    // paid, logged. Tests install one.
    using PaymentService = std::function<void(const PurchaseInfo& product, std::function<void(bool paid)> answer)>;
    struct Calls {
        PaymentService paymentService;
        // The diamond channel: products are paid with diamonds instead of money.
        std::function<bool()> isDiamondChannel;
    };
    static inline Calls calls;

    // Buys the product of the scene; a paid one's goods are granted and shown (PayCallbacker)
    // before `after` runs. On the diamond channel the diamonds are taken with the goods as one
    // change; short diamonds show a tip and `after` does not run. A second Pay while one is
    // answered is refused (after gets a failure).
    static void Pay(const std::string& payScene, std::function<void(const PayResult&)> after);
    // The diamond price of a product: its extraArgs as a whole number; 0 or no number is 9999.
    static int32_t DiamondPrice(const PurchaseInfo& product);
    static bool IsDiamondChannel();
    static bool IsInPay();
    // Rewards of the running pay.
    static std::vector<DataStruct::BoxUnit>& boxUnits();
};

class PayCallbacker {
public:
    struct Calls {
        // Grants the reward units and shows them; filled where the game starts.
        std::function<void(const std::vector<DataStruct::BoxUnit>&)> grantAndShow;
    };
    static inline Calls calls;

    // One paid product: its goods by grant code appended to PayManager::boxUnits (diamonds, 1, the
    // first time doubled; the pass cards, 104 and 105). Other codes give nothing here.
    static void OnProcessOne(const PurchaseInfo& product);
    // The end of a pay: its tip; a paid one's units are granted and shown.
    static void OnAllProcessEnd(const PayResult& result);
};

// A gift card's price button: the money button, or on the diamond channel the diamond button with
// the product's diamond price.
class PayButtonShow : public engine::Component {
public:
    static constexpr const char* kTypeName = "PayButtonShow";
    engine::Ref<engine::GameObject> moneyPay, diamondPay;
    engine::Ref<engine::Text> txt_diamondNum;

    void Fields(engine::FieldVisitor& v) override;
    void ControlShow(const std::string& payScene);
};
