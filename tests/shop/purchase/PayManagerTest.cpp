#include "shop/purchase/PayManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "meta/daily/PassCardData.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using DataStruct::BoxUnit;
using PassRecords = Vrel::SingleDynamicGroup<DynamicPassCardItemStete>;

// The pay pieces with a profile, the shipped products and the grants caught; no payment service
// unless a test installs its double.
class PayManagerTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        PurchaseManager::ReloadPurchaseInfos();
        PayCallbacker::calls.grantAndShow = [this](const std::vector<BoxUnit>& units) { granted.push_back(units); };
    }
    void TearDown() override {
        PayManager::calls = {};
        PayCallbacker::calls = {};
        ProfileTest::TearDown();
    }
    // A payment service that answers `paid` at once, `answers` times.
    void InstallService(bool paid, int answers = 1) {
        PayManager::calls.paymentService = [paid, answers](const PurchaseInfo&, std::function<void(bool)> answer) {
            for (int i = 0; i < answers; ++i) answer(paid);
        };
    }
    std::vector<PayResult> Pay(const std::string& scene) {
        std::vector<PayResult> results;
        PayManager::Pay(scene, [&](const PayResult& r) { results.push_back(r); });
        return results;
    }

    std::vector<std::vector<BoxUnit>> granted;
};

TEST_F(PayManagerTest, WithoutAPaymentServiceNothingIsPaidAndTheLogSaysSo) {
    Vrel::test::LogCatcher log;
    const auto results = Pay("Diamond_60");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].IsSuccess);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no payment service in this build; \"Diamond_60\" is not paid"));
    EXPECT_TRUE(granted.empty());
    EXPECT_TRUE(hub->firstPayBuyDiamondDouble.Value()) << "the first-pay double is kept for a real purchase";
    EXPECT_FALSE(PayManager::IsInPay());
}

TEST_F(PayManagerTest, PaidDiamondsAreDoubledTheFirstTimeOnly) {
    InstallService(true);
    auto results = Pay("Diamond_60");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].IsSuccess);
    results = Pay("Diamond_60");
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0], (std::vector<BoxUnit>{BoxUnit(2, 5, 120)}));
    EXPECT_EQ(granted[1], (std::vector<BoxUnit>{BoxUnit(2, 5, 60)}));
    EXPECT_FALSE(hub->firstPayBuyDiamondDouble.Value());
}

TEST_F(PayManagerTest, AServiceThatAnswersTwiceGrantsOnce) {
    InstallService(true, 2);
    Vrel::test::LogCatcher log;
    EXPECT_EQ(Pay("Diamond_60").size(), 1u);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_TRUE(log.HasError("answered \"Diamond_60\" twice; ignored"));
}

TEST_F(PayManagerTest, ARefusedOrUnknownPaymentGrantsNothing) {
    InstallService(false);
    auto results = Pay("Diamond_60");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].IsSuccess);
    Vrel::test::LogCatcher log;
    results = Pay("No such product");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].IsSuccess);
    EXPECT_TRUE(log.HasError("\"No such product\" has no product"));
    EXPECT_TRUE(granted.empty());
}

TEST_F(PayManagerTest, TheDiamondChannelTakesTheDiamondsWithTheGoods) {
    PayManager::calls.isDiamondChannel = [] { return true; };
    ASSERT_TRUE(user->AddUserItem(ItemType::Diamond, 9998, false));
    EXPECT_TRUE(Pay("Diamond_60").empty()) << "short diamonds: no payment and no answer";
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), 9998);
    ASSERT_TRUE(user->AddUserItem(ItemType::Diamond, 1, false));
    const auto results = Pay("Diamond_60"); // no price of its own: 9999
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].IsSuccess);
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), 0);
    EXPECT_EQ(granted, (std::vector<std::vector<BoxUnit>>{{BoxUnit(2, 5, 120)}}));
}

TEST_F(PayManagerTest, PassCardProductsUnlockTheirVipSide) {
    const auto vipStates = [](PassCardType type) {
        std::vector<int32_t> states;
        for (const auto& [id, record] : PassRecords::Instance().Infos())
            if (auto row = record->StaticInfo(); row && row->type == type) states.push_back(record->vipRewardState);
        return states;
    };
    const auto before = vipStates(PassCardType::Tower);
    ASSERT_FALSE(before.empty());
    for (int32_t s : before) ASSERT_EQ(s, DynamicPassCardItemStete::kLocked);
    PurchaseInfo tower, adventure;
    tower.function = 104;
    adventure.function = 105;
    PayCallbacker::OnProcessOne(tower);
    for (int32_t s : vipStates(PassCardType::Tower)) EXPECT_NE(s, DynamicPassCardItemStete::kLocked);
    for (int32_t s : vipStates(PassCardType::AdventureLevel)) EXPECT_EQ(s, DynamicPassCardItemStete::kLocked);
    PayCallbacker::OnProcessOne(adventure);
    for (int32_t s : vipStates(PassCardType::AdventureLevel)) EXPECT_NE(s, DynamicPassCardItemStete::kLocked);
    EXPECT_TRUE(PayManager::boxUnits().empty()) << "the pass cards give no reward units of their own";
}

TEST_F(PayManagerTest, ThePriceButtonFollowsTheChannel) {
    auto* go = engine::GameObject::Create("card");
    auto* button = go->AddComponent<PayButtonShow>();
    button->moneyPay = engine::Ref<engine::GameObject>(engine::GameObject::Create("money"));
    button->diamondPay = engine::Ref<engine::GameObject>(engine::GameObject::Create("diamond"));
    button->txt_diamondNum = engine::Ref<engine::Text>(engine::GameObject::Create("num")->AddComponent<engine::Text>());
    button->ControlShow("Diamond_60");
    EXPECT_TRUE(button->moneyPay->activeSelf());
    EXPECT_FALSE(button->diamondPay->activeSelf());
    PayManager::calls.isDiamondChannel = [] { return true; };
    button->ControlShow("Diamond_60");
    EXPECT_FALSE(button->moneyPay->activeSelf());
    EXPECT_TRUE(button->diamondPay->activeSelf());
    EXPECT_EQ(button->txt_diamondNum->text(), "x 9999");
    Vrel::test::LogCatcher log;
    button->ControlShow("No such product");
    EXPECT_TRUE(log.HasError("支付场景为：No such product获取不到商品信息"));
    EXPECT_EQ(button->txt_diamondNum->text(), "x 9999");
}

} // namespace
