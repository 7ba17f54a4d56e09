/*
 * Plays the arrow-and-barriers mini-game through its panel and checks the row layout, movement at
 * the field's edges, the win and lose results and the pause a result brings. A test opens the
 * panel, puts barriers and target where it wants them, steps frames and reads the result label.
 * The time scale is global state: a result sets it to 0, and restarting, closing the panel or the
 * fixture's teardown brings it back to 1.
 */
#include "run/JFCZPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

class JFCZPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        engine::Time::setFixedDeltaTime(0.02f);
    }
    // A finished shot leaves the global time scale at 0, which would freeze the next test if it
    // were not reset here.
    void TearDown() override { engine::Time::setTimeScale(1); }
    // The row count and type go in before the first tick, because the rows are expected to stand,
    // built from these values, once that tick is over.
    JFCZPanel* Open(int rows, int type = 0) {
        auto* p = ui->OpenUIForms<JFCZPanel>(UIPanelType::JFCFPanel);
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        p->rowCount = rows;
        p->type = type;
        Tick();
        return p;
    }
    static std::vector<Barrier*> Barriers(JFCZPanel* p) {
        std::vector<Barrier*> out;
        for (auto& row : p->barrierRowList)
            for (auto& b : row.barrierList) out.push_back(b.get());
        return out;
    }
    static Target* TheTarget() { return engine::GameObject::FindObjectOfType<Target>(); }
    // An absent or hidden label gives an empty string, so callers can compare with "" to mean that
    // no result is showing.
    static std::string Result(JFCZPanel* p) {
        engine::Text* t = p->txt_test.get();
        return t && t->gameObject()->activeSelf() ? t->text() : std::string();
    }
    // Fires and steps until a result shows (or two seconds pass).
    static void ShootAndWait(JFCZPanel* p) {
        p->arrow->btn_shoot->onClick.Invoke();
        for (int i = 0; i < 40 && !p->Over(); ++i) Tick();
    }
};

} // namespace

TEST_F(JFCZPanelTest, RowsAreClampedAndBarriersSpreadEvenlyOverTheField) {
    struct Case {
        int asked;
        size_t built;
    };
    for (const Case c : {Case{9, 6}, Case{0, 1}, Case{-3, 1}, Case{4, 4}}) {
        auto* p = Open(c.asked);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->barrierRowList.size(), c.built) << c.asked;
        for (const auto& row : p->barrierRowList) {
            EXPECT_GE(row.colum, 1);
            EXPECT_LE(row.colum, 5);
            EXPECT_GE(row.speed, JFCZPanel::kMinRowSpeed);
            EXPECT_LE(row.speed, JFCZPanel::kMaxRowSpeed);
            ASSERT_EQ(row.barrierList.size(), static_cast<size_t>(row.colum));
        }
        p->ReStart();
        p->Close();
        Tick();
    }
    // The field spans -360 to 360 and is cut into equal columns, with a barrier in the middle of
    // each: x = 360 / columns * (2 * index + 1) - 360. For three columns, index 0 gives 120 * 1 -
    // 360 = -240 and index 1 gives 120 * 3 - 360 = 0.
    EXPECT_EQ(JFCZPanel::GetBarrierX(3, 0), -240);
    EXPECT_EQ(JFCZPanel::GetBarrierX(3, 1), 0);
    EXPECT_EQ(JFCZPanel::GetBarrierX(3, 2), 240);
    EXPECT_EQ(JFCZPanel::GetBarrierX(1, 0), 0);
    EXPECT_EQ(JFCZPanel::GetBarrierX(4, 3), 270) << "360 / 4 = 90, x 7 - 360";
}

TEST_F(JFCZPanelTest, BarriersWrapAtTheRightEdgeAndTheTargetTurnsAtItsEdges) {
    auto* p = Open(1);
    ASSERT_TRUE(p);
    // Set before the restart, since the barrier speeds compared below are those in force after it.
    p->barrierMoveRate = 5;
    p->ReStart();
    Barrier* b = Barriers(p).at(0);
    EXPECT_FLOAT_EQ(b->speed, p->barrierRowList[0].speed) << "the move rate is clamped to 1";
    b->isNormal = false;
    b->transform()->setLocalPosition({Barrier::kWrapX, 0, 0});
    Tick();
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, -Barrier::kWrapX);
    b->isNormal = true;
    b->speed = 500;
    // From 405 the barrier needs 5 more units to reach 410. At speed 500 that takes 0.01 s, less
    // than one fixed step of 0.02 s, so a single tick is enough.
    b->transform()->setLocalPosition({405, 0, 0});
    Tick();
    EXPECT_LT(b->transform()->localPosition().x, 0.0f) << "moved past 410 and came back on the left";

    Target* t = TheTarget();
    ASSERT_TRUE(t);
    // The turning points follow from the length: half the field less half the target, 360 - 200 /
    // 2 = 260. Starting at 250 leaves 10 units to go.
    t->length = 200;
    t->speed = 400;
    t->isRight = true;
    t->transform()->setLocalPosition({250, 560, 0});
    Tick();
    EXPECT_FALSE(t->isRight) << "turned at 260";
    t->transform()->setLocalPosition({-250, 560, 0});
    Tick();
    EXPECT_TRUE(t->isRight) << "turned at -260";
}

TEST_F(JFCZPanelTest, TheArrowWinsOnTheTargetAndLosesOnABarrier) {
    auto* p = Open(2, 1);
    ASSERT_TRUE(p);
    // The way clear, the target still above the arrow.
    for (Barrier* b : Barriers(p)) b->transform()->setLocalPosition({-400, 0, 0});
    Target* t = TheTarget();
    // A still target at x 0 stays straight above the arrow, so the outcome does not depend on when
    // the shot arrives.
    t->speed = 0;
    t->transform()->setLocalPosition({0, 560, 0});
    ShootAndWait(p);
    EXPECT_EQ(Result(p), "WIN!");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(p->arrow->btn_shoot->interactable());

    // Restarting through the real button must undo all that the result set: the pause, the label,
    // the shot flag and the arrow's height.
    p->transform()->FindDeep("btn_restart")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Result(p), "");
    EXPECT_FALSE(p->arrow->isShoot);
    EXPECT_FLOAT_EQ(p->arrow->transform()->localPosition().y, JFCZPanel::kArrowY);
    // A standing barrier right above the arrow.
    Barriers(p).at(0)->transform()->setLocalPosition({0, 0, 0});
    // Barriers and target are looked up again after the restart instead of reusing the earlier
    // pointers.
    TheTarget()->speed = 0;
    ShootAndWait(p);
    EXPECT_EQ(Result(p), "LOSE!");
}

// The result holds the game still through the panel manager's pause decision: a later panel open
// or close (each re-decides the pause) keeps it still, and closing the mini-game hands back.
TEST_F(JFCZPanelTest, TheResultsPauseOutlivesOtherPanelsAndEndsWithThePanel) {
    auto* p = Open(1);
    ASSERT_TRUE(p);
    for (Barrier* b : Barriers(p)) b->transform()->setLocalPosition({-400, 0, 0});
    TheTarget()->speed = 0;
    TheTarget()->transform()->setLocalPosition({0, 560, 0});
    ShootAndWait(p);
    ASSERT_EQ(Result(p), "WIN!");
    // Called directly, this makes the same pause decision that another panel's opening or closing
    // would trigger.
    ui->CheckGamePause();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "a panel's open or close does not lift the result's pause";

    ui->CloseUIForms(UIPanelType::JFCFPanel);
    for (int i = 0; i < 40 && p->gameObject()->activeSelf(); ++i) Tick(); // the closing animation
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the closed mini-game holds no pause";
    // A second decision after the close shows that no leftover claim would bring the pause back
    // later.
    ui->CheckGamePause();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}
