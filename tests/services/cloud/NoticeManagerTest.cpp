/*
 * Covers notices from storage to expiry: how NoticeManager loads them from the save, how a
 * NoticeUnit persists itself, and how its times and seasons are worked out. Init only schedules
 * loading, which finishes in a later frame, while ReloadNeededSave loads at once. The unit tests
 * at the end need no manager; they fill in cloud fields and player state and check the arithmetic,
 * with all times in Unix seconds.
 */
#include "services/cloud/NoticeManager.h"

#include <chrono>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "services/cloud/NoticeUnit.h"
#include "services/net/WebTime.h"
#include "tests/services/cloud/NoticeTestSupport.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"

using notice_test::StoreNotice;
using Vrel::DataCoder;

namespace {

class NoticeManagerTest : public ::testing::Test {
protected:
    // The per-frame callbacker must exist before Init, because the deferred loading depends on
    // frames being run.
    void SetUp() override { Vrel::PerFrameCallbacker::Instance(); }
    static int64_t Now() { return WebTime::NowUnixSeconds(); }
};

} // namespace

// Between Init and the end of loading, a stored notice looks the same as an unknown id.
// IsInitFinished is the way to tell them apart.
TEST_F(NoticeManagerTest, StoredNoticesLoadInTheFrameAfterFirstUse) {
    StoreNotice("mail-1", NoticeType::Mail, "", [](NoticeUnit& u) {
        // Each switch is one bit of the status value: bits 0, 1 and 2 give 1 + 2 + 4 = 7.
        u.status.SetSwitch(0, true);
        u.status.SetSwitch(1, true);
        u.status.SetSwitch(2, true);
    });
    DataCoder::SaveValue(NoticeManager::kBlackIdListKey, std::unordered_set<std::string>{"spam-1"});

    NoticeManager::Init();
    EXPECT_FALSE(NoticeManager::IsInitFinished());
    EXPECT_EQ(NoticeManager::GetNoticeUnit("mail-1"), nullptr);
    // Loading happens inside these frames; without them the notice stays null.
    arpg::test::RunFrames(2);
    ASSERT_TRUE(NoticeManager::IsInitFinished());

    auto mail = NoticeManager::GetNoticeUnit("mail-1");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->StatusValue(), 7);
    EXPECT_TRUE(mail->IsStatus(NoticeStatusFlag::Claimed));
    EXPECT_FALSE(mail->IsDeleted());
    EXPECT_EQ(NoticeManager::GetNoticeUnit("nope"), nullptr);
    EXPECT_TRUE(NoticeManager::IsNoticeIdInBlackList("spam-1"));
    // A type without notices gives a null list and not an empty one, so callers must check before
    // using it.
    EXPECT_EQ(NoticeManager::GetNoticeUnitsByType(NoticeType::GiftPack), nullptr);
    ASSERT_NE(NoticeManager::GetNoticeUnitsByType(NoticeType::Mail), nullptr);
    EXPECT_EQ(NoticeManager::GetNoticeUnitsByType(NoticeType::Mail)->size(), 1u);
}

// The two saves hold different notices and blacklists, so anything left over from the first one
// would show.
TEST_F(NoticeManagerTest, ReloadAfterASaveReplacementReadsTheNewSavesNotices) {
    const auto cloud = save_swap::MakeOtherSave([] {
        StoreNotice("mail-9", NoticeType::Mail, "", [](NoticeUnit& u) { u.status.SetSwitch(1, true); });
        DataCoder::SaveValue(NoticeManager::kBlackIdListKey, std::unordered_set<std::string>{"mail-1"});
    });
    StoreNotice("mail-1", NoticeType::Mail, "");
    // Loads the old notice into memory first; otherwise its absence after the swap would prove
    // nothing.
    NoticeManager::ReloadNeededSave(false);
    ASSERT_NE(NoticeManager::GetNoticeUnit("mail-1"), nullptr);

    save_swap::ReplaceSave(cloud);
    NoticeManager::ReloadNeededSave(true);
    EXPECT_EQ(NoticeManager::GetNoticeUnit("mail-1"), nullptr);
    ASSERT_NE(NoticeManager::GetNoticeUnit("mail-9"), nullptr);
    // Only switch 1 was set in the new save, which is the value 2.
    EXPECT_EQ(NoticeManager::GetNoticeUnit("mail-9")->StatusValue(), 2);
    EXPECT_TRUE(NoticeManager::IsNoticeIdInBlackList("mail-1"));
}

// One unreadable record must not stop the others from loading.
TEST_F(NoticeManagerTest, ADamagedNoticeRecordIsSkipped) {
    StoreNotice("good", NoticeType::Mail, "");
    DataCoder::SaveValue(NoticeUnit::kSaveKeyPrefix + std::string("bad"), std::string("{not json"));
    // "bad" is listed as well, so that the loader really comes across its broken record.
    DataCoder::SaveValue(NoticeManager::kEverNoticedIdListKey, std::unordered_set<std::string>{"good", "bad"});
    NoticeManager::ReloadNeededSave(true);
    EXPECT_NE(NoticeManager::GetNoticeUnit("good"), nullptr);
    EXPECT_EQ(NoticeManager::GetNoticeUnit("bad"), nullptr);
}

// A realtime notice never stores its cloud part; only the player's state goes to the save, under a
// prefix of its own.
TEST_F(NoticeManagerTest, RealtimeNoticesSaveOnlyThePlayerStateAndOnlyWhenTheirReceiverAllows) {
    auto receiver = std::make_shared<notice_test::TestGiftReceiver>();
    // The unit names its receiver by id, so the receiver has to be registered before any save is
    // tried.
    NoticeManager::RegisterReceiver(receiver);
    NoticeUnit unit;
    unit.cloudUnit.header.id = "live-1";
    unit.cloudUnit.header.receiverId = notice_test::kReceiverName;
    unit.cloudUnit.header.isRealtimeCloudMode = true;
    unit.dynamicUnit.firstImpressionTime = 1234;
    // The full save is refused and leaves no key behind. AutoSave then picks the realtime path and
    // writes just the dynamic unit.
    EXPECT_FALSE(unit.Save());
    EXPECT_FALSE(DataCoder::HasKey("NMU-live-1"));
    EXPECT_TRUE(unit.AutoSave());
    NoticeDynamicUnit saved;
    ASSERT_TRUE(DataCoder::LoadValue("NMUR-live-1", saved));
    EXPECT_EQ(saved.firstImpressionTime, 1234);

    // The same object is registered with the manager, so clearing the flag here takes effect at
    // once.
    receiver->isRealtimeCloudModeSaveEnabled = false;
    EXPECT_FALSE(unit.RealtimeModeSave());
    unit.cloudUnit.header.receiverId = "NoSuchReceiver";
    // Allowed again, so that the unknown receiver is the only possible reason for the refusal
    // below.
    receiver->isRealtimeCloudModeSaveEnabled = true;
    EXPECT_FALSE(unit.RealtimeModeSave());
}

TEST_F(NoticeManagerTest, ChangeEventsReachTheirListeners) {
    int changes = 0;
    NoticeManager::AddNoticeEventListener(nullptr, [&](const NoticeChangeEvent& e) {
        if (e.type == NoticeChangeEventType::ChangeStatus && e.noticeUnit) ++changes;
    });
    // Listeners are called within the send, as the count is checked without running a frame.
    NoticeManager::SendNoticeEvent(NoticeChangeEventType::ChangeStatus, std::make_shared<NoticeUnit>());
    EXPECT_EQ(changes, 1);
}

TEST(NoticeStatusFlagTest, MemberTexts) {
    const std::pair<const char*, NoticeStatusFlag> cases[] = {
        {"不存在", NoticeStatusFlag::Absent},
        {"已接收", NoticeStatusFlag::Received},
        {"已阅读", NoticeStatusFlag::Read},
        {"已领取", NoticeStatusFlag::Claimed},
        {"已过期", NoticeStatusFlag::Expired},
        {"玩家已删除", NoticeStatusFlag::DeletedByPlayer},
        {"系统已删除", NoticeStatusFlag::DeletedBySystem},
        {"其他", NoticeStatusFlag::Other},
    };
    // Each text is checked in both directions, so parsing and printing cannot drift apart.
    for (const auto& [text, flag] : cases) {
        EXPECT_EQ(ParseNoticeStatusFlag(text), flag) << text;
        EXPECT_EQ(NoticeStatusFlagText(flag), text);
    }
    // Only the listed texts are accepted; the name of the enum member is not one of them.
    EXPECT_FALSE(ParseNoticeStatusFlag("Claimed").has_value());
}

TEST(NoticeUnitTest, TimeLeftToExpire) {
    const int64_t now = WebTime::NowUnixSeconds();
    struct Case {
        const char* what;
        // Seconds the notice lasts, counted from the first impression, or from receipt if it was
        // never shown. 0 means no duration.
        int32_t expireDuration;
        // Absolute end, where 0 means none. If both limits are set, the earlier one decides.
        int64_t expireTime;
        int64_t firstImpression;
        int64_t receive;
        // Seconds left, 0 once expired and -1 for a notice that never expires. Case one has 3600 -
        // 100 = 3500 s by duration but 50 s to the end, so 50. In "duration spent", 3600 - 4000 is
        // negative and becomes 0, although the absolute end is still 50 s away.
        int64_t expected;
    } cases[] = {
        {"duration from first impression, end sooner", 3600, now + 50, now - 100, now - 5000, 50},
        {"duration from first impression", 3600, 0, now - 100, now - 5000, 3500},
        {"duration from receipt when never shown", 3600, 0, 0, now - 600, 3000},
        {"duration spent", 3600, now + 50, 0, now - 4000, 0},
        {"absolute end passed", 0, now - 1, 0, now, 0},
        {"never expires", 0, 0, 0, now, -1},
    };
    for (const auto& c : cases) {
        NoticeUnit unit;
        unit.cloudUnit.expireDuration = c.expireDuration;
        unit.cloudUnit.expireTime = c.expireTime;
        unit.dynamicUnit.firstImpressionTime = c.firstImpression;
        unit.dynamicUnit.receiveTime = c.receive;
        EXPECT_EQ(unit.LeftDurationToExpire(), c.expected) << c.what;
    }
}

// A season is open for seasonDuration and is followed by a pause of seasonUnit, so a cycle here
// takes 2 h + 1 h = 3 h.
TEST(NoticeUnitTest, SeasonsOpenAndClose) {
    const int64_t now = WebTime::NowUnixSeconds();
    const int64_t hour = 3600;
    NoticeUnit unit;
    unit.cloudUnit.seasonDuration = 2 * hour;
    unit.cloudUnit.seasonUnit = hour;

    // 2.5 h falls in the first cycle but after its two open hours, so the season number is 1 while
    // the season is closed.
    unit.cloudUnit.header.receiveTimeCondition.startGmtTimeSeconds = now - 5 * hour / 2; // 2.5 h ago
    EXPECT_EQ(unit.cloudUnit.CurSeason(), 1);
    EXPECT_FALSE(unit.cloudUnit.IsSeasonOpen());
    EXPECT_EQ(unit.LeftDurationToExpire(), 0); // the pause between seasons counts as expired

    // The second cycle began 3 h after the start and stays open until 5 h. At 3.5 h that leaves
    // 1.5 h.
    unit.cloudUnit.header.receiveTimeCondition.startGmtTimeSeconds = now - 7 * hour / 2; // 3.5 h ago
    EXPECT_EQ(unit.cloudUnit.CurSeason(), 2);
    EXPECT_TRUE(unit.cloudUnit.IsSeasonOpen());
    EXPECT_EQ(unit.LeftDurationToExpire(), 3 * hour / 2);

    unit.dynamicUnit.SetLastBuySeason(2);
    unit.dynamicUnit.lastBuySeasonBuyCount = 2;
    EXPECT_EQ(unit.dynamicUnit.GetSeasonBuyCount(2), 2);
    // Moving to another season clears the buy count, so the 2 bought in season 2 do not use up
    // season 3.
    unit.dynamicUnit.SetLastBuySeason(3);
    EXPECT_EQ(unit.dynamicUnit.GetSeasonBuyCount(3), 0);
}

TEST(NoticeUnitTest, WallClockWindowsMoveByTheDevicesZone) {
    // Set before the windows are constructed, since the constructor does the conversion and the
    // fields keep its result.
    engine::Clock::SetTimeZoneOffsetMinutes(8 * 60);
    const NoticeTimeCondition window(100000, 200000, true);
    // 100000 is local time at UTC+8, which is 28800 s earlier in GMT: 71200.
    EXPECT_EQ(window.startGmtTimeSeconds, 100000 - 8 * 3600);
    EXPECT_EQ(window.endGmtTimeSeconds, 200000 - 8 * 3600);
    const NoticeTimeCondition open(100000, 0, true);
    // An end of 0 means open-ended and must not be shifted; -28800 would read as an end long past.
    EXPECT_EQ(open.endGmtTimeSeconds, 0);
    EXPECT_TRUE(open.IsNowTimeAvailable());
    EXPECT_FALSE(window.IsNowTimeAvailable());
}
