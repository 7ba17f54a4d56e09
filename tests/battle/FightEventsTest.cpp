// The fight reports what happened as events: the same stage and seed give the same events, frame
// for frame.
#include <gtest/gtest.h>

#include <vector>

#include "battle/FightEvents.h"
#include "battle/FightSetup.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/SkillSystem.h"
#include "engine/core/Random.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/SaveTestSupport.h"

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

// The events of the cards and props, in order; the fight's other moments are left out.
std::vector<FightEvent> CardEvents() {
    std::vector<FightEvent> out;
    FightEvents::Current().Drain([&](const FightEvent& e) {
        if (std::holds_alternative<fight::Tracked>(e) || std::holds_alternative<fight::CodexGained>(e) ||
            std::holds_alternative<fight::CardChoicesDrawn>(e) || std::holds_alternative<fight::PropsDrawn>(e) ||
            std::holds_alternative<fight::CardUpgradesOffered>(e) || std::holds_alternative<fight::TipShown>(e))
            out.push_back(e);
    });
    return out;
}

WeightItemLibUnit Relic(int id) {
    WeightItemLibUnit unit;
    unit.itemID = id;
    unit.weight = 1;
    return unit;
}

// A setup built by hand, as a run would give it: the cards read their rules and libraries from it
// and report what they did, with no hook of the run set.
TEST_F(FightEventsTest, CardsReadTheSetupAndReportTheirMomentsWithoutHooks) {
    StartRun();
    FightSetup& setup = BattleDataManager::setup;
    setup = FightSetup{};
    FightEvents::Current().Clear();

    using fight::CodexGained;
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(1001)));
    EXPECT_EQ(CardEvents(),
              (std::vector<FightEvent>{fight::Tracked{"GetGoodItems", "138"}, CodexGained{CodexGained::Prop, 138},
                                       fight::Tracked{"GetCards", "1001"}, CodexGained{CodexGained::Card, 1001}}));

    // A prop held already is refused with a tip.
    EXPECT_FALSE(CardManager::AddProp(PropType::GemCoat));
    const auto refused = CardEvents();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<fight::TipShown>(refused[0]));

    // Without the run's libraries a granting effect draws nothing and opens nothing.
    CardManager::pendingReward = {};
    {
        Vrel::test::LogCatcher log;
        CardManager::GetRandomProps(1, 0);
        EXPECT_TRUE(log.HasError("the run gave no reward libraries"));
    }
    EXPECT_TRUE(CardEvents().empty());
    EXPECT_TRUE(CardManager::pendingReward.gainedProps.empty());

    setup.hasRewardLibraries = true;
    setup.rewardProps = {Relic(133)};
    CardManager::GetRandomProps(1, 0);
    EXPECT_EQ(CardEvents(), std::vector<FightEvent>{fight::PropsDrawn{}});
    EXPECT_EQ(CardManager::pendingReward.gainedProps, std::vector<PropType>{PropType::SoulRing});

    CardManager::UpdateRandomSkillCards(2);
    EXPECT_EQ(CardEvents(), std::vector<FightEvent>{fight::CardUpgradesOffered{2}});

    // The endless rule doubles every offered slot at a chance of 1; elsewhere the chance is not read.
    FillSetup();
    setup.endlessCurseChance = 1;
    EXPECT_EQ(CardManager::RandomPropCards(setup.rewardProps, 1).size(), 1u);
    setup.schema = GameSchemaType::EndlessDeepSchema;
    EXPECT_EQ(CardManager::RandomPropCards(setup.rewardProps, 1).size(), 2u);
    setup = FightSetup{};
}

// The units read the room and the run's flags from the setup alone and report the HUD strip's
// icons, the screen flash and the device's vibration as events.
TEST_F(FightEventsTest, UnitsReadTheRoomFromTheSetupAndReportTheStripAndTheDevice) {
    CharacterBase* hero = StartRun().hero;
    ASSERT_TRUE(hero);
    FightSetup& setup = BattleDataManager::setup;
    hero->attributes.OwnBaseCopy();
    hero->attributes.Base()[SkillAttribute::AttackPerEliteRoom] = 0.1f;
    hero->RefreshAllAttributes();
    struct Case {
        RoomType room;
        float atkAdded;
    };
    for (const Case& c :
         {Case{RoomType::NormalRoom, 0}, Case{RoomType::EliteRoom, 0.1f}, Case{RoomType::BossRoom, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.room));
        const float before = hero->health.AtkByPassRoom();
        setup.roomType = c.room;
        hero->CallOnFinishMap();
        EXPECT_FLOAT_EQ(hero->health.AtkByPassRoom() - before, c.atkAdded) << "only an elite room adds";
    }

    // The strip's icon is asked for before the gain plays; a resumed prop plays none; only the
    // hero's prop leaving takes its icon away.
    FightEvents::Current().Clear();
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing, CardSource::SelfChosen, true));
    CardManager::RemoveProp(PropType::GemCoat);
    const int gem = static_cast<int>(PropType::GemCoat), ring = static_cast<int>(PropType::SoulRing);
    std::vector<FightEvent> strip;
    FightEvents::Current().Drain([&](const FightEvent& e) {
        if (std::holds_alternative<fight::HudPropAdded>(e) || std::holds_alternative<fight::HudPropGained>(e) ||
            std::holds_alternative<fight::HudPropRemoved>(e))
            strip.push_back(e);
    });
    EXPECT_EQ(strip, (std::vector<FightEvent>{fight::HudPropAdded{gem}, fight::HudPropGained{gem},
                                              fight::HudPropAdded{ring}, fight::HudPropRemoved{gem}}));
    CharacterBase* wolf = Monster(10101, engine::Vector3(4, 0, 4));
    ASSERT_TRUE(wolf);
    ASSERT_TRUE(CardManager::AddProp(wolf, PropType::GemCoat));
    CardManager::RemoveProp(wolf, PropType::GemCoat);
    EXPECT_EQ(arpg::test::CountFightEvents<fight::HudPropRemoved>(), 0) << "a monster's prop has no icon";

    FightEvents::Current().Clear();
    hero->Shake(2);
    hero->ScreenBlind(255, 0, 51, 255, 0.5f);
    EXPECT_EQ(FightEvents::Current().Pending(),
              (std::vector<FightEvent>{fight::DeviceShake{2}, fight::ScreenBlind{1, 0, 51 / 255.0f, 1, 0.5f}}));
    setup = FightSetup{};
}

} // namespace
