#ifdef ARPG_DEVELOPER_BUILD
#include "ui/devtools/Fps_Display.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "framework/VrelUtils.h"
#include "tests/battle/units/BattleSceneFixture.h"

class Fps_DisplayTest : public BattleSceneFixture {
protected:
    void TearDown() override {
        Vrel::VrelUtils::SetRemoteDebugMode(nullptr);
        BattleSceneFixture::TearDown();
    }
    Fps_Display console;
};

TEST_F(Fps_DisplayTest, ShownOnlyBehindTheDebugGate) {
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
    console.SetFpsShow(true);
    EXPECT_FALSE(console.bOpenFPSDisplay);
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    console.SetFpsShow(!console.bOpenFPSDisplay);
    EXPECT_TRUE(console.bOpenFPSDisplay);
    console.SetFpsShow(!console.bOpenFPSDisplay);
    EXPECT_FALSE(console.bOpenFPSDisplay);
}

TEST_F(Fps_DisplayTest, SummonsAndReplacesEnemies) {
    ASSERT_TRUE(console.SummonEnemies("10101", "2", {5, 0, 5}));
    EXPECT_EQ(manager->monsters.size(), 2u);
    auto before = manager->monsters;
    ASSERT_TRUE(console.ReplaceEnemies("10101", "0", {5, 0, 5}));
    for (auto& m : before) EXPECT_TRUE(m->isDead);
    for (auto& m : manager->monsters) EXPECT_TRUE(m->isDead); // count 0: nothing new
}

TEST_F(Fps_DisplayTest, MalformedFieldsDoNothing) {
    EXPECT_FALSE(console.SummonEnemies("abc", "2", {}));
    EXPECT_FALSE(console.SummonEnemies("1101", "2x", {}));
    EXPECT_TRUE(manager->monsters.empty());
    EXPECT_FALSE(console.AddSkill("fire"));
    EXPECT_FALSE(console.AddResource("1", ""));
    EXPECT_FALSE(console.SetCameraFov("wide"));
}

TEST_F(Fps_DisplayTest, PauseAndResumeSetTheTimeScale) {
    Fps_Display::Pause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Fps_Display::Pause(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}
#endif
