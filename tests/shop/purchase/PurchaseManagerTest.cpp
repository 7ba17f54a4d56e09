#include "shop/purchase/PurchaseManager.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "services/sdk/SDKManager.h"
#include "services/analytics/VrelServerArgs.h"
#include "shop/purchase/DynamicPurchaseManager.h"
#include "shop/purchase/PurchaseHelper.h"
#include "shop/purchase/PurchaseInfo.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"

using Vrel::DataCoder;

namespace {

using Counts = std::unordered_map<std::string, int32_t>;
using FunctionCounts = std::unordered_map<int32_t, int32_t>;
using Texts = std::unordered_map<std::string, std::string>;
using Set = std::unordered_set<std::string>;

class PurchaseManagerTest : public ::testing::Test {
protected:
    services_test::ServicesTestBase base_;
};

} // namespace

TEST_F(PurchaseManagerTest, InitLoadsTheProductsWithoutClosedRowsAndMakesThemReady) {
    auto& manager = PurchaseManager::Instance();
    manager.Init();
    ASSERT_TRUE(manager.IsInitSuccess());
    EXPECT_FALSE(manager.IsInInit());
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("SpringSale"), nullptr); // status 0
    EXPECT_EQ(PurchaseManager::GetPurchaseInfoDict().size(), 8u);

    auto diamonds = PurchaseManager::GetPurchaseInfo("Diamond_60");
    ASSERT_TRUE(diamonds);
    EXPECT_EQ(diamonds->scene, "Diamond_60");
    EXPECT_EQ(diamonds->itemID, "vrel.diamond.60"); // the "Default" pair on this channel
    EXPECT_EQ(diamonds->priceID, diamonds->itemID);
    EXPECT_EQ(diamonds->feeForShow, "$ 0.99");
    EXPECT_TRUE(diamonds->CanStartSDKPay);
    EXPECT_EQ(diamonds->RealtimeFeeForShow, "$ 0.99");
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("NewPlayerGift")->feeForShow, "2.99");
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("NewPlayerGift")->RealtimeFeeForShow, "2.99");
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("MonthCard")->FeeForShow(), "$ 4.99"); // the realtime price wins
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("MonthCard")->feeForShow, "$4.99/月");

    // The retry watcher leaves once it sees the products ready.
    EXPECT_TRUE(manager.HasAddInitSchedule());
    arpg::test::RunFrames(1);
    EXPECT_FALSE(manager.HasAddInitSchedule());
    EXPECT_FALSE(PurchaseManager::IsInPurchasing());
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessCount("Diamond_60"), 0);
}

TEST_F(PurchaseManagerTest, ProductIdsFollowTheDevicesChannel) {
    Vrel::VrelUtils::SetPlatformChannelName([] { return std::string("Huawei"); });
    PurchaseManager::Instance().Init();
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("Diamond_60")->itemID, "hw.diamond.60");
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("Diamond_330")->itemID, "vrel.diamond.330");
    // A seam outlives the engine's reset: the next test would still be on this channel.
    Vrel::VrelUtils::SetPlatformChannelName(nullptr);
}

TEST_F(PurchaseManagerTest, SavedCountsAndOrdersComeFromTheNewSaveAfterAReplacement) {
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessCountKey, Counts{{"MonthCard", 3}});
        DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessFunctionCountKey, FunctionCounts{{101, 3}});
        DataCoder::SaveValue(PurchaseManager::kHasDeliveredOrderKey, Set{"GPA.1", "GPA.2", "GPA.3"});
        DataCoder::SaveValue(PurchaseManager::kHasDeliveredNonConsumedItemKey, Set{"FirstPayGift"});
        DataCoder::SaveValue(PurchaseManager::kRestoredCachedItemsKey, Texts{{"GPA.4", "Diamond_60"}});
        DataCoder::SaveValue(PurchaseManager::kLastChangePurchaseFeeVersionKey, int32_t{7});
    });
    DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessCountKey, Counts{{"Diamond_60", 2}});
    DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessFunctionCountKey, FunctionCounts{{1, 2}});
    DataCoder::SaveValue(PurchaseManager::kHasDeliveredOrderKey, Set{"GPA.9"});
    auto& manager = PurchaseManager::Instance();
    manager.Init();
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessCount("Diamond_60"), 2);
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessFunctionCount(1), 2);
    EXPECT_TRUE(PurchaseManager::IsOrderDelivered("GPA.9"));

    save_swap::ReplaceSave(cloud);
    manager.ReloadNeededSave();
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessCount("Diamond_60"), 0);
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessCount("MonthCard"), 3);
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessFunctionCount(101), 3);
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessFunctionCount(1), 0);
    EXPECT_FALSE(PurchaseManager::IsOrderDelivered("GPA.9"));
    EXPECT_TRUE(PurchaseManager::IsOrderDelivered("GPA.2"));
    EXPECT_TRUE(PurchaseManager::IsNonConsumedItemDelivered("FirstPayGift"));
    EXPECT_EQ(manager.RestoredCachedItems(), (Texts{{"GPA.4", "Diamond_60"}}));
    EXPECT_TRUE(manager.RestoredCachedPlatformItems().empty());
    EXPECT_EQ(PurchaseManager::LastChangePurchaseFeeVersion(), 7);
    // The products were made ready again.
    EXPECT_TRUE(manager.IsInitSuccess());
    EXPECT_TRUE(PurchaseManager::GetPurchaseInfo("MonthCard")->CanStartSDKPay);
}

TEST_F(PurchaseManagerTest, CloudPackProductsAreRebuiltBesideTheTable) {
    std::unordered_map<std::string, DynamicPurchaseBuilder> recipes;
    recipes["pack-7"] = DynamicPurchaseBuilder("notice-7", "pack-7", "Default:vrel.pack.b;Huawei:hw.pack.b", "2.99",
                                               "春季礼包", "礼包内容", "", 5.99f, false, 1, "");
    recipes["pack-8"] =
        DynamicPurchaseBuilder("notice-8", "pack-8", "vrel.pack.c", "9.99", "n", "d", "", 0, false, 1, "¥");
    DataCoder::SaveValue(DynamicPurchaseManager::kPackIDLinkPurchaseBuilderKey, recipes);
    PurchaseManager::Instance().Init();

    auto pack = PurchaseManager::GetPurchaseInfo("notice-7");
    ASSERT_TRUE(pack);
    EXPECT_TRUE(pack->IsDynamicPack);
    EXPECT_EQ(pack->itemID, "pack-7");
    EXPECT_EQ(pack->priceID, "vrel.pack.b");
    EXPECT_EQ(pack->feeForShow, "$ 2.99"); // the sign of the first table product
    EXPECT_TRUE(pack->canConsume);
    EXPECT_TRUE(pack->CanStartSDKPay);
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("notice-8")->feeForShow, "¥ 9.99");
    EXPECT_EQ(PurchaseManager::GetPurchaseInfoDict().size(), 10u);

    // A reload of the table drops recipes that are gone.
    DataCoder::RemoveKey(DynamicPurchaseManager::kPackIDLinkPurchaseBuilderKey);
    DynamicPurchaseManager::ReloadNeededSave();
    PurchaseManager::ReloadPurchaseInfos();
    EXPECT_EQ(PurchaseManager::GetPurchaseInfo("notice-7"), nullptr);
    EXPECT_EQ(PurchaseManager::GetPurchaseInfoDict().size(), 8u);
}

TEST_F(PurchaseManagerTest, StartUpTakesTheSavedRemoteFeeVersion) {
    DataCoder::SaveValue(VrelServerArgs::kLastSaveKeyValuesKey, Texts{{"Change Purchase Fee Version", "4"}});
    DataCoder::SaveValue(PurchaseManager::kLastChangePurchaseFeeVersionKey, int32_t{2});
    PurchaseManager::Instance().Init();
    EXPECT_EQ(PurchaseManager::LastChangePurchaseFeeVersion(), 4);
}

TEST_F(PurchaseManagerTest, TheFeeVersionPollWaitsAtLeastThirtySecondsAndAHigherVersionReInitialises) {
    services_test::TempAssets assets;
    assets.Write("table/VrelInitArgs.txt", "[AutoRefreshPurchaseFeeNoticeInterval]\nValue=5\n");
    arpg::test::LocalHttpServer config;
    config.On("POST", "/cfg/getGameChannelKeyData.json", [](const arpg::test::HttpRequestRecord&) {
        arpg::test::HttpReply reply(200, R"({"resultCode": 1, "data": {"data": [
            {"key": "Change Purchase Fee Version", "value": "9", "remarks": ""}]}})");
        reply.contentType = "application/json";
        return reply;
    });
    SDKManager::SDKSettings().ArgsServer = config.Url("/cfg/");
    auto& manager = PurchaseManager::Instance();
    manager.Init();

    arpg::test::RunFrames(3, 10.0f); // 30 s: not more than the interval yet
    services_test::TickUntil([] { return false; }, 5);
    EXPECT_EQ(config.RequestCount(), 0u);

    arpg::test::RunFrames(1, 1.0f);
    ASSERT_TRUE(services_test::TickUntil([] { return PurchaseManager::LastChangePurchaseFeeVersion() == 9; }));
    EXPECT_EQ(config.RequestCount(), 1u);
    EXPECT_EQ(config.Requests().front().Param("key"), "Change Purchase Fee Version");
    EXPECT_TRUE(manager.IsInitSuccess());
}
