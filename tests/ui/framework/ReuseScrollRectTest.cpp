/*
 * Tests a scroll list that shows many records with a few reused cells. NumberList plays the owner:
 * the list asks it for row sizes and cells, and calls UpdateItem when a cell is to show another
 * record. The owner writes the record number into the cell's text, so a check can compare text,
 * position and the list's own bookkeeping. A test sets the record count, calls Init, scrolls with
 * ScrollTo and then runs ExpectCellsCoverTheView.
 */
#include "ui/framework/ReuseScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiTestScene.h"

using engine::GameObject;
using engine::UiNode;

namespace {
// A list owner whose cells show the record they were filled with.
class NumberList : public engine::Component, public IReuseScrollRect {
public:
    engine::Ref<engine::RectTransform> content;
    int count = 0;
    // The row that Init should start at, handed over with the cells by CreateItems.
    int start = 0;
    // Never reset, so cells from a second Init get new names and the total tells whether scrolling
    // made any.
    int created = 0;
    int updates = 0;
    int* updatesSeen = nullptr; // outlives the owner
    std::vector<engine::Transform*> cells;

    // Height and gap make a row pitch of 100, the number that the offset and position checks below
    // rely on.
    float GetItemHeight() override { return 90; }
    float GetItemGap() override { return 10; }
    int GetAllDataCount() override { return count; }
    // Extra space under the last row: 10000 rows give a content height of 100 * 10000 + 40.
    int GetDownHigh() override { return 40; }
    std::pair<std::vector<engine::Transform*>, int> CreateItems(int n) override {
        // Forgets the cells of an earlier Init without destroying them; their objects remain under
        // the content.
        cells.clear();
        for (int i = 0; i < n; ++i) {
            UiNode cell = UiNode(content->gameObject()).Child("cell" + std::to_string(created++));
            // Anchored at the top with a centred pivot, so record r has its middle at -(100 * r +
            // 45): record 2 sits at -245.
            cell.Anchors({0.5f, 1}, {0.5f, 1}).Pivot(0.5f, 0.5f).Size(300, 90).Text("");
            cells.push_back(cell.go()->transform());
        }
        return {cells, start};
    }
    void UpdateItem(int itemIndex, int dataIndex) override {
        ++updates;
        if (updatesSeen) ++*updatesSeen;
        // `itemIndex` picks the cell and `dataIndex` the record; the two drift apart as cells are
        // reused.
        cells[itemIndex]->gameObject()->GetComponent<engine::Text>()->setText(std::to_string(dataIndex));
    }
};

struct ReuseScrollRectTest : UiTestScene {
    IndiniteScrollRect* list = nullptr;
    NumberList* owner = nullptr;
    engine::ScrollRect* scroll = nullptr;
    void SetUp() override {
        engine::Engine::Reset();
        UiTestScene::SetUp();
        UiNode view = canvas.Child("list").Size(400, 500);
        UiNode content = view.Scroll();
        scroll = view.Get<engine::ScrollRect>();
        list = view.Add<IndiniteScrollRect>();
        owner = canvas.Child("owner").Add<NumberList>();
        owner->content.Reset(content.rect());
    }
    // 0 at the top of the list and growing towards its end.
    float Offset() const { return scroll->content->anchoredPosition().y; }
    // Every shown record is in a cell that shows it, on its row; the shown records are one run
    // that covers the view.
    void ExpectCellsCoverTheView() {
        std::vector<int> shown = list->shownDataIndices();
        ASSERT_FALSE(shown.empty());
        // Neighbouring entries must differ by exactly one, which rules out gaps and duplicates in
        // the run.
        for (size_t i = 1; i < shown.size(); ++i) ASSERT_EQ(shown[i], shown[i - 1] + 1);
        // A pull beyond the top gives a negative offset, which is treated as the top.
        float offset = std::max(0.0f, Offset());
        EXPECT_LE(shown.front(), static_cast<int>(offset / 100));
        // Last row that reaches into the 500 high view, capped at the last record. At offset 97,
        // ceil(597 / 100) - 1 = 5, and the first visible row is 97 / 100 = 0.
        EXPECT_GE(shown.back(), std::min(owner->count - 1, static_cast<int>(std::ceil((offset + 500) / 100)) - 1));
        int active = 0;
        for (auto* t : owner->cells) {
            // Spare cells are inactive and may still carry an old number, so they are left out.
            if (!t->gameObject()->activeSelf()) continue;
            ++active;
            int record = std::stoi(t->gameObject()->GetComponent<engine::Text>()->text());
            EXPECT_NE(std::find(shown.begin(), shown.end(), record), shown.end());
            EXPECT_FLOAT_EQ(t->localPosition().y, -(100.0f * record + 45)) << "record " << record;
        }
        // Fewer active cells would mean a record without a cell, more would mean a stray one.
        EXPECT_EQ(active, static_cast<int>(shown.size()));
        EXPECT_EQ(list->headItem().dataIndex, shown.front());
        EXPECT_EQ(list->tailItem().dataIndex, shown.back());
    }
    void ScrollTo(float offset) {
        float range = scroll->content->rect().height - 500;
        // The normalized position runs the other way: offset 0 gives 1 at the top, and the full
        // range gives 0 at the end.
        scroll->setVerticalNormalizedPosition(1 - offset / range);
        arpg::test::RunFrames(1); // the view reports its move after the frame's updates
    }
};
} // namespace

TEST_F(ReuseScrollRectTest, TenThousandRowsKeepOnlyTheCellsInView) {
    owner->count = 10000;
    EXPECT_EQ(list->Init(owner), 8) << "500 / 100 rows in view, plus 3";
    EXPECT_EQ(owner->created, 8);
    EXPECT_FLOAT_EQ(scroll->content->rect().height, 100.0f * 10000 + 40);
    EXPECT_TRUE(scroll->enabled());
    ExpectCellsCoverTheView();
    EXPECT_EQ(list->headItem().dataIndex, 0);

    // scroll through the whole list, a little less than a row at a time
    const float range = scroll->content->rect().height - 500;
    int step = 0;
    // A step of 97 is below the pitch of 100, so the rows pass without a whole one being skipped.
    // That takes over 10,000 steps, and the full check runs on every hundredth.
    for (float offset = 0; offset <= range; offset += 97) {
        ScrollTo(offset);
        if (++step % 100 == 0) ExpectCellsCoverTheView();
    }
    // The loop stops up to one step short of the end, so the end itself is visited here.
    ScrollTo(range);
    ExpectCellsCoverTheView();
    EXPECT_EQ(list->tailItem().dataIndex, 9999) << "the last record in the tail cell";
    EXPECT_TRUE(list->isUp) << "the last scroll went towards the end";
    EXPECT_EQ(owner->created, 8) << "nothing made while scrolling";

    // a fling of many rows in one change, then back to the top
    ScrollTo(range / 2);
    ExpectCellsCoverTheView();
    ScrollTo(0);
    ExpectCellsCoverTheView();
    EXPECT_EQ(list->headItem().dataIndex, 0);
    EXPECT_FALSE(list->isUp);
    EXPECT_EQ(owner->created, 8);
}

TEST_F(ReuseScrollRectTest, ShortAndEmptyLists) {
    owner->count = 0;
    EXPECT_EQ(list->Init(owner), 0);
    // An empty list switches scrolling off, and the next Init has to switch it on again.
    EXPECT_FALSE(scroll->enabled());
    EXPECT_TRUE(list->shownDataIndices().empty());

    owner->count = 3;
    EXPECT_EQ(list->Init(owner), 3) << "one cell per record";
    EXPECT_TRUE(scroll->enabled());
    ExpectCellsCoverTheView();
    int updates = owner->updates;
    ScrollTo(-30);
    ScrollTo(0);
    // The three cells already show the three records, so moving the content gives no reason to
    // refill one.
    EXPECT_EQ(owner->updates, updates) << "a list shorter than its view never recycles";
    EXPECT_EQ(list->shownDataIndices(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ReuseScrollRectTest, InitAgainStartsOverAtTheOwnersStartRow) {
    owner->count = 100;
    list->Init(owner);
    ScrollTo(3000);
    owner->count = 50;
    owner->start = 20;
    EXPECT_EQ(list->Init(owner), 8);
    // 8 cells from the first Init and 8 from this one.
    EXPECT_EQ(owner->created, 16) << "the owner made new cells";
    // Row 20 at a pitch of 100. The 50 rows allow offsets up to 5040 - 500 = 4540, so the start
    // row can reach the top.
    EXPECT_FLOAT_EQ(Offset(), 2000) << "the start row at the top of the view";
    EXPECT_EQ(list->headItem().dataIndex, 19) << "one spare row above the view";
    ExpectCellsCoverTheView();
    // cell0 to cell7 belong to the first Init. They may be gone or merely inactive; both are
    // accepted.
    for (int i = 0; i < 8; ++i) {
        if (auto* old = owner->content->transform()->Find("cell" + std::to_string(i))) {
            EXPECT_FALSE(old->gameObject()->activeSelf()) << "old cells are no longer used";
        }
    }
}

TEST_F(ReuseScrollRectTest, ADestroyedOwnerIsNotCalledAndABadPitchMakesNoCells) {
    owner->count = 100;
    int updatesSeen = 0;
    // The count is kept in the test because the owner's own `updates` cannot be read once the
    // owner is destroyed.
    owner->updatesSeen = &updatesSeen;
    list->Init(owner);
    ScrollTo(300);
    ASSERT_GT(updatesSeen, 0) << "a scroll refills cells while the owner lives";
    int before = updatesSeen;
    // Destroys the owner component alone; the list and its cells stay and go on receiving scroll
    // changes.
    engine::Object::DestroyImmediate(owner);
    ScrollTo(2000);
    EXPECT_EQ(updatesSeen, before) << "no call reached the destroyed owner";

    // Height and gap of 0 make the pitch 0, and the rows in view cannot be worked out by dividing
    // by it. Init must then return 0 and switch scrolling off, although there are 10 records.
    struct FlatOwner : NumberList {
        float GetItemHeight() override { return 0; }
        float GetItemGap() override { return 0; }
    };
    auto* flat = canvas.Child("flat").Add<FlatOwner>();
    flat->content = scroll->content;
    flat->count = 10;
    EXPECT_EQ(list->Init(flat), 0);
    EXPECT_FALSE(scroll->enabled());
}
