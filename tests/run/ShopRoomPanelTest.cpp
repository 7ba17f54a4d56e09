/*
 * Tests the shop room's stock, the slide-in of its counters, leaving it, the tutorial's shop and
 * the ad refresh. What the stock depends on, such as an owned curse or a running tutorial, is put
 * in place before the panel opens. Time moves by hand in fixed frames, and the counters slide even
 * though the open shop holds the time scale at 0.
 */
#include "run/ShopRoomPanel.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "tests/battle/cards/ShopTestHelpers.h"

namespace {

class ShopRoomPanelTest : public ShopFixture {
protected:
    // The slide moves the counter's moveNode, not the counter itself: its local x is kSlideFrom at
    // the start and 0 at rest.
    static float SlideX(const ShopRoomPanel* shop, int index) {
        auto* ani = shop->ItemsList[static_cast<size_t>(index)]->GetComponent<BtnItemAni>();
        return ani->moveNode->transform()->localPosition().x;
    }
    // The battle tutorial runs and its shop step is due.
    static void StartBattleTutorial() {
        auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        user->IsInBattleGuide.SetValue(1);
        GuideManager::tutorialLive = true;
    }
};

} // namespace

TEST_F(ShopRoomPanelTest, DrawsDistinctGoodsFromTheRoomRowAndTheHerosCurses) {
    // Prop 502 has to be owned before the shop opens to turn up in its curse list.
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(502), CardSource::SelfChosen));
    ShopRoomPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    EXPECT_FALSE(shop->inGuide);
    EXPECT_EQ(shop->skillList.size(), static_cast<size_t>(ShopRoomPanel::kCardCount));
    // A set drops duplicates, so equal sizes mean that no card is offered twice.
    EXPECT_EQ(std::set<SkillType>(shop->skillList.begin(), shop->skillList.end()).size(), shop->skillList.size());
    EXPECT_EQ(shop->propList.size(), static_cast<size_t>(ShopRoomPanel::kPropCount));
    for (PropType p : shop->propList) EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(p));
    EXPECT_EQ(shop->curseList, std::vector<PropType>{static_cast<PropType>(502)});
    for (int i : {0, 1, 2}) EXPECT_TRUE(CounterShown(shop, i));
    EXPECT_EQ(shop->Conversation->text().empty(), false);
}

TEST_F(ShopRoomPanelTest, WithoutCursesTheOtherCountersSlideInAtTwoTenthsApart) {
    ShopRoomPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the shop pauses the game";
    EXPECT_FALSE(CounterShown(shop, ShopRoomPanel::kCurseCounter));
    const float from = BtnItemAni::kSlideFrom;
    EXPECT_FLOAT_EQ(SlideX(shop, 0), from);
    arpg::test::RunFrames(5, 0.05f); // 0.25 s: the first has started, the second waits for 0.4 s
    EXPECT_GT(SlideX(shop, 0), from);
    EXPECT_FLOAT_EQ(SlideX(shop, 1), from);
    arpg::test::RunFrames(4, 0.05f); // 0.45 s
    EXPECT_GT(SlideX(shop, 1), from);
    // Ten more frames make 0.95 s in all, by which time the three counters must be at rest.
    arpg::test::RunFrames(10, 0.05f);
    for (int i : {0, 1, 3}) EXPECT_FLOAT_EQ(SlideX(shop, i), 0) << i;

    // Opened again mid-slide, every counter starts over from the left.
    shop->Init(-1);
    arpg::test::RunFrames(3, 0.05f);
    shop->Init(-1);
    for (int i : {0, 1, 3}) EXPECT_FLOAT_EQ(SlideX(shop, i), from) << i;
}

TEST_F(ShopRoomPanelTest, LeavePassesTheRoomAndLetsTheGameRun) {
    std::vector<std::pair<int, bool>> passed;
    // Each pass is recorded instead of setting a flag, so a second one from the repeated Leave
    // would show in the size.
    RoomEventManager::Instance().onPassOneRoom = [&](int row, bool reward) { passed.emplace_back(row, reward); };
    ShopRoomPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    Settle();
    shop->Leave();
    shop->Leave(); // a second tap while it closes
    Settle();
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], std::make_pair(-1, true));
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ShopRoomPanelTest, TheTutorialsShopSellsItsOwnCardsAndNoRelicsUntilLeft) {
    StartBattleTutorial();
    ShopRoomPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->inGuide);
    EXPECT_EQ(shop->skillList, Cards({1401, 1418, 1415}));
    // Used again after the shop is reopened below, which relies on OpenShop handing out the same
    // panel.
    auto* props = shop->ItemsList[ShopRoomPanel::kPropCounter]->GetComponent<BtnItemAni>();
    EXPECT_TRUE(props->showbtnImg->material()) << "the relic counter is greyed";
    shop->BuyProp();
    EXPECT_FALSE(Page());
    shop->Leave();
    Settle();
    // Leaving ends the tutorial's shop step, so the next opening draws an ordinary stock.
    EXPECT_FALSE(GuideManager::RoomShopGuide());
    shop = OpenShop();
    EXPECT_FALSE(shop->inGuide);
    EXPECT_FALSE(props->showbtnImg->material());
    EXPECT_EQ(shop->skillList.size(), static_cast<size_t>(ShopRoomPanel::kCardCount));
}

TEST_F(ShopRoomPanelTest, AboutThreeShopsInTenOfferOneAdRefresh) {
    ShopRoomPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    // Seeded after the opening, so the 200 draws below are repeatable whatever the opening itself
    // used.
    engine::Random::Gameplay().Seed(4901);
    int offered = 0;
    constexpr int kShops = 200;
    for (int i = 0; i < kShops; ++i) {
        shop->Init(-1);
        ASSERT_TRUE(shop->lookAdsCount == 0 || shop->lookAdsCount == 1);
        offered += shop->lookAdsCount;
    }
    // lookAdsCount is 0 or 1, so the sum counts the shops with an offer: out of 200, more than 40
    // and fewer than 80, around an expected 60.
    EXPECT_GT(offered, kShops * 2 / 10);
    EXPECT_LT(offered, kShops * 4 / 10);
}
