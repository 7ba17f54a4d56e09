/*
 * Fills legend rows and dividers by hand and compares their active flags, sprite paths and
 * positions with the content given to Init. Rows are taken from an open panel after one tick, and
 * a single row then goes through several contents, so a check also covers what an earlier Init
 * left behind. The divider comes straight from the object pool, without a panel.
 */
#include "run/CutlinePanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIPanelType.h"

namespace {

class CutlinePanelTest : public panels::test::PanelFixture {
protected:
    // The sprites of a row's shown icons, in order.
    static std::vector<std::string> Icons(const CutlineTypeItem* row) {
        std::vector<std::string> out;
        engine::Transform* parent = row->itemParent->transform();
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::GameObject* icon = parent->GetChild(i)->gameObject();
            // A row keeps surplus icons under its parent, switched off, so childCount can be
            // higher than the number shown; activeSelf picks out the visible ones.
            if (icon->activeSelf()) out.push_back(icon->GetComponent<engine::Image>()->spritePath());
        }
        return out;
    }
    CutlinePanel* Open() { return ui->OpenUIForms<CutlinePanel>(UIPanelType::CutlinePanel); }
};

TEST_F(CutlinePanelTest, ARowShowsTheQuestionMarkAloneItsIconsInOrderOrNothing) {
    CutlinePanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Tick();
    CutlineTypeItem* row = panel->cutlineTypeItems.front().get();
    struct Case {
        std::vector<int32_t> content;
        bool question, parent;
        std::vector<int> shown; // icon numbers
    };
    // 7 stands for the question mark when it is alone; next to 3 it is an ordinary icon. 0, 13 and
    // -1 name no icon and are dropped, so {0, 2, 13, -1} leaves just icon 2.
    for (const Case& c : {Case{{7}, true, false, {}}, Case{{7, 3}, false, true, {7, 3}}, Case{{}, false, false, {}},
                          Case{{0, 2, 13, -1}, false, true, {2}}}) {
        row->Init(c.content);
        EXPECT_EQ(row->question->activeSelf(), c.question) << c.content.size();
        EXPECT_EQ(row->itemParent->activeSelf(), c.parent) << c.content.size();
        if (!c.parent) continue;
        std::vector<std::string> want;
        // Icon numbers start at 1 and the list at 0, so icon 7 is read from iconList[6].
        auto* item = row->itemParent->transform()->GetChild(0)->gameObject()->GetComponent<CutlineItem>();
        for (int n : c.shown) want.push_back(item->iconList[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(Icons(row), want);
    }
}

TEST_F(CutlinePanelTest, OpeningTheLegendAgainReusesThePooledIcons) {
    CutlinePanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Tick();
    ASSERT_EQ(panel->cutlineTypeItems.size(), 7u);
    // The packaged table: fights, elites, the boss, events, rooms, small games, then the unknown.
    EXPECT_EQ(Icons(panel->cutlineTypeItems[3].get()).size(), 2u);
    EXPECT_EQ(Icons(panel->cutlineTypeItems[4].get()).size(), 3u);
    EXPECT_TRUE(panel->cutlineTypeItems[6]->question->activeSelf());

    CutlineTypeItem* row = panel->cutlineTypeItems[4].get();
    const int children = row->itemParent->transform()->childCount();
    panel->ClosePanel();
    Tick();
    row->Init({6, 8, 9});
    row->Init({6, 8, 9});
    EXPECT_EQ(row->itemParent->transform()->childCount(), children) << "no icons pile up";
    EXPECT_EQ(Icons(row).size(), 3u);
    // Going from three icons to one must hide two, not remove them: one is visible while the child
    // count stays as it was.
    row->Init({1});
    EXPECT_EQ(Icons(row).size(), 1u);
    EXPECT_EQ(row->itemParent->transform()->childCount(), children);
}

TEST_F(CutlinePanelTest, ADividerTakesItsPictureAndPlaceByTypeAndAlwaysItsTitle) {
    engine::GameObject* go = pool->GetObj(CutOffLineItem::kPoolName);
    ASSERT_NE(go, nullptr);
    auto* divider = go->GetComponent<CutOffLineItem>();
    auto* rect = divider->image->GetComponent<engine::RectTransform>();
    divider->Init(1, "地图_图例");
    EXPECT_EQ(divider->image->spritePath(), divider->sprList[1]);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -10);
    divider->Init(0, "地图_图例");
    EXPECT_EQ(divider->image->spritePath(), divider->sprList[0]);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -19);
    // Type 5 directly follows type 0, so the picture and the -19 seen here are those left by type
    // 0, while the title still changes.
    divider->Init(5, "地图_图例_首领");
    EXPECT_EQ(divider->image->spritePath(), divider->sprList[0]) << "another type leaves the picture";
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -19);
    EXPECT_EQ(divider->title->text(), Vrel::StaticText::GetText("地图_图例_首领"));
}

} // namespace
