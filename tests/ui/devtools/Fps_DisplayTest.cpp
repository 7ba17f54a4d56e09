/*
 * Tests the in-game debug console by calling its actions with text as typed into its fields, and
 * by pressing its buttons by label. The first fixture owns a console in a bare battle scene and
 * checks the effect on units, cards and equipment. The second builds a battle room with its HUD
 * and reaches the room's console through the panel's hooks. The debug gate is shared by both, so
 * each teardown clears the override, and a test must set it before what it checks.
 */
#include "ui/devtools/Fps_Display.h"

#include <gtest/gtest.h>

#include "battle/cards/PropManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelUtils.h"
#include "heroes/ProfessionManager.h"
#include "run/GameOverPanel.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/run/RunMapFixture.h"

class Fps_DisplayTest : public BattleSceneFixture {
protected:
    void TearDown() override {
        // The override is static and would otherwise reach later tests.
        Vrel::VrelUtils::SetRemoteDebugMode(nullptr);
        BattleSceneFixture::TearDown();
    }
    Fps_Display console;
};

TEST_F(Fps_DisplayTest, ShownOnlyBehindTheDebugGate) {
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
    // The request to show is ignored while the gate says no, so the flag stays false.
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
    // A copy, because replacing may change the manager's own list while the old units still have
    // to be checked.
    auto before = manager->monsters;
    ASSERT_TRUE(console.ReplaceEnemies("10101", "0", {5, 0, 5}));
    for (auto& m : before) EXPECT_TRUE(m->IsDead());
    // Holds both when the dead are still listed and when the list is already empty.
    for (auto& m : manager->monsters) EXPECT_TRUE(m->IsDead()); // count 0: nothing new
}

TEST_F(Fps_DisplayTest, MalformedFieldsDoNothing) {
    EXPECT_FALSE(console.SummonEnemies("abc", "2", {}));
    // The whole field must be a number: "2x" is refused, not read as 2.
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
    // The first part picks the attribute and the last is the amount: "1|0|25" raises Attack by 25.
    ASSERT_TRUE(console.AddAttribute("1|0|25"));
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack + 25);
    // The label shows the final value, so it must contain the raised attack cut to a whole number.
    EXPECT_NE(console.AttributeLabel("1").find(std::to_string(static_cast<int>(attack + 25))), std::string::npos);
    ASSERT_TRUE(console.AddSkill("1401"));
    EXPECT_TRUE(CardManager::GetSkillController(hero)->curSkillInfos.ContainsKey(SkillType::BraverInBattle));
    ASSERT_TRUE(console.AddProp("GemCoat"));
    // A prop may be given by name or by number; 101 is the ward amulet, as the list below shows.
    ASSERT_TRUE(console.AddProp("101"));
    EXPECT_EQ(CardManager::GetCharacterProp(), (std::vector<PropType>{PropType::GemCoat, PropType::WardAmulet}));
    EXPECT_FALSE(console.AddProp("NoSuchProp"));
    // Too few parts, a word for the amount, an unknown attribute, a middle part out of range, an
    // empty field and a trailing separator.
    for (const char* bad : {"1|0", "1|0|x", "999|0|1", "1|7|1", "", "1|0|1|"})
        EXPECT_FALSE(console.AddAttribute(bad)) << bad;
    // Still just the one grant of 25, so none of the refused inputs was applied in part.
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack + 25);
    EXPECT_TRUE(console.AttributeLabel("abc").empty());
}

// Every open top-quality row once, at rank 7 within the quality's cap and at the field's level past
// the level caps; kept after a restart.
TEST_F(Fps_DisplayTest, TopEquipmentAtRankSevenAndTheFieldsLevel) {
    ASSERT_TRUE(EquipManager::LoadTables());
    // All heroes are opened first, so that no row is left out for belonging to a closed one.
    for (RoleProfession hero : RoleProfessions::All) ProfessionManager::OpenProfession(hero);
    // The level must be a whole number from 1 up, and 10001 is already too high. Refusal is -1,
    // which stays distinct from a count of pieces added.
    for (const char* bad : {"abc", "0", "-3", "10001", ""}) EXPECT_EQ(console.AddTopEquipment(bad), -1) << bad;
    EXPECT_TRUE(EquipManager::OwnedEquipment().Infos().empty());
    // The last argument is the quality, the same 3 whose rank cap is looked up below.
    const auto rows = EquipManager::GetEquipmentInfoList(-1, -1, -1, 3);
    ASSERT_FALSE(rows.empty());
    const int added = console.AddTopEquipment("250");
    EXPECT_EQ(added, static_cast<int>(rows.size()));
    // The save is restarted and the list reloaded, so the checks below read what was stored, not
    // what was still in memory.
    Vrel::test::RestartSave();
    EquipManager::OwnedEquipment().Reload();
    const auto& owned = EquipManager::OwnedEquipment().Infos();
    ASSERT_EQ(static_cast<int>(owned.size()), added);
    for (const auto& [uuid, item] : owned) {
        // The lower of the two wins: if the quality allowed only rank 5, the pieces would be
        // expected at 5.
        EXPECT_EQ(item->EquipRank(), std::min(Fps_Display::kTopEquipRank, EquipManager::GetMaxEquipRank(3)));
        EXPECT_EQ(item->Lv(), 250);
        EXPECT_GT(item->Lv(), item->MaxLv()) << "past the caps";
    }
}

// The dummy's own row: it stands still and gives nothing when it dies.
TEST_F(Fps_DisplayTest, PunchingBagIsTheTrainingDummysRow) {
    auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(Fps_Display::kPunchingBagEnemy);
    ASSERT_TRUE(row) << "the enemy table has the dummy's row";
    EXPECT_EQ(row->speed, 0);
    EXPECT_EQ(row->deadEventId, 0);
    CharacterBase* bag = console.SummonPunchingBag();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->id, Fps_Display::kPunchingBagEnemy);
}

TEST_F(Fps_DisplayTest, PunchingBagAndGivenMonster) {
    CharacterBase* bag = console.SummonPunchingBag();
    ASSERT_TRUE(bag);
    // Health in the millions and full resistance to displacement let the dummy take long beatings
    // without dying or being moved.
    EXPECT_GE(bag->Final(SkillAttribute::MaxHp), 1000000.0f);
    EXPECT_FLOAT_EQ(bag->Final(SkillAttribute::DisplacementResist), 1);
    CharacterBase* given = console.SummonEnemy("10101");
    ASSERT_TRUE(given);
    // The base value is read, before any bonus, so a monster given this way hits with an attack of
    // 1.
    EXPECT_FLOAT_EQ(given->GetBaseValue(SkillAttribute::Attack), 1);
    EXPECT_FALSE(console.SummonEnemy("ten"));
    ASSERT_TRUE(console.SetUnitScale("2"));
    EXPECT_FLOAT_EQ(given->transform()->localScale().x, 2);
}

TEST_F(Fps_DisplayTest, ClipKeyBeyondTheClipsStillStopsTheMachines) {
    CharacterBase* wolf = Monster(10101);
    ASSERT_TRUE(wolf && wolf->FSM && wolf->anim);
    // Fewer than nine clips are needed, so that the index tried below is certain to be past the
    // end.
    const auto clips = wolf->anim->runtimeAnimatorController()->clips.size();
    ASSERT_LT(clips, 9u);
    const auto before = wolf->anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    // Keys count from 1, so key 1 plays clip index 0, and key 0 acts as the tenth key with index
    // 9.
    Fps_Display::PlayEnemyClip(0); // clip 9: none
    // The state machine is switched off before or regardless of the clip lookup, while the
    // animation stays as it was.
    EXPECT_FALSE(wolf->FSM->enabled());
    EXPECT_EQ(wolf->anim->GetCurrentAnimatorStateInfo(0).fullPathHash, before);
    Fps_Display::PlayEnemyClip(1);
    const auto& controller = *wolf->anim->runtimeAnimatorController();
    // The animator reports states, not clips, so the first state using the first clip gives the
    // name to expect.
    for (const auto& state : controller.layers[0].states)
        if (state.clip == controller.clips[0].name) {
            EXPECT_TRUE(wolf->anim->GetCurrentAnimatorStateInfo(0).IsName(state.name));
            break;
        }
}

TEST_F(Fps_DisplayTest, PauseAndResumeSetTheTimeScale) {
    Fps_Display::Pause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Resuming sets the scale to 1, which also leaves time running for what follows.
    Fps_Display::Pause(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Fps_DisplayTest, ButtonsArePressedByTheirLabels) {
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    // The fields are filled as text, as a user would type them, and the button reads them when
    // pressed.
    console.enemyGroudId = "10101";
    console.enemyGroudNum = "3";
    EXPECT_TRUE(console.Press("召唤怪物"));
    EXPECT_EQ(manager->monsters.size(), 3u);
    EXPECT_TRUE(console.Press("暂停游戏"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(console.Press("恢复暂停"));
    // A toggle's label follows its state.
    const bool follow = CharacterManager::followPlayerAttack;
    // The label names what a press will do, so it depends on the current state. Pressing the other
    // label afterwards flips the static flag back, leaving it as found.
    EXPECT_TRUE(console.Press(follow ? "取消匹配" : "怪物血量匹配角色攻击"));
    EXPECT_NE(CharacterManager::followPlayerAttack, follow);
    EXPECT_TRUE(console.Press(follow ? "怪物血量匹配角色攻击" : "取消匹配"));
    EXPECT_EQ(CharacterManager::followPlayerAttack, follow);
    EXPECT_FALSE(console.Press("no such button"));
    int withFields = 0;
    // Counts buttons, not fields: a button with two fields adds one.
    for (const auto& button : console.Buttons()) withFields += button.fields.empty() ? 0 : 1;
    EXPECT_EQ(withFields, 9) << "every field is drawn before the button that reads it";
}

// The console in the battle room: the HUD's debug button, behind the remote gate, and the
// clear-at-once button.
class ConsoleInTheRoomTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal failure in the base setup only leaves that function, so it must be checked here
        // before building on a half-made map.
        if (HasFatalFailure()) return;
        engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        room = engine::GameObject::Create("Battle")->AddComponent<BattleScene>();
        // The room's console outlives a room: start from a hidden one.
        if (BattleGamePanel::calls.setFpsShow) BattleGamePanel::calls.setFpsShow(false);
    }
    void TearDown() override {
        Vrel::VrelUtils::SetRemoteDebugMode(nullptr);
        BattleGamePanel::instance = {};
        // The game mode is static, so it is put back to normal for the next test.
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        RunMapFixture::TearDown();
    }
    // Builds a new HUD from its template and runs one frame so that its start-up code has run. The
    // gate must be set before this call, since the debug button's visibility is settled by then.
    // The old instance is cleared first, so a second HUD in one test does not meet the first.
    static BattleGamePanel* Hud() {
        BattleGamePanel::instance = {};
        engine::GameObject* go = engine::Instantiate(engine::Resources::Load(BattleGamePanel::kTemplatePath),
                                                     static_cast<engine::Transform*>(nullptr));
        go->SetActive(true);
        arpg::test::RunFrames(1);
        return go->GetComponent<BattleGamePanel>();
    }
    // An unset hook counts as hidden.
    static bool ConsoleShown() { return BattleGamePanel::calls.isFpsShown && BattleGamePanel::calls.isFpsShown(); }
    static void Click(BattleGamePanel* hud) { hud->debugBtn->GetComponent<engine::Button>()->onClick.Invoke(); }
    BattleScene* room = nullptr;
};

TEST_F(ConsoleInTheRoomTest, TheHudsDebugButtonShowsTheConsoleOnlyBehindTheGate) {
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
    BattleGamePanel* closed = Hud();
    ASSERT_TRUE(closed && closed->debugBtn);
    EXPECT_FALSE(closed->debugBtn->activeSelf()) << "no debug button for a player";
    // Called directly, past the hidden button, to show that the gate also guards the action
    // itself.
    closed->ShowDebug();
    EXPECT_FALSE(ConsoleShown());

    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    BattleGamePanel* open = Hud();
    ASSERT_TRUE(open && open->debugBtn);
    EXPECT_TRUE(open->debugBtn->activeSelf());
    Click(open);
    EXPECT_TRUE(ConsoleShown());
    Click(open);
    EXPECT_FALSE(ConsoleShown());
    Click(open);
    // The console is showing after the third click; with the gate now closed, even a request to
    // show it must end with it hidden.
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
    BattleGamePanel::calls.setFpsShow(true);
    EXPECT_FALSE(ConsoleShown()) << "a closed gate keeps it hidden";
}

TEST_F(ConsoleInTheRoomTest, ClearAtOnceOpensTheResultAsAWin) {
    // A console of the test's own, not the room's: the button acts on the running battle,
    // whichever console it is pressed on.
    Fps_Display console;
    EXPECT_TRUE(console.Press("直接通关"));
    auto* over = Shown<GameOverPanel>();
    ASSERT_TRUE(over);
    // The result panel serves both outcomes, and this flag tells a win from a death.
    EXPECT_FALSE(over->isDead);
}
