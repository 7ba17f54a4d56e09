/*
 * Checks how units choose and change their state, on two levels. Bare units, with a trigger whose
 * locks the test writes, are asked for single draws; full scene units then run frame by frame, a
 * hero steered by fed keys and a wolf that decides for itself. A draw depends on the enemy row's
 * times and weights, on the locks and on the random seed, so a change to one of these can move the
 * expected states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/cards/CardManager.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/units/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/ui/Joystick.h"
#include "heroes/RoleManager.h"
#include "map/arena/MapManager.h"
#include "run/GameManager.h"
#include "tests/battle/ai/BattleAiScene.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Vector3;
using S = FSMStatus;
using L = CharacterStatus;

namespace {

// A decision component whose locks are set by the test; it counts the questions asked.
class ScriptedTrigger : public EventTriggerBase {
public:
    std::map<L, int> locks;
    int refreshes = 0;
    std::vector<S> actions;
    // Every status gets an entry of 0 before the test's locks are laid over it, because at()
    // throws for a missing key. A status absent from locks therefore counts as free, and since the
    // list is rebuilt in full, nothing stays from an earlier call.
    void RefreshLimitStatus() override {
        ++refreshes;
        character->llimitStatus.Clear();
        for (int32_t s = 0; s < kCharacterStatusCount; ++s) character->llimitStatus.Add(static_cast<L>(s), 0);
        for (auto [k, v] : locks) character->llimitStatus.dic.at(k) = v;
    }
    void IdleEvent() override { actions.push_back(S::Idle); }
    void MoveEvent() override { actions.push_back(S::Move); }
    void BeAtkEvent() override { actions.push_back(S::BeAtk); }
};

struct Bare {
    CharacterBase* unit;
    FSMAIRandom* fsm;
    ScriptedTrigger* trigger;
};

// Builds the least a draw needs: a unit, a row that holds only ai numbers, the state machine and
// the scripted trigger. Row and trigger are in place before Init, so whatever it reads from the
// unit is already the test's own.
Bare BareEnemy(std::vector<float> ai) {
    auto* go = GameObject::Create("bare");
    auto* unit = go->AddComponent<CharacterBase>();
    auto row = std::make_shared<EnemyTableInfo>();
    row->ai = std::move(ai);
    unit->enemyData = row;
    auto* fsm = go->AddComponent<FSMAIRandom>();
    auto* trigger = go->AddComponent<ScriptedTrigger>();
    fsm->Init();
    return {unit, fsm, trigger};
}

class UnitStateMachinesTest : public BattleAiScene {};

} // namespace

TEST_F(UnitStateMachinesTest, TheRandomDrawSkipsExcludedStatesAndTakesTheFirstWhenAllWeightsAreZero) {
    struct Case {
        std::vector<float> ai;
        std::map<L, int> locks;
        int want;
    };
    // In ai the first two numbers are the times for Idle and Move, and a 0 there rules the state
    // out. The other four are the weights of Idle, Move, attack and moving attack. Results are
    // state numbers, with -1 for no decision. In the fourth case both times are 0 and the attack
    // is locked, so the weights of 5 cannot help and -1 comes out.
    const Case cases[] = {
        {{1, 1, 0, 0, 0, 0}, {}, 0},                         // all zero: first allowed
        {{1, 1, 0, 0, 0, 0}, {{L::CantChangeToIdle, 1}}, 1}, // then Move
        {{0, 1, 0, 0, 0, 0}, {{L::CantChangeToMove, 1}}, 2}, // no idle time, no move: attack
        {{0, 0, 5, 5, 0, 0}, {{L::CantChangeToAtk, 1}}, -1}, // nothing left
        {{1, 1, 0, 0, 10, 0}, {}, 2},                        // only the attack weighs
        {{1, 1, 1, 1, 1, 9}, {{L::CharacterDead, 1}}, -1},   // dead: no decision
        {{0, 1, 1, 1, 1, 1}, {{L::CantChangeStatus, 1}}, 0}, // blocked: the current state
    };
    for (const Case& c : cases) {
        Bare b = BareEnemy(c.ai);
        // Set after Init and still effective, so the locks are read when the draw is made, not
        // when the state machine is set up.
        b.trigger->locks = c.locks;
        EXPECT_EQ(b.fsm->GetStatus(), c.want) << "case " << (&c - cases);
    }
    // The move-attack state never comes out of a draw: it has no duration.
    Bare b = BareEnemy({1, 1, 0, 0, 0, 100});
    // The moving attack holds the only weight above 0, so if it took part it would win these
    // draws. Idle, Move and attack are left with 0 and fall under the all-zero rule.
    for (int i = 0; i < 50; ++i) EXPECT_NE(b.fsm->GetStatus(), static_cast<int>(S::MoveAtk));
}

TEST_F(UnitStateMachinesTest, TheHeroFollowsTheJoystickAndStandsWhenItIsReleased) {
    auto* joy = GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    CharacterBase* hero = Hero(Vector3(0, 0, 0));
    auto* fsm = dynamic_cast<FSMPlayer*>(hero->FSM.get());
    ASSERT_TRUE(fsm);
    fsm->joyInfo.joy = engine::Ref<engine::Joystick>(joy);
    const float speed = std::max(1.0f, hero->Final(SkillAttribute::MoveSpeed));

    // Two frames let the hero settle before its start point is read.
    arpg::test::RunFrames(2, 0.05f);
    const Vector3 start = hero->transform()->position();
    engine::Input::FeedKey(engine::KeyCode::D, true);
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_EQ(fsm->curStatus, S::Move);
    const Vector3 walked = hero->transform()->position() - start;
    // 30 frames are 1.5 s; expecting 1.45 s of travel leaves room for a frame lost before the walk
    // begins.
    EXPECT_NEAR(walked.x, speed * 1.45f, speed * 0.15f) << "walked right at its speed";
    EXPECT_LT(std::fabs(walked.z), 0.1f * walked.x);
    EXPECT_GT(hero->transform()->forward().x, 0.99f) << "faces its way";
    engine::Input::FeedKey(engine::KeyCode::D, false);
    engine::Input::FeedKey(engine::KeyCode::W, true);
    arpg::test::RunFrames(20, 0.05f);
    // Measured from the first start point, which works because the walk to the right added hardly
    // any z. 20 frames are 1 s, and 0.8 of it must show as travel.
    EXPECT_GT(hero->transform()->position().z - start.z, speed * 0.8f);
    EXPECT_GT(hero->transform()->forward().z, 0.99f);
    engine::Input::FeedKey(engine::KeyCode::W, false);

    // Released with nobody to attack: it stands, re-entering Idle on every physics step.
    const Vector3 at = hero->transform()->position();
    arpg::test::RunFrames(5, 0.05f);
    EXPECT_EQ(fsm->curStatus, S::Idle);
    // Current and last state are both Idle, which can only be so if Idle was entered again from
    // Idle.
    EXPECT_EQ(fsm->GetLastStatus(), S::Idle);
    EXPECT_LT(Vector3::Distance(hero->transform()->position(), at), 0.2f);

    // A hero that is not the controlled one never changes state.
    manager->SetControllPlayer(nullptr);
    engine::Input::FeedKey(engine::KeyCode::D, true);
    arpg::test::RunFrames(5, 0.05f);
    EXPECT_EQ(fsm->curStatus, S::Idle);
    engine::Input::FeedKey(engine::KeyCode::D, false);
}

TEST_F(UnitStateMachinesTest, EnemiesChangeBetweenIdleMoveAndAttackByWeightAndTimeOnTheMesh) {
    // Seeded: the same seed gives the same course, state by state.
    auto course = [this](uint64_t seed) {
        // Seeded before the units are made, so that random numbers drawn while they spawn repeat
        // as well.
        engine::Random::InitState(seed);
        CharacterBase* hero = Hero(Vector3(3, 0, 0));
        hero->GetComponent<FSMPlayer>()->joyInfo.enable = false; // the hero stands still
        hero->hasHitDamage = false;                              // and does not hurt by touch
        // 6 apart: both of the wolf's move modes (a random walk up to 6, a follow from 2) apply.
        CharacterBase* wolf = Enemy(10101, Vector3(-3, 0, 0));
        EXPECT_TRUE(wolf);
        std::vector<S> seen;
        std::vector<float> at;
        std::set<S> kinds;
        float maxOffMesh = 0;
        bool moved = false;
        wolf->FSM->ChangeStatus(); // entering the room
        const Vector3 start = wolf->transform()->position();
        // 600 frames of 0.05 s are 30 s, time for several decisions.
        for (int f = 0; f < 600; ++f) {
            arpg::test::RunFrames(1, 0.05f);
            const S s = wolf->FSM->curStatus;
            // An entry is added only when the state differs from the last one, so a state drawn
            // twice in a row shows once in the course.
            if (seen.empty() || seen.back() != s) {
                seen.push_back(s);
                at.push_back(f * 0.05f);
            }
            kinds.insert(s);
            // Height above or below 0 stands for the distance from the mesh, which holds only
            // while the arena floor is flat and lies at y = 0.
            maxOffMesh = std::max(maxOffMesh, std::fabs(wolf->transform()->position().y));
            moved = moved || Vector3::Distance(start, wolf->transform()->position()) > 2;
        }
        auto* agent = wolf->GetComponent<engine::NavMeshAgent>();
        EXPECT_TRUE(agent && agent->isOnNavMesh());
        EXPECT_TRUE(moved) << "walked on the mesh";
        EXPECT_LT(maxOffMesh, 0.2f);
        // An exact match: each of the three states has to occur within the 30 s, and no other may.
        EXPECT_EQ(kinds, (std::set<S>{S::Idle, S::Move, S::BeAtk})) << "never the moving attack";
        return seen;
    };
    const std::vector<S> first = course(11);
    EXPECT_GE(first.size(), 5u);
    EXPECT_FALSE(usedSkills.empty()) << "its attacks played its skill group";
    // Called by hand between the two runs, since the second has to begin from the same scene as
    // the first for the sequences to match.
    SetUp();
    EXPECT_EQ(course(11), first);
}
