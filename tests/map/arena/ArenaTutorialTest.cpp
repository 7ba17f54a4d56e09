/*
 * Plays the opening tutorial stage frame by frame and follows it through GuideManager's static
 * progress counter. SetUp puts the guide at its starting values before a stage is loaded, and the
 * first test then drives it with kills and by moving the hero. The second test loads the same
 * stage with a later line step, which sends the load behind the curtain.
 */
#include <gtest/gtest.h>

#include "battle/screens/BattleScene.h"
#include "engine/core/Time.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "ui/GameComponentTypes.h"

namespace {

// The battle tutorial's first arena: its guide spawns the waves one after the other, the arrow
// leads to the last one, and the room passes two seconds after the last kill.
class ArenaTutorialTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // The room drives the tutorial's guide and drains the fight's events to it every frame.
        engine::GameObject::Create("Room")->AddComponent<BattleScene>();
        RoomEventManager::Instance().onPassOneRoom = [this](int, bool) { ++roomsPassed; };
        // Ends the dying of a unit that has a death script on whichever skill is recorded for it;
        // the id is not compared.
        arpg::test::OnRecordedSkill() = [](SkillTimer& t, int) {
            if (auto* unit = dynamic_cast<CharacterBase*>(&t); unit && unit->deadEventId) unit->DeadAfter();
        };
        // These are static or shared values that the stage load and the guide read, so they must
        // be set before either test loads its stage.
        GuideManager::tutorialLive = true;
        GuideManager::stepNum = 1;
        GuideManager::progress = 1;
        engine::GameObject::Create("User")->AddComponent<UserDataManager>()->IsInBattleGuide.SetValue(1);
        hero = Hero();
        manager->SetControllPlayer(hero);
        RegisterGameComponentTypes();
        ASSERT_TRUE(TransitionPanel::Create());
    }
    void KillAll() {
        // The loop runs over a copy, as deaths can change the manager's own list.
        const auto monsters = manager->monsters;
        for (const auto& m : monsters)
            if (m) m->SetCurHp(0);
        arpg::test::RunFrames(2);
    }
    CharacterBase* hero = nullptr;
    int roomsPassed = 0;
};

TEST_F(ArenaTutorialTest, TheGuideSpawnsItsWavesLeadsOnAndPassesTheRoomOnce) {
    MapManager* map = LoadStage(10001);
    ASSERT_TRUE(map);
    EXPECT_FALSE(TransitionPanel::IsAnim()) << "early tutorial steps load without the curtain";
    EXPECT_TRUE(manager->monsters.empty()) << "the guide brings the monsters itself";
    arpg::test::RunFrames(1);
    EXPECT_EQ(GuideManager::progress, 3) << "no free object to clear: the first monsters came";
    EXPECT_EQ(manager->monsters.size(), map->monsterGroupInfo.at(1).size());

    KillAll();
    EXPECT_EQ(GuideManager::progress, 4);
    EXPECT_EQ(manager->monsters.size(), map->monsterGroupInfo.at(2).size()) << "the second wave";

    KillAll();
    EXPECT_EQ(GuideManager::progress, 5) << "the arrow shows the way";
    engine::Transform* arrow = map->MapNode->Find("GuideArrow");
    ASSERT_TRUE(arrow);
    arpg::test::RunFrames(3);
    EXPECT_TRUE(manager->monsters.empty()) << "nothing comes until the hero reaches the arrow";
    // Standing on the arrow is what brings the last wave, which has the size of group 1 again.
    hero->transform()->setPosition(arrow->position());
    arpg::test::RunFrames(1);
    EXPECT_EQ(GuideManager::progress, 6);
    EXPECT_EQ(manager->monsters.size(), map->monsterGroupInfo.at(1).size());

    KillAll();
    EXPECT_EQ(GuideManager::progress, 7);
    EXPECT_EQ(roomsPassed, 0) << "the room passes two seconds after the last kill";
    // Runs past the two seconds; a count of exactly one also shows that the room is not passed
    // again in the frames left over.
    arpg::test::RunFrames(70);
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_FALSE(map->inBattle);
}

TEST_F(ArenaTutorialTest, ATutorialPastItsLineStepsOpensTheCurtainItLoadedBehind) {
    UserDataManager::instance()->GuideMaxLineStep.SetValue(8);
    // The templates, the stage table and the map manager must exist before the entry is asked to
    // load a stage.
    RegisterArenaTemplates();
    engine::GameObject::Create("Stages")->AddComponent<StageManager>();
    auto* map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    ASSERT_TRUE(ArenaEntry::Load(*map, 10001));
    EXPECT_TRUE(TransitionPanel::IsAnim()) << "this load goes behind the curtain";
    // Load returns before the arena is built, so frames have to run for the building and for the
    // curtain to open.
    arpg::test::RunFrames(60);
    EXPECT_GT(map->col, 0) << "the arena was built";
    EXPECT_FALSE(TransitionPanel::IsAnim()) << "the curtain opens again";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "and the game runs";
}

} // namespace
