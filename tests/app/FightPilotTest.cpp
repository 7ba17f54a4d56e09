// The fight pilot plays a fight as a player at the keys: it walks the hero to the monsters and
// lets him fight with his own weapon, on the battle room's default stage.
#include "app/FightPilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/screens/BattleScene.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "run/RoomEventManager.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

class FightPilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Random::InitState(3);
        RegisterGameComponentTypes();
        BattleScene::Build(nullptr);
        room = BattleScene::instance.get();
        ASSERT_TRUE(room && room->hero);
    }
    void TearDown() override {
        engine::Engine::Reset();
        RoomEventManager::Instance() = RoomEventManager{};
    }
    // Plays frames with or without the pilot until the room passes or the time runs out.
    void Play(float seconds, app::FightPilot* pilot) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && room->roomPasses == 0; ++i) {
            arpg::test::RunFrames(1, kDt);
            if (pilot) pilot->OnFrame();
            if (!pilot && !walked) continue;
            const engine::Vector3 p = room->hero->transform()->position();
            walked = walked || std::hypot(p.x - 10, p.z - 4) > 3;
        }
    }
    BattleScene* room = nullptr;
    bool walked = false;
};

TEST_F(FightPilotTest, TheHeroWalksToTheMonstersAndClearsTheRoomWithHisWeapon) {
    {
        app::FightPilot pilot;
        Play(60, &pilot);
    }
    EXPECT_TRUE(walked) << "the hero left his starting place";
    EXPECT_EQ(room->roomPasses, 1) << "the room is cleared within a minute";
    EXPECT_EQ(room->kills, static_cast<int>(room->spawned.size()));
    EXPECT_FALSE(room->hero->IsDead());
    for (auto key : {engine::KeyCode::W, engine::KeyCode::A, engine::KeyCode::S, engine::KeyCode::D})
        EXPECT_FALSE(engine::Input::GetKey(key)) << "the pilot lets go of the keys when it leaves";
}

TEST_F(FightPilotTest, LeftStandingTheSameHeroHasNotClearedTheRoomInThatTime) {
    Play(60, nullptr);
    EXPECT_EQ(room->roomPasses, 0);
}

} // namespace
