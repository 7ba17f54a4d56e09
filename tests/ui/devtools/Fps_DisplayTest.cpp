#ifdef ARPG_DEVELOPER_BUILD
#include "ui/devtools/Fps_Display.h"

#include <gtest/gtest.h>

#include "battle/cards/PropManager.h"
#include "engine/core/Time.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelUtils.h"
#include "heroes/ProfessionManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/tables/TableTestSupport.h"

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
    for (auto& m : before) EXPECT_TRUE(m->IsDead());
    for (auto& m : manager->monsters) EXPECT_TRUE(m->IsDead()); // count 0: nothing new
}

TEST_F(Fps_DisplayTest, MalformedFieldsDoNothing) {
    EXPECT_FALSE(console.SummonEnemies("abc", "2", {}));
    EXPECT_FALSE(console.SummonEnemies("1101", "2x", {}));
    EXPECT_TRUE(manager->monsters.empty());
    EXPECT_FALSE(console.AddSkill("fire"));
    EXPECT_FALSE(console.AddResource("1", ""));
    EXPECT_FALSE(console.SetCameraFov("wide"));
}

TEST_F(Fps_DisplayTest, AttributeAndCardGrantsReachTheHero) {
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    const float attack = hero->Final(SkillAttribute::Attack);
    ASSERT_TRUE(console.AddAttribute("1|0|25"));
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack + 25);
    EXPECT_NE(console.AttributeLabel("1").find(std::to_string(static_cast<int>(attack + 25))), std::string::npos);
    ASSERT_TRUE(console.AddSkill("1401"));
    EXPECT_TRUE(CardManager::GetSkillController(hero)->curSkillInfos.ContainsKey(SkillType::BraverInBattle));
    ASSERT_TRUE(console.AddProp("GemCoat"));
    ASSERT_TRUE(console.AddProp("101"));
    EXPECT_EQ(CardManager::GetCharacterProp(), (std::vector<PropType>{PropType::GemCoat, PropType::WardAmulet}));
    EXPECT_FALSE(console.AddProp("NoSuchProp"));
    for (const char* bad : {"1|0", "1|0|x", "999|0|1", "1|7|1", "", "1|0|1|"})
        EXPECT_FALSE(console.AddAttribute(bad)) << bad;
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack + 25);
    EXPECT_TRUE(console.AttributeLabel("abc").empty());
}

// The console makes its items unsaved and saves the owned index once for the batch.
TEST_F(Fps_DisplayTest, TopEquipmentIsKeptAfterARestart) {
    ASSERT_TRUE(EquipManager::LoadTables());
    // Every hero open: no unlock saves the owned index in the middle of the batch.
    for (RoleProfession hero : RoleProfessions::All) ProfessionManager::OpenProfession(hero);
    const int added = console.AddTopEquipment();
    EXPECT_EQ(added, static_cast<int>(EquipManager::GetEquipmentInfoList(-1, -1, -1, 3).size()));
    Vrel::test::RestartSave();
    EquipManager::OwnedEquipment().Reload();
    EXPECT_EQ(static_cast<int>(EquipManager::OwnedEquipment().Infos().size()), added);
}

TEST_F(Fps_DisplayTest, PunchingBagAndGivenMonster) {
    CharacterBase* bag = console.SummonPunchingBag();
    ASSERT_TRUE(bag);
    EXPECT_GE(bag->Final(SkillAttribute::MaxHp), 1000000.0f);
    EXPECT_FLOAT_EQ(bag->Final(SkillAttribute::DisplacementResist), 1);
    CharacterBase* given = console.SummonEnemy("10101");
    ASSERT_TRUE(given);
    EXPECT_FLOAT_EQ(given->GetBaseValue(SkillAttribute::Attack), 1);
    EXPECT_FALSE(console.SummonEnemy("ten"));
    ASSERT_TRUE(console.SetUnitScale("2"));
    EXPECT_FLOAT_EQ(given->transform()->localScale().x, 2);
}

TEST_F(Fps_DisplayTest, ClipKeyBeyondTheClipsStillStopsTheMachines) {
    CharacterBase* wolf = Monster(10101);
    ASSERT_TRUE(wolf && wolf->FSM && wolf->anim);
    const auto clips = wolf->anim->runtimeAnimatorController()->clips.size();
    ASSERT_LT(clips, 9u);
    const auto before = wolf->anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    Fps_Display::PlayEnemyClip(0); // clip 9: none
    EXPECT_FALSE(wolf->FSM->enabled());
    EXPECT_EQ(wolf->anim->GetCurrentAnimatorStateInfo(0).fullPathHash, before);
    Fps_Display::PlayEnemyClip(1);
    const auto& controller = *wolf->anim->runtimeAnimatorController();
    for (const auto& state : controller.layers[0].states)
        if (state.clip == controller.clips[0].name) {
            EXPECT_TRUE(wolf->anim->GetCurrentAnimatorStateInfo(0).IsName(state.name));
            break;
        }
}

TEST_F(Fps_DisplayTest, PauseAndResumeSetTheTimeScale) {
    Fps_Display::Pause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Fps_Display::Pause(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}
#endif
