/*
 * Puts one equipment cell, loaded from its real prefab, through fills and taps and checks what it
 * then shows: the look for a rank, the level text, the badges, the overlays, the extra button and
 * the equip effect. A typical test takes a cell and an item from the fixture, fills the cell with
 * Init and reads back visible objects and sprite paths. Cells are refilled within a test, so a
 * fill must also undo what the previous one left. Work that the cell puts off to a later frame
 * appears only after Tick or Wait.
 */
#include "equipment/EquipItem.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LevelLog.h"
#include "ui/framework/RepeatButton.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using engine::GameObject;

constexpr int32_t kPurpleSword = 131010; // purple: ranks 3..14

class EquipItemTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        profile->AddComponent<RedPointsManager>(); // the badges' rules
        Tick();
    }
    // Hangs a fresh cell under the pop-up layer. A function that returns a value cannot use
    // ASSERT, so a failed load is recorded with EXPECT and passed on as null, and each test stops
    // on that null itself.
    EquipItem* NewCell() {
        GameObject* go = engine::Instantiate(engine::Resources::Load(EquipItem::kTemplatePath), ui->_transPopUp.get());
        EXPECT_TRUE(go);
        return go ? go->GetComponent<EquipItem>() : nullptr;
    }
    static std::shared_ptr<EquipData> Preview(int32_t rank, int32_t lv = 1) {
        auto item = EquipManager::GetEquipData(EquipManager::GetEquipInfo(kPurpleSword));
        item->equipRank = rank;
        item->lvNew = lv;
        return item;
    }
    // Holds the costs of the item's next level, or none of them.
    void AffordNextLevel(const std::shared_ptr<EquipData>& item, bool afford) {
        // Costs are looked up for the level Lv() gives at this moment, so call this after the
        // item's level or link state is set. Hold sets the held count and does not add to it, so a
        // false afford empties each cost.
        for (const auto& cost : EquipManager::GetUpgradeItem(item->Lv())) Hold(cost.itemType, afford ? cost.num : 0);
    }
    static bool On(GameObject* go) { return go && go->activeSelf(); }
    // The raw-pointer overload takes over for a reference to a GameObject, while a component
    // answers through its owner. Only the object's own flag is read, so a hidden parent makes no
    // difference, and a null reference counts as off.
    template <class T> static bool On(const engine::Ref<T>& c) {
        if constexpr (std::is_same_v<T, GameObject>)
            return On(c.get());
        else
            return c.get() && c->gameObject()->activeSelf();
    }
    static std::string SpriteOf(const engine::Ref<engine::Image>& img) { return img->spritePath(); }
};

// Walks one cell up the ranks. From rank 1 to 8 the look is (rank + 1) / 2, with the plus sign on
// even ranks; from rank 9 it stays at 5 and the stars count rank - 9. The high-rank frame starts
// at rank 5 with index look - 3. So rank 6 gives look 3, a plus and frame 0, while rank 12 gives
// look 5, three stars and frame 2.
TEST_F(EquipItemTest, RankLooksFollowTheRankTable) {
    struct Case {
        int rank, look;
        bool plus;
        int stars; // -1: star row hidden
        int high;  // -1: no high-rank frame
    };
    const Case cases[] = {
        {0, 0, false, -1, -1}, {1, 1, false, -1, -1}, {2, 1, true, -1, -1}, {3, 2, false, -1, -1}, {4, 2, true, -1, -1},
        {5, 3, false, -1, 0},  {6, 3, true, -1, 0},   {7, 4, false, -1, 1}, {8, 4, true, -1, 1},   {9, 5, false, 0, 2},
        {10, 5, false, 1, 2},  {12, 5, false, 3, 2},  {14, 5, false, 5, 2},
    };
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        // The first three flags allow the awaken, new and upgrade badges, in that order, and the
        // last one allows the Lv:Max text. Badges are not under test, so they are off here.
        cell->Init(Preview(c.rank), false, false, false, true, false, true);
        EXPECT_EQ(SpriteOf(cell->img_EquipBg), cell->spritesEquipBg[c.look]);
        EXPECT_EQ(SpriteOf(cell->img_LeftBg), cell->spritesLeftBg[c.look]);
        EXPECT_EQ(On(cell->go_UpSign), c.plus);
        EXPECT_EQ(On(cell->go_Star), c.stars >= 0);
        // A hidden row has no star pictures to compare, so the loop is skipped at -1. With three
        // stars, positions 0 to 2 expect sprite 1 and positions 3 and 4 expect sprite 0.
        for (int i = 0; c.stars >= 0 && i < 5; ++i)
            EXPECT_EQ(SpriteOf(cell->images_Star[i]), cell->spritesStar[i < c.stars ? 1 : 0]) << "star " << i;
        EXPECT_EQ(On(cell->higtEquipBg), c.high >= 0);
        EXPECT_EQ(On(cell->highEquipStar), c.high >= 0);
        if (c.high >= 0) {
            EXPECT_EQ(SpriteOf(cell->higtEquipBg), cell->higtEquipBgSprites[c.high]);
            EXPECT_EQ(SpriteOf(cell->highEquipStar), cell->highEquipStarSprites[c.high]);
        }
    }
    // an unknown rank keeps the look it had
    cell->Init(Preview(15), false, false, false, true, false, true);
    EXPECT_EQ(SpriteOf(cell->img_EquipBg), cell->spritesEquipBg[5]);
    EXPECT_TRUE(On(cell->go_Star));
}

TEST_F(EquipItemTest, LevelTextShowsMaxOnlyForAnUnlinkedItemAtItsCapWhenAsked) {
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    auto atCap = Preview(5);
    const int32_t cap = atCap->CanUpgradMaxLv();
    ASSERT_GT(cap, 1);
    atCap->lvNew = cap;
    cell->Init(atCap, false, false, false, true, false, true);
    EXPECT_EQ(cell->txt_EquipLv->text(), "Lv:Max");
    // Only the last flag differs from the fill before, so the same item at the same cap falls back
    // to the plain number.
    cell->Init(atCap, false, false, false, true, false, false);
    EXPECT_EQ(cell->txt_EquipLv->text(), "Lv:" + std::to_string(cap));
    cell->Init(Preview(5, cap - 1), false, false, false, true, false, true);
    EXPECT_EQ(cell->txt_EquipLv->text(), "Lv:" + std::to_string(cap - 1));
    // a linked item reads the link level and never shows Max
    atCap->isLinkEquip = true;
    cell->Init(atCap, false, false, false, true, false, true);
    EXPECT_EQ(cell->txt_EquipLv->text(), "Lv:" + std::to_string(atCap->Lv()));
    EXPECT_TRUE(On(cell->img_LvBg));
}

// Each badge needs its permission and its condition, and two of them also give way: upgrade hides
// while new is shown, awaken hides while upgrade is shown. In the first row new hides upgrade, and
// that in turn leaves awaken free to show beside new.
TEST_F(EquipItemTest, BadgesYieldNewOverUpgradeOverAwaken) {
    struct Case {
        bool allowNew, allowUp, allowAwaken, isNew, canUp, canAwaken;
        bool showNew, showUp, showAwaken;
    };
    const Case cases[] = {
        {true, true, true, true, true, true, true, false, true}, // upgrade yields to new; awaken only to upgrade
        {true, true, true, false, true, true, false, true, false},
        {true, true, true, false, false, true, false, false, true},
        {true, true, true, false, false, false, false, false, false},
        {false, true, true, true, true, true, false, true, false},
        {false, false, true, true, true, true, false, false, true},
        {false, false, false, true, true, true, false, false, false},
    };
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    auto item = Own(kPurpleSword, 3, 12);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(i++));
        item->isNewEquipID = c.isNew;
        AffordNextLevel(item, c.canUp);
        // an owned twin is the awakening's material
        auto twin = c.canAwaken ? Own(kPurpleSword, 3, 1) : nullptr;
        ASSERT_EQ(EquipManager::IsEquipCanAwanke(item), c.canAwaken);
        cell->Init(item, c.allowAwaken, c.allowNew, c.allowUp, true, false, true);
        EXPECT_EQ(On(cell->goNewRedPoint), c.showNew);
        EXPECT_EQ(On(cell->goUpRedPoint), c.showUp);
        EXPECT_EQ(On(cell->goRedPoint), c.showAwaken);
        // The twin has to go before the next row, or it would still count as awakening material
        // where canAwaken is false.
        if (twin) EquipManager::RemoveEquip(twin, false, true, false);
    }
    // the upgrade badge takes the break-through look at a positive multiple of 20
    auto* look = cell->goUpRedPoint->GetComponent<EquipUpRedPoint>();
    ASSERT_TRUE(look);
    for (int32_t lv : {40, 41}) {
        auto high = Own(kPurpleSword, 5, lv);
        AffordNextLevel(high, true);
        cell->Init(high, false, false, true, true, false, true);
        ASSERT_TRUE(On(cell->goUpRedPoint)) << lv;
        EXPECT_EQ(SpriteOf(look->upImage), look->sprites[lv == 40 ? 0 : 1]) << lv;
    }
    // a linked item is never upgraded by itself
    item->isNewEquipID = false;
    item->isLinkEquip = true;
    AffordNextLevel(item, true);
    cell->Init(item, false, false, true, true, false, true);
    EXPECT_FALSE(On(cell->goUpRedPoint));
}

// The flag on the item is changed without telling the cell, so the badge reveals whether a
// recomputation took place. A badge that disagrees with the flag means none has run since the
// change.
TEST_F(EquipItemTest, BadgeEventsOfAFrameMakeOneRecomputationAfterIt) {
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    auto item = Own(kPurpleSword, 3, 12);
    item->isNewEquipID = false;
    cell->Init(item, true, true, true, true, false, true);
    Tick();
    EXPECT_FALSE(On(cell->goNewRedPoint));

    item->isNewEquipID = true;
    for (ItemType t : {ItemType::Coin, ItemType::IntensifyStone, ItemType::BreakthroughStone})
        Vrel::VrelExtend::SendEvent(nullptr, "AddUserItem", Vrel::MakeEventArgs(t));
    Vrel::VrelExtend::SendEvent(nullptr, "EquipItemRedPointRefresh");
    EXPECT_FALSE(On(cell->goNewRedPoint)) << "nothing before the frame";
    Tick();
    EXPECT_TRUE(On(cell->goNewRedPoint));

    item->isNewEquipID = false;
    Tick();
    EXPECT_TRUE(On(cell->goNewRedPoint)) << "a frame without events recomputes nothing";
    // other items leave the badges alone
    Vrel::VrelExtend::SendEvent(nullptr, "AddUserItem", Vrel::MakeEventArgs(ItemType::Diamond));
    // The flag is still false here, so a badge that stays on proves the diamond event started no
    // recomputation.
    Tick();
    EXPECT_TRUE(On(cell->goNewRedPoint));
    Vrel::VrelExtend::SendEvent(nullptr, "EquipItemRedPointRefresh");
    Tick();
    EXPECT_FALSE(On(cell->goNewRedPoint));
}

// The mask shows for any state but None. The tip needs None as well as its own flag, which is why
// the Locked row asks for a tip and gets none. Penetrate turns click catching off, and the hook
// flag picks alpha 0.75 over 0. The last row shows that alpha and catching are set even while the
// mask is hidden.
TEST_F(EquipItemTest, OverlaysSetMaskTipAndIcon) {
    struct Case {
        EquipItemState state;
        bool penetrate, tip, hook;
        bool mask, tipShown, catches;
        float alpha;
        bool tick;
    };
    const Case cases[] = {
        {EquipItemState::Ticked, false, false, false, true, false, true, 0.0f, true},
        {EquipItemState::Ticked, true, false, true, true, false, false, 0.75f, true},
        {EquipItemState::Locked, false, true, true, true, false, true, 0.75f, false},
        {EquipItemState::None, false, true, true, false, true, true, 0.75f, false},
    };
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    cell->Init(Preview(3), false, false, false, true, false, true);
    for (const Case& c : cases) {
        cell->SetLockState(c.state, c.penetrate, c.tip, c.hook);
        EXPECT_EQ(On(cell->lockMask), c.mask);
        EXPECT_EQ(On(cell->awakenMaterialTip), c.tipShown);
        EXPECT_EQ(cell->lockMask->raycastTarget(), c.catches);
        EXPECT_FLOAT_EQ(cell->lockMask->color().a, c.alpha);
        if (c.state != EquipItemState::None) {
            EXPECT_EQ(SpriteOf(cell->stateImg), c.tick ? cell->checkSpr : cell->lockSpr);
        }
    }
    // a fill starts with the overlay off and the extra button hidden
    cell->SetLockState(EquipItemState::Locked, true, false, true);
    cell->ShowExtraBtn([] {}, false, false, {});
    cell->Init(Preview(3), false, false, false, true, false, true);
    EXPECT_FALSE(On(cell->lockMask));
    EXPECT_EQ(cell->lockState(), EquipItemState::None);
    EXPECT_FALSE(On(cell->extraBtn));
}

TEST_F(EquipItemTest, ExtraButtonHonoursBlocksAndNullActions) {
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    cell->Init(Preview(3), false, false, false, true, false, true);
    int clicks = 0, presses = 0;
    cell->ShowExtraBtn([&] { ++clicks; }, true, true, [&] { ++presses; });
    engine::Button* b = cell->extraBtn.get();
    auto* repeat = b->gameObject()->GetComponent<RepeatButton>();
    ASSERT_TRUE(repeat);
    EXPECT_TRUE(On(cell->extraBtn));
    EXPECT_TRUE(repeat->enabled());
    b->onClick.Invoke();
    repeat->invokeAct();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    // The flags are set after the actions were installed, which shows they are consulted at each
    // click and press.
    cell->blockClick = cell->blockLongPress = true;
    b->onClick.Invoke();
    repeat->invokeAct();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);

    cell->blockClick = false;
    cell->ShowExtraBtn(nullptr, true, false, {});
    b->onClick.Invoke(); // click-dead, no failure
    EXPECT_EQ(b->onClick.listenerCount(), 1u) << "the old listener was replaced";
    EXPECT_FALSE(repeat->enabled());
    cell->HideExtraBtn();
    EXPECT_FALSE(On(cell->extraBtn));
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
}

TEST_F(EquipItemTest, EquipEffectIgnoresCallsWhileShowing) {
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    cell->Init(Preview(3), false, false, false, true, false, true);
    // two calls of one frame both play: the test is made at the call
    cell->PlayEquipAni();
    // The anchor is not yet active when this second call is made, so it passes the same test as
    // the first.
    cell->PlayEquipAni();
    Tick(2);
    GameObject* anchor = cell->startParticle.get();
    EXPECT_TRUE(anchor->activeSelf());
    EXPECT_EQ(anchor->transform()->childCount(), 2);
    cell->PlayEquipAni(); // showing: ignored
    Tick(2);
    EXPECT_EQ(anchor->transform()->childCount(), 2);
    Wait(1.2f);
    EXPECT_FALSE(anchor->activeSelf());
    EXPECT_FLOAT_EQ(cell->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(cell->btnImg->color().a, 0.0f);
}

TEST_F(EquipItemTest, TapsOpenTheDetailPanelInTheirModes) {
    std::vector<std::pair<int32_t, EquipInfoPanelType>> opened;
    // Replaces the hook that opens the detail panel, so taps are recorded as an id and a mode and
    // no panel is needed.
    EquipItem::calls.openEquipInfo = [&](const std::shared_ptr<EquipData>& d, EquipInfoPanelType t) {
        opened.emplace_back(d->Id(), t);
    };
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    cell->Init(Preview(3), false, false, false, true, false, true);
    cell->equipBtn->onClick.Invoke();

    GameObject* holder = engine::GameObject::Create("codexCell");
    auto* show = holder->AddComponent<ClickShowEquipInfo>();
    show->equipId = kPurpleSword;
    Tick(); // the record is built before the first frame
    ASSERT_TRUE(show->equipData);
    EXPECT_EQ(show->equipData->Lv(), 1);
    show->OnClick_ShowEquipInfo();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(kPurpleSword, EquipInfoPanelType::Normal));
    EXPECT_EQ(opened[1], std::make_pair(kPurpleSword, EquipInfoPanelType::Show));

    arpg::test::LevelLog errors(engine::LogLevel::Error);
    show->Init(999999);
    show->OnClick_ShowEquipInfo();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(errors.Count({"999999"}), 1);
}

TEST_F(EquipItemTest, APictureIndexOutOfItsListShowsNothingAndIsLoggedOnce) {
    EquipItem* cell = NewCell();
    ASSERT_TRUE(cell);
    // Rank 9 asks for background 5 and star frame 2, so a list of two and an empty list are both
    // too short.
    cell->spritesEquipBg.resize(2);
    cell->highEquipStarSprites.clear();
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    // Three equal fills hit the same missing index, yet each list logs a single error.
    for (int i = 0; i < 3; ++i) cell->Init(Preview(9), false, false, false, true, false, true);
    EXPECT_EQ(SpriteOf(cell->img_EquipBg), "");
    EXPECT_EQ(SpriteOf(cell->highEquipStar), "");
    EXPECT_EQ(SpriteOf(cell->img_LeftBg), cell->spritesLeftBg[5]) << "the other lists are untouched";
    EXPECT_EQ(errors.Count({"spritesEquipBg"}), 1);
    EXPECT_EQ(errors.Count({"highEquipStarSprites"}), 1);
    // the grey look of an empty list: no picture either
    cell->spritesEquipBg.clear();
    // The reset asks for an index other than 5, so it is logged again and the count for this list
    // rises to 2.
    cell->ResetItemRray();
    EXPECT_EQ(SpriteOf(cell->img_EquipBg), "");
    EXPECT_EQ(errors.Count({"spritesEquipBg"}), 2) << "another index of that list";
}

} // namespace
