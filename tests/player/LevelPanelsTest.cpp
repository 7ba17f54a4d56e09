/*
 * Opens the level-up and level explanation panels through the panel manager and checks their
 * texts, visible lines, motion and closing. The fixture first builds the panel environment, then
 * adds the profile and the misc table hub on one object. Each test opens its panel, calls Init,
 * and then advances frames or time to reach the state it checks. Input and the time scale are
 * engine-wide, so a test that changes them sets them back.
 */
#include "player/LevelPanels.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/tables/StaticGroup.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

class LevelPanelsTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        go = engine::GameObject::Create("UserDataManager");
        // Keeps the profile and the table hub alive if a scene load happens during a test.
        engine::Object::DontDestroyOnLoad(go);
        user = go->AddComponent<UserDataManager>();
        go->AddComponent<UIDataManager>();
    }
    engine::GameObject* go = nullptr;
    UserDataManager* user = nullptr;
};

TEST_F(LevelPanelsTest, LevelUpShowsTheLinesThatGrewAndSlidesThemInOneAfterAnother) {
    // Level 5 enters the second offline bracket: coin 2.5 -> 4, stone 0.2 -> 0.4 (both round to 0), exp 1 -> 1.5.
    user->UserAccountLv.SetValue(5);
    auto* panel = ui->OpenUIForms<LevelUpPanel>(UIPanelType::LevelUpPanel);
    ASSERT_TRUE(panel);
    panel->Init(4, 5);
    EXPECT_EQ(panel->levelChange->text(), "4 -> <color=#00FF00>5</color>");
    EXPECT_EQ(panel->coinText->text(), "2/m -> <color=#00FF00>4/m</color>"); // 2.5 rounds to 2
    EXPECT_EQ(panel->upgradeText->text(), "0/m -> <color=#00FF00>0/m</color>");
    // Entries 1, 2 and 3 are the coin, stone and experience lines. The stone line reads 0/m on
    // both sides, so its cube stays hidden although the underlying rate grew.
    EXPECT_TRUE(panel->cubeList[1]->activeSelf());
    EXPECT_FALSE(panel->cubeList[2]->activeSelf());
    EXPECT_TRUE(panel->cubeList[3]->activeSelf());
    EXPECT_EQ(panel->animator->GetCurrentAnimatorStateInfo(0).IsName("LevelUp"), true);

    // Reads the position anew on each call, so the same expression can follow a line through the
    // slide.
    auto x = [&](int i) { return panel->moveList[static_cast<size_t>(i)]->transform()->localPosition().x; };
    EXPECT_FLOAT_EQ(x(1), LevelUpPanel::kSlideFromX);
    engine::Time::setTimeScale(0); // the slide runs on real time
    // The coin line has a 0.2 s delay of its own, then the slide; the last 0.05 s is a margin. The
    // experience line is then still left of its place, and another 0.2 s brings it to 0.
    Wait(0.2f + LevelUpPanel::kSlideSeconds + 0.05f);
    EXPECT_FLOAT_EQ(x(1), 0.0f);
    EXPECT_LT(x(3), 0.0f); // the experience line starts 0.2 s later
    Wait(0.2f);
    EXPECT_FLOAT_EQ(x(3), 0.0f);
    // The time scale is global, so a value of 0 would stay in force for whatever runs next.
    engine::Time::setTimeScale(1);
}

TEST_F(LevelPanelsTest, LevelExplanationClosesOnTheFirstPressAnywhere) {
    auto* panel = ui->OpenUIForms<LevelExplainPanel>(UIPanelType::LevelExplainPanel);
    ASSERT_TRUE(panel);
    panel->Init();
    // The panel must be seen open before the press, otherwise the final check would also pass for
    // a panel that never appeared.
    Tick(2);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    // The press is held for one frame so that the panel's update can see it, then released. The
    // wait after it covers the closing.
    engine::Input::FeedMouseButton(0, true);
    Tick(1);
    engine::Input::FeedMouseButton(0, false);
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

TEST_F(LevelPanelsTest, TheLightTurnsWhileShownAndStopsWhenHidden) {
    auto* panel = ui->OpenUIForms<LevelUpPanel>(UIPanelType::LevelUpPanel);
    ASSERT_TRUE(panel);
    auto* ani = panel->animator->gameObject()->GetComponent<LevelUpAni>();
    ASSERT_TRUE(ani);
    panel->Init(1, 2);
    Wait(1.0f); // the clip's events: the light starts, then the idle state
    EXPECT_TRUE(panel->animator->GetCurrentAnimatorStateInfo(0).IsName("StartAni"));
    auto* light = ani->lightBG->transform();
    // A copy of the rotation taken before the wait; a light that stands still would leave z
    // unchanged.
    const auto before = light->localRotation();
    Wait(0.5f);
    EXPECT_NE(light->localRotation().z, before.z);
    // Hiding the object must itself end the endless turn. Kill returns how many tweens it stopped,
    // so 0 below shows that none was left on the light.
    ani->gameObject()->SetActive(false);
    EXPECT_EQ(engine::Tweens::Kill(ani->lightBG.get()), 0); // already killed
    // An animator on a hidden object may not change state any more, so being inactive is accepted
    // in place of the idle state.
    EXPECT_TRUE(panel->animator->GetCurrentAnimatorStateInfo(0).IsName("StartNull") ||
                !panel->animator->isActiveAndEnabled());
}

} // namespace
