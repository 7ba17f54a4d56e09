/*
 * Carries one purchase from its scene to its goods. Pay looks up the product and takes diamonds or
 * calls the payment service; a payment that starts ends in Finish, which grants, shows the tip and
 * calls back. Goods travel through one shared list: OnProcessOne appends to it, then
 * OnAllProcessEnd empties it and hands the units on. That list and the in-pay flag live in a
 * single state, so one payment at a time can use them.
 */
#include "shop/purchase/PayManager.h"

#include <utility>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/NumberText.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "ui/framework/UIManager.h"

using DataStruct::BoxUnit;

namespace {

constexpr int32_t kGrantDiamonds = 1, kGrantPassTower = 104, kGrantPassAdventure = 105;
constexpr int32_t kUnpricedDiamonds = 9999;

struct PayState {
    bool inPay = false;
    std::vector<BoxUnit> units;
};

// The static bool makes the registration run once, on the first call.
PayState& State() {
    static PayState state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PayManager", state);
    return state;
}

bool& InPay() { return State().inPay; }

void Tip(const char* key) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(key), 1, 300, false);
}

// Delivers the outcome once: the goods of a paid product, the tip, then the caller.
void Finish(PayResult result, const std::function<void(const PayResult&)>& after) {
    // Order matters here. The goods must be in the list before OnAllProcessEnd empties it, and the
    // flag drops before the callback so that `after` may start another Pay without being refused.
    if (result.IsSuccess && result.product) PayCallbacker::OnProcessOne(*result.product);
    PayCallbacker::OnAllProcessEnd(result);
    InPay() = false;
    if (after) after(result);
}

} // namespace

std::vector<BoxUnit>& PayManager::boxUnits() { return State().units; }

bool PayManager::IsInPay() { return InPay(); }

// An unset hook counts as the money channel.
bool PayManager::IsDiamondChannel() { return calls.isDiamondChannel && calls.isDiamondChannel(); }

int32_t PayManager::DiamondPrice(const PurchaseInfo& product) {
    int32_t price = 0;
    // "60" gives 60, while "abc" or "0" gives 9999, so a product with a broken price is never
    // free.
    if (!Vrel::NumberText::ParseInteger(product.extraArgs, price) || price <= 0) return kUnpricedDiamonds;
    return price;
}

void PayManager::Pay(const std::string& payScene, std::function<void(const PayResult&)> after) {
    PayResult result{payScene, PurchaseManager::GetPurchaseInfo(payScene), false};
    // The refusal comes before the list is cleared, because the units in it belong to the payment
    // still running.
    if (InPay()) {
        engine::Log::Warning("PayManager: \"" + payScene + "\" asked while a payment is answered; refused");
        if (after) after(result);
        return;
    }
    boxUnits().clear();
    if (!result.product) {
        engine::Log::Error("PayManager: the purchase scene \"" + payScene + "\" has no product; nothing paid");
        InPay() = true;
        // With no product Finish skips the grant, so the caller gets a failure and the failure tip
        // shows.
        Finish(std::move(result), after);
        return;
    }
    if (IsDiamondChannel()) {
        UserDataManager* user = UserDataManager::instance();
        const int32_t cost = DiamondPrice(*result.product);
        // Missing user data is handled like too few diamonds. The flag is not set yet, so
        // returning here leaves no payment open.
        if (!user || UserDataManager::GetItemCount(ItemType::Diamond) < cost) {
            Tip("飘分提示_钻石不足");
            return;
        }
        InPay() = true;
        // The group lives until this block ends, so everything Finish does, the callback included,
        // runs inside it.
        Vrel::DataCoder::Group together; // the diamonds and the goods land as one change
        result.IsSuccess = user->AddUserItem(ItemType::Diamond, -cost, true);
        Finish(std::move(result), after);
        return;
    }
    if (!calls.paymentService) {
        engine::Log::Warning("PayManager: no payment service in this build; \"" + payScene + "\" is not paid");
        InPay() = true;
        Finish(std::move(result), after);
        return;
    }
    InPay() = true;
    // The first answer moves `result` away, so the log line for a second answer needs this
    // separate copy.
    const PurchaseInfo product = *result.product;
    calls.paymentService(product, [result, after, product, answered = false](bool paid) mutable {
        // The exchange returns the old value: the first answer reads false and goes on, a repeated
        // one reads true and stops before granting again.
        if (std::exchange(answered, true)) {
            engine::Log::Error("PayManager: the payment service answered \"" + product.scene + "\" twice; ignored");
            return;
        }
        result.IsSuccess = paid;
        Vrel::DataCoder::Group together;
        Finish(std::move(result), after);
    });
}

void PayCallbacker::OnProcessOne(const PurchaseInfo& product) {
    auto& units = PayManager::boxUnits();
    switch (product.function) {
    case kGrantDiamonds: {
        UIDataManager* hub = UIDataManager::Instance();
        int32_t times = 1;
        // With number 60 the first purchase gives 120 and later ones 60, since the saved flag is
        // cleared here. Without the hub the single amount is given.
        if (hub && hub->firstPayBuyDiamondDouble.Value()) {
            hub->firstPayBuyDiamondDouble.SetValue(false);
            times = 2;
        }
        units.emplace_back(BoxUnit::Item, ItemIds::Id(ItemType::Diamond), times * product.number);
        break;
    }
    case kGrantPassTower:
    case kGrantPassAdventure:
        // Code 104 buys card type 1 and 105 type 2. Cards go straight to the user data and add no
        // units.
        if (UserDataManager* user = UserDataManager::instance())
            user->BuyVipPassCard(static_cast<PassCardType>(product.function == kGrantPassTower ? 1 : 2));
        break;
    default:
        engine::Log::Warning("PayCallbacker: the grant code " + std::to_string(product.function) + " of \"" +
                             product.scene + "\" gives nothing in this build");
    }
}

void PayCallbacker::OnAllProcessEnd(const PayResult& result) {
    if (!result.IsSuccess) {
        Tip("飘分提示_支付失败");
        return;
    }
    Tip("飘分提示_支付成功");
    // The list is emptied before the grant runs, so the same units can't be handed over twice.
    const std::vector<BoxUnit> units = std::exchange(PayManager::boxUnits(), {});
    // Pass cards and unknown grant codes end here, with the success tip alone.
    if (units.empty()) return;
    if (calls.grantAndShow) {
        calls.grantAndShow(units);
    } else {
        engine::Log::Error("PayCallbacker: nothing grants rewards; \"" + result.scene + "\" was paid for nothing");
    }
}

void PayButtonShow::Fields(engine::FieldVisitor& v) {
    v("moneyPay", moneyPay);
    v("diamondPay", diamondPay);
    v("txt_diamondNum", txt_diamondNum);
}

// Sets both buttons on each call, so it can be called again after the channel changes. A price of
// 60 shows as "x 60"; without a product the old text stays.
void PayButtonShow::ControlShow(const std::string& payScene) {
    const bool diamonds = PayManager::IsDiamondChannel();
    if (auto* go = moneyPay.get()) go->SetActive(!diamonds);
    if (auto* go = diamondPay.get()) go->SetActive(diamonds);
    if (!diamonds) return;
    const auto product = PurchaseManager::GetPurchaseInfo(payScene);
    if (!product) {
        engine::Log::Error("支付场景为：" + payScene + "获取不到商品信息");
        return;
    }
    if (auto* t = txt_diamondNum.get()) t->setText("x " + std::to_string(PayManager::DiamondPrice(*product)));
}
