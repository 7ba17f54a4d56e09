/*
 * Follows items through the backpack: held amounts in the profile, the detail pop-up where they
 * are used or redeemed, the grants that result, and the page of cells that lists them. Tests put
 * items in with AddUserItem, act through a panel or through ItemUse, then read the profile again
 * and, where it matters, the reward list. Most checks compare amounts before and after, so a test
 * relies on the fixture's fresh profile. Cells and pop-ups need frames or a closing animation
 * before their state can be read.
 */
#include "player/Backpack.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/text/StaticText.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "player/ItemManager.h"
#include "player/PlayerTips.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "shop/RedeemShopManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using DataStruct::BoxUnit;
using engine::GameObject;

class BackpackTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Tips are collected instead of shown, so a test can count refusals.
        PlayerTips::SetTipShower([this](const std::string& text) { tips.push_back(text); });
        go = GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        user = go->AddComponent<UserDataManager>();
        // The managers share one object, which stays in a member so that a test can add another
        // manager to it.
        go->AddComponent<ItemManager>();
        go->AddComponent<UIDataManager>();
        go->AddComponent<EquipManager>();
    }
    // The shower captures the fixture and must be cleared before the fixture is destroyed.
    void TearDown() override { PlayerTips::SetTipShower({}); }
    // Without an offer the pop-up works out its mode from the item; with one it becomes the redeem
    // view. Gives null when the form can't be opened.
    BackItemShowPanel* Detail(ItemType type, std::optional<RedeemShopGoodsItemData> offer = std::nullopt) {
        auto* panel = ui->OpenUIForms<BackItemShowPanel>(UIPanelType::BackItemShowPanel);
        if (panel) panel->Init(type, false, 0, offer);
        return panel;
    }
    // Finds the first active form of the wanted type. A closed form can still be in the
    // dictionary, so being present isn't enough; null means none is showing.
    template <class T> T* Shown() {
        for (auto& form : ui->_dicAllUIForms)
            if (auto* p = dynamic_cast<T*>(form.get()); p && p->gameObject()->activeSelf()) return p;
        return nullptr;
    }
    // Counts direct children only, and leaves out hidden cells.
    static int ActiveChildren(GameObject* parent) {
        int n = 0;
        for (int i = 0; i < parent->transform()->childCount(); ++i)
            n += parent->transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    GameObject* go = nullptr;
    UserDataManager* user = nullptr;
    std::vector<std::string> tips;
};

TEST_F(BackpackTest, ShardCounterIsClampedToTenAndGreysTheUseButtonAtZero) {
    // More than ten are held, so the limit of ten is what stops the counter and not the stock.
    user->AddUserItem(ItemType::BlueFragment, 25, false);
    auto* panel = Detail(ItemType::BlueFragment);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->backItemShowType, BackItemShowType::Use);
    EXPECT_EQ(panel->useCount->text(), "10/25");
    // Already at the limit of 10, so one more changes nothing. Ten less lands exactly on 0, which
    // greys the button.
    panel->OnClick_AddOne();
    EXPECT_EQ(panel->useCount->text(), "10/25");
    panel->OnClick_ReduceTen();
    EXPECT_EQ(panel->useCount->text(), "0/25");
    EXPECT_TRUE(panel->useBtnImage->material()) << "grey";
    EXPECT_FLOAT_EQ(panel->useBtnText->color().a, 0.7f);
    // Using 0 must neither close the pop-up nor spend a shard.
    panel->OnClick_Use();
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "nothing to use: the pop-up stays";
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::BlueFragment), 25);
    // The maximum is again 10 and not the 25 held, and the grey material is taken off.
    panel->OnClick_AddMax();
    EXPECT_EQ(panel->useCount->text(), "10/25");
    EXPECT_FALSE(panel->useBtnImage->material());
}

TEST_F(BackpackTest, ItemNotHeldShowsZeroOverZeroInRedAndCannotBeUsed) {
    auto* panel = Detail(ItemType::CoinPack8h);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->useCount->text(), "0/0");
    EXPECT_EQ(panel->useCount->color(), (engine::Color{1, 0, 0, 1}));
    // Goes past the pop-up to the use itself, which has to refuse on its own and grant no coins.
    EXPECT_FALSE(ItemUse::Use(ItemType::CoinPack8h, 1));
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 0);
}

TEST_F(BackpackTest, TimedBundleDescriptionAndGrantUseOneFormula) {
    // Level 1 earns 2.5 coins a tick: 2.5 x 60 x 8 = 1200 a bundle, in the text and in the grant.
    const float perTick = UIDataManager::GetCountWithType(ItemType::Coin, false);
    // The whole product is cut to an integer once per bundle. Cutting it per tick or per minute
    // would lose more and disagree with the text.
    const int64_t each = static_cast<int64_t>(perTick * 60 * 8);
    ASSERT_GT(each, 0);
    EXPECT_EQ(ItemUse::BundleAmount(ItemType::CoinPack8h), each);
    user->AddUserItem(ItemType::CoinPack8h, 3, false);
    auto* panel = Detail(ItemType::CoinPack8h);
    ASSERT_TRUE(panel);
    // Searches for the number inside the text, as the wording around it belongs to the text table.
    EXPECT_NE(panel->Explain->text().find(std::to_string(each)), std::string::npos) << panel->Explain->text();
    // The counter starts at all three held, so one press spends them: 3 x 1200 = 3600 coins.
    panel->OnClick_Use();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::CoinPack8h), 0);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 3 * each);
    auto* list = Shown<ShowRewardPanel>();
    ASSERT_TRUE(list);
    // The three grants of the same item are shown as one cell holding the sum, not as three.
    ASSERT_EQ(list->objectList.size(), 1u);
    EXPECT_EQ(list->objectList[0]->GetComponent<ShowAwardItem>()->boxUnit,
              BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::Coin), static_cast<int32_t>(3 * each)));
}

TEST_F(BackpackTest, FirstChallengeChestBonusIsGivenOnceAcrossUses) {
    user->AddUserItem(static_cast<ItemType>(601), 3, false);
    // Two chests in one use must give the bonus once and not per chest. The third chest, used
    // later, leaves the shard count as it was.
    ASSERT_TRUE(ItemUse::Use(static_cast<ItemType>(601), 2));
    EXPECT_EQ(UserDataManager::GetItemCount(static_cast<ItemType>(520)), ItemUse::kFirstChallengeBoxBonus);
    // A lower bound: two chests bring at least 500 coins each.
    EXPECT_GE(UserDataManager::GetItemCount(ItemType::Coin), 2 * 500);
    ASSERT_TRUE(ItemUse::Use(static_cast<ItemType>(601), 1));
    EXPECT_EQ(UserDataManager::GetItemCount(static_cast<ItemType>(520)), ItemUse::kFirstChallengeBoxBonus);
}

// A chest's shards past what their artifact can still take become challenge coins, in the grant
// itself and in the list shown: the player keeps the artifact's need and is paid for the rest.
TEST_F(BackpackTest, ChestShardsPastTheArtifactsNeedArePaidAsChallengeCoins) {
    constexpr auto kChest = static_cast<ItemType>(601);
    constexpr auto kShard = static_cast<ItemType>(520);
    // The shard's item id is the base plus the artifact's number, so subtracting the base gives
    // the artifact.
    const int32_t artifact = 520 - ItemIds::kArtifactShardBase;
    const int32_t need = ArtifactManager::ArtifactMaxRankNeedItemNum(artifact);
    ASSERT_GT(need, 0);
    user->AddUserItem(kChest, 1, false);
    // The need is met in full beforehand, so the whole bonus is surplus and none of it can be kept
    // as shards.
    user->AddUserItem(kShard, need, false);
    ASSERT_TRUE(ItemUse::Use(kChest, 1));
    EXPECT_EQ(UserDataManager::GetItemCount(kShard), need) << "no shard past the need is kept";
    // The expected amount comes from the same conversion the game uses, so the test holds when the
    // rate in the tables changes.
    const int64_t coins = ArtifactManager::ShardsToChallengeCoins(artifact, ItemUse::kFirstChallengeBoxBonus);
    ASSERT_GT(coins, 0);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::ChallengeCoin), coins) << "the bonus shards are paid";
    auto* list = Shown<ShowRewardPanel>();
    ASSERT_TRUE(list);
    // The chest may list other rewards too, so the cells are searched rather than compared by
    // position. The coin cell must match in kind and amount; a shard cell of any amount would be
    // wrong.
    bool coinsShown = false, shardsShown = false;
    for (const auto& cell : list->objectList) {
        const BoxUnit& unit = cell->GetComponent<ShowAwardItem>()->boxUnit;
        coinsShown |= unit == BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::ChallengeCoin), static_cast<int32_t>(coins));
        shardsShown |= unit.id == ItemIds::Id(kShard);
    }
    EXPECT_TRUE(coinsShown) << "the list shows what was granted";
    EXPECT_FALSE(shardsShown);
}

TEST_F(BackpackTest, ShardUseGrantsMatchingEquipment) {
    // Every hero open: no unlock adds its initial equipment to the count.
    for (RoleProfession hero : RoleProfessions::All) ProfessionManager::OpenProfession(hero);
    user->AddUserItem(ItemType::PurpleWeaponFragment, 2, false);
    ASSERT_TRUE(ItemUse::Use(ItemType::PurpleWeaponFragment, 2));
    auto& owned = EquipManager::OwnedEquipment().Infos();
    // One piece of equipment per shard, and both must fit the shard's part and quality.
    EXPECT_EQ(owned.size(), 2u);
    for (const auto& [uuid, data] : owned) {
        auto row = data->StaticInfo();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->parts, 1);
        EXPECT_EQ(row->quality, 3);
    }
}

TEST_F(BackpackTest, RedeemRefusesWithATipWhenShortAndGrantsByTheUnitKind) {
    RedeemShopGoodsItemData offer;
    // The goods are a piece of equipment whose id could be mistaken for an item id, so the kind of
    // the unit has to decide how it is granted.
    offer.goods.goods = BoxUnit(BoxUnit::EquipById, 100000, 1);
    offer.goods.costType = ItemType::Diamond;
    offer.goods.price = 50;
    offer.idx = 3;
    // One short of the price of 50, the closest case that must be refused.
    user->AddUserItem(ItemType::Diamond, 49, false);
    auto* panel = Detail(ItemType::Diamond, offer);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->backItemShowType, BackItemShowType::RedeemShow);
    EXPECT_TRUE(panel->redeemGo->activeSelf());
    // The refusal gives one tip and changes nothing else: the diamonds stay, the slot isn't marked
    // as sold and the pop-up remains open for another try.
    panel->OnclickRedeem();
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 49);
    EXPECT_FALSE(RedeemShopManager::IsSold(RedeemShopManager::curRedeemShopType, 3));
    EXPECT_TRUE(panel->gameObject()->activeSelf());

    // Now exactly 50 are held, which is enough, and the price takes them all.
    user->AddUserItem(ItemType::Diamond, 1, false);
    panel->OnclickRedeem();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 0);
    EXPECT_TRUE(RedeemShopManager::IsSold(RedeemShopManager::curRedeemShopType, 3));
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), 1u) << "equipment, not an item of id 100000";
    EXPECT_EQ(UserDataManager::GetItemCount(static_cast<ItemType>(100000)), 0);
}

TEST_F(BackpackTest, ConsumablesPageListsHeldBackpackItemsAndRefreshesOnEveryChange) {
    GameObject* page = GameObject::Create("ItemPage");
    auto* content = GameObject::Create("content");
    content->AddComponent<engine::RectTransform>();
    content->transform()->SetParent(page->transform(), false);
    auto* items = page->AddComponent<ItemPage>();
    // The page is put together by hand, so its content node has to be set before the first item
    // change refreshes it.
    items->content = engine::Ref<GameObject>(content);
    user->AddUserItem(ItemType::Coin, 100, false);        // baggage 0
    user->AddUserItem(ItemType::CoinPack2h, 2, false);    // listed
    user->AddUserItem(ItemType::BlueFragment, 1, false);  // listed
    user->AddUserItem(ItemType::BlueFragment, -1, false); // spent: count 0
    // Coins are held but aren't backpack items, and the fragment was spent down to 0. Only the
    // coin pack is left.
    EXPECT_EQ(ItemPage::ListedItems(), std::vector<ItemType>{ItemType::CoinPack2h});
    EXPECT_FALSE(items->isFirstLook) << "each item change refreshed the page";
    // The first fill places its cells over the following frames, so they can't be counted straight
    // away.
    Tick(2);
    ASSERT_EQ(ActiveChildren(content), 1);
    ConsumeItem* cell = nullptr;
    // Picks the active child, since the content node may also hold hidden cells.
    for (int i = 0; i < content->transform()->childCount(); ++i)
        if (GameObject* child = content->transform()->GetChild(i)->gameObject(); child->activeSelf())
            cell = child->GetComponent<ConsumeItem>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->itemType, ItemType::CoinPack2h);
    EXPECT_TRUE(cell->redPoint->activeSelf()) << "usable and held";
    EXPECT_TRUE(cell->timeNode->activeSelf());
    // No frame passes between this change and the count below, so the second cell has to be placed
    // within the call.
    user->AddUserItem(ItemType::CoinPack8h, 1, false);
    EXPECT_EQ(ActiveChildren(content), 2) << "later fills place every cell at once";
}

TEST_F(BackpackTest, TappingACellOpensItsDetailOnlyWhileClickable) {
    user->AddUserItem(ItemType::CoinPack2h, 1, false);
    GameObject* go = pool->GetObj(ConsumeItem::kPoolName);
    ASSERT_TRUE(go);
    auto* cell = go->GetComponent<ConsumeItem>();
    cell->Init(ItemType::CoinPack2h, 1, false, true);
    cell->OnItemClick();
    auto* detail = Shown<BackItemShowPanel>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemType, ItemType::CoinPack2h);
    EXPECT_EQ(detail->backItemShowType, BackItemShowType::Use);
    detail->OnClick_Close();
    // The closing animation must end first, or the old pop-up would still be found as shown.
    Wait(0.5f);
    ASSERT_FALSE(Shown<BackItemShowPanel>());
    cell->SetCanClick(false);
    cell->OnItemClick();
    EXPECT_FALSE(Shown<BackItemShowPanel>()) << "an unclickable cell opens nothing";

    // A "new" item keeps its mark until its first tap, across restarts of the cell.
    cell->Init(static_cast<ItemType>(513), 1, false, true);
    EXPECT_TRUE(cell->newRedPoint->activeSelf());
    cell->SetCanClick(true);
    cell->OnItemClick();
    EXPECT_FALSE(cell->newRedPoint->activeSelf());
    cell->Init(static_cast<ItemType>(513), 1, false, true);
    EXPECT_FALSE(cell->newRedPoint->activeSelf());
}

// The cell and the hero page's badge read one looked-at set: the tap clears the badge at once.
TEST_F(BackpackTest, ALookAtANewItemClearsTheHeroPageBadgeWithinTheVisit) {
    constexpr auto kNew = static_cast<ItemType>(513);
    user->AddUserItem(kNew, 1, false);
    auto* badges = go->AddComponent<RedPointsManager>();
    // The badge must be on before the tap, or the last check would prove nothing. No frame runs
    // between the tap and that check.
    ASSERT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kNewBadge);
    auto* cell = pool->GetObj(ConsumeItem::kPoolName)->GetComponent<ConsumeItem>();
    cell->Init(kNew, 1, false, true);
    cell->OnItemClick();
    EXPECT_EQ(badges->IsHaveConsumeRedPoint(), RedPointsManager::kNoBadge);
}

TEST_F(BackpackTest, FirstLookPlacesCellsOneAfterAnother) {
    // The items are added before the page exists, so no change has refreshed it and the ResetItem
    // below is its first look.
    user->AddUserItem(ItemType::CoinPack2h, 1, false);
    user->AddUserItem(ItemType::CoinPack8h, 1, false);
    user->AddUserItem(ItemType::CoinPack24h, 1, false);
    GameObject* page = GameObject::Create("ItemPage");
    auto* content = GameObject::Create("content");
    content->AddComponent<engine::RectTransform>();
    content->transform()->SetParent(page->transform(), false);
    auto* items = page->AddComponent<ItemPage>();
    items->content = engine::Ref<GameObject>(content);
    items->ResetItem();
    EXPECT_EQ(ActiveChildren(content), 0);
    // The height is set before any cell is placed. One cell height for three items means that they
    // share a row.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(content->transform())->sizeDelta().y, items->cellHeight);
    // One cell appears per frame: one after the first frame, all three after two more.
    Tick(1);
    EXPECT_EQ(ActiveChildren(content), 1);
    Tick(2);
    EXPECT_EQ(ActiveChildren(content), 3);
}

} // namespace
