/*
 * Runs the battle's card picker through offers, purchases, replacements and rerolls, and checks
 * the card views that open it or leave it closed. SetUp starts a run with two cards in four slots
 * and opens the picker, so a test usually calls Init with a mode, an offer and callbacks, selects
 * a card and confirms. Results are read from the shared card and medal state and from two callback
 * counters. Closing is animated, so frames have to run before the panel counts as closed, and a
 * closed picker has to be opened again before its next use.
 */
#include "battle/screens/CardSelectPanel.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "framework/tables/StaticGroup.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemTables.h"
#include "run/CampPanel.h"
#include "tests/shop/AdsTicketTestSupport.h"
#include "ui/framework/CommonDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/SkillsReplacePanel.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "shop/ads/AdsManager.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/cards/StripTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UIManager.h"

namespace {

// The hero holds two chosen cards out of four slots.
class CardSelectPanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 4);
        // Leaves two slots free, so a chosen card is added at once unless the test calls FillSlots
        // first.
        for (SkillType t : Cards({1001, 1002})) ASSERT_TRUE(CardManager::AddSkill(t, CardSource::SelfChosen));
        // The sink stores a copy of each message because it receives only a view of the text. It
        // is in place before the panel opens and captures this, which is why TearDown must remove
        // it.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        panel = Open();
        ASSERT_TRUE(panel);
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        BattleSceneFixture::TearDown();
    }
    static CardSelectPanel* Open() {
        return UIManager::GetInstance()->OpenUIForms<CardSelectPanel>(UIPanelType::CardSelectPanel);
    }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // Whether the panel is still up once its closing animation had time to end.
    static bool Open(const CardSelectPanel* p) {
        // Ten frames of 0.05 s make half a second. Asking therefore moves the game on, and a check
        // made after this one sees a later state than one made before it.
        arpg::test::RunFrames(10, 0.05f);
        return p->gameObject()->activeSelf();
    }
    bool Held(int type) const { return CardManager::HavedSkill(Card(type)); }
    bool Logged(std::string_view part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void FillSlots() {
        for (SkillType t : Cards({1003, 1004})) ASSERT_TRUE(CardManager::AddSkill(t, CardSource::SelfChosen));
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    CardSelectPanel* panel = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
    int oks = 0, skips = 0;
};

} // namespace

// All modes run on one panel, so each Init must also undo what the mode before it showed. Where
// the confirm control is up at once, the first card is selected already; in Common both wait for a
// click.
TEST_F(CardSelectPanelTest, ControlsFollowTheMode) {
    struct Case {
        SelectPanelType mode;
        bool coin, close, ok, scroll, title, skip, firstSelected;
    };
    const Case cases[] = {
        {SelectPanelType::Common, false, false, false, true, true, true, false},
        {SelectPanelType::GiveOne, false, false, true, false, true, true, true},
        {SelectPanelType::Buy, true, true, true, false, false, false, true},
        {SelectPanelType::Show, false, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        panel->Init(c.mode, Cards({1005, 1012, 1013}));
        EXPECT_EQ(panel->skillCardList.size(), 3u);
        EXPECT_TRUE(Shown(panel->InfoPanel));
        EXPECT_EQ(Shown(panel->coinNode), c.coin);
        EXPECT_EQ(Shown(panel->BtnClose), c.close);
        EXPECT_EQ(Shown(panel->Note3), c.ok);
        EXPECT_EQ(panel->scrollRect->horizontal, c.scroll);
        EXPECT_EQ(Shown(panel->titleNode), c.title);
        EXPECT_EQ(Shown(panel->CloseNode), c.skip);
        EXPECT_EQ(panel->skillCardList[0]->isSelect, c.firstSelected);
        EXPECT_EQ(panel->cardParent->transform()->childCount(), 3); // the old row is gone
    }
    // Two cards of four slots held.
    EXPECT_NE(panel->tips->text().find("2/4"), std::string::npos);

    // During the battle tutorial the skip control never shows.
    engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    GuideManager::tutorialLive = true;
    ASSERT_TRUE(UserDataManager::instance()->InBattleGuide());
    // Only these two modes show the skip control outside the tutorial, so only they can prove that
    // it is held back.
    for (SelectPanelType mode : {SelectPanelType::Common, SelectPanelType::GiveOne}) {
        panel->Init(mode, Cards({1005}));
        EXPECT_FALSE(Shown(panel->CloseNode));
    }
    EXPECT_FALSE(Shown(panel->BtnAds));
}

TEST_F(CardSelectPanelTest, CommonPicksOneOfTheOffer) {
    panel->Init(
        SelectPanelType::Common, Cards({1005, 1012}), [this] { ++oks; }, [this] { ++skips; });
    panel->BtnOK(); // nothing chosen yet
    EXPECT_TRUE(Open(panel));
    EXPECT_FALSE(Held(1005) || Held(1012));

    panel->skillCardList[0]->ClickInCard();
    // Selecting is exclusive: the second click takes the mark off the first card, and only the
    // second is added on confirming.
    panel->skillCardList[1]->ClickInCard();
    EXPECT_FALSE(panel->skillCardList[0]->isSelect);
    EXPECT_TRUE(panel->skillCardList[1]->isSelect);
    EXPECT_TRUE(Shown(panel->Note3));
    EXPECT_EQ(panel->GetSelectCard(), panel->skillCardList[1].get());
    panel->BtnOK();
    EXPECT_TRUE(Held(1012));
    EXPECT_FALSE(Held(1005));
    EXPECT_FALSE(Open(panel));
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(skips, 0);

    // The skip control takes nothing and tells the opener.
    panel = Open();
    panel->Init(
        SelectPanelType::GiveOne, Cards({1013}), [this] { ++oks; }, [this] { ++skips; });
    // Even with the card preselected in this mode, skipping adds nothing; only the skip callback
    // runs, so the confirm count stays at 1.
    panel->BtnCloseFunc();
    EXPECT_FALSE(Held(1013));
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(oks, 1);
}

TEST_F(CardSelectPanelTest, BuyPaysThePriceOnlyWhenTheMedalsReach) {
    const int price = CardManager::GetCurrentPrice(Card(1005));
    ASSERT_GT(price, 0);
    // One medal short. The refusal has to leave everything as it was: the cards held, the medals,
    // the open panel and the callback count.
    run->SetCurMedal(price - 1);
    panel->Init(SelectPanelType::Buy, Cards({1005}), [this] { ++oks; });
    EXPECT_EQ(panel->skillCoinText->text(), std::to_string(price));
    EXPECT_EQ(panel->skillCoinText->color(), SystemDefine::NotCanBuy());
    panel->BtnOK();
    EXPECT_TRUE(Open(panel));
    EXPECT_FALSE(Held(1005));
    EXPECT_EQ(run->BattleMedal.Value(), price - 1);
    EXPECT_EQ(oks, 0);

    run->AddUserMedal(1, false); // the price colour follows the medals
    EXPECT_EQ(panel->skillCoinText->color(), SystemDefine::CanBuy());
    panel->BtnOK();
    EXPECT_TRUE(Held(1005));
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_FALSE(Open(panel));
    EXPECT_EQ(oks, 1);
}

// Nothing is added or paid until the last of three steps: confirm in the picker, agree to the
// question, then choose the card to give up. Backing out at either later step returns to the
// picker with the price still in hand.
TEST_F(CardSelectPanelTest, FullSlotsAddAndPayOnlyAfterAReplacement) {
    FillSlots();
    const int price = CardManager::GetCurrentPrice(Card(1005));
    run->SetCurMedal(price);
    panel->Init(SelectPanelType::Buy, Cards({1005}), [this] { ++oks; });
    panel->BtnOK();
    // First the question; declining it gives nothing.
    auto* ask = engine::GameObject::FindObjectOfType<TipsPanel>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->titleKey, "替换卡牌_提示_标题");
    EXPECT_FALSE(engine::GameObject::FindObjectOfType<SkillsReplacePanel>());
    ask->OnClickClose();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_FALSE(Held(1005));
    EXPECT_TRUE(Open(panel));
    panel->BtnOK();
    ask = engine::GameObject::FindObjectOfType<TipsPanel>();
    ASSERT_TRUE(ask);
    ask->OnClickOK();
    auto* replace = engine::GameObject::FindObjectOfType<SkillsReplacePanel>();
    ASSERT_TRUE(replace);
    EXPECT_TRUE(Open(panel));
    EXPECT_FALSE(Held(1005));
    EXPECT_EQ(run->BattleMedal.Value(), price);

    // A refused replacement adds and pays nothing; the picker stays.
    replace->ClosePanel();
    EXPECT_TRUE(Open(panel));
    EXPECT_FALSE(replace->gameObject()->activeSelf());
    EXPECT_EQ(run->BattleMedal.Value(), price);
    EXPECT_EQ(oks, 0);

    panel->BtnOK();
    engine::GameObject::FindObjectOfType<TipsPanel>()->OnClickOK();
    arpg::test::RunFrames(10, 0.05f);
    panel->BtnOK(); // a second confirm reuses the replacement on screen
    engine::GameObject::FindObjectOfType<TipsPanel>()->OnClickOK();
    arpg::test::RunFrames(10, 0.05f);
    // The pointer still refers to the panel from the first opening; that it is active shows that
    // the panel was reused.
    ASSERT_TRUE(replace->gameObject()->activeSelf());
    ASSERT_FALSE(replace->skillCardList.empty());
    replace->SelectCard(replace->skillCardList.front().get());
    replace->OKClick();
    EXPECT_TRUE(Held(1005));
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_FALSE(Open(panel));
    EXPECT_EQ(oks, 1);
}

// Neither of the first two offers gives a card. Show closes on confirm without running the
// callback, while an empty Common offer closes by itself and counts as a skip, so the opener is
// not left waiting.
TEST_F(CardSelectPanelTest, ShowOnlyReadsAndEmptyOffersAreSkipped) {
    panel->Init(SelectPanelType::Show, Cards({1005}), [this] { ++oks; });
    panel->BtnOK();
    EXPECT_FALSE(Held(1005));
    EXPECT_FALSE(Open(panel));
    EXPECT_EQ(oks, 0);

    panel = Open();
    panel->Init(
        SelectPanelType::Common, {}, [this] { ++oks; }, [this] { ++skips; });
    EXPECT_FALSE(Open(panel));
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(Logged("an offer without cards"));

    panel = Open();
    panel->Init(static_cast<SelectPanelType>(7), Cards({1005}));
    EXPECT_TRUE(panel->skillCardList.empty());
    EXPECT_TRUE(Logged("SelectPanelType Error"));
}

TEST_F(CardSelectPanelTest, GlossaryLinesJoinWithOneBreak) {
    NounDescribeBtn* noun = engine::GameObject::Create("Noun")->AddComponent<NounDescribeBtn>();
    // Each number becomes a key of its own, skilldescribe_des_3 and skilldescribe_des_7. The exact
    // comparison also rules out a break after the last line.
    noun->ResetNoun({3, 7});
    const std::string text = noun->Text();
    const auto first = Vrel::VrelExtend::ToText("skilldescribe_des_3");
    const auto second = Vrel::VrelExtend::ToText("skilldescribe_des_7");
    EXPECT_EQ(text, first + "\n" + second);
}

// Init allows 2, yet one watched ad brings the count to 0 and hides the control: the number
// permits a reroll, it does not stock several.
TEST_F(CardSelectPanelTest, OneRerollAfterAWatchedAdWhateverTheCount) {
    services_test::TempAssets assets;
    shop_test::WriteOneRewardedAdScene(assets, "Refresh Skills");
    AdsManager::Init();
    auto queue = AdsManager::GetAdsQueue("Refresh Skills");
    ASSERT_TRUE(queue && !queue->adsUnitsInfos.empty());
    auto unit = queue->adsUnitsInfos.front();
    // No ad service loads the unit here, so it is marked ready by hand.
    unit->_isReady = true;

    const auto offer = Cards({1005, 1012});
    panel->Init(SelectPanelType::Common, offer, nullptr, nullptr, 2);
    ASSERT_TRUE(Shown(panel->BtnAds));

    // An ad closed early grants nothing; the control stays.
    panel->OnLookAdsClick();
    ASSERT_EQ(AdsManager::InShowUnit().size(), 1u);
    panel->OnLookAdsClick(); // ignored while the ad runs
    // The flag tells whether the ad was watched to the end: false leaves the offer, the control
    // and the show count as they were.
    AdsManager::DelegateAdsClosed(unit, false);
    EXPECT_EQ(panel->skillList, offer);
    EXPECT_TRUE(Shown(panel->BtnAds));
    EXPECT_EQ(queue->showCount, 0);

    panel->OnLookAdsClick();
    AdsManager::DelegateAdsClosed(unit, true);
    EXPECT_EQ(queue->showCount, 1);
    EXPECT_EQ(panel->skillList.size(), 2u);
    EXPECT_EQ(panel->lookAdsCount, 0);
    EXPECT_FALSE(Shown(panel->BtnAds));
    for (SkillType t : panel->skillList) EXPECT_FALSE(Held(static_cast<int>(t)));
}

// A ticket replaces the ad: the click leads to a dialog that must be confirmed, after which the
// ticket is gone, the reroll is used up and no ad unit has started.
TEST_F(CardSelectPanelTest, AHeldTicketRerollsWithoutAnAd) {
    auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    user->IsInBattleGuide.SetValue(0);
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    panel->Init(SelectPanelType::Common, Cards({1005, 1012}), nullptr, nullptr, 1);
    panel->OnLookAdsClick();
    ASSERT_TRUE(shop_test::SpendTicketOnDialog());
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdTicket), 0);
    EXPECT_EQ(panel->lookAdsCount, 0);
    EXPECT_TRUE(AdsManager::InShowUnit().empty());
    EXPECT_EQ(panel->skillList.size(), 2u);
}

namespace {

// A component, so that it can sit on a game object, and a card owner that does nothing but
// remember the last card reported to it.
struct Shop : engine::Component, ICardSelectManager {
    ManagerItem* bought = nullptr;
    void SelectCard(ManagerItem* script) override { bought = script; }
};

// A card-sized cell on a canvas of its own, made a priced card view by `make`.
template <class View> View* PricedCell(const char* canvasName, View* (*make)(engine::UiNode&)) {
    engine::UiNode canvas = engine::UiNode::Canvas(canvasName);
    engine::UiNode cell = canvas.Child("cell");
    cell.Size(300, 420);
    return make(cell);
}

} // namespace

// The click alone buys nothing: it opens the picker in Buy mode with this one card. The owner is
// told only when the picker's confirm adds the card and takes the medals.
TEST_F(CardSelectPanelTest, APricedCardIsBoughtThroughThePicker) {
    auto* shop = engine::GameObject::Create("Shop")->AddComponent<Shop>();
    CardVariantItem* item = PricedCell("ShopCanvas", &MakeCardVariantView);
    const int price = CardManager::GetCurrentPrice(Card(1005));
    run->SetCurMedal(price);
    item->Init(shop, 1005);
    EXPECT_EQ(item->coinText->text(), std::to_string(price));
    EXPECT_EQ(item->coinText->color(), SystemDefine::CanBuy());

    panel->BtnCloseFunc(); // the picker is reused once closed
    // SetUp left the picker open, so it has to be closed here for the later active check to prove
    // that the click opened it.
    ASSERT_FALSE(Open(panel));
    item->ClickInCard();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->PanelType, SelectPanelType::Buy);
    EXPECT_EQ(panel->skillList, Cards({1005}));
    EXPECT_EQ(shop->bought, nullptr);
    panel->BtnOK();
    EXPECT_EQ(shop->bought, item);
    EXPECT_TRUE(Held(1005));
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_EQ(item->coinText->color(), SystemDefine::NotCanBuy()); // told of the spent medals

    // The small icon shows its card in the picker, read only.
    auto* mini = engine::GameObject::Create("Mini")->AddComponent<SkillMinItem>();
    mini->Init(1012);
    ASSERT_FALSE(Open(panel));
    mini->OnClick();
    EXPECT_EQ(panel->PanelType, SelectPanelType::Show);
    EXPECT_EQ(panel->skillList, Cards({1012}));
}

// Unlike the shop's card, this one does not go through the picker: the click hands it to the forge
// and the price to the camp, and the card is not held afterwards.
TEST_F(CardSelectPanelTest, AForgeCardIsPricedAtItsUpgradeAndTellsTheForgeWhenChosen) {
    auto* forge = engine::GameObject::Create("Forge")->AddComponent<Shop>();
    auto* camp = engine::GameObject::Create("Camp")->AddComponent<CampPanel>();
    CardItem_ShopVariant* item = PricedCell("ForgeCanvas", &MakeCardShopVariantView);
    const auto row = SkillManager::GetSkillInfo(Card(1005));
    ASSERT_TRUE(row);
    ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile(UIDataManager::kTableVaria));
    ASSERT_TRUE(UIDataManager::GetMiscInfo(2301));
    // Misc row 2301 holds the share in thousandths of the card's value; the price is truncated.
    const int cost = static_cast<int>(static_cast<float>(UIDataManager::GetMiscInfo(2301)->num) / 1000.0f *
                                      static_cast<float>(row->value));
    // A share of 350 and a card value of 90, for example, give 31.5 and so a cost of 31. A cost of
    // 0 would make the medal count below negative.
    ASSERT_GT(cost, 0);
    run->SetCurMedal(cost - 1);
    item->Init(camp, forge, 1005);
    EXPECT_EQ(item->upgradeCost, cost);
    EXPECT_EQ(item->coinText->text(), std::to_string(cost));
    EXPECT_EQ(item->coinText->color(), SystemDefine::NotCanBuy());
    run->SetCurMedal(cost);
    item->CheckCoinEnough();
    EXPECT_EQ(item->coinText->color(), SystemDefine::CanBuy());

    panel->BtnCloseFunc();
    ASSERT_FALSE(Open(panel));
    item->ClickInCard();
    EXPECT_FALSE(Open(panel)) << "the forge's card is chosen in place, not bought in the picker";
    EXPECT_EQ(forge->bought, item);
    EXPECT_EQ(camp->NeedCostCoin, cost);
    EXPECT_FALSE(Held(1005)) << "choosing prices the upgrade; the forge spends and upgrades";
}

// No ad is prepared here, so the failure callback must run exactly once, before ShowAds returns,
// and the success callback not at all.
TEST_F(CardSelectPanelTest, AnAdThatCannotShowGrantsNothing) {
    int succeeded = 0, failed = 0;
    UIDataManager::ShowAds(
        "Refresh Skills", [&] { ++succeeded; }, [&] { ++failed; }, "");
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(AdsManager::InShowUnit().empty());
}

TEST_F(CardSelectPanelTest, OpeningAndClosingPlayTheStripsCardChoiceMoments) {
    // The picker from SetUp is closed first, so that the opening further down happens with the
    // ring already on the strip.
    panel->Close();
    arpg::test::RunFrames(10, 0.05f);
    ASSERT_TRUE(PropManager::LoadTable());
    StripScene strip;
    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing)); // 2:LoopFlash, 3:StopFlash
    DrainFightEvents();
    ItemBase* ring = strip.strip->GetItemByIdAndSource(133, AttributeSource::Prop);
    ASSERT_TRUE(ring);
    // Twelve frames make 0.6 s, longer than the clip of 0.4 s, so the plays counted next are from
    // the gain alone.
    arpg::test::RunFrames(12, 0.05f); // the gain flash is over
    const int afterGain = ring->plays;

    panel = Open();
    ASSERT_TRUE(panel);
    panel->Init(SelectPanelType::Common, Cards({1005, 1012}));
    arpg::test::RunFrames(20, 0.05f); // 1 s: the clip of 0.4 s loops
    EXPECT_TRUE(ring->isLoop);
    // Plays start at 0, 0.4 and 0.8 s, which makes three within the second.
    EXPECT_GE(ring->plays, afterGain + 3);

    panel->Close();
    arpg::test::RunFrames(10, 0.05f); // the running play ends, no other starts
    EXPECT_FALSE(ring->isLoop);
    // Read only after half a second, because the play under way at closing is allowed to end; a
    // full second more must then add none.
    const int afterClose = ring->plays;
    arpg::test::RunFrames(20, 0.05f);
    EXPECT_EQ(ring->plays, afterClose);
}
