/*
 * Checks a list that shows thousands of items with a handful of reused cells. MakeList builds a
 * 400x500 scroll view whose cells write their own index into a label, so a cell that was moved but
 * not rendered again gives itself away. The tests scroll by dragging or by index, run frames so
 * the list can catch up, then compare the visible indices, the labels and the row positions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using RecyclingScrollListTest = UiTestScene;

namespace {
// Every cell shows the index it renders; the test checks cells against their places.
RecyclingScrollList* MakeList(UiNode canvas, int columns, std::shared_ptr<GameObject>& cellTemplate) {
    UiNode view = canvas.Child("list").Size(400, 500);
    view.Scroll();
    UiNode cell;
    cellTemplate = UiNode::Template("cell", &cell);
    cell.Image().Child("label").Stretch().Text("");
    auto* list = view.Add<RecyclingScrollList>();
    // The list gets only the raw pointer. The shared_ptr goes back to the test, which holds it
    // until its body ends.
    list->cellTemplate.Reset(cellTemplate.get());
    // The columns share the 400 units of width: one column gives 400-wide cells, four give
    // 100-wide ones.
    list->cellSize = {400.0f / columns, 100};
    list->columns = columns;
    list->renderCell = [](GameObject* c, int i) {
        c->transform()->Find("label")->GetComponent<Text>()->setText(std::to_string(i));
    };
    return list;
}
void ExpectCellsMatchTheirIndices(RecyclingScrollList* list) {
    for (int i : list->visibleIndices()) {
        GameObject* c = list->CellAt(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->transform()->Find("label")->GetComponent<Text>()->text(), std::to_string(i));
        auto* rt = dynamic_cast<RectTransform*>(c->transform());
        // Rows run downwards, so y is negative. The integer division gives the row: with 4 columns
        // index 5 is in row 1, at y -100.
        EXPECT_FLOAT_EQ(-rt->anchoredPosition().y, 100.0f * static_cast<float>(i / list->columns));
    }
}
} // namespace

TEST_F(RecyclingScrollListTest, TenThousandItemsKeepOnlyTheCellsInView) {
    std::shared_ptr<GameObject> tpl;
    RecyclingScrollList* list = MakeList(canvas, 1, tpl);
    list->SetCount(10000);
    auto* content = list->GetComponent<ScrollRect>()->content.get();
    EXPECT_FLOAT_EQ(content->rect().height, 1000000);
    // 500 units of view, 100-unit rows, one extra row each side
    EXPECT_EQ(list->visibleIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ExpectCellsMatchTheirIndices(list);

    // drag up through the list: the same few cells show later items
    Press({500, 500}, true);
    // Twelve steps of 40 carry the pointer 480 units up, from y 500 to 980.
    for (int i = 1; i <= 12; ++i) MoveTo({500, 500 + 40.0f * i}, 1.0f / 60);
    Press({500, 980}, false);
    arpg::test::RunFrames(30, 1.0f / 60);
    float offset = content->anchoredPosition().y;
    EXPECT_GT(offset, 440);
    // The list keeps one row above the first row in view: an offset of 480 starts in row 4, so the
    // first index is 3.
    int first = static_cast<int>(offset / 100) - 1;
    EXPECT_EQ(list->visibleIndices().front(), first);
    ExpectCellsMatchTheirIndices(list);

    list->ScrollToIndex(9000);
    arpg::test::RunFrames(1);
    // Item 9000 is at the top, 9000 to 9004 fill the 500 units, and one spare row stands on each
    // side.
    EXPECT_EQ(list->visibleIndices(), (std::vector<int>{8999, 9000, 9001, 9002, 9003, 9004, 9005}));
    ExpectCellsMatchTheirIndices(list);
    list->ScrollToIndex(9999);
    arpg::test::RunFrames(1);
    EXPECT_EQ(list->visibleIndices().back(), 9999);
    ExpectCellsMatchTheirIndices(list);
    // An offset between rows shows parts of six rows, and two spare ones make eight, however far
    // the list has travelled.
    EXPECT_LE(list->createdCells(), 8);

    // fewer items: the cells past the end go back to the pool
    list->SetCount(3);
    arpg::test::RunFrames(2);
    EXPECT_EQ(list->visibleIndices(), (std::vector<int>{0, 1, 2}));
    ExpectCellsMatchTheirIndices(list);
}

TEST_F(RecyclingScrollListTest, GridRowsRecycleAndRebuildRendersAgain) {
    std::shared_ptr<GameObject> tpl;
    RecyclingScrollList* list = MakeList(canvas, 4, tpl);
    list->SetCount(101);
    // 101 items in rows of four fill 25 rows and leave one item for a 26th.
    EXPECT_FLOAT_EQ(list->GetComponent<ScrollRect>()->content->rect().height, 26 * 100);
    EXPECT_EQ(list->visibleIndices().size(), 24u); // six rows of four
    auto* cell5 = dynamic_cast<RectTransform*>(list->CellAt(5)->transform());
    // Index 5 is in column 1 (5 % 4), one cell width of 100 from the left.
    EXPECT_FLOAT_EQ(cell5->anchoredPosition().x, 100);
    list->ScrollToIndex(100);
    arpg::test::RunFrames(1);
    EXPECT_EQ(list->visibleIndices().back(), 100);
    ExpectCellsMatchTheirIndices(list);
    int renders = list->renderCount();
    list->Rebuild();
    // Rebuild renders each visible cell once more, even though neither the count nor the offset
    // changed.
    EXPECT_EQ(list->renderCount(), renders + static_cast<int>(list->visibleIndices().size()));
    list->SetCount(0);
    EXPECT_TRUE(list->visibleIndices().empty());
}
