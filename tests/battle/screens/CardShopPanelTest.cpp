/*
 * Tests the shop page that sells cards and props and removes curses, driven from the shop room
 * panel that opens it. The tests put ids in one of the room's lists, open the page with BuyCard,
 * BuyProp or RemoveCurse, and act through the page's cells and the picker or info panel they
 * raise. They then compare medals, what the player holds, the room's lists and the page's cells.
 * The room's lists outlive a page, so a sale has to show in both places. Settle comes before the
 * checks that a page or panel has gone.
 */
#include "battle/screens/CardShopPanel.h"

#include <gtest/gtest.h>

#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "shop/ads/AdsManager.h"
#include "tests/battle/cards/ShopTestHelpers.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"

namespace {

class CardShopPanelTest : public ShopFixture {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use shop without
    // checking it for null.
    void SetUp() override {
        ShopFixture::SetUp();
        shop = OpenShop();
        ASSERT_TRUE(shop);
    }
    // Opens the card store on these cards.
    CardShopPanel* CardStore(std::initializer_list<int> cards) {
        // The list is replaced before BuyCard, so the page is built from these ids and not from
        // whatever the room had in stock.
        shop->skillList = Cards(cards);
        shop->BuyCard();
        return Page();
    }
    // Buys the page's first card through the picker with the medals given.
    void BuyFirst(CardShopPanel* page, int medals) {
        // The page must hold at least one card, because front() on an empty list is undefined.
        run->SetCurMedal(medals);
        page->skillCardList.front()->ClickInCard();
        auto* picker = engine::GameObject::FindObjectOfType<CardSelectPanel>();
        // The click only raises the picker; the purchase waits for BtnOK. A failed ASSERT returns
        // from this helper alone, so the calling test still goes on to its own checks.
        ASSERT_TRUE(picker && picker->gameObject()->activeSelf());
        picker->BtnOK();
    }
    // Reads the ids from the cells, in cell order, so a comparison catches a page that is out of
    // step with the room's skillList.
    static std::vector<int> CardsOn(const CardShopPanel* page) {
        std::vector<int> out;
        for (const auto& c : page->skillCardList) out.push_back(c->skillType());
        return out;
    }
    // The page's cells lose their pop-in: every cell shows at full size at once.
    static float MainScale(const CardShopPanel* page, size_t i, const char* node) {
        // -1 marks a cell without that node, so a check for exactly 0 or 1 fails instead of
        // dereferencing null.
        engine::Transform* t = page->skillCardList[i]->transform()->FindDeep(node);
        return t ? t->localScale().x : -1;
    }

    ShopRoomPanel* shop = nullptr;
};

} // namespace

TEST_F(CardShopPanelTest, BuyingTheLastCardClosesThePageAndHidesTheCardCounter) {
    CardShopPanel* page = CardStore({1005});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->StoreName->text(), Vrel::VrelExtend::ToText("房间商店_买卡牌"));
    // Read before buying and handed over exactly, so the balance must end at 0.
    const int price = CardManager::GetCurrentPrice(Card(1005));
    BuyFirst(page, price);
    EXPECT_TRUE(CardManager::HavedSkill(Card(1005)));
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    // The sale takes effect inside BtnOK and is checked at once; the page and the counter are
    // checked after Settle.
    EXPECT_TRUE(shop->skillList.empty());
    Settle();
    EXPECT_FALSE(Page());
    EXPECT_FALSE(CounterShown(shop, ShopRoomPanel::kCardCounter));
    EXPECT_TRUE(shop->gameObject()->activeSelf());
}

TEST_F(CardShopPanelTest, ABoughtCardIsGoneAlsoWhenThePageOpensAgain) {
    CardShopPanel* page = CardStore({1005, 1012});
    ASSERT_TRUE(page);
    BuyFirst(page, CardManager::GetCurrentPrice(Card(1005)));
    Settle();
    // 1012 is still for sale, so the same page object stays open and the pointer remains valid.
    ASSERT_EQ(Page(), page);
    EXPECT_EQ(CardsOn(page), std::vector<int>{1012});
    EXPECT_EQ(page->showHaveCoin->text(), "0");

    page->Close();
    Settle();
    // The old page has to be gone first, or the next Page() could return it and prove nothing
    // about a rebuilt one.
    ASSERT_FALSE(Page());
    shop->BuyCard();
    ASSERT_TRUE(Page());
    EXPECT_EQ(CardsOn(Page()), std::vector<int>{1012});
    EXPECT_TRUE(CounterShown(shop, ShopRoomPanel::kCardCounter));
}

TEST_F(CardShopPanelTest, ShortMedalsBuyNothing) {
    CardShopPanel* page = CardStore({1005});
    ASSERT_TRUE(page);
    const int price = CardManager::GetCurrentPrice(Card(1005));
    // One medal short is the nearest miss. Together with the purchase at the exact price above, it
    // pins the limit between price - 1 and price.
    BuyFirst(page, price - 1);
    Settle();
    EXPECT_FALSE(CardManager::HavedSkill(Card(1005)));
    EXPECT_EQ(run->BattleMedal.Value(), price - 1);
    EXPECT_EQ(Page(), page);
    EXPECT_EQ(CardsOn(page), std::vector<int>{1005});
    EXPECT_EQ(shop->skillList, Cards({1005}));
}

TEST_F(CardShopPanelTest, CellsPopInOneAfterAnotherAndAtOnceWithoutTheirParts) {
    ASSERT_EQ(engine::Time::timeScale(), 0.0f) << "the shop pauses the game; the cells run on real time";
    CardShopPanel* page = CardStore({1005, 1012});
    ASSERT_TRUE(page);
    EXPECT_EQ(MainScale(page, 0, "card"), 0);
    arpg::test::RunFrames(8, 0.05f); // 0.4 s: the first is in (0.15 + 0.2), the second still growing
    EXPECT_FLOAT_EQ(MainScale(page, 0, "card"), 1);
    EXPECT_FLOAT_EQ(MainScale(page, 0, "DownInfo"), 1);
    // The button follows its own cell: on for the first, which has finished growing, and off for
    // the second, which has not.
    EXPECT_TRUE(page->skillCardList[0]->transform()->FindDeep("ButtonImage")->gameObject()->activeSelf());
    EXPECT_LT(MainScale(page, 1, "card"), 1);
    EXPECT_FALSE(page->skillCardList[1]->transform()->FindDeep("ButtonImage")->gameObject()->activeSelf());

    // Plain priced cards have no "card" or "DownInfo" part: they show whole at once.
    page->ItemsPrefabs[0] = engine::Ref<engine::GameObject>(engine::Resources::Load(CardVariantItem::kTemplatePath));
    // The prefab is swapped before RefreshShow, which builds the new cells from it. Three ids
    // follow two, so a size of 3 also shows that the old cells were dropped; keeping them would
    // give 5.
    page->RefreshShow(Cards({1005, 1012, 1013}));
    ASSERT_EQ(page->skillCardList.size(), 3u);
    for (const auto& cell : page->skillCardList) EXPECT_FLOAT_EQ(cell->transform()->localScale().x, 1);
    EXPECT_FALSE(engine::Tweens::IsTweening(page->skillCardList[2]->gameObject()));
}

TEST_F(CardShopPanelTest, OneAdRefreshServesTheCardAndPropStoresTogether) {
    services_test::TempAssets assets;
    // Order matters: the ad scene is written into the temporary assets before AdsManager::Init,
    // and the queue is looked up after that.
    shop_test::WriteOneRewardedAdScene(assets, "Refresh Store");
    AdsManager::Init();
    auto queue = AdsManager::GetAdsQueue("Refresh Store");
    ASSERT_TRUE(queue && !queue->adsUnitsInfos.empty());
    auto unit = queue->adsUnitsInfos.front();
    unit->_isReady = true;
    shop->lookAdsCount = 1;
    ASSERT_FALSE(shop->propList.empty());

    // The curse store never offers the refresh.
    shop->curseList = {static_cast<PropType>(501)};
    shop->RemoveCurse();
    ASSERT_TRUE(Page());
    // An ad is ready and one refresh is left, so the kind of store is what hides the button here.
    EXPECT_FALSE(Shown(Page()->goBtnAds));
    Page()->Close();
    Settle();

    CardShopPanel* page = CardStore({1005});
    ASSERT_TRUE(page);
    ASSERT_TRUE(Shown(page->goBtnAds));
    page->OnLookAdsClick();
    page->OnLookAdsClick(); // ignored while the ad runs
    ASSERT_EQ(AdsManager::InShowUnit().size(), 1u);
    // The refresh lands when the ad closes: the count drops from 1 to 0, the room's one card gives
    // way to kRefreshCards cards, and the open page is rebuilt to match.
    AdsManager::DelegateAdsClosed(unit, true);
    EXPECT_EQ(shop->lookAdsCount, 0);
    EXPECT_EQ(shop->skillList.size(), static_cast<size_t>(CardShopPanel::kRefreshCards));
    EXPECT_EQ(page->skillCardList.size(), shop->skillList.size());
    EXPECT_FALSE(Shown(page->goBtnAds));
    page->Close();
    Settle();

    // Ready again, so a missing ad cannot be the reason for the hidden button; the count of 0
    // shared by both stores is.
    unit->_isReady = true;
    shop->BuyProp();
    ASSERT_TRUE(Page());
    EXPECT_FALSE(Shown(Page()->goBtnAds));
}

TEST_F(CardShopPanelTest, AGainElsewhereLeavesTheShopsLists) {
    CardShopPanel* page = CardStore({1005, 1012});
    ASSERT_TRUE(page);
    // The card is gained without the page or its picker, yet both the room's list and the open
    // page must drop it, with no frame run in between.
    ASSERT_TRUE(CardManager::AddSkill(Card(1012), CardSource::SelfChosen));
    EXPECT_EQ(shop->skillList, Cards({1005}));
    EXPECT_EQ(CardsOn(page), std::vector<int>{1005});

    // A store type out of range builds nothing and says so.
    page->Init(shop, static_cast<StoreType>(5), Cards({1005}), -1);
    EXPECT_TRUE(page->skillCardList.empty());
    EXPECT_EQ(page->StoreName->text(), "Null");
    EXPECT_TRUE(Logged(CardShopPanel::kStoreTypeError));
}

TEST_F(CardShopPanelTest, ARelicIsBoughtFromItsCellOnlyWithTheMedalsForIt) {
    const PropType relic = static_cast<PropType>(101), other = static_cast<PropType>(102);
    shop->propList = {relic, other};
    shop->BuyProp();
    CardShopPanel* page = Page();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->propList.size(), 2u);
    EXPECT_EQ(page->propList.front()->propPanelType, PropPanelType::Buy);
    const int price = CardManager::GetCurrentPrice(relic);
    // A free relic would make price - 1 negative, and the refusal below would test nothing.
    ASSERT_GT(price, 0);
    run->SetCurMedal(price - 1);
    page->propList.front()->OnClick();
    auto* info = engine::GameObject::FindObjectOfType<PropInfoPanel>();
    ASSERT_TRUE(info && info->gameObject()->activeSelf());
    info->BtnOK();
    Settle();
    // A refused purchase leaves the info panel open, so the same panel can be confirmed again once
    // the medals suffice.
    EXPECT_TRUE(info->gameObject()->activeSelf());
    EXPECT_EQ(run->BattleMedal.Value(), price - 1);
    EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(relic));
    EXPECT_EQ(page->propList.size(), 2u);

    // The balance goes from price - 1 to price, so the second BtnOK succeeds and leaves 0.
    run->AddUserMedal(1, false);
    info->BtnOK();
    Settle();
    EXPECT_FALSE(info->gameObject()->activeSelf());
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(relic));
    EXPECT_EQ(shop->propList, std::vector<PropType>{other});
    ASSERT_EQ(Page(), page);
    ASSERT_EQ(page->propList.size(), 1u);
    EXPECT_EQ(page->propList.front()->propType(), other);
    EXPECT_EQ(page->showHaveCoin->text(), "0");
}

TEST_F(CardShopPanelTest, RemovingACurseRepricesTheOtherCurses) {
    const PropType first = static_cast<PropType>(501), second = static_cast<PropType>(502);
    for (PropType c : {first, second}) ASSERT_TRUE(CardManager::AddProp(c, CardSource::SelfChosen));
    shop->curseList = CardManager::GetCharacterProp(PropProperty::Curse);
    // The order counts: the test removes the first cell and expects the second curse to remain.
    ASSERT_EQ(shop->curseList, (std::vector<PropType>{first, second}));
    run->SetCurMedal(1000);
    shop->RemoveCurse();
    CardShopPanel* page = Page();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->curseList.size(), 2u);
    EXPECT_EQ(page->curseList.front()->propPanelType, PropPanelType::CostDelete);
    EXPECT_FALSE(Shown(page->goBtnAds));

    run->RemoveCurseMadel.SetValue(300); // a new price that no event announces
    page->curseList.front()->OnClick();
    auto* info = engine::GameObject::FindObjectOfType<PropInfoPanel>();
    ASSERT_TRUE(info && info->gameObject()->activeSelf());
    info->BtnOK();
    EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(first));
    EXPECT_EQ(run->BattleMedal.Value(), 1000 - run->GetRemoveCurseMadelVelue());
    EXPECT_EQ(shop->curseList, std::vector<PropType>{second});
    ASSERT_EQ(page->curseList.size(), 1u);
    // The price changed while the page was open, so a remaining cell that kept the label it was
    // built with fails here.
    EXPECT_EQ(page->curseList.front()->coinText->text(), std::to_string(run->GetRemoveCurseMadelVelue()));
}
