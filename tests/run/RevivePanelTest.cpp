/*
 * Follows the offer to revive a dead hero: its countdown, each way of paying, refused payments,
 * the daily ad limit and what reaches the save. Tests set the balances and flags first, then kill
 * the hero, which spends a revive and brings up the offer, and then pay or let time run. A log
 * sink collects text so that tracked events can be counted. A second fixture covers an arena whose
 * monsters die while the hero is down, where reviving must also pass the room.
 */
#include "run/RevivePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/BattleScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "services/net/DayImpression.h"
#include "shop/ads/AdsManager.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/map/arena/ArenaFixture.h"
#include "tests/run/RunMapFixture.h"
#include "tests/shop/AdsTicketTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"

namespace {

// Twenty frames a second: fine enough to sample the countdown between changes of its digit.
constexpr float kDt = 0.05f;

// A run in its battle room, the hero about to die with revives left.
class RevivePanelTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal assertion in the base setup returns from that function alone, so without this
        // check the code below would run on a half-built scene.
        if (HasFatalFailure()) return;
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        user->IsInBattleGuide.SetValue(0);
        data = engine::GameObject::Create("UIData")->AddComponent<UIDataManager>();
        // The sink captures this fixture, so it must be removed in teardown before the fixture and
        // its list of lines are destroyed.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        battle = engine::GameObject::Create("Battle")->AddComponent<BattleScene>();
        // The death script ends the hero's dying.
        arpg::test::OnRecordedSkill() = [](SkillTimer& t, int id) {
            // The hook sees skills of other units too. The cast and the id check let through just
            // a character's own death event, which then completes its dying.
            auto* unit = dynamic_cast<CharacterBase*>(&t);
            if (unit && id == unit->deadEventId) unit->DeadAfter();
        };
        // Saved as true so that finding false later proves the revive wrote it.
        GameManager::SaveIsNewGame(true);
        GameManager::channelType = 1;
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // The channel is static and one test changes it to 2, so it is put back for the tests that
        // follow.
        GameManager::channelType = 1;
        RunMapFixture::TearDown();
    }
    // The hero dies with `revives` left and the offer is on screen.
    RevivePanel* Die(int revives = 2) {
        // Dying itself takes one revive, so the count seen while the offer is up is one lower than
        // the number passed in: 2 becomes 1.
        run->SetCanReviveNum(revives);
        hero->SetCurHp(0);
        arpg::test::RunFrames(1, kDt);
        return Shown<RevivePanel>();
    }
    // Adding 0.5 rounds to the nearest frame. A quotient such as 0.35 / 0.05 could come out
    // slightly under 7 in floating point, and plain truncation would then lose a frame.
    static void Seconds(float s) { arpg::test::RunFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Counts matching log lines, so a line that holds the text twice still counts once.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    // The hero is back, the offer gone, the run going on and saved as such.
    void ExpectRevived() {
        Seconds(1);
        EXPECT_FALSE(hero->IsDead());
        EXPECT_FALSE(Shown<RevivePanel>());
        EXPECT_FALSE(GameManager::isNewGame);
        // The flag in memory is not enough: a restarted game reads the saved value, so that is
        // checked as well.
        EXPECT_FALSE(Vrel::DataCoder::LoadValue<bool>("IsNewGame"));
        EXPECT_EQ(Count("EventTracker: event Revive"), 1) << "once, whichever way it was paid";
        // Together with the second above this makes 7 s, past the 5 s at which an unstopped
        // countdown would have ended the run.
        Seconds(6);
        EXPECT_FALSE(Shown<GameOverPanel>()) << "a revived run does not end at the old countdown";
    }
    // A rewarded-ad scene "Revive" whose one unit is ready.
    std::shared_ptr<AdsUnit> ReadyAd() {
        // The scene has to be written before the ads manager starts, as the queue looked up below
        // comes from it.
        shop_test::WriteOneRewardedAdScene(assets, RevivePanel::kAdsScene);
        AdsManager::Init();
        auto queue = AdsManager::GetAdsQueue(RevivePanel::kAdsScene);
        if (!queue || queue->adsUnitsInfos.empty()) return nullptr;
        // Marked ready by hand, so the test need not wait for an ad to load. Null is returned
        // above when the scene gave no unit, and callers assert on that.
        queue->adsUnitsInfos.front()->_isReady = true;
        return queue->adsUnitsInfos.front();
    }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

    services_test::TempAssets assets;
    UserDataManager* user = nullptr;
    UIDataManager* data = nullptr;
    BattleScene* battle = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};

TEST_F(RevivePanelTest, NoChoiceCountsDownFiveSecondsThenEndsTheRunAsALoss) {
    RevivePanel* panel = Die(2);
    ASSERT_TRUE(panel);
    EXPECT_EQ(run->CanReviveNum.Value(), 1) << "the death spent one revive; the offer spends none";
    // The expected digits match the time left, rounded to the nearest second: at 0.3 s, 4.7 s
    // remain and "5" shows; at 0.8 s, 4.2 s remain and "4" shows. So "0" is already on screen at
    // 4.8 s, before the run ends.
    struct At {
        float until;
        const char* shown;
    };
    // Times after the offer opened (it has run one frame).
    const At steps[] = {{0.3f, "5"}, {0.8f, "4"}, {1.8f, "3"}, {2.8f, "2"}, {3.8f, "1"}, {4.8f, "0"}};
    // Starts at one frame rather than 0 because the helper that killed the hero has already run
    // one with the offer open.
    float now = kDt;
    for (const At& s : steps) {
        Seconds(s.until - now);
        now = s.until;
        EXPECT_EQ(panel->txt_time->text(), s.shown) << "at " << s.until << " s";
        EXPECT_FALSE(Shown<GameOverPanel>());
    }
    // Brings the total to 5.15 s, just past the end of the countdown.
    Seconds(0.35f);
    GameOverPanel* over = Shown<GameOverPanel>();
    ASSERT_TRUE(over) << "the result opens at 5 s";
    EXPECT_TRUE(over->isDead);
    Seconds(1);
    EXPECT_FALSE(Shown<RevivePanel>());
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(run->CanReviveNum.Value(), 1);
    EXPECT_EQ(Count("EventTracker: event Revive"), 0);
}

TEST_F(RevivePanelTest, EveryWayOfPayingRevivesOnce) {
    auto ad = ReadyAd();
    ASSERT_TRUE(ad);
    // Each case gives the state before the payment, the way to pay, and the balances and ad count
    // expected after it.
    struct Case {
        const char* name;
        bool free;
        int diamonds, tickets;
        std::function<void(RevivePanel&)> pay;
        int diamondsAfter, ticketsAfter, adsToday;
    };
    // The price is 100 diamonds, so 150 leaves 50, and exactly 100 is enough and leaves 0. A free
    // revive leaves the 150 alone. A ticket replaces watching the ad but still adds one to the
    // day's ad count.
    const Case cases[] = {
        {"diamonds", false, 150, 0, [](RevivePanel& p) { p.OnClick_Diamond(); }, 50, 0, 0},
        {"confirm button", false, 100, 0, [](RevivePanel& p) { p.ClickRetryBtn(); }, 0, 0, 0},
        {"free", true, 150, 0, [](RevivePanel& p) { p.OnClick_Diamond(); }, 150, 0, 0},
        {"ad", false, 0, 0,
         [ad](RevivePanel& p) {
             p.OnClick_Ads();
             // True reports the ad as completed, which earns the revive; the failed-ad test passes
             // false.
             AdsManager::DelegateAdsClosed(ad, true);
         },
         0, 0, 1},
        {"ticket", false, 0, 1,
         [](RevivePanel& p) {
             p.OnClick_Ads();
             EXPECT_TRUE(shop_test::SpendTicketOnDialog());
         },
         0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old lines are dropped because the revive event must be counted once for each case, not
        // over the whole loop.
        logged.clear();
        GameManager::SaveIsNewGame(true);
        data->freeReviveOne.SetValue(c.free);
        // The call adds to the balance, so the amount already held is subtracted to land on the
        // wanted one. The first case leaves 50 and the second wants 100, so 50 is added; the ad
        // case wants 0 and takes away the 150 left by the free one.
        user->AddUserItem(ItemType::Diamond, c.diamonds - user->GetItemNum(ItemType::Diamond), false);
        user->AddUserItem(ItemType::AdTicket, c.tickets - user->GetItemNum(ItemType::AdTicket), false);
        // Cleared for each case, or the ad case's count would carry over and the ticket case would
        // see 2.
        DayImpression::ClearTodaySubImpressionCount(RevivePanel::kAdsDayCounter);
        RevivePanel* panel = Die(1);
        ASSERT_TRUE(panel);
        EXPECT_EQ(Active(panel->freeBtn), !c.free) << "the free revive hides the ad button";
        EXPECT_EQ(Active(panel->freeObj), c.free);
        EXPECT_EQ(panel->btnText->text(), "100");
        c.pay(*panel);
        ExpectRevived();
        EXPECT_EQ(user->GetItemNum(ItemType::Diamond), c.diamondsAfter);
        EXPECT_EQ(user->GetItemNum(ItemType::AdTicket), c.ticketsAfter);
        // The free revive is used up by its own case; in the paid cases the flag was false from
        // the start.
        EXPECT_FALSE(data->freeReviveOne.Value());
        EXPECT_EQ(DayImpression::GetTodaySubImpressions(RevivePanel::kAdsDayCounter), c.adsToday);
        EXPECT_EQ(run->CanReviveNum.Value(), 0);
    }
}

// A kill just before any file write of a paid revive leaves its price with the hero it brought
// back (and the run marked as going on), or neither.
TEST_F(RevivePanelTest, APaidReviveLandsWithItsPriceWhereverAKillFalls) {
    struct Case {
        const char* name;
        bool free;
        std::function<void(RevivePanel&)> pay;
    };
    const Case cases[] = {
        {"diamonds", false, [](RevivePanel& p) { p.OnClick_Diamond(); }},
        {"confirm button", false, [](RevivePanel& p) { p.ClickRetryBtn(); }},
        {"free", true, [](RevivePanel& p) { p.OnClick_Diamond(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::SaveIsNewGame(true);
        data->freeReviveOne.SetValue(c.free);
        user->AddUserItem(ItemType::Diamond, 150 - user->GetItemNum(ItemType::Diamond), false);
        RevivePanel* panel = Die(1);
        ASSERT_TRUE(panel);
        // The payment runs inside the helper, which looks at the save as it stands before each
        // write the payment makes.
        const Vrel::test::WriteKills kills = Vrel::test::KillBeforeEachWrite([&] { c.pay(*panel); });
        EXPECT_FALSE(hero->IsDead());
        // Price and revival live under different keys. With fewer than two changed, the next check
        // could not reveal a payment landing in part.
        EXPECT_GE(Vrel::test::ChangedKeys(kills).size(), 2u);
        EXPECT_EQ(Vrel::test::PartLanded(kills), "");
        // Gives the offer time to go away before the next case kills the hero again.
        Seconds(1);
    }
}

// With purchases (channel 2) as without: the fight offers no diamond shop.
TEST_F(RevivePanelTest, TooFewDiamondsShowTheTipAndTheCountdownGoesOn) {
    data->freeReviveOne.SetValue(false);
    GameManager::channelType = 2;
    RevivePanel* panel = Die();
    ASSERT_TRUE(panel);
    // The refused payment falls in the middle of the countdown: after 1.5 + 1 = 2.5 s the run must
    // still be going, and after 3 more, at 5.5 s, it must be over. A restarted countdown would
    // have only 4 s behind it and fail.
    Seconds(1.5f);
    panel->OnClick_Diamond();
    Seconds(1);
    EXPECT_FALSE(Shown<GameOverPanel>());
    Seconds(3);
    EXPECT_TRUE(Shown<GameOverPanel>()) << "the countdown did not stop";
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), 0) << "nothing is spent";
}

TEST_F(RevivePanelTest, WithoutPurchasesTooFewDiamondsShowTheTipAndTheCountdownGoesOn) {
    data->freeReviveOne.SetValue(false);
    RevivePanel* panel = Die();
    ASSERT_TRUE(panel);
    // The confirm button must refuse in the same way as the diamond button used in the test above.
    panel->ClickRetryBtn();
    Seconds(5.1f);
    EXPECT_TRUE(Shown<GameOverPanel>());
    EXPECT_TRUE(hero->IsDead());
}

TEST_F(RevivePanelTest, AFailedAdGrantsNothingAndTheCountdownResumes) {
    auto ad = ReadyAd();
    ASSERT_TRUE(ad);
    data->freeReviveOne.SetValue(false);
    RevivePanel* panel = Die();
    ASSERT_TRUE(panel);
    panel->OnClick_Ads();
    // Longer than the whole 5 s countdown, so the run could not still be open if time had kept
    // counting behind the ad.
    Seconds(8);
    EXPECT_FALSE(Shown<GameOverPanel>()) << "paused while the ad plays";
    AdsManager::DelegateAdsClosed(ad, false);
    // A little over a full countdown, so it is enough however much time was left when the ad
    // began.
    Seconds(5.2f);
    EXPECT_TRUE(Shown<GameOverPanel>());
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(DayImpression::GetTodaySubImpressions(RevivePanel::kAdsDayCounter), 0);
    EXPECT_EQ(Count("EventTracker: event AdsRevive"), 0);
}

TEST_F(RevivePanelTest, FourAdRevivesADayHideTheAdButtonUntilTheNextDay) {
    ASSERT_TRUE(ReadyAd());
    data->freeReviveOne.SetValue(false);
    // Three ad revives today is the last count that still shows the button; the fourth, added
    // below, reaches the limit.
    DayImpression::GainTodaySubImpressionCount(RevivePanel::kAdsDayCounter, 3);
    RevivePanel* panel = Die(3);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Active(panel->freeBtn));
    DayImpression::GainTodaySubImpressionCount(RevivePanel::kAdsDayCounter, 1);
    // The button's state is worked out when the panel is initialised, so the new count is applied
    // by initialising it again.
    panel->Init(ReciveState::ADS);
    EXPECT_FALSE(Active(panel->freeBtn));
    // A day of trusted time passes, the offer held.
    panel->StopAllAnim();
    // One frame of 86400 s moves the clock on a whole day. The countdown was stopped first, or
    // this frame would have run it out and ended the run.
    arpg::test::RunFrames(1, 86400.0f);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions(RevivePanel::kAdsDayCounter), 0);
    panel->Init(ReciveState::ADS);
    EXPECT_TRUE(Active(panel->freeBtn));
}

// A fight in an arena whose last monsters die while the hero lies dead.
class ReviveInArenaTest : public ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        engine::GameObject::Create("User")->AddComponent<UserDataManager>()->IsInBattleGuide.SetValue(0);
        // The free revive flag is left at its initial value here, and the test below relies on it
        // being set, since it gives the player no diamonds.
        engine::GameObject::Create("UIData")->AddComponent<UIDataManager>();
    }
};

TEST_F(ReviveInArenaTest, ReviveAfterTheLastMonsterDiedPassesTheRoomAtOnce) {
    AddStage(90001, "1001", "1|1;2");
    ASSERT_TRUE(Load(90001));
    arpg::test::RunFrames(3);
    BattleDataManager::instance->SetCanReviveNum(1);
    hero->SetCurHp(0);
    arpg::test::RunFrames(1);
    // Handled before the monsters die, so the room knows of the hero's fall by the time its last
    // monster is gone.
    DrainFightEvents(); // the room's drain: the hero fell with a revive left
    KillAll();
    EXPECT_EQ(roomsPassed, 0) << "no pass while the hero lies dead";
    auto* panel = engine::GameObject::FindObjectOfType<RevivePanel>();
    ASSERT_TRUE(panel);
    panel->OnClick_Diamond(); // the free revive
    EXPECT_FALSE(hero->IsDead());
    // No frame runs between the payment and this check, so the revive itself must pass the room.
    // With no monsters left, no later death would trigger it.
    EXPECT_EQ(roomsPassed, 1);
}

} // namespace
