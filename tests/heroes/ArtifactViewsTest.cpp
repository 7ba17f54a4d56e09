/*
 * Plays the artifact reveal panel over simulated time and checks what one artifact cell draws. The
 * fixture opens the panel once and closes it again, so its cells exist before a test starts; the
 * show tests then replace tip with the panel that Open returns. They read its state straight after
 * Open and again after waits that carry it through the single stage, the group stage and its own
 * closing. The cell test skips the show and calls Init directly on the first cell.
 */
#include "heroes/ArtifactViews.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "heroes/ArtifactManager.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

using Data = std::shared_ptr<ArtifactDynamicData>;

class ArtifactViewsTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Opening and then closing leaves a built but hidden panel, which the cell test needs
        // because it uses artifacts[0] without starting a show.
        tip = ui->OpenUIForms<ArtifactTip>(UIPanelType::ArtifactTip);
        ASSERT_TRUE(tip);
        tip->Close();
    }
    // The time scale is global to the engine, so a value left by a test would carry into the next
    // one.
    void TearDown() override { engine::Time::setTimeScale(1); }
    static std::vector<Data> Records(std::initializer_list<int> ids) {
        std::vector<Data> out;
        for (int id : ids) out.push_back(ArtifactManager::GetArtifactData(id));
        return out;
    }
    bool Open() const { return tip->gameObject()->activeSelf(); }
    bool CellShown(int i) const { return tip->artifacts[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
    bool LightShown(int i) const { return tip->lights[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
    int CellId(int i) const { return tip->artifacts[static_cast<size_t>(i)]->artifactDynamic->Id(); }
    static std::string Name(int id) { return Vrel::StaticText::GetText(ArtifactManager::GetArtifactInfo(id)->Name()); }
    ArtifactTip* tip = nullptr;
};

TEST_F(ArtifactViewsTest, TheFirstArtifactComesAloneThenTheOthersTogetherUnderTheirTitle) {
    struct Case {
        std::initializer_list<int> ids;
        const char* title;
    };
    // Three records must give the first title and two the second. In the second stage n - 1 cells
    // show the records after the first: 3, 5, 7 leaves cell 0 with 5 and cell 1 with 7, while 4, 6
    // leaves cell 0 with 6.
    for (const Case& c : {Case{{3, 5, 7}, "神器界面_超成功"}, Case{{4, 6}, "神器界面_成功"}}) {
        const std::vector<Data> used = Records(c.ids);
        tip = ArtifactTip::Open(used);
        ASSERT_TRUE(tip);
        const int n = static_cast<int>(used.size());
        EXPECT_TRUE(tip->go_name->activeSelf());
        EXPECT_FALSE(tip->go_title->activeSelf());
        EXPECT_EQ(tip->txt_name->text(), Name(used[0]->Id()));
        EXPECT_FLOAT_EQ(tip->artifacts[0]->transform()->localScale().x, 0.5f);
        EXPECT_EQ(CellId(0), used[0]->Id());
        for (int i = 1; i < ArtifactTip::kCells; ++i) EXPECT_FALSE(CellShown(i)) << i;
        for (int i = 0; i < ArtifactTip::kCells; ++i) EXPECT_FALSE(LightShown(i)) << i;

        Wait(1.0f); // the single stage takes under a second
        ASSERT_TRUE(Open());
        EXPECT_FALSE(tip->go_name->activeSelf());
        EXPECT_TRUE(tip->go_title->activeSelf());
        EXPECT_EQ(tip->txt_title->text(), Vrel::StaticText::GetText(c.title));
        EXPECT_FALSE(tip->txt_title->text().empty());
        for (int i = 0; i < ArtifactTip::kCells; ++i) {
            EXPECT_EQ(CellShown(i), i < n - 1) << i;
            EXPECT_EQ(LightShown(i), i < n - 1) << i;
        }
        // Cell 0 is used twice: it holds used[0] in the single stage and used[1] once the group
        // appears, hence the shift by one.
        for (int i = 0; i + 1 < n; ++i) EXPECT_EQ(CellId(i), used[static_cast<size_t>(i) + 1]->Id());
        EXPECT_EQ(tip->artifacts[0]->txt_name->text(), Name(used[1]->Id()));

        Wait(0.5f); // the lights have reached their cells
        EXPECT_EQ(tip->lights[0]->transform()->localPosition(), tip->artifacts[0]->transform()->localPosition());
        Wait(1.0f);
        EXPECT_FALSE(Open()) << "the show closes itself";
    }
}

TEST_F(ArtifactViewsTest, OneArtifactRightAfterAShowOfSeveralPlaysOnlyItsNamePlate) {
    ArtifactTip* first = ArtifactTip::Open(Records({3, 5, 7}));
    // Stops inside the single stage, with the rest of the three-record show still pending when the
    // next Open arrives.
    Wait(0.3f);
    tip = ArtifactTip::Open(Records({8}));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip, first) << "the panel is reused";
    EXPECT_TRUE(Open()) << "the cut-short show does not close the new one";
    EXPECT_EQ(tip->txt_name->text(), Name(8));
    Wait(1.0f);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(tip->go_title->activeSelf()) << "no second stage";

    // Nothing to show closes at once.
    tip = ArtifactTip::Open({nullptr});
    // The list holds one null record rather than being empty; Open still returns the panel, which
    // is closed 0.1 seconds later.
    ASSERT_TRUE(tip);
    Wait(0.1f);
    EXPECT_FALSE(Open());
}

TEST_F(ArtifactViewsTest, TheCellDrawsLevelStarsAndLockOrOnlyTheEmptyFace) {
    Artifact* cell = tip->artifacts[0].get();
    Data data = ArtifactManager::GetArtifactData(2);
    data->isHave = false;
    data->SetLv(7);
    data->SetRank(3);
    cell->Init(data, nullptr, false, false, true, false, false, 1.0f, true, false);
    EXPECT_EQ(cell->txt_level->text(), "Lv:7");
    EXPECT_TRUE(cell->img_lock->activeSelf());
    EXPECT_TRUE(cell->mask->activeSelf());
    // Rank 3 lights stars 0, 1 and 2 with startSprites[1]; the remaining stars take
    // startSprites[0].
    for (int i = 0; i < Artifact::kStars; ++i)
        EXPECT_EQ(cell->starlists[static_cast<size_t>(i)]->spritePath(), cell->startSprites[i < 3 ? 1 : 0]) << i;
    const int q = ArtifactManager::GetArtifactInfo(2)->quality;
    // Quality counts from 1 and the sprite array from 0, so quality 1 takes index 0.
    EXPECT_EQ(cell->img_outline->spritePath(), cell->qualitySprites[static_cast<size_t>(q - 1)]);
    EXPECT_FALSE(cell->img_outlineNoLv->gameObject()->activeSelf());

    // An empty slot shows its face only and keeps what it drew before.
    cell->Init(nullptr, nullptr, false, true, true, false, false, 1.0f, true, false);
    EXPECT_TRUE(cell->img_unequip->activeSelf());
    EXPECT_FALSE(cell->img_artifact->gameObject()->activeSelf());
    EXPECT_FALSE(cell->img_lock->activeSelf());
    EXPECT_FALSE(cell->img_outline->gameObject()->activeSelf());
    EXPECT_FALSE(cell->starGroup->activeSelf());
    EXPECT_EQ(cell->txt_level->text(), "Lv:7");
    // Puts back the flag cleared above, as the record comes from the manager and not from this
    // test.
    data->isHave = true;
}

} // namespace
