/*
 * Checks first that RegisterGameServices fills the listed init and reload slots of VrelUtils, then
 * that a start-up through those slots works and follows a replaced save. The second test builds
 * the save of another device, registers the server and game services, runs VrelUtils::Init and a
 * few frames, then swaps the save in and calls ReloadNeededSave. The order matters because
 * DataCoder is one shared store: building the other save empties it, so that has to happen before
 * any service starts.
 */
#include "services/GameServicesRegistration.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/VrelUtils.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/login/ChannelLoginManager.h"
#include "services/login/GameLoginManager.h"
#include "services/login/GiftCodeManager.h"
#include "services/cloud/NoticeManager.h"
#include "services/ServerServicesRegistration.h"
#include "services/cloud/VrelGameService.h"
#include "shop/ads/AdsManager.h"
#include "shop/purchase/PurchaseHelper.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/services/cloud/NoticeTestSupport.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "ui/startup/VersionManager.h"
#include "ui/startup/VrelUtilsInitCallbacker.h"

using Vrel::DataCoder;
using Vrel::VrelServiceSlot;
using Vrel::VrelUtils;

TEST(GameServicesRegistrationTest, FillsEverySlotOfTheLogInCloudPurchaseAndAdServices) {
    RegisterGameServices();
    const VrelServiceSlot ours[] = {
        VrelServiceSlot::VrelGameServiceInit,
        VrelServiceSlot::AdsPlatformToolInit,
        VrelServiceSlot::FacebookLoginInit,
        VrelServiceSlot::DromletLoginInit,
        VrelServiceSlot::IOSPurchaseUtilsInit,
        VrelServiceSlot::PurchaseManagerInit,
        VrelServiceSlot::ChannelLoginManagerInit,
        VrelServiceSlot::GameLoginManagerInit,
        VrelServiceSlot::CloudPackManagerInit,
        VrelServiceSlot::VrelGameServiceReload,
        VrelServiceSlot::AdsManagerReload,
        VrelServiceSlot::FacebookLoginReload,
        VrelServiceSlot::DromletLoginReload,
        VrelServiceSlot::PurchaseManagerReload,
        VrelServiceSlot::ChannelLoginManagerReload,
        VrelServiceSlot::GameLoginManagerReload,
        VrelServiceSlot::NoticeManagerReload,
        VrelServiceSlot::GiftCodeManagerReload,
        VrelServiceSlot::DynamicPurchaseManagerReload,
        VrelServiceSlot::CloudPackManagerReload,
    };
    for (auto slot : ours) EXPECT_TRUE(VrelUtils::HasServiceCall(slot)) << static_cast<int>(slot);
    // RegisterServerServices fills this slot and is not called here, so the check holds only while
    // no slot of that registration is still filled from earlier in the process.
    EXPECT_FALSE(VrelUtils::HasServiceCall(VrelServiceSlot::WebTimeInit)); // another registration's
}

TEST(GameServicesRegistrationTest, StartUpStartsTheServicesAndAReplacedSaveReloadsThem) {
    services_test::ServicesTestBase base;
    // Each value belongs to a different service, so one service that skips its reload fails its
    // own check below. The start-up runs on the emptied store and cannot see these values early.
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftCodesKey, std::unordered_set<std::string>{"CLOUD-CODE"});
        DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessCountKey,
                             std::unordered_map<std::string, int32_t>{{"MonthCard", 2}});
        DataCoder::SaveValue(AdsManager::kNoAdsKey, true);
        notice_test::StoreNotice("mail-cloud", NoticeType::Mail, "");
    });
    RegisterServerServices();
    RegisterGameServices();
    VrelUtils::Init();
    arpg::test::RunFrames(3);

    // Casting the address gives null for a callbacker of another type, where casting the reference
    // would throw.
    EXPECT_NE(dynamic_cast<VrelUtilsInitCallbacker*>(&VrelUtils::InitCallbacker()), nullptr);
    EXPECT_EQ(Vrel::VrelInitArgs::IsSelfDeliveryVersion(), VersionManager::IsSelfDeliveryVersion());
    EXPECT_TRUE(VrelGameService::IsInit());
    EXPECT_TRUE(ChannelLoginManager::IsInit());
    EXPECT_TRUE(PurchaseManager::Instance().IsInitSuccess());
    EXPECT_NE(PurchaseManager::GetPurchaseInfo("Diamond_60"), nullptr);
    EXPECT_TRUE(NoticeManager::IsInitFinished());
    EXPECT_EQ(AdsManager::GetAdsSetting().version, 0); // no ad tables ship with the game

    save_swap::ReplaceSave(cloud);
    // ReplaceSave ends with saving switched on, so the flag is cleared after it; otherwise the
    // next check would pass without the reload doing anything.
    DataCoder::enableSave = false; // as the import leaves it; the reload switches it back on
    VrelUtils::ReloadNeededSave();
    EXPECT_TRUE(DataCoder::enableSave);
    EXPECT_TRUE(GiftCodeManager::IsGiftCodeUsed("CLOUD-CODE"));
    EXPECT_EQ(PurchaseHelper::GetPurchaseSuccessCount("MonthCard"), 2);
    EXPECT_TRUE(AdsManager::IsNoAds());
    EXPECT_NE(NoticeManager::GetNoticeUnit("mail-cloud"), nullptr);
    // The reload must not leave the purchase service uninitialised.
    EXPECT_TRUE(PurchaseManager::Instance().IsInitSuccess());
}
