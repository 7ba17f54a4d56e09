/*
 * Plays through hero 101's trial offer, the two ways to pay for an equipment trial, the result
 * panels and a death inside a trial. The call that would load the trial run is replaced by a
 * counter, so the tests read what a start leaves behind in the statics of ProfessionManager and
 * GameManager. A nonzero EquipTryUseID marks an equipment trial and 0 a hero trial, and the same
 * value decides which result panel opens later. These statics outlive a test, so TearDown puts
 * several of them back before the base fixture goes down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/screens/BattleScene.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/RoomTally.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/ProfessionTryUsePanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "run/TryOutOverPanels.h"
#include "services/cloud/VrelGameService.h"
#include "services/net/DayImpression.h"
#include "shop/ads/AdsManager.h"
#include "tests/run/RunMapFixture.h"
#include "tests/shop/AdsTicketTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"

namespace {

// The trial offer and results over a run's scene, with the player's profile and equipment; a
// started trial is counted instead of loading its run.
class TrialRunTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would go on with a half-built scene.
        if (HasFatalFailure()) return;
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        // The profile has to outlive a scene change, because one test goes on to the main scene.
        engine::Object::DontDestroyOnLoad(user->gameObject());
        engine::GameObject::Create("UIData")->AddComponent<UIDataManager>();
        engine::GameObject::Create("EquipManager")->AddComponent<EquipManager>();
        arpg::test::RunFrames(1);
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        // From here on a started trial only raises runsStarted. The lambda holds this, so TearDown
        // has to clear the calls before the fixture is gone.
        ProfessionManager::calls.tryOutStartGame = [this] { ++runsStarted; };
        engine::SceneManager::Register("MainUIScene",
                                       [](engine::Scene& scene) { engine::GameObject::Create("MainUIScene", &scene); });
        VrelGameService::ClearCallLog();
        // The day counter for hero 101 starts from zero, otherwise the checks for exactly 1 would
        // depend on what ran earlier that day.
        DayImpression::ClearTodaySubImpressionCount(ProfessionTryUsePanel::DayCounterKey(101));
    }
    void TearDown() override {
        // The sink writes into this fixture's logged vector, so it must be removed before the
        // vector is destroyed.
        engine::Log::RemoveSink(sink);
        ProfessionManager::calls = {};
        ProfessionManager::SetEquipTryUseID(0);
        ProfessionManager::tryUseEquipDatas().clear();
        GameManager::tryOutProfession = ProfessionManager::kFirstProfession;
        GameManager::tryoutType = 1;
        GameManager::tryoutGiftIdx = 0;
        GuideManager::stepNum = 0;
        GuideManager::progress = 0;
        RunMapFixture::TearDown();
    }
    // The rewarded-ad scene "On Trial" with its one unit ready.
    std::shared_ptr<AdsUnit> ReadyAd() {
        shop_test::WriteOneRewardedAdScene(assets, ProfessionTryUsePanel::kAdsScene);
        // The scene file has to be written before Init, and the queue is looked up after it. A
        // missing or empty queue gives a null pointer, which callers must assert on.
        AdsManager::Init();
        auto queue = AdsManager::GetAdsQueue(ProfessionTryUsePanel::kAdsScene);
        if (!queue || queue->adsUnitsInfos.empty()) return nullptr;
        queue->adsUnitsInfos.front()->_isReady = true;
        return queue->adsUnitsInfos.front();
    }
    static std::vector<ProfessionTryUseItem*> Entries(ProfessionTryUsePanel& panel) {
        std::vector<ProfessionTryUseItem*> out;
        engine::Transform* list = panel.itemTrans->transform();
        for (int i = 0; i < list->childCount(); ++i) {
            engine::GameObject* child = list->GetChild(i)->gameObject();
            // Entries that a reopened panel has put aside are inactive children of the same list,
            // so only active ones count as offered.
            if (auto* item = child->GetComponent<ProfessionTryUseItem>(); item && child->activeSelf())
                out.push_back(item);
        }
        return out;
    }
    // Counts matching log lines, not matches: a line that holds the part twice still adds one.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    // Adds the difference to reach exactly n, which may be negative: with 1 ticket held,
    // SetTickets(0) adds -1.
    void SetTickets(int n) { user->AddUserItem(ItemType::AdTicket, n - user->GetItemNum(ItemType::AdTicket), false); }

    services_test::TempAssets assets;
    UserDataManager* user = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
    int runsStarted = 0;
};

TEST_F(TrialRunTest, WithoutTheTrialAdOnlyTheHeroTrialIsOffered) {
    // With tickets in hand, an empty list can only come from the missing ad and not from a lack of
    // payment.
    SetTickets(3);
    ProfessionTryUsePanel* panel = ProfessionTryUsePanel::Open(101, 1, 0);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Entries(*panel).empty()) << "tickets alone offer no equipment trial";
    EXPECT_TRUE(panel->btn_tryUse->activeSelf());

    ASSERT_TRUE(ReadyAd());
    // The panel is already open, so Init runs again to build its list now that an ad is ready.
    panel->Init(101, 1, 0);
    const auto entries = Entries(*panel);
    ASSERT_EQ(entries.size(), 2u) << "the hero's two rows of tryUse";
    EXPECT_EQ(entries[0]->tryUseID, 1011);
    EXPECT_EQ(entries[1]->number, 2);
    EXPECT_EQ(entries[0]->equipDatas.size(), 4u);
    int full = 0;
    // Each star whose sprite is the second of star_sprites adds one; a star without a sprite adds
    // nothing.
    for (const auto& star : entries[1]->star_images)
        full += star->sprite() && star->sprite()->path == entries[1]->star_sprites[1];
    EXPECT_EQ(full, 3) << "difficulty 3";
    // A trial piece is only looked at: its cell opens the detail in show mode.
    entries[0]->equipItems[0]->extraBtn->onClick.Invoke();
    auto* detail = Shown<EquipInfoPanel>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type, EquipInfoPanelType::Show);
    detail->Close();
    arpg::test::RunFrames(10);

    // The tutorial's step at the offer moves on when the offer opens.
    GuideManager::stepNum = ProfessionTryUsePanel::kGuideStep;
    GuideManager::progress = ProfessionTryUsePanel::kGuideProgress;
    panel->Init(101, 1, 0);
    EXPECT_EQ(GuideManager::progress, ProfessionTryUsePanel::kGuideProgress + 1);
    EXPECT_EQ(Entries(*panel).size(), 2u) << "a second opening recycles the first entries";
}

TEST_F(TrialRunTest, TheHeroTrialIsFreeAndCountedOncePerDay) {
    // An equipment trial is left selected on purpose, so the 0 expected below proves that the hero
    // trial clears it.
    ProfessionManager::SetEquipTryUseID(1011);
    ProfessionTryUsePanel* panel = ProfessionTryUsePanel::Open(101, 2, 4);
    ASSERT_TRUE(panel);
    panel->OnTryUseClick();
    EXPECT_EQ(runsStarted, 1);
    EXPECT_TRUE(GameManager::isInTryOut);
    EXPECT_EQ(GameManager::tryOutProfession, 101);
    EXPECT_EQ(ProfessionManager::EquipTryUseID(), 0) << "a hero trial";
    EXPECT_EQ(GameManager::tryoutType, 2);
    EXPECT_EQ(GameManager::tryoutGiftIdx, 4);
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(101), 1);
    EXPECT_EQ(Count("DifferentHero") > 0 && Count("剑|普通|试用") > 0, true);
    // The second start raises the hero's total to 2 while the day's counter stays at 1.
    panel->OnTryUseClick();
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(101), 2);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("TryOutProfession剑"), 1) << "raised to 1 once a day";
}

TEST_F(TrialRunTest, AnEquipmentTrialPaidByTicketOrAdStartsTheSameWay) {
    auto ad = ReadyAd();
    ASSERT_TRUE(ad);
    struct Case {
        const char* name;
        int tickets;
        bool adPlays;
        int ticketsAfter;
    };
    // With 2 tickets one is spent and 1 remains; with none the ad pays and the count stays 0.
    const Case cases[] = {{"ticket", 2, false, 1}, {"ad", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        runsStarted = 0;
        SetTickets(c.tickets);
        // The total carries over from the ticket case to the ad case, so each case compares with
        // its own starting value.
        const int before = ProfessionManager::GetProfessionEquipTryUseCount(101, 2);
        ProfessionTryUsePanel* panel = ProfessionTryUsePanel::Open(101, 1, 0);
        ASSERT_TRUE(panel);
        const auto entries = Entries(*panel);
        ASSERT_EQ(entries.size(), 2u);
        // The second entry is the set with ID 1012, which is counted under hero 101 and number 2.
        entries[1]->OnLookAdTryUseClick();
        if (shop_test::TicketDialog()) EXPECT_TRUE(shop_test::SpendTicketOnDialog());
        if (c.adPlays) {
            EXPECT_EQ(runsStarted, 0) << "not before the ad has played";
            // Reports the ad as closed with success; the start has to come from this callback, as
            // the check above finds no run yet.
            AdsManager::DelegateAdsClosed(ad, true);
        }
        EXPECT_EQ(runsStarted, 1);
        EXPECT_EQ(user->GetItemNum(ItemType::AdTicket), c.ticketsAfter);
        EXPECT_EQ(ProfessionManager::EquipTryUseID(), 1012);
        EXPECT_EQ(ProfessionManager::tryUseEquipDatas().size(), 6u);
        EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseCount(101, 2), before + 1);
        EXPECT_EQ(Count("剑|1012|试用"), 1);
        // Still 1 in the second case, since the day's counter does not rise again on the same day.
        EXPECT_EQ(DayImpression::GetTodaySubImpressions("TryOutProfession剑"), 1);
        EXPECT_EQ(EquipManager::EquippedEquipment().size(), 6u) << "the run wears the trial set";
        panel->Close();
        arpg::test::RunFrames(10);
    }
}

TEST_F(TrialRunTest, TheEquipmentTrialsGradeFollowsItsTime) {
    struct Case {
        float time;
        int grade;
        const char* shown;
    };
    // The shown time drops fractions and does not pad: 119.5 s becomes 119 s, or 1 minute 59, and
    // 3725 s is 3600 + 120 + 5, or 1h2m5s. The grade at 119.5 s is still that of 60 s.
    const Case cases[] = {{10, 0, "0h0m10s"}, {60, 2, "0h1m0s"}, {119.5f, 2, "0h1m59s"}, {3725, 3, "1h2m5s"}};
    // A nonzero ID makes the result open as TryOutEquipOverPanel; the arena test below leaves it
    // at 0 and gets TryOutOverPanel.
    ProfessionManager::SetEquipTryUseID(1011);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The time must be set before the result opens, since the panel's grade and text are taken
        // from it.
        run->BattleTime.SetValue(c.time);
        OpenTryOutResult();
        auto* over = Shown<TryOutEquipOverPanel>();
        ASSERT_TRUE(over);
        EXPECT_EQ(over->grade(), c.grade);
        EXPECT_EQ(over->txt_time->text(), c.shown);
        ASSERT_TRUE(over->img_Score->sprite());
        EXPECT_EQ(over->img_Score->sprite()->path, over->scoreSprites[static_cast<size_t>(c.grade)]);
        over->Close();
        arpg::test::RunFrames(10);
    }
}

TEST_F(TrialRunTest, AClearedTrialArenaOpensItsResultWhichLeadsToTheMainScene) {
    auto* room = engine::GameObject::Create("Battle")->AddComponent<BattleScene>();
    // The way out runs behind the curtain, so a TransitionPanel has to exist before the result is
    // confirmed.
    ASSERT_TRUE(TransitionPanel::Create());
    GameManager::isInTryOut = true;
    FillSetup();
    RoomPass::Current().passed = false;
    manager->PassBattleRoom(1);
    EXPECT_FALSE(Shown<TryOutOverPanel>()) << "the room applies the fight's events after its frame";
    arpg::test::RunFrames(1);
    auto* over = Shown<TryOutOverPanel>();
    ASSERT_TRUE(over) << "a hero trial's result";
    EXPECT_FALSE(Shown<TryOutEquipOverPanel>());
    over->OnSureClick();
    EXPECT_TRUE(TransitionPanel::IsAnim()) << "the curtain closes first";
    // The save is not uploaded on the click itself; the one upload is expected only after the
    // frames below.
    EXPECT_TRUE(VrelGameService::CallLog().empty());
    // Enough frames for the curtain to close and the main scene registered in SetUp to become
    // active.
    arpg::test::RunFrames(30);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainUIScene");
    // This build allows cloud saves, so the trial's end uploads like every way out of a run.
    EXPECT_EQ(VrelGameService::CallLog(), (std::vector<std::string>{"UploadSave autoSignIn=0"}));
    (void)room;
}

TEST_F(TrialRunTest, ADeathInATrialIsRetriedWithoutSpendingARevive) {
    engine::GameObject::Create("Battle")->AddComponent<BattleScene>();
    // Stands in for the death skill's own event: when a unit plays its deadEventId, DeadAfter is
    // called at once and the death runs to its end. Timers that are not characters give a null
    // cast and are ignored.
    arpg::test::OnRecordedSkill() = [](SkillTimer& t, int id) {
        auto* unit = dynamic_cast<CharacterBase*>(&t);
        if (unit && id == unit->deadEventId) unit->DeadAfter();
    };
    GameManager::isInTryOut = true;
    // One revive is left, so the missing RevivePanel is due to the trial, and the count still
    // being 1 at the end shows that none was spent.
    run->SetCanReviveNum(1);
    hero->SetCurHp(0);
    arpg::test::RunFrames(2);
    EXPECT_FALSE(Shown<RevivePanel>());
    auto* retry = Shown<TipsPanel>();
    ASSERT_TRUE(retry) << "the retry dialog";
    EXPECT_EQ(retry->titleKey, "试用_重试_标题");
    EXPECT_FALSE(retry->CloseObject->activeSelf()) << "its one way on is to get up again";
    retry->OnClickOK();
    arpg::test::RunFrames(2);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_EQ(run->CanReviveNum.Value(), 1);
    EXPECT_FALSE(Shown<GameOverPanel>());
}

} // namespace
