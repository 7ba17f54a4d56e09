/*
 * Checks the queries that turn profile state into badges: held items, artifacts, chest draws,
 * equipment, daily counts and limited gifts. The manager sits on the same object as the profile's
 * components, and its queries work out their answer from the current state when asked, so tests
 * change the state and ask again. The equipment badges differ, since the manager keeps lists of
 * records and announces changes by an event. Saved values are checked by restarting the profile
 * and adding a new manager.
 */
#include "ui/mainscene/RedPointsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemManager.h"
#include "player/ItemType.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "shop/gifts/TimeLimitGift.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

constexpr auto kUsable = static_cast<ItemType>(9);   // badge type 2, usable from 1
constexpr auto kUnseen = static_cast<ItemType>(504); // badge type 1
// Also earns the red badge, but its id comes after 504, so it decides only when neither of the two
// types above does.
constexpr auto kLaterUsable = static_cast<ItemType>(601);
constexpr auto kTicket = static_cast<ItemType>(401);

class RedPointsManagerTest : public player::test::ProfileTest {
protected:
    // The base SetUp creates the object that the manager is added to, so it has to run first.
    void SetUp() override {
        ProfileTest::SetUp();
        badges = go->AddComponent<RedPointsManager>();
    }
    void TearDown() override {
        // The sources are static and would carry over into the next test, so they are emptied
        // before the profile is taken down.
        RedPointsManager::sources = {};
        ProfileTest::TearDown();
    }
    RedPointsManager* badges = nullptr;
};

TEST_F(RedPointsManagerTest, TheFirstCreatedManagerIsTheInstance) {
    EXPECT_EQ(RedPointsManager::instance.get(), badges);
    // A second manager on the same object is created normally but must not take over the instance,
    // or code holding the first one and code asking for the instance would see different lists.
    auto* second = go->AddComponent<RedPointsManager>();
    EXPECT_EQ(RedPointsManager::instance.get(), badges);
    EXPECT_NE(second, badges);
}

TEST_F(RedPointsManagerTest, HeroPageShowsNothingWithoutAnyBadgeData) {
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), RedPointsManager::kNoBadge);
    // Owning something is not enough: the walk over held items has to pass over types that have no
    // badge.
    user->AddUserItem(ItemType::Coin, 100, false); // a type without a badge
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), RedPointsManager::kNoBadge);
}

TEST_F(RedPointsManagerTest, ArtifactBadgesFollowUnlockableAndEquippableArtifacts) {
    EXPECT_FALSE(badges->IsHaveArtifactRedPoint());
    // The price is read from the artifact's own row, so the test holds whatever the table asks.
    // With exactly that amount artifact 2 is badged and artifact 3 is not.
    const ResourceItem unlock = ArtifactManager::GetArtifactInfo(2)->unlockNeedItem;
    ASSERT_TRUE(user->AddUserItem(unlock.itemType, unlock.num, false));
    EXPECT_TRUE(badges->IsHaveArtifactRedPoint(2));
    EXPECT_FALSE(badges->IsHaveArtifactRedPoint(3));
    EXPECT_TRUE(badges->IsHaveArtifactCanOperationRedPoint());
    // Taking the price back removes the unlock reason, so the badge seen next can only come from
    // the owned artifact.
    ASSERT_TRUE(user->AddUserItem(unlock.itemType, -unlock.num, false));
    ASSERT_TRUE(ArtifactManager::GetArtifact(3, 5, 999)); // nothing left to do with it but equip it
    EXPECT_FALSE(badges->IsHaveArtifactCanOperationRedPoint());
    EXPECT_TRUE(badges->IsHaveArtifactRedPoint()) << "an owned artifact waits for a free slot";
    // Equipping uses up the last reason. The broad query counts an artifact waiting to be
    // equipped, while the can-operate query above does not.
    ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(3));
    EXPECT_FALSE(badges->IsHaveArtifactRedPoint());
}

TEST_F(RedPointsManagerTest, TheFirstOwnedBadgeTypeInStoreOrderDecidesTheConsumeBadge) {
    // The store walks its types in id order.
    user->AddUserItem(kUsable, 1, false);
    user->AddUserItem(kUnseen, 1, false);
    user->AddUserItem(kLaterUsable, 1, false);
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kRedBadge); // usable before unseen
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), RedPointsManager::kRedBadge);
    user->AddUserItem(kUsable, -1, false);
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kNewBadge); // unseen before usable
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), RedPointsManager::kNewBadge);
    // Looking marks the type as seen but does not use it up. It is still held, yet no longer earns
    // a badge, so the walk goes on to 601.
    ItemManager::LookItemType(kUnseen);
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kRedBadge);
    user->AddUserItem(kLaterUsable, -1, false);
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kNoBadge);
}

TEST_F(RedPointsManagerTest, AnOwnedTypeWithoutARowOrNoProfileShowsNoBadge) {
    // An id with no table row stands for a held item that the tables do not know; the walk must
    // skip it rather than read a missing row.
    user->AddUserItem(static_cast<ItemType>(987654), 3, false);
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kNoBadge);
    Drop();
    // This manager lives on an object of its own, with no profile beside it. Each query has to
    // answer no, and null equipment has to be accepted. The remove call returns nothing to
    // compare, so finishing is its whole check.
    auto* bare = engine::GameObject::Create("Badges")->AddComponent<RedPointsManager>();
    EXPECT_EQ(bare->IsHaveConsumeRedPoint(), RedPointsManager::kNoBadge);
    EXPECT_FALSE(bare->FreeBoxRedPoint());
    EXPECT_FALSE(bare->IsShowOneKeyBoxRedPoint());
    EXPECT_FALSE(bare->IsGetFiftyBoxRedPoint());
    EXPECT_FALSE(bare->IsEquipUpgrade(nullptr, false));
    bare->RemoveEquipRemoveRedpoint(nullptr);
    engine::Object::DestroyImmediate(bare->gameObject());
}

// The profession chests are not built: their badges stay off whatever is held, and their saved
// counters keep their rules for when the chests land.
TEST_F(RedPointsManagerTest, ChestBadgesStayOffAndTheirCountersKeepTheirRules) {
    ProfessionManager::OpenProfession(ProfessionManager::kFirstProfession);
    user->AddUserItem(ItemType::Diamond, 100000, false);
    user->AddUserItem(kTicket, 5, false);
    EXPECT_FALSE(badges->IsShowTenBoxRedPonit());
    EXPECT_FALSE(badges->IsShowOneKeyBoxRedPoint());
    EXPECT_FALSE(badges->BoxPanelCutPageRedPoint());

    EXPECT_TRUE(badges->canTenBoxRedPonitShow.Value());
    badges->SetTenBoxShowStatus();
    // Five calls against a limit of three show that the counter stops instead of running on.
    for (int i = 0; i < 5; ++i) badges->SetOneKeyBoxShowCount();
    // The restart drops the live objects, so the manager is added again and the pointer renewed.
    // What it reads now can only come from the save.
    Restart();
    badges = go->AddComponent<RedPointsManager>();
    EXPECT_FALSE(badges->canTenBoxRedPonitShow.Value()) << "saved";
    EXPECT_EQ(badges->ShowOneKeyBoxRedPointCount.Value(), 3) << "the count stops at three";
}

TEST_F(RedPointsManagerTest, FiftyDrawBadgeFollowsUnlockedOrClaimableStates) {
    // States 0 and 3 do not earn the badge. A single 2 anywhere in the list is enough, as the
    // second list shows.
    hub->FifityBoxItemState.SetValue(std::vector<int32_t>{0, 3, 3});
    EXPECT_FALSE(badges->IsGetFiftyBoxRedPoint());
    hub->FifityBoxItemState.SetValue(std::vector<int32_t>{0, 2, 3});
    EXPECT_TRUE(badges->IsGetFiftyBoxRedPoint());
}

TEST_F(RedPointsManagerTest, EquipmentQueriesKeepTheirListsAndSendTheRefresh) {
    // Counting starts before the first query, so the expected numbers cover each refresh event
    // sent in this test.
    ListenToItems();
    auto record = std::make_shared<EquipData>();
    badges->equipUpgradeRedPoints.push_back(record);
    badges->equipItemNewRedPoints.push_back(record);
    // The record is on both lists, and the new mark outranks the upgrade mark.
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), RedPointsManager::kNewBadge);
    // The query also tidies up: the record is no upgrade, so it is taken off the list. The true
    // argument asks for the refresh event, which brings the count to 1.
    EXPECT_FALSE(badges->IsEquipUpgrade(record, true)); // the sender announces, changed or not
    EXPECT_TRUE(badges->equipUpgradeRedPoints.empty());
    EXPECT_EQ(redPointRefreshes, 1);
    record->isNewEquipID = false;
    // Here the event depends on a change. Removing the record raises the count to 2, asking again
    // leaves it there, and the new mark below puts the record back and raises it to 3.
    EXPECT_FALSE(badges->NewRedPointEquip(record, true)); // list changed: announced
    EXPECT_FALSE(badges->NewRedPointEquip(record, true)); // unchanged: silent
    EXPECT_EQ(redPointRefreshes, 2);
    EXPECT_FALSE(badges->IsHvaeEquipItemNewRedPoint());
    // A new mark puts the item back on the list.
    record->isNewEquipID = true;
    EXPECT_TRUE(badges->NewRedPointEquip(record, true));
    EXPECT_EQ(redPointRefreshes, 3);
    EXPECT_TRUE(badges->IsHvaeEquipItemNewRedPoint());
}

TEST_F(RedPointsManagerTest, DailyBadgesFollowTodaysCounts) {
    // The clock and the zone are set before the two Init calls, so that the day they work with is
    // the fixed one and not the machine's.
    engine::Clock::Set(1'772'323'200'000); // 2026-03-01 00:00 UTC
    engine::Clock::SetTimeZoneOffsetMinutes(0);
    WebTime::Init();
    DayImpression::Init();
    EXPECT_TRUE(badges->IsGetEveryDaySigningRedPoint());
    EXPECT_TRUE(badges->IsGetNewHandSigningRedPoint());
    EXPECT_TRUE(badges->IsShowUnLockHeroPackRedPoint());
    EXPECT_TRUE(badges->OfflineEarningsRedPoint()); // no quick collection today
    // Each badge has its own counter for today, and each is on while that counter is still at
    // zero. The offline badge is checked again after three quick collections, the others after a
    // single entry.
    DayImpression::LogTodayImpression("Every_Day_SignIn");
    DayImpression::LogTodayImpression("Seven_Day_SignIn");
    DayImpression::GainTodaySubImpressionCount("LookUnLockHeroPack", 1);
    DayImpression::GainTodaySubImpressionCount("Quick_OffLine", 3);
    EXPECT_FALSE(badges->IsGetEveryDaySigningRedPoint());
    EXPECT_FALSE(badges->IsGetNewHandSigningRedPoint());
    EXPECT_FALSE(badges->IsShowUnLockHeroPackRedPoint());
    EXPECT_FALSE(badges->OfflineEarningsRedPoint());
}

// A free gift stays badged while open, seen or not; a paid one only until it was seen.
TEST_F(RedPointsManagerTest, ALimitedGiftIsNewUntilSeenUnlessItIsFree) {
    using Gifts = Vrel::StaticGroup<TimeLimitGiftStaticInfo>;
    // The flag is static, so its value is kept here and put back after the last check.
    const bool skipGuide = GuideManager::isSkipGuide;
    GuideManager::isSkipGuide = true; // the artifact gifts' gate is open
    struct Case {
        const char* name;
        float price;
        bool seen, badge;
    };
    for (const Case& c : {Case{"free, seen", 0, true, true}, Case{"paid, seen", 6, true, false},
                          Case{"paid, not seen", 6, false, true}, Case{"free, not seen", 0, false, true}}) {
        SCOPED_TRACE(c.name);
        // Starting each case with an empty table leaves gift 7 as the only row, so the answer
        // cannot come from another gift.
        Gifts::Infos().Clear();
        auto row = std::make_shared<TimeLimitGiftStaticInfo>();
        row->SetId(7);
        row->type = static_cast<int32_t>(TimeGiftType::Artifact);
        row->type1 = static_cast<int32_t>(TimeGiftShowSceneType::Gift);
        row->isOff = 1;
        row->price = c.price;
        row->payScenes = "gift_7";
        Gifts::Infos().Add(7, row);
        badges->AlreadyAppearTimeGift.SetValue(c.seen ? std::unordered_set<int32_t>{7} : std::unordered_set<int32_t>{});
        // Makes sure the gift really is open, so that the badge depends only on the price and the
        // seen set. Without this, the case expecting no badge would also pass for a closed gift.
        ASSERT_EQ(hub->GetTimeLimitOpeningGift(3, 1), std::vector<int32_t>{7}) << "open on the gift pages";
        EXPECT_EQ(badges->HaveNewTimeLimitGift(3), c.badge);
        // Called without a kind, the query covers all kinds. With kind 1 it must not pick up this
        // gift, which is of kind 3.
        EXPECT_EQ(badges->HaveNewTimeLimitGift(), c.badge);
        EXPECT_FALSE(badges->HaveNewTimeLimitGift(1)) << "another kind";
    }
    Gifts::Infos().Clear();
    EXPECT_FALSE(badges->HaveNewTimeLimitGift());
    GuideManager::isSkipGuide = skipGuide;
}

TEST_F(RedPointsManagerTest, GreenBadgeHidesAtZeroAndShowsTheNumber) {
    auto* badgeGo = engine::GameObject::Create("Green");
    auto* green = badgeGo->AddComponent<GreenPointItem>();
    // The item is put together by hand here, so its text reference has to be filled before the
    // first refresh writes to it.
    green->txt_num = engine::Ref<engine::Text>(badgeGo->AddComponent<engine::Text>());
    // Zero switches off the whole object, not just the text, and a later positive number has to
    // switch it on again.
    green->RefreshGreenPointNum(0);
    EXPECT_FALSE(badgeGo->activeSelf());
    green->RefreshGreenPointNum(3);
    EXPECT_TRUE(badgeGo->activeSelf());
    EXPECT_EQ(green->txt_num->text(), "3");
    engine::Object::DestroyImmediate(badgeGo);
}

} // namespace
