/*
 * Builds pack views in a scroll window and checks that a long item list is shown through a handful
 * of reused row objects. MakeView creates the hierarchy and sets the view's references, Init cuts
 * the items into data rows, and the row objects appear on the next Tick. ScrollTo then moves the
 * content, and CheckShownRows works out from each active row's position which data row it must
 * show. MakeView has to come before both, since it sets the scroll view they depend on. Other
 * tests cover row cutting, page filters and the tab state of cells.
 */
#include "equipment/EquipPackViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "player/RewardUnits.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/UIManager.h"

namespace {

using engine::GameObject;
using engine::UiNode;

// Rows are 200 high, so three fit in the window. The expected row counts and scroll ranges below
// are worked out from this height.
constexpr float kWindow = 600;

class EquipPackViewsTest : public equip_test::EquipOpsFixture {
protected:
    // The base has taken the first weapon off, so it is in the pack list that is removed here, and
    // the tests start from zero items.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        // the pack starts empty: without the first weapon every save owns
        EquipManager::RemoveEquip(EquipManager::GetEquipPackageInfo(false), false, false);
    }
    // A scroll view of kWindow height with the view on its object.
    template <class V> V* MakeView() {
        UiNode view = UiNode(ui->_transPopUp->gameObject()).Child("pack").Size(960, kWindow);
        UiNode content = view.Scroll();
        scroll = view.Get<engine::ScrollRect>();
        auto* list = view.Add<IndiniteScrollRect>();
        V* v = view.Add<V>();
        // These references must be in place before Init, which needs them to fill and lay out the
        // rows.
        v->reuse = engine::Ref<IndiniteScrollRect>(list);
        v->viewTrans = engine::Ref<engine::Transform>(content.go()->transform());
        v->scrollRect = engine::Ref<engine::ScrollRect>(scroll);
        v->oneRowEquip = engine::Ref<GameObject>(engine::Resources::Load(OneRowEquip::kTemplatePath));
        // Only created here. The two view types name their field for it differently, nullShowImg
        // and nullImg, so each test binds it before calling Init.
        empty = view.Child("empty").go();
        return v;
    }
    // Owns `count` items of the row ids in turn, saved as one batch.
    static void OwnMany(int count, std::initializer_list<int32_t> ids) {
        // Copied into a vector because an initializer list cannot be indexed. The list must not be
        // empty, as the index is taken modulo its size: with three ids, item 4 gets id 4 % 3 = 1.
        std::vector<int32_t> all(ids);
        for (int i = 0; i < count; ++i)
            EquipManager::GetEquipByInfo(EquipManager::GetEquipInfo(all[static_cast<size_t>(i) % all.size()]), false);
        EquipManager::SaveOwnedIndex();
    }
    // Takes a distance from the top, while the normalized position is 1 at the top and 0 at the
    // bottom. With 100 rows the range is 20000 - 600 = 19400, so an offset of 9700 gives 0.5. The
    // content must be higher than the window, or the range is not a usable divisor. The Tick lets
    // the rows follow.
    void ScrollTo(float offset) {
        float range = scroll->content->rect().height - kWindow;
        scroll->setVerticalNormalizedPosition(1 - offset / range);
        Tick();
    }
    // Every shown row sits on its data row and shows that row's items; returns the shown row objects.
    std::set<GameObject*> CheckShownRows(EquipRowsView& view) {
        std::set<GameObject*> shown;
        for (auto& ref : view.oneRowEquips) {
            OneRowEquip* row = ref.get();
            if (!row || !row->gameObject()->activeSelf()) continue;
            shown.insert(row->gameObject());
            const float y = row->transform()->localPosition().y;
            // Row k has its centre at -(200 * k + 100), so y = -500 gives (500 - 100) / 200 = 2.
            // Rounding takes up small float errors in the position.
            const int k = static_cast<int>(std::lround((-y - 100) / 200));
            EXPECT_GE(k, 0);
            EXPECT_LT(k, static_cast<int>(view.equipDataRows.size()));
            // The two expectations above do not stop the test, so this keeps a wrong position from
            // indexing outside the data rows.
            if (k < 0 || k >= static_cast<int>(view.equipDataRows.size())) continue;
            const auto& data = view.equipDataRows[static_cast<size_t>(k)];
            for (size_t i = 0; i < row->goEquipItemsList.size(); ++i) {
                EquipItem* cell = row->goEquipItemsList[i].get();
                // A row with fewer than five items must hide its remaining cells. Their data is
                // not compared, because a reused cell may still hold an earlier item.
                EXPECT_EQ(cell->gameObject()->activeSelf(), i < data.size());
                if (i < data.size()) {
                    EXPECT_EQ(cell->equipData, data[i]) << "row " << k << " cell " << i;
                }
            }
        }
        return shown;
    }

    // Both are null until MakeView runs, and a further call would point them at the newest view.
    engine::ScrollRect* scroll = nullptr;
    GameObject* empty = nullptr;
};

TEST_F(EquipPackViewsTest, ItemsAreCutIntoRowsOfFive) {
    // Covers both sides of the row size: 5 items fill one row exactly, 6 start a second one, and
    // no items give no row at all instead of an empty one.
    const std::pair<int, std::vector<size_t>> cases[] = {
        {0, {}}, {1, {1}}, {5, {5}}, {6, {5, 1}}, {11, {5, 5, 1}},
    };
    for (const auto& [count, sizes] : cases) {
        EquipDataList items;
        for (int i = 0; i < count; ++i) items.push_back(std::make_shared<EquipData>());
        std::vector<size_t> got;
        for (const auto& row : CutIntoEquipRows(items)) got.push_back(row.size());
        EXPECT_EQ(got, sizes) << count << " items";
    }
}

TEST_F(EquipPackViewsTest, ALongPackCreatesOnlyTheRowsInViewAndReusesThemWhileScrolling) {
    OwnMany(500, {200000, 300000, 400000});
    // Listening starts before Init, so the refresh sent while the view fills is counted.
    Count("EquipItemRedPointRefresh");
    auto* view = MakeView<EquipPackView>();
    view->nullShowImg = engine::Ref<GameObject>(empty);
    view->Init(0, 0, true);
    Tick();
    ASSERT_EQ(view->equipDataRows.size(), 100u);
    EXPECT_EQ(view->rowsCreated(), 6) << "600 / 200 rows in view, plus 3";
    EXPECT_FALSE(empty->activeSelf());
    EXPECT_EQ(sent["EquipItemRedPointRefresh"].size(), 1u) << "once after the rows were made";
    // Remembers the row objects made by the first fill. Each row seen while scrolling has to be
    // one of them, so replacing a row would be noticed as well as adding one.
    std::set<GameObject*> rows;
    for (auto& r : view->oneRowEquips) rows.insert(r->gameObject());
    // the new badge and the profession check are on, the awaken and upgrade badges off
    EquipItem* first = view->oneRowEquips[0]->goEquipItemsList[0].get();
    EXPECT_TRUE(first->isShowNewRedPoint);
    EXPECT_FALSE(first->isShowRedPoint || first->isShowUpRedPoint);

    const float range = 200 * 100 - kWindow;
    // A step of 170 is not a multiple of the row height, so the window edge cuts the rows at
    // changing places. Each pass checks the position left by the one before and then moves on.
    for (float offset = 0; offset <= range; offset += 170) {
        for (GameObject* go : CheckShownRows(*view)) EXPECT_TRUE(rows.count(go));
        ScrollTo(offset);
    }
    // The steps end at 114 * 170 = 19380, short of 19400, so the bottom is set on its own.
    ScrollTo(range);
    CheckShownRows(*view);
    EXPECT_EQ(view->reuse->shownDataIndices().back(), 99);
    ScrollTo(0);
    CheckShownRows(*view);
    EXPECT_EQ(view->reuse->shownDataIndices().front(), 0);
    EXPECT_EQ(view->rowsCreated(), 6) << "nothing made while scrolling";
    EXPECT_EQ(view->oneRowEquips.size(), 6u);
}

TEST_F(EquipPackViewsTest, EmptyAndShortPacks) {
    auto* view = MakeView<EquipPackView>();
    view->nullShowImg = engine::Ref<GameObject>(empty);
    view->Init(0, 0, true);
    Tick();
    EXPECT_TRUE(empty->activeSelf());
    EXPECT_TRUE(view->oneRowEquips.empty());
    EXPECT_FALSE(scroll->enabled()) << "an empty list does not scroll";

    // Fills the same view a second time, which shows that it recovers from the empty state. Six
    // items make rows of five and one, so two row objects are enough.
    OwnMany(6, {200000});
    view->Init(0, 0, true);
    Tick();
    EXPECT_FALSE(empty->activeSelf());
    ASSERT_EQ(view->oneRowEquips.size(), 2u);
    CheckShownRows(*view); // the second row shows one cell, its other four hidden
    int shownInSecond = 0;
    for (auto& c : view->oneRowEquips[1]->goEquipItemsList) shownInSecond += c->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownInSecond, 1);
}

TEST_F(EquipPackViewsTest, PagesFilterBySuitAndPartAndLeaveWornItemsOut) {
    const int32_t suit2Weapon = 132010, suit2WeaponB = 100001, suit1Weapon = 131010, suit2Helmet = 232010,
                  generalHelmet = 200000;
    auto a = Own(suit2Weapon, 3, 1);
    auto worn = Wear(Own(suit2WeaponB, 1, 1));
    auto b = Own(suit1Weapon, 3, 1);
    auto c = Own(suit2Helmet, 3, 1);
    auto d = Own(generalHelmet, 0, 1);
    // owning a ranged weapon opened its hero, who came with items of his own
    EquipDataList gifts;
    for (const auto& item : EquipManager::GetEquipPackageInfo(false))
        if (item != a && item != b && item != c && item != d) gifts.push_back(item);
    EquipManager::RemoveEquip(gifts, false, false);
    auto* view = MakeView<EquipPackView>();
    // Reads the ids from the data rows and not from the cells. Init fills these at once, so no
    // Tick is needed between a call and its check.
    auto shown = [&] {
        std::set<int32_t> ids;
        for (const auto& row : view->equipDataRows)
            for (const auto& item : row) ids.insert(item->Id());
        return ids;
    };
    // The first argument picks the suit page, where 0 takes all suits. The second picks the part,
    // 0 for weapons and 1 for helmets, and true as the third switches that part filter off. The
    // worn weapon must be missing from every result.
    view->Init(2, 0, false);
    EXPECT_EQ(shown(), std::set<int32_t>({suit2Weapon}));
    view->Init(2, 0, true);
    EXPECT_EQ(shown(), std::set<int32_t>({suit2Weapon, suit2Helmet}));
    view->Init(7, 1, false); // no such page: suit 0
    EXPECT_EQ(shown(), std::set<int32_t>({generalHelmet}));
    view->Init(0, 1, false);
    EXPECT_EQ(shown(), std::set<int32_t>({suit2Helmet, generalHelmet}));
    Tick();
}

TEST_F(EquipPackViewsTest, OperationListRefillsGiveCellsTheirTabStateAgain) {
    OwnMany(100, {200000, 300000});
    auto* view = MakeView<EquipPackForPartView>();
    view->nullImg = engine::Ref<GameObject>(empty);
    int acts = 0;
    // The view runs this after it makes or refills cells. A reused cell comes with the state of
    // the item it showed before, so the state has to be set again from the new item: ticked for an
    // odd uuid, none for an even one.
    view->createOrRefrshItemAct = [&] {
        ++acts;
        for (EquipItem* cell : view->GetAllEquip())
            cell->SetLockState(cell->equipData->uuid % 2 ? EquipItemState::Ticked : EquipItemState::None, false, false,
                               true);
    };
    view->Init(static_cast<int>(EquipOperationType::Resolve), 0, true);
    Tick();
    EXPECT_FALSE(view->isShowRedPoint);
    // Passing -1 asks for all parts, which matches the true given to Init.
    EXPECT_EQ(view->allAwakenEquipDataList, EquipManager::GetCanResolveEquipByPart(-1));
    ASSERT_EQ(view->equipDataRows.size(), 20u);
    // Kept so that a later rise can only come from refills during scrolling, not from the first
    // fill.
    const int actsAfterFill = acts;
    EXPECT_GE(acts, 1) << "after the rows were made";
    EXPECT_EQ(view->GetAllEquip().size(), 30u) << "6 full rows";

    const float range = 200 * 20 - kWindow;
    for (float offset = 0; offset <= range; offset += 230) ScrollTo(offset);
    ScrollTo(range);
    EXPECT_GT(acts, actsAfterFill) << "after refills";
    CheckShownRows(*view);
    // Counts the ticked cells, so the test cannot pass on a screen where no item had an odd uuid
    // and no tick had to be restored.
    int ticked = 0;
    for (auto& row : view->oneRowEquips) {
        if (!row->gameObject()->activeSelf()) continue;
        for (auto& ref : row->goEquipItemsList) {
            EquipItem* cell = ref.get();
            EXPECT_EQ(cell->goIsEquipImage->activeSelf(), cell->equipData->isEquip);
            const bool odd = cell->equipData->uuid % 2;
            EXPECT_EQ(cell->lockState(), odd ? EquipItemState::Ticked : EquipItemState::None);
            ticked += odd ? 1 : 0;
        }
    }
    EXPECT_GT(ticked, 0);

    // This tab finds nothing to list among these items, so the refill must drop the 20 rows of the
    // resolve tab and show the empty sign.
    view->Init(static_cast<int>(EquipOperationType::Link), 0, true);
    Tick();
    EXPECT_TRUE(view->equipDataRows.empty());
    EXPECT_TRUE(empty->activeSelf());
    view->Init(static_cast<int>(EquipOperationType::Awaken), 0, true);
    EXPECT_TRUE(view->isShowRedPoint);
    EXPECT_EQ(view->allAwakenEquipDataList, EquipManager::GetEquipPackageInfo(-1, SortType::Awaken, false));
}

} // namespace
