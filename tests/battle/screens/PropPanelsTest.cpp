/*
 * Checks the panels through which a prop is shown, gained, bought, declined or removed, along with
 * the ad and ticket path for skipping a curse, the small read-only icon, the store cell and the
 * picker. The fixture opens one info panel over a run with a hero; a test calls Init with a mode,
 * a prop and the opener's callback, then presses the buttons. It compares the props held, the
 * medals, the tip on screen and the callback count. StillOpen runs frames, so it is called after
 * the checks that need the panel's immediate state.
 */
#include "battle/screens/PropPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "run/GamePackPropVariant.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/AdsQueue.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/shop/AdsTicketTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr PropType kRelic = PropType::GemCoat;      // 138, "use" label
constexpr PropType kRelic2 = PropType::HunterBadge; // 102
constexpr PropType kCurse = PropType::RustedChain;  // 501
constexpr PropType kCurse2 = PropType::HeavyHeart;  // 502

class PropPanelsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        ASSERT_TRUE(PropManager::LoadTable());
        // Whether a curse comes with the ad offer is rolled at random; a fixed seed gives the same
        // series of rolls in every run.
        engine::Random::Gameplay().Seed(41);
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        // Done before any removal price is read, as the price tests ask this run object for it.
        run->InitRemoveCurseMadel();
        FillSetup();
        hero = Hero();
        manager->SetControllPlayer(hero);
        // Tests that want the panel opened by something else, such as a store cell or the small
        // icon, close this one first and then check that it became active again.
        panel = OpenInfo();
        ASSERT_TRUE(panel);
    }
    static PropInfoPanel* OpenInfo() {
        return UIManager::GetInstance()->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel);
    }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // Whether the panel is still up once its closing animation had time to end.
    static bool StillOpen(const BaseUIForm* p) {
        // Half a second of frames. Calling this moves time forward, so a tip or a tween is best
        // checked before it.
        arpg::test::RunFrames(10, 0.05f);
        return p->gameObject()->activeSelf();
    }
    static bool Held(PropType t) { return CardManager::GetPlayerIsHaveProp(t); }
    // Gives an empty string for a label that does not exist, so a comparison fails in place of a
    // crash.
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string(); }
    static std::string Localised(const char* id) { return Vrel::VrelExtend::ToText(id); }
    // The text of the tip on screen, or empty.
    static std::string LastTip() {
        for (TipTxt* tip : engine::GameObject::FindObjectsOfType<TipTxt>())
            if (tip->tipTxt) return tip->tipTxt->text();
        return {};
    }
    // Makes the "Skip Curse" ad scene ready; the returned unit is the one that shows.
    std::shared_ptr<AdsUnit> ReadySkipCurseAd() {
        // The scene's data has to be written before Init, which builds the queue from it. Marking
        // the unit ready by hand stands for a loaded ad; no ad service takes part.
        shop_test::WriteOneRewardedAdScene(assets, PropInfoPanel::kSkipCurseScene);
        AdsManager::Init();
        auto queue = AdsManager::GetAdsQueue(PropInfoPanel::kSkipCurseScene);
        EXPECT_TRUE(queue && !queue->adsUnitsInfos.empty());
        auto unit = queue->adsUnitsInfos.front();
        unit->_isReady = true;
        return unit;
    }
    // Shows the curse until the roll gives `mode` (the roll is seeded, so this is the same every run).
    void InitCurseUntil(PropPanelType mode) {
        // The mode is checked before each roll, so a panel already in the wanted mode is not set
        // up again. The limit of 50 stops the loop if the mode never comes, and the assertion then
        // reports it.
        for (int i = 0; i < 50 && panel->panelType != mode; ++i)
            panel->Init(PropPanelType::Get, kCurse, [this] { ++oks; });
        ASSERT_EQ(panel->panelType, mode);
    }

    services_test::TempAssets assets;
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    PropInfoPanel* panel = nullptr;
    // How often the opener's callbacks ran. They add up over a whole test, so later checks expect
    // 2 where a second panel has finished.
    int oks = 0, skips = 0;
};

} // namespace

TEST_F(PropPanelsTest, ControlsFollowTheMode) {
    struct Case {
        PropPanelType mode;
        PropType prop;
        const char* label;
        // Which controls are visible: the price (node2), the close button, and the decline button
        // (closeNode), which of these five modes only Get shows.
        bool price, close, decline;
    };
    const Case cases[] = {
        {PropPanelType::Show, kRelic, "通用文本_按钮_确定", false, false, false},
        {PropPanelType::Buy, kRelic, "通用文本_按钮_购买", true, true, false},
        {PropPanelType::Get, kRelic, "通用文本_按钮_使用", false, false, true},
        {PropPanelType::Delete, kCurse, "通用文本_按钮_删除", false, true, false},
        {PropPanelType::CostDelete, kCurse, "通用文本_按钮_删除", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        panel->Init(c.mode, c.prop, nullptr);
        EXPECT_EQ(panel->panelType, c.mode);
        EXPECT_EQ(Text(panel->btnOKText), Localised(c.label));
        EXPECT_EQ(Shown(panel->node2), c.price);
        EXPECT_EQ(Shown(panel->BtnClose), c.close);
        EXPECT_EQ(Shown(panel->closeNode), c.decline);
        EXPECT_TRUE(Shown(panel->node3));
        EXPECT_TRUE(Shown(panel->btnOk));
        EXPECT_FALSE(Shown(panel->adsObject));
        EXPECT_EQ(Text(panel->propName), Localised(panel->propShowInfo->Name().c_str()));
    }
    // A curse is removed at the run's removal price; a relic is priced after the discount.
    EXPECT_EQ(panel->propValue, run->GetRemoveCurseMadelVelue());
    panel->Init(PropPanelType::Buy, kRelic, nullptr);
    EXPECT_EQ(panel->propValue, CardManager::GetCurrentPrice(kRelic));
    EXPECT_EQ(Text(panel->propCoin), std::to_string(panel->propValue));
}

// No ad was made ready here, so the roll cannot offer one and the curse is not forced on the
// player: isGetcurse stays false and the decline button shows.
TEST_F(PropPanelsTest, WithoutTheAdACurseMayBeDeclinedAndDecliningAddsNothing) {
    panel->Init(PropPanelType::Get, kCurse, [this] { ++oks; });
    EXPECT_EQ(panel->panelType, PropPanelType::Get);
    EXPECT_FALSE(panel->isGetcurse);
    EXPECT_TRUE(Shown(panel->closeNode));
    EXPECT_FALSE(Shown(panel->adsObject));
    panel->BreakGet();
    EXPECT_FALSE(StillOpen(panel));
    // Declining still runs the opener's callback, so whoever opened the panel can go on.
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(Held(kCurse));
}

TEST_F(PropPanelsTest, AGrantedPropIsAddedAfterTheOpenersCallback) {
    // Starts as true, the wrong answer, so a callback that never ran would fail the check below as
    // well.
    bool heldInCallback = true;
    panel->Init(PropPanelType::Get, kRelic, [&] {
        ++oks;
        heldInCallback = Held(kRelic);
    });
    panel->BtnOK();
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(heldInCallback);
    EXPECT_TRUE(Held(kRelic));
    std::string gained = Localised("飘分提示_获得");
    ASSERT_NE(gained.find("{0}"), std::string::npos);
    // The 3 is the length of "{0}", the place in the localised text where the prop's name goes.
    gained.replace(gained.find("{0}"), 3, Localised(PropManager::GetPropInfo(kRelic)->Name().c_str()));
    EXPECT_EQ(LastTip(), gained);
    EXPECT_FALSE(StillOpen(panel));
}

TEST_F(PropPanelsTest, WithTheAdReadyACurseIsTakenOrSkippedButNeverDeclined) {
    auto unit = ReadySkipCurseAd();
    // With an ad ready there are two outcomes for a curse: forced (Get) or with the offer to skip
    // it (GetCanAdsRemove). Both set isGetcurse and both hide the decline button.
    InitCurseUntil(PropPanelType::Get);
    EXPECT_TRUE(panel->isGetcurse);
    EXPECT_FALSE(Shown(panel->closeNode));

    InitCurseUntil(PropPanelType::GetCanAdsRemove);
    EXPECT_TRUE(panel->isGetcurse);
    EXPECT_FALSE(Shown(panel->closeNode));
    EXPECT_TRUE(Shown(panel->adsObject));
    EXPECT_TRUE(Shown(panel->btnOk));

    // The panel's animation waits for the ad; an ad closed early keeps the curse on screen.
    panel->OpenUIAnim();
    ASSERT_TRUE(engine::Tweens::IsTweening(panel->gameObject()));
    panel->AdsOK(2);
    ASSERT_EQ(AdsManager::InShowUnit().size(), 1u);
    // By default the query leaves out paused tweens; passing true counts them. The two lines
    // together show that the tween is paused for the ad, not ended, so it can go on when the ad
    // closes.
    EXPECT_FALSE(engine::Tweens::IsTweening(panel->gameObject()));
    EXPECT_TRUE(engine::Tweens::IsTweening(panel->gameObject(), true));
    panel->BtnOK(); // ignored while the ad runs
    // The false means that the ad was not watched to its end: no reward, no callback, and the
    // offer stands as before.
    AdsManager::DelegateAdsClosed(unit, false);
    EXPECT_TRUE(engine::Tweens::IsTweening(panel->gameObject()));
    EXPECT_FALSE(panel->adsPending());
    EXPECT_EQ(panel->panelType, PropPanelType::GetCanAdsRemove);
    EXPECT_TRUE(StillOpen(panel));
    EXPECT_EQ(oks, 0);

    // A watched ad skips the curse: nothing is added.
    panel->AdsOK(2);
    AdsManager::DelegateAdsClosed(unit, true);
    // The callback runs after a skip just as it does after a gain; what differs is that the curse
    // is not held.
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(Held(kCurse));
    EXPECT_EQ(LastTip(),
              Localised("通用文本_诅咒_删除诅咒") + ":" + Localised(PropManager::GetPropInfo(kCurse)->Name().c_str()));
    EXPECT_FALSE(StillOpen(panel));

    // A watched ad that arrives after the panel moved on skips nothing.
    panel = OpenInfo();
    InitCurseUntil(PropPanelType::GetCanAdsRemove);
    panel->AdsOK(2);
    // The panel is set up for another prop while the ad still runs. When the ad ends, neither the
    // old callback nor the new one may run, so oks stays at 1.
    panel->Init(PropPanelType::Show, kRelic, [this] { ++oks; });
    AdsManager::DelegateAdsClosed(unit, true);
    EXPECT_EQ(panel->propShowInfo->type, kRelic);
    EXPECT_TRUE(StillOpen(panel));
    EXPECT_EQ(oks, 1);

    // The main button of the offer takes the curse.
    InitCurseUntil(PropPanelType::GetCanAdsRemove);
    // Choice 1 takes the curse and starts no ad; choice 2, used above, is the one that shows it.
    panel->AdsOK(1);
    EXPECT_TRUE(AdsManager::InShowUnit().empty());
    EXPECT_TRUE(Held(kCurse));
    EXPECT_EQ(oks, 2);
}

TEST_F(PropPanelsTest, TheTicketDialogRunsExactlyOneOfRewardOrFailure) {
    auto unit = ReadySkipCurseAd();
    auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    user->IsInBattleGuide.SetValue(0);
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    int rewards = 0, fails = 0;
    // Each call asks afresh and returns the dialog that came up. With a ticket held and an ad
    // ready, nothing runs until the player answers.
    auto ask = [&] {
        RunAdOrTicket(
            PropInfoPanel::kSkipCurseScene, [&] { ++rewards; }, [&] { ++fails; });
        return shop_test::TicketDialog();
    };
    // Closed: the failure, the ticket kept.
    AdsTicketPanel* dialog = ask();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog->tipsText), "1");
    dialog->OnClick_Close();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdTicket), 1);
    // OK on a dialog whose ticket went meanwhile: it stays, spends nothing and runs nothing.
    dialog = ask();
    ASSERT_TRUE(dialog);
    // Takes the ticket away while its dialog is still up, so the count goes from 1 to 0 and
    // pressing OK has nothing to spend.
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, -1, false));
    dialog->Init(
        {}, [&] { ++rewards; }, [&] { ++fails; }); // shown again with the count now held
    // A count of zero is drawn in red, while the count of 1 above is plain text.
    EXPECT_EQ(Text(dialog->tipsText), "<color=#FF0000>0</color>");
    dialog->OnClick_Ok();
    EXPECT_EQ(shop_test::TicketDialog(), dialog);
    EXPECT_EQ(rewards, 0);
    dialog->OnClick_Close();
    EXPECT_EQ(fails, 2);
    // Cancel: the ad shows, and only its end rewards, once; the ticket is kept.
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    dialog = ask();
    ASSERT_TRUE(dialog);
    dialog->OnClick_Cancel();
    // Choosing the ad gives nothing yet; the reward waits for the ad to be watched to its end.
    EXPECT_EQ(rewards, 0);
    ASSERT_EQ(AdsManager::InShowUnit().size(), 1u) << "the ad shows";
    AdsManager::DelegateAdsClosed(unit, true);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdTicket), 1);
    // OK: the ticket is spent and the reward runs at once.
    dialog = ask();
    ASSERT_TRUE(dialog);
    dialog->OnClick_Ok();
    // The second reward comes with no ad at all: the ticket goes from 1 to 0 and the callback runs
    // within the same call. The failures stay at 2, one from each closed dialog.
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdTicket), 0);
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_FALSE(shop_test::TicketDialog());
}

TEST_F(PropPanelsTest, AHeldTicketSkipsTheCurseWithoutAnAd) {
    ReadySkipCurseAd();
    auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    user->IsInBattleGuide.SetValue(0);
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    InitCurseUntil(PropPanelType::GetCanAdsRemove);
    // In this mode the button leads to skipping the curse, and because a ticket is held the dialog
    // comes up in place of the ad.
    panel->BtnOK();
    ASSERT_TRUE(shop_test::SpendTicketOnDialog());
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdTicket), 0);
    EXPECT_TRUE(AdsManager::InShowUnit().empty());
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(Held(kCurse));
}

TEST_F(PropPanelsTest, AGainedListShowsEachEntryInTurnAndCallsBackOnceAfterTheLast) {
    std::vector<bool> heldInCallback;
    // The list form of Init goes through the entries one by one. The callback records which props
    // are held at the moment it runs, which shows its place in the order.
    panel->Init({kRelic, kCurse, kRelic2}, [&] {
        ++oks;
        heldInCallback = {Held(kRelic), Held(kCurse), Held(kRelic2)};
    });
    ASSERT_TRUE(panel->inListMode());
    EXPECT_EQ(panel->propShowInfo->type, kRelic);
    EXPECT_EQ(Text(panel->btnOKText), Localised("通用文本_按钮_确定"));
    EXPECT_TRUE(Shown(panel->closeNode));

    panel->BtnOK();
    EXPECT_TRUE(Held(kRelic)) << "added right after its confirmation";
    // Confirming moves on to the next entry in the same call; the panel does not close and open
    // again between entries.
    EXPECT_EQ(panel->listIndex, 1);
    EXPECT_EQ(panel->propShowInfo->type, kCurse);
    EXPECT_TRUE(Shown(panel->closeNode)) << "the ad scene is not ready: the curse may be declined";
    EXPECT_TRUE(StillOpen(panel));

    panel->BtnOK();
    EXPECT_TRUE(Held(kCurse));
    EXPECT_EQ(panel->propShowInfo->type, kRelic2);
    EXPECT_EQ(oks, 0);

    panel->BtnOK();
    EXPECT_EQ(oks, 1);
    // The callback runs once the last entry is confirmed but before that entry is added: the first
    // two props are held, the third is not. It is held directly afterwards.
    EXPECT_EQ(heldInCallback, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Held(kRelic2));
    EXPECT_FALSE(StillOpen(panel));

    // Declining the middle entry adds nothing of it and still shows the last one.
    panel = OpenInfo();
    panel->Init({kCurse2, kRelic}, [&] { ++oks; });
    // Declining moves the list on just as confirming does, but the callback waits for the last
    // entry: oks stays 1 here and becomes 2 after the second decline.
    panel->BreakGet();
    EXPECT_FALSE(Held(kCurse2));
    EXPECT_EQ(panel->propShowInfo->type, kRelic);
    EXPECT_EQ(oks, 1);
    panel->BreakGet();
    EXPECT_EQ(oks, 2);
}

TEST_F(PropPanelsTest, UnknownPropsAreLoggedAndNeverShown) {
    ErrorLog errors;
    panel->Init(PropPanelType::Buy, static_cast<PropType>(999), [this] { ++oks; });
    EXPECT_TRUE(errors.Has("no row 999"));
    EXPECT_FALSE(StillOpen(panel));
    // A single unknown prop closes the panel without running the callback. The list form differs:
    // there the opener is told even when no entry could be shown.
    EXPECT_EQ(oks, 0);

    // In a gained list the unknown entry is left out and the rest is shown.
    panel = OpenInfo();
    panel->Init({static_cast<PropType>(998), kRelic}, [this] { ++oks; });
    EXPECT_TRUE(errors.Has("gained prop 998"));
    ASSERT_EQ(panel->propShowInfoList.size(), 1u);
    panel->BtnOK();
    EXPECT_TRUE(Held(kRelic));
    EXPECT_EQ(oks, 1);

    // A list of nothing known closes at once and lets the opener go on.
    panel = OpenInfo();
    panel->Init({static_cast<PropType>(998)}, [this] { ++oks; });
    // Up from 1: an emptied list counts as finished, so the opener is not left waiting.
    EXPECT_EQ(oks, 2);
    EXPECT_FALSE(StillOpen(panel));
}

TEST_F(PropPanelsTest, TheCardKeepersRandomPropsOpenTheGainedList) {
    panel->Close();
    ASSERT_FALSE(StillOpen(panel));
    // One prop of each of two kinds is asked for, which gives the two entries below. The panel
    // comes up only with the drain, and it is the same object that was closed above.
    CardManager::GetRandomProps(1, 1);
    DrainFightEvents();
    const auto& gained = CardManager::pendingReward.gainedProps;
    ASSERT_EQ(gained.size(), 2u);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    ASSERT_EQ(panel->propShowInfoList.size(), 2u);
    // The panel must show the props in the order in which they were gained.
    EXPECT_EQ(panel->propShowInfoList[0]->type, gained[0]);
    EXPECT_EQ(panel->propShowInfoList[1]->type, gained[1]);
    EXPECT_EQ(panel->panelType == PropPanelType::Get || panel->panelType == PropPanelType::GetCanAdsRemove, true);
}

TEST_F(PropPanelsTest, BuyingForExactlyTheMedalsHeldLeavesNoneAndAddsAfterTheCallback) {
    const int price = CardManager::GetCurrentPrice(kRelic);
    // Needed for the first half: with a price of 0, one medal less would be a negative amount.
    ASSERT_GT(price, 0);
    run->SetCurMedal(price - 1);
    panel->Init(PropPanelType::Buy, kRelic, [this] { ++oks; });
    EXPECT_EQ(panel->propCoin->color(), SystemDefine::NotCanBuy());
    panel->BtnOK();
    EXPECT_EQ(LastTip(), Localised("飘分提示_奖牌不足"));
    // A refused purchase changes nothing: medals, props and callback count stay as they were and
    // the panel remains up for another try.
    EXPECT_EQ(run->BattleMedal.Value(), price - 1);
    EXPECT_FALSE(Held(kRelic));
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(StillOpen(panel));

    run->SetCurMedal(price);
    bool heldInCallback = true;
    panel->Init(PropPanelType::Buy, kRelic, [&] {
        ++oks;
        heldInCallback = Held(kRelic);
    });
    EXPECT_EQ(panel->propCoin->color(), SystemDefine::CanBuy());
    panel->BtnOK();
    // Exactly the price is enough, so the comparison has to accept equality; the red price one
    // medal earlier marks the other side of the limit.
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(heldInCallback);
    EXPECT_TRUE(Held(kRelic));
}

TEST_F(PropPanelsTest, RemovingACursePaysTheRemovalPriceOnlyWhenAsked) {
    ASSERT_TRUE(CardManager::AddProp(kCurse));
    ASSERT_TRUE(CardManager::AddProp(kCurse2));
    const int price = run->GetRemoveCurseMadelVelue();
    ASSERT_GT(price, 0);

    // One medal short, the same limit as for buying: the curse stays and the callback does not
    // run.
    run->SetCurMedal(price - 1);
    panel->Init(PropPanelType::CostDelete, kCurse, [this] { ++oks; });
    EXPECT_EQ(Text(panel->propCoin), std::to_string(price));
    EXPECT_EQ(panel->propCoin->color(), SystemDefine::NotCanBuy());
    panel->BtnOK();
    EXPECT_EQ(LastTip(), Localised("飘分提示_奖牌不足"));
    EXPECT_TRUE(Held(kCurse));
    EXPECT_EQ(oks, 0);

    run->SetCurMedal(price + 5);
    panel->Init(PropPanelType::CostDelete, kCurse, [this] { ++oks; });
    panel->BtnOK();
    EXPECT_FALSE(Held(kCurse));
    // The five medals above the price remain, which shows that the price was taken exactly once.
    EXPECT_EQ(run->BattleMedal.Value(), 5);
    EXPECT_EQ(LastTip(), Localised("飘分提示_删除成功"));
    EXPECT_EQ(oks, 1);

    // The free removal (a store page without a shop room, the camp's purify) costs nothing.
    panel = OpenInfo();
    panel->Init(PropPanelType::Delete, kCurse2, [this] { ++oks; });
    panel->BtnOK();
    EXPECT_FALSE(Held(kCurse2));
    // Still 5: this mode takes the curse away without touching the medals.
    EXPECT_EQ(run->BattleMedal.Value(), 5);
    EXPECT_EQ(oks, 2);
}

TEST_F(PropPanelsTest, TheSmallIconShowsThePropReadOnly) {
    panel->Close();
    ASSERT_FALSE(StillOpen(panel));
    auto* mini = engine::Instantiate(engine::Resources::Load(PropMinItem::kTemplatePath),
                                     static_cast<engine::Transform*>(nullptr))
                     ->GetComponent<PropMinItem>();
    ASSERT_TRUE(mini);
    mini->Init(static_cast<int>(kRelic));
    EXPECT_EQ(mini->icon->spritePath(), PropManager::GetPropInfo(kRelic)->Icon());
    // Opens the shared info panel in its Show mode, which has neither price nor close button. Its
    // OK button only closes it, so looking at a prop never adds it.
    mini->OnClick();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->panelType, PropPanelType::Show);
    EXPECT_FALSE(Shown(panel->node2));
    EXPECT_FALSE(Shown(panel->BtnClose));
    panel->BtnOK();
    EXPECT_FALSE(Held(kRelic));
    EXPECT_FALSE(StillOpen(panel));
}

namespace {

struct Shop : engine::Component, ICardSelectManager {
    std::vector<ManagerItem*> taken;
    void SelectCard(ManagerItem* script) override { taken.push_back(script); }
};

// Builds one cell from its template under a canvas of its own, so the relic and the curse cell do
// not share a parent.
PropItem* StoreCell(const char* path) {
    engine::UiNode canvas = engine::UiNode::Canvas("StoreCanvas");
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load(path), canvas.go()->transform());
    return go->GetComponent<PropItem>();
}

} // namespace

TEST_F(PropPanelsTest, AStoreCellFollowsTheMedalsAndGoesOnceItsPanelSucceeds) {
    panel->Close();
    ASSERT_FALSE(StillOpen(panel));
    auto* shop = engine::GameObject::Create("Shop")->AddComponent<Shop>();
    PropItem* relic = StoreCell(PropItem::kTemplatePath);
    PropItem* curse = StoreCell(PropItem::kCurseTemplatePath);
    ASSERT_TRUE(relic && curse);
    const int price = CardManager::GetCurrentPrice(kRelic);
    run->SetCurMedal(price - 1);
    relic->Init(shop, kRelic, PropPanelType::Buy);
    curse->Init(shop, kCurse, PropPanelType::CostDelete);
    EXPECT_EQ(Text(relic->coinText), std::to_string(price));
    EXPECT_EQ(Text(curse->coinText), std::to_string(run->GetRemoveCurseMadelVelue()));
    // The same cell class serves both templates: a relic uses the first background sprite and a
    // curse the second.
    EXPECT_EQ(relic->bg->spritePath(), relic->bgSprites[0]);
    EXPECT_EQ(curse->bg->spritePath(), curse->bgSprites[1]);
    EXPECT_EQ(relic->coinText->color(), SystemDefine::NotCanBuy());
    // Brings the medals from one short to exactly the price. The cell recolours itself straight
    // away; no frame or new Init is needed.
    run->AddUserMedal(1, false); // "MedalChange" recolours the price
    EXPECT_EQ(relic->coinText->color(), SystemDefine::CanBuy());

    // The cell is destroyed after a successful purchase, so a plain pointer to it could not be
    // tested. This reference turns false once the object is gone.
    engine::Ref<engine::GameObject> cellObject(relic->gameObject());
    relic->OnClick();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->panelType, PropPanelType::Buy);
    EXPECT_EQ(panel->propShowInfo->type, kRelic);
    panel->BtnOK();
    // Compared before any frame runs, while the cell still exists; its destruction takes effect in
    // the frame that follows.
    EXPECT_EQ(shop->taken, (std::vector<ManagerItem*>{relic}));
    EXPECT_TRUE(Held(kRelic));
    arpg::test::RunFrames(1);
    EXPECT_FALSE(cellObject) << "the bought cell goes";
}

TEST_F(PropPanelsTest, ThePickerAddsTheOneSelectedProp) {
    panel->Close();
    auto* picker = UIManager::GetInstance()->OpenUIForms<PropSelectPanel>(UIPanelType::PropSelectPanel);
    ASSERT_TRUE(picker);
    picker->Init(
        {kRelic, kRelic2, kCurse}, [this] { ++oks; }, [this] { ++skips; });
    ASSERT_EQ(picker->gamePackPropVariants.size(), 3u);
    EXPECT_EQ(picker->transCont->childCount(), 3);
    EXPECT_FALSE(Shown(picker->goInfoPanel));
    // The value -100 means that nothing is selected; the check after the second tap uses it again.
    EXPECT_EQ(picker->GetSelectPropType(), -100);

    ErrorLog errors;
    picker->OnSelectPropClick();
    EXPECT_TRUE(errors.Has("没有选择道具"));
    EXPECT_TRUE(StillOpen(picker));
    EXPECT_EQ(oks, 0);

    // A tap selects its cell and deselects the others; the growth runs on real time while paused.
    GamePackPropVariant* first = picker->gamePackPropVariants[0].get();
    GamePackPropVariant* second = picker->gamePackPropVariants[1].get();
    // Tapped in this order so that the second cell has a selection to lose: after both taps only
    // the first may be selected.
    second->OnClick();
    first->OnClick();
    EXPECT_TRUE(first->isSelect);
    EXPECT_FALSE(second->isSelect);
    EXPECT_EQ(picker->GetSelectPropType(), static_cast<int>(kRelic));
    EXPECT_TRUE(Shown(picker->goInfoPanel));
    EXPECT_EQ(Text(picker->txtPropInfo), Localised(PropManager::GetPropInfo(kRelic)->Desc().c_str()));
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    arpg::test::RunFrames(5, 0.05f);
    // Measured against the cell's own default scale, so a grown cell is 1.1 times whatever size
    // its template gave it. After 0.25 s of real time the growth must be complete.
    EXPECT_NEAR(first->transform()->localScale().x, first->defaultScale.x * 1.1f, 1e-4f);
    EXPECT_TRUE(Shown(first->selectEffect));
    EXPECT_FLOAT_EQ(second->transform()->localScale().x, second->defaultScale.x);
    EXPECT_FALSE(Shown(second->selectEffect));

    // A second tap deselects it.
    first->OnClick();
    EXPECT_EQ(picker->GetSelectPropType(), -100);
    EXPECT_FALSE(Shown(picker->goInfoPanel));
    // The selection moves to the second cell before confirming, so the prop added has to be the
    // current choice, kRelic2, and not the one tapped earlier.
    second->OnClick();

    picker->OnSelectPropClick();
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(Held(kRelic2));
    EXPECT_FALSE(Held(kRelic));
    EXPECT_FALSE(StillOpen(picker));

    // Skipping adds nothing; a new offer replaces the old cells.
    picker = UIManager::GetInstance()->OpenUIForms<PropSelectPanel>(UIPanelType::PropSelectPanel);
    picker->Init(
        {kCurse}, [this] { ++oks; }, [this] { ++skips; });
    // One child, not four: the three cells of the previous offer are already gone when Init
    // returns.
    EXPECT_EQ(picker->transCont->childCount(), 1);
    picker->OnCloseClick();
    // Closing the picker runs the skip callback, which is separate from the one for a confirmed
    // choice.
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(Held(kCurse));
    EXPECT_FALSE(StillOpen(picker));
}

TEST_F(PropPanelsTest, ThePanelsPauseTheGameAndOpenAndCloseOnRealTime) {
    for (UIPanelType type : {UIPanelType::PropInfoPanel, UIPanelType::PropSelectPanel}) {
        SCOPED_TRACE(static_cast<int>(type));
        UIManager* ui = UIManager::GetInstance();
        // The fixture's own panel also pauses the game. It has to be closed and its animation
        // finished, or the time scale would not be 1 before the first form opens.
        ui->CloseUIForms(UIPanelType::PropInfoPanel);
        arpg::test::RunFrames(10, 0.05f);
        ASSERT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

        BaseUIForm* form = ui->OpenUIForms(type);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->_UIForms_Type, UIFormsType::PopUp);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(form->transform()->parent()->name(), SystemDefine::SYS_POPUP_NODE);
        arpg::test::RunFrames(10, 0.05f); // paused: only real time runs the opening
        // Full opacity at time scale 0 shows that the opening animation runs on real time; on
        // scaled time the panel would stay partly or wholly invisible.
        EXPECT_FLOAT_EQ(form->mainGroup()->alpha(), 1.0f);

        ui->CloseUIForms(type);
        arpg::test::RunFrames(10, 0.05f);
        EXPECT_FALSE(form->gameObject()->activeSelf());
        // The pause must end with the panel that caused it, or the game would stay frozen after
        // the last pop-up.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
}
