// The fight reports what happened as events: the same stage and seed give the same events, frame
// for frame.
#include <gtest/gtest.h>

#include <vector>

#include "battle/FightEvents.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/SkillSystem.h"
#include "engine/core/Random.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kFrames = 400;
constexpr uint64_t kSeed = 7;

class FightEventsTest : public BattleSceneFixture {
protected:
    using Frames = std::vector<std::vector<FightEvent>>;

    // One fight of `stage` from a fresh engine with a run started: the hero stands, the monsters act on their own, and
    // every 10 frames the hero's blow hits the first monster. Returns each frame's events.
    Frames Fight(int stage) {
        TearDown();
        SetUp();
        engine::Random::InitState(kSeed);
        engine::Time::setFixedDeltaTime(kDt);
        RegisterBulletTemplates();
        // A run in progress: its kills and medals are reported too.
        CharacterBase* hero = StartRun().hero;
        EXPECT_TRUE(hero);
        if (!hero) return {};
        BattleDataManager::instance->InitUserMedal();
        SkillSystem::instance->LoadSkillConfig();
        EXPECT_TRUE(LoadStage(stage)) << stage;
        Frames frames;
        for (int f = 0; f < kFrames; ++f) {
            if (f % 10 == 0 && !manager->monsters.empty())
                if (CharacterBase* target = manager->monsters.front().get()) {
                    DamageInfo d;
                    d.damage = 150;
                    d.source = engine::Ref<CharacterBase>(hero);
                    d.checkCamp = Camp::Enemy;
                    d.damageType = DamageType::Attack;
                    target->TakeDamage(d);
                }
            engine::Engine::Tick(kDt);
            frames.emplace_back();
            FightEvents::Current().Drain([&](const FightEvent& e) { frames.back().push_back(e); });
        }
        return frames;
    }
};

TEST_F(FightEventsTest, TheSameStageAndSeedGiveTheSameEventsFrameForFrame) {
    for (int stage : {10101, 10105, 20105}) {
        SCOPED_TRACE(stage);
        const Frames first = Fight(stage);
        const Frames second = Fight(stage);
        ASSERT_EQ(first.size(), static_cast<size_t>(kFrames));
        size_t events = 0;
        for (size_t f = 0; f < first.size(); ++f) {
            ASSERT_EQ(first[f], second[f]) << "frame " << f;
            events += first[f].size();
        }
        EXPECT_GT(events, 0u) << "the fight reported something";
        if (stage == 20105) {
            size_t bossHp = 0;
            for (const auto& frame : first)
                for (const FightEvent& e : frame) bossHp += std::holds_alternative<fight::BossHpChanged>(e);
            EXPECT_GT(bossHp, 1u) << "the boss's HP changed under the blows";
        }
    }
}

} // namespace
