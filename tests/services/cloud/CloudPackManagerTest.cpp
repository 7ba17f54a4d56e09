/*
 * Checks which gift packs CloudPackManager offers from the notices in the save. A test stores
 * notices, NoticeManager loads them, the pack manager rebuilds its list from them, and the
 * available packs are those that pass every gate, sorted by order. Loading has to precede the
 * rebuild, otherwise the packs reflect the earlier notices. Purchase counters are read from
 * separate keys and limit the packs in total and per season.
 */
#include "services/cloud/CloudPackManager.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "framework/save/IntIntTwoValues.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/net/WebTime.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/services/cloud/NoticeTestSupport.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"

using notice_test::StoreNotice;
using Vrel::DataCoder;

namespace {

using Counts = std::unordered_map<std::string, int32_t>;
using DayCounts = std::unordered_map<std::string, Vrel::IntIntTwoValues>;

class CloudPackManagerTest : public ::testing::Test {
protected:
    // Runs after base_ is constructed, so the services are already up when the receiver is
    // registered.
    void SetUp() override { notice_test::RegisterReceiver(); }

    // Loads the stored notices and rebuilds the packs.
    static std::vector<std::string> AvailableIds() {
        // Must come before the refresh, which builds packs from whatever notices NoticeManager
        // holds at that moment.
        NoticeManager::ReloadNeededSave(false);
        CloudPackManager::RefreshByNoticeManager();
        std::vector<std::string> ids;
        for (const auto& pack : CloudPackManager::NowAvailableOriginPacks()) ids.push_back(pack->noticeId);
        return ids;
    }
    // Searches all known packs, also those that are not available now, and returns null for an
    // unknown id.
    static std::shared_ptr<NoticeGiftPackInfo> Known(const std::string& id) {
        for (const auto& pack : CloudPackManager::nowAllPacks())
            if (pack->noticeId == id) return pack;
        return nullptr;
    }

    services_test::ServicesTestBase base_;
};

} // namespace

// Each notice but two fails exactly one gate: "late" is blacklisted, "empty" has no items,
// "newer-tables" asks for table version 2, "hidden" has a false condition, and "mail" is no gift
// pack.
TEST_F(CloudPackManagerTest, PacksAreShownByTheirGatesAndSortedByOrder) {
    StoreNotice("late", NoticeType::GiftPack, R"({"order": 30})");
    StoreNotice("early", NoticeType::GiftPack, R"({"order": 10})");
    StoreNotice("empty", NoticeType::GiftPack, R"({"items": 0})");
    StoreNotice("newer-tables", NoticeType::GiftPack, R"({"tableVersion": 2})");
    StoreNotice("this-tables", NoticeType::GiftPack, R"({"order": 20, "tableVersion": 1})");
    StoreNotice("hidden", NoticeType::GiftPack, R"({"order": 5})",
                [](NoticeUnit& u) { u.cloudUnit.refreshCondition = "1 == 2"; });
    StoreNotice("mail", NoticeType::Mail, R"({"order": 1})");
    // Saved before AvailableIds so that the reload there picks up the blacklist.
    DataCoder::SaveValue(NoticeManager::kBlackIdListKey, std::unordered_set<std::string>{"late"});
    CloudPackManager::Init();

    EXPECT_EQ(AvailableIds(), (std::vector<std::string>{"early", "this-tables"}));
    // Gates decide only what is available. All six gift packs stay known, and only the mail is
    // left out.
    EXPECT_EQ(CloudPackManager::nowAllPacks().size(), 6u);
    EXPECT_TRUE(CloudPackManager::IsCloudPackInBlackList("late"));
    EXPECT_NE(CloudPackManager::GetAvailablePack("early"), nullptr);
    EXPECT_EQ(CloudPackManager::GetAvailablePack("hidden"), nullptr);

    // A pack whose notice is not stored never shows.
    NoticeGiftPackInfo orphan;
    orphan.noticeId = "gone";
    // One item is added so that an empty pack cannot be the reason for the refusal.
    orphan.giftItemInfos.resize(1);
    EXPECT_FALSE(orphan.EvaluateShowCondition());
}

// "paid" would sort first, so its absence comes from the no-purchase switch and not from the
// order.
TEST_F(CloudPackManagerTest, WithoutPurchasesOnlyPacksWithAnItemOfferShow) {
    StoreNotice("paid", NoticeType::GiftPack, R"({"order": 1})");
    StoreNotice("for-items", NoticeType::GiftPack, R"({"order": 2, "special": true})");
    // Set before the packs are rebuilt and their show conditions evaluated.
    Vrel::VrelInitArgs::SetIsNoPurchaseVersion(true);
    EXPECT_EQ(AvailableIds(), std::vector<std::string>{"for-items"});
}

// The duration runs from the first time a pack is offered, so a notice that waited long in the
// save still gets its full time.
TEST_F(CloudPackManagerTest, TheFirstImpressionIsSavedAndStartsTheExpiry) {
    StoreNotice("timed", NoticeType::GiftPack, R"({})", [](NoticeUnit& u) {
        u.cloudUnit.expireDuration = 60;
        // Counted from receipt, the 60 s would be long over and the pack would never appear.
        u.dynamicUnit.receiveTime = WebTime::NowUnixSeconds() - 3000; // received long ago
    });
    const int64_t shownAt = WebTime::NowUnixSeconds();
    ASSERT_EQ(AvailableIds(), std::vector<std::string>{"timed"});
    // Read back from the save and not from memory: without the stored time a restart would begin
    // the 60 s anew.
    EXPECT_EQ(NoticeUnit::LoadUnit("timed")->dynamicUnit.firstImpressionTime, shownAt);

    // Two frames of 31 s make 62 s, just past the duration.
    arpg::test::RunFrames(2, 31.0f);
    ASSERT_GE(WebTime::NowUnixSeconds(), shownAt + 61);
    // No notices are reloaded here; the expiry has to be noticed on packs that are already built.
    CloudPackManager::RefreshByLocalCondition();
    EXPECT_TRUE(CloudPackManager::NowAvailableOriginPacks().empty());
}

TEST_F(CloudPackManagerTest, PurchaseLimitsInTotalAndPerSeason) {
    const int64_t now = WebTime::NowUnixSeconds();
    // Limit 1 with one buy already counted leaves 0. In the next notice a limit of 0 means
    // unlimited, reported as -1.
    StoreNotice("once", NoticeType::GiftPack, R"({"limit": 1})");
    StoreNotice("free-for-all", NoticeType::GiftPack, R"({"limit": 0})");
    StoreNotice("seasonal", NoticeType::GiftPack, R"({"limit": 10})", [now](NoticeUnit& u) {
        u.cloudUnit.seasonDuration = 3600;
        // No pause between seasons, so they follow each other every 3600 s.
        u.cloudUnit.seasonUnit = 0;
        u.cloudUnit.seasonBuyCountLimit = 2;
        // 7300 s since the start is two full seasons and 100 s, which puts now in the third.
        u.cloudUnit.header.receiveTimeCondition.startGmtTimeSeconds = now - 2 * 3600 - 100; // season 3
        u.dynamicUnit.lastBuySeason = 3;
        u.dynamicUnit.lastBuySeasonBuyCount = 2;
    });
    // Buys by other means and successful purchases add up: 1 + 1 uses 2 of the 10 for "seasonal".
    DataCoder::SaveValue(CloudPackManager::kExtraBuyPackCountKey, Counts{{"once", 1}, {"seasonal", 1}});
    DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessCountKey, Counts{{"seasonal", 1}});

    EXPECT_EQ(AvailableIds(), std::vector<std::string>{"free-for-all"});
    EXPECT_EQ(CloudPackManager::GetPackLeftBuyCount("once"), 0);
    EXPECT_EQ(CloudPackManager::GetPackLeftBuyCount("free-for-all"), -1);
    // 8 are left in total but the season's 2 are used up; the smaller remainder counts.
    EXPECT_EQ(CloudPackManager::GetPackLeftBuyCount("seasonal"), 0);
    // An unknown pack also gives -1, so this value does not prove that a pack exists.
    EXPECT_EQ(CloudPackManager::GetPackLeftBuyCount("unknown"), -1);
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByAllMethod("seasonal"), 2);

    // The next season opens with its own two purchases (8 left in total).
    auto seasonal = NoticeManager::GetNoticeUnit("seasonal");
    // One hour further back makes it season 4. The saved count of 2 belongs to season 3 and no
    // longer applies, so the result is the smaller of 8 and 2. The unit is changed in place,
    // without an explicit refresh.
    seasonal->cloudUnit.header.receiveTimeCondition.startGmtTimeSeconds = now - 3 * 3600 - 100;
    EXPECT_EQ(Known("seasonal")->GetLeftBuyCount(), 2);
}

// Loading notices alone does not touch the packs; the change event marks them, and the next query
// does the work.
TEST_F(CloudPackManagerTest, ANoticeChangeMarksThePacksForARebuild) {
    CloudPackManager::Init();
    StoreNotice("fresh", NoticeType::GiftPack, R"({})");
    NoticeManager::ReloadNeededSave(false);
    EXPECT_FALSE(CloudPackManager::IsDirty());
    EXPECT_TRUE(CloudPackManager::NowAvailableOriginPacks().empty()); // nothing rebuilt yet

    NoticeManager::SendNoticeEvent(NoticeChangeEventType::NewNotice, NoticeManager::GetNoticeUnit("fresh"));
    EXPECT_TRUE(CloudPackManager::IsDirty());
    // The query itself rebuilds the marked list and clears the mark, which is why the flag is
    // false afterwards.
    ASSERT_EQ(CloudPackManager::NowAvailableOriginPacks().size(), 1u);
    EXPECT_FALSE(CloudPackManager::IsDirty());
}

TEST_F(CloudPackManagerTest, CountsByOtherMeansComeFromTheNewSaveAfterAReplacement) {
    const int today = WebTime::NowUnixLocalDays();
    // Builds the replacing save up front; its counts must not be visible until ReplaceSave.
    const auto cloud = save_swap::MakeOtherSave([today] {
        DataCoder::SaveValue(CloudPackManager::kExtraBuyPackCountKey, Counts{{"gift-a", 4}});
        DataCoder::SaveValue(CloudPackManager::kExtraBuyPackCountTodayKey,
                             DayCounts{{"gift-a", {today, 2}}, {"gift-b", {today - 1, 5}}});
    });
    DataCoder::SaveValue(CloudPackManager::kExtraBuyPackCountKey, Counts{{"gift-a", 1}});
    CloudPackManager::Init();
    // Reading before the swap makes sure the old counts are loaded, so the later 4 proves that the
    // reload discards them.
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByExtraMethod("gift-a"), 1);
    // The total and today's count have separate keys; a total of 1 says nothing about today.
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByExtraMethodToday("gift-a"), 0);

    save_swap::ReplaceSave(cloud);
    CloudPackManager::ReloadNeededSave();
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByExtraMethod("gift-a"), 4);
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByExtraMethodToday("gift-a"), 2);
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByExtraMethodToday("gift-b"), 0); // yesterday's
    // No purchase was recorded today, so the sum is just the 2 obtained by other means.
    EXPECT_EQ(CloudPackManager::GetBuyPackCountByAllMethodToday("gift-a"), 2);
}
