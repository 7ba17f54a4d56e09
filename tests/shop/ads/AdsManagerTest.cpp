#include "shop/ads/AdsManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/VrelUtils.h"
#include "framework/save/DataCoder.h"
#include "shop/ads/AdsPlatformTool.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/support/LevelLog.h"

using Vrel::DataCoder;

namespace {

// Our own small ad data: a rewarded-video queue shared by two scenes, a channel-specific scene,
// and a unit listed by two queues.
void WriteAdTables(const services_test::TempAssets& assets, int version) {
    assets.Write("table/ads_setting.json", R"({"1": {"versionNeed": "1", "version": ")" + std::to_string(version) +
                                               R"(", "controlVersion": "3", "extraArgs": "a:1\nb:2\na:3"}})");
    assets.Write("table/ads_scene.json", R"({
      "1": {"id": "Revive", "queueID": "1"},
      "2": {"id": "Free Box", "queueID": "1"},
      "3": {"id": "Double Reward", "queueID": "Huawei:4;Default:2"},
      "4": {"id": "Broken", "queueID": "x"}
    })");
    assets.Write("table/ads_group.json", R"({
      "1": {"id": "1", "type": "1", "duration": "0", "subQueue": "2", "subTimeout": "3", "initLoad": "1",
            "showLoad": "1", "closeLoad": "0", "loadMethod": "0", "order": "7|0|8|x|99"},
      "2": {"id": "2", "type": "2", "duration": "5", "subQueue": "1", "subTimeout": "0", "initLoad": "0",
            "showLoad": "0", "closeLoad": "1", "loadMethod": "1", "order": "8|8"},
      "4": {"id": "4", "type": "1", "duration": "0", "subQueue": "1", "subTimeout": "0", "initLoad": "0",
            "showLoad": "0", "closeLoad": "0", "loadMethod": "0", "order": "-"}
    })");
    assets.Write("table/ads_units.json", R"({
      "7": {"id": "7", "platform": "11", "type": "1", "limitMinutes": "30", "noFillWait": "60", "name": "video_HIGH",
            "appID": "-", "placementID": "pl-video", "isAutoLoad": "0", "invisibleMode": "0"},
      "8": {"id": "8", "platform": "2", "type": "1", "limitMinutes": "0", "noFillWait": "0", "name": "video_low",
            "appID": "app-2", "placementID": "pl-low", "isAutoLoad": "0", "invisibleMode": "1"}
    })");
}

class AdsManagerTest : public ::testing::Test {
protected:
    services_test::ServicesTestBase base_;
    services_test::TempAssets assets_;
};

} // namespace

TEST_F(AdsManagerTest, TheGraphGivesEachQueueItsOwnUnitCopies) {
    WriteAdTables(assets_, 2);
    AdsManager::Init();
    EXPECT_EQ(AdsManager::GetAdsSetting().version, 2);
    EXPECT_EQ(AdsManager::GetAdsSettingExtraArgs("a"), "1");
    EXPECT_EQ(AdsManager::GetAdsSettingExtraArgs("b"), "2");

    auto first = AdsManager::GetQueue(1);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->adsUnitsInfos.size(), 3u); // 7, the placeholder, 8; "x" and 99 are skipped
    EXPECT_EQ(first->adsUnitsInfos[0]->id, 700);
    EXPECT_EQ(first->adsUnitsInfos[1]->id, 0);
    EXPECT_EQ(first->adsUnitsInfos[2]->id, 800);
    EXPECT_EQ(first->GetSubQueueCount(), 2);
    auto second = AdsManager::GetQueue(2);
    ASSERT_EQ(second->adsUnitsInfos.size(), 2u); // listed twice, the same copy
    EXPECT_EQ(second->adsUnitsInfos[0]->id, 801);
    EXPECT_EQ(second->adsUnitsInfos[0], second->adsUnitsInfos[1]);
    EXPECT_EQ(AdsManager::GetAdsUnit(800)->_queueID, 1);
    EXPECT_EQ(AdsManager::GetAdsUnit(801)->_queueID, 2);
    EXPECT_EQ(AdsManager::GetAdsUnit(700)->appID, "");
    EXPECT_EQ(AdsManager::GetAdsUnit(700)->adsPlatform, AdsPlatform::Velkarn);
    ASSERT_TRUE(AdsManager::GetPlacementUnits("pl-low"));
    EXPECT_EQ(AdsManager::GetPlacementUnits("pl-low")->size(), 2u);
    EXPECT_TRUE(AdsManager::GetQueue(4)->adsUnitsInfos.empty());

    EXPECT_EQ(AdsManager::GetAdsQueue("Free Box"), first);
    EXPECT_EQ(AdsManager::GetAdsQueue("Double Reward"), second); // the "Default" pair
    EXPECT_EQ(AdsManager::GetAdsQueue("Broken"), nullptr);
    EXPECT_EQ(AdsManager::GetAdsQueue("Nowhere"), nullptr);
}

TEST_F(AdsManagerTest, ASceneIsReadyWhenItsQueueHasAReadyUnit) {
    WriteAdTables(assets_, 2);
    AdsManager::Init();
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Revive"));
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Nowhere"));
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Broken"));

    auto low = AdsManager::GetAdsUnit(800); // invisible, in the second sub-queue of queue 1
    low->_isReady = true;
    EXPECT_TRUE(AdsManager::IsAdsSceneReady("Revive"));
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Revive", 1)); // only the first sub-queue may show invisible units
    EXPECT_TRUE(AdsManager::IsAdsSceneReady("Revive", 2));

    auto video = AdsManager::GetAdsUnit(700);
    video->_isReady = true;
    video->_readyTime = AdsManager::GetNowTimeInMinute() - 30; // stale after 30 minutes
    EXPECT_EQ(AdsManager::GetAdsQueue("Revive")->GetReadyUnit(0, false), low);
    video->_readyTime = AdsManager::GetNowTimeInMinute() - 29;
    EXPECT_EQ(AdsManager::GetAdsQueue("Revive")->GetReadyUnit(0, false), video);
}

TEST_F(AdsManagerTest, StartedAndClosedEventsFollowTheShowingUnits) {
    WriteAdTables(assets_, 2);
    AdsManager::Init();
    auto unit = AdsManager::GetAdsUnit(700);
    std::vector<std::string> seen;
    AdsManager::OnAdsStartedEvent().Add([&](AdsManager::UnitPtr u) {
        seen.push_back("started " + std::to_string(u->id) + " showing " +
                       std::to_string(AdsManager::InShowUnit().size()));
    });
    AdsManager::OnAdsClosedEvent().Add([&](AdsManager::UnitPtr u, bool played) {
        seen.push_back(std::string("closed ") + (played ? "played" : "skipped") + " showing " +
                       std::to_string(AdsManager::InShowUnit().size()));
    });
    AdsManager::DelegateAdsStarted(unit);
    AdsManager::DelegateAdsClosed(unit, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"started 700 showing 1", "closed played showing 0"}));
}

TEST_F(AdsManagerTest, ANewerServerCopyReplacesTheShippedTables) {
    WriteAdTables(assets_, 2);
    DataCoder::SaveValue(AdsManager::kServerSettingKey, std::vector<int32_t>{1, 2, 9});
    engine::OrderedJson scenes = engine::OrderedJson::parse(R"({"Revive": {"id": "Revive", "queueID": "5"}})");
    engine::OrderedJson groups =
        engine::OrderedJson::parse(R"({"5": {"id": "5", "type": "3", "subQueue": "1", "order": "8"}})");
    engine::OrderedJson units = engine::OrderedJson::parse(
        R"({"8": {"id": "8", "type": "2", "platform": "11", "name": "page", "placementID": "pl-page"}})");
    DataCoder::SaveValue(AdsManager::kServerSceneKey, scenes);
    DataCoder::SaveValue(AdsManager::kServerGroupKey, groups);
    DataCoder::SaveValue(AdsManager::kServerUnitsKey, units);
    AdsManager::Init();
    EXPECT_TRUE(AdsManager::GetAdsSetting().fromServerInfo);
    EXPECT_EQ(AdsManager::GetAdsSetting().controlVersion, 9);
    EXPECT_EQ(AdsManager::GetAdsScene("Free Box"), nullptr);
    ASSERT_TRUE(AdsManager::GetAdsQueue("Revive"));
    EXPECT_EQ(AdsManager::GetAdsQueue("Revive")->adsUnitsInfos.front()->type, AdsType::Page);
}

TEST_F(AdsManagerTest, SwitchesComeFromTheNewSaveAfterAReplacement) {
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(AdsManager::kNoAdsKey, true);
        DataCoder::SaveValue(AdsManager::kNoVideoAdsKey, true);
        DataCoder::SaveValue(AdsManager::kAdsMutedKey, true);
    });
    AdsManager::Init();
    EXPECT_FALSE(AdsManager::IsNoAds());
    EXPECT_FALSE(AdsManager::IsNoVideoAds());
    EXPECT_FALSE(AdsManager::IsAdsMuted());
    AdsManager::SetAdsMuted(false);
    EXPECT_FALSE(DataCoder::HasKey(AdsManager::kAdsMutedKey)); // the same value writes nothing

    save_swap::ReplaceSave(cloud);
    AdsManager::ReloadNeededSave();
    EXPECT_TRUE(AdsManager::IsNoAds());
    EXPECT_TRUE(AdsManager::IsNoVideoAds());
    EXPECT_TRUE(AdsManager::IsAdsMuted());
    AdsManager::RestoreAds();
    EXPECT_FALSE(AdsManager::IsNoAds());
    EXPECT_FALSE(DataCoder::LoadValue<bool>(AdsManager::kNoVideoAdsKey));
}

TEST_F(AdsManagerTest, WithoutAnAdSettingsTableAdsStayOff) {
    services_test::LogCapture log;
    AdsPlatformTool::Init();
    EXPECT_EQ(AdsManager::GetAdsSetting().version, 0);
    EXPECT_TRUE(log.Has("AdsPlatformTool: 找不到广告表或者广告表版本为0！"));
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Revive"));
}

TEST_F(AdsManagerTest, WithAdTablesButNoNetworkAdapterTheStartUpSaysSo) {
    WriteAdTables(assets_, 2);
    services_test::LogCapture log;
    AdsPlatformTool::Init();
    EXPECT_TRUE(log.Has("no ad network adapter is available"));
    EXPECT_FALSE(log.Has("找不到广告表"));
    EXPECT_FALSE(AdsManager::IsAdsSceneReady("Revive"));
}

TEST_F(AdsManagerTest, SmartLoadingListsEachQueueOnceAndLoadsItAfterTheFirstDelay) {
    WriteAdTables(assets_, 2);
    AdsManager::Init();
    services_test::LogCapture log;
    std::vector<int32_t> loaded;
    AdsManager::OnSmartLoadQueueEvent().Add([&](std::shared_ptr<AdsQueue> q) { loaded.push_back(q->id); });

    AdsManager::SmartStartLoadAdsScene("Free Box", 30, 0);
    AdsManager::SmartStartLoadAdsScene("Revive", 12, 5); // the same queue: only the interval changes
    AdsManager::SmartStartLoadAdsScene("No Such Scene", 30, 0);
    const auto& schedule = AdsManager::GetSmartLoadSchedule();
    EXPECT_EQ(schedule.sceneIds, (std::vector<std::string>{"Free Box"}));
    EXPECT_FLOAT_EQ(schedule.loadInterval, 12);
    EXPECT_FLOAT_EQ(schedule.timer, 0) << "the first queue's delay";
    EXPECT_TRUE(log.Has("'No Such Scene'"));

    arpg::test::RunFrames(1);
    EXPECT_EQ(loaded, (std::vector<int32_t>{1}));
    EXPECT_EQ(schedule.rounds, 1);
    EXPECT_FLOAT_EQ(schedule.timer, 12) << "the next round after the interval";

    AdsManager::StopSmartLoadAdsScene("Revive");
    EXPECT_TRUE(schedule.sceneIds.empty());
    arpg::test::RunFrames(1);
    EXPECT_EQ(schedule.rounds, 1);
}

// A build without ad tables is not at fault: a smart start there is a debug line, not a warning
// in every player's log; a scene missing from tables that exist still warns.
TEST_F(AdsManagerTest, ASmartStartWithoutAdTablesIsQuiet) {
    AdsManager::Init();
    {
        arpg::test::LevelLog warnings(engine::LogLevel::Warning);
        AdsManager::SmartStartLoadAdsScene("Free Box", 30, 0);
        EXPECT_EQ(warnings.Count({"Free Box"}), 0);
    }
    EXPECT_TRUE(AdsManager::GetSmartLoadSchedule().sceneIds.empty());
    WriteAdTables(assets_, 2);
    AdsManager::Init();
    arpg::test::LevelLog warnings(engine::LogLevel::Warning);
    AdsManager::SmartStartLoadAdsScene("No Such Scene", 30, 0);
    EXPECT_EQ(warnings.Count({"'No Such Scene'", "no such scene"}), 1);
}
