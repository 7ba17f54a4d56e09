/*
 * Tests the character state machines apart from real decisions. A scripted trigger answers the
 * machines' limit questions from a set of flags and records the actions they ask for. Cases put a
 * machine on the unit, set flags or the stick, then call GetStatus or change the state and compare
 * the result with the recorded actions. States appear as numbers: 0 idle, 1 move, 2 attack, 3
 * move-attack, and -1 when none may be entered. The trigger has to be on the object before the
 * machine is initialised.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "tests/support/TestEnv.h"

namespace {

using S = FSMStatus;
using C = CharacterStatus;

// A decision component whose flags a case sets and whose actions it records.
class ScriptedTrigger : public EventTriggerBase {
public:
    // The limits in force. They stay until the case changes them.
    std::set<C> flags;
    std::vector<std::string> actions;
    int refreshes = 0;
    bool IsLimit(C s) const override { return flags.count(s) > 0; }
    // Counts only. Working out the limits from the unit here would replace the flags the case has
    // set.
    void RefreshLimitStatus() override { ++refreshes; }
    void IdleEvent() override { actions.push_back("idle"); }
    void MoveEvent() override { actions.push_back("move"); }
    void BeAtkEvent() override { actions.push_back("atk"); }
    void MoveAtkEvent() override { actions.push_back("moveatk"); }
    void FindTarget() override { actions.push_back("find"); }
    // Reports that no skill was found. The trap case shows that its machine goes on to the attack
    // action even so.
    bool GetNextSkillIdByStatus() override {
        actions.push_back("skill");
        return false;
    }
};

// Gives each case a fresh unit with a scripted trigger and no machine, because the kind of machine
// is what differs between cases.
class FSMTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        // A fixed seed makes the weighted draws the same on each run.
        engine::Random::InitState(7);
        go = engine::GameObject::Create("Unit");
        trigger = go->AddComponent<ScriptedTrigger>();
    }
    // Adds a machine of the wanted type and initialises it. Other components the machine works
    // with, such as CharacterBase, are added before this call.
    template <class T> T* Machine() {
        auto* m = go->AddComponent<T>();
        m->Init();
        return m;
    }
    engine::GameObject* go = nullptr;
    ScriptedTrigger* trigger = nullptr;
};

} // namespace

TEST_F(FSMTest, RandomEnemiesChooseByWeightAndHoldEachStateForItsTime) {
    auto* ai = Machine<FSMAIRandom>();
    // Zero weights still choose: the first allowed state.
    struct Case {
        // The times of idle and move in seconds, then the weights of idle, move, attack and
        // move-attack. A time of 0 rules its state out: {0, 1, ...} with no flags gives 1, and {0,
        // 0, ...} with attacks forbidden leaves nothing, so -1.
        std::vector<float> row;
        std::set<C> flags;
        int expected;
    };
    for (const Case& c : {Case{{1, 1, 0, 0, 0, 0}, {}, 0}, Case{{1, 1, 0, 0, 0, 0}, {C::CantChangeToIdle}, 1},
                          Case{{0, 1, 0, 0, 0, 0}, {}, 1}, Case{{0, 0, 0, 0, 0, 0}, {C::CantChangeToAtk}, -1},
                          Case{{1, 1, 5, 5, 5, 5}, {C::CharacterDead}, -1}}) {
        ai->SetAiInfo(c.row, 1);
        trigger->flags = c.flags;
        EXPECT_EQ(ai->GetStatus(), c.expected);
    }
    // Read right after the dead unit's row. The row before it had excluded states, so an empty
    // list also shows that each call starts the list afresh.
    EXPECT_EQ(ai->cantEnterToStatus, (std::vector<int>{})) << "a dead unit stops before excluding anything";

    // Seeded draws: idle weight 1, move 3, attack 0; attack and move-attack are never drawn.
    trigger->flags.clear();
    ai->SetAiInfo({0.5f, 1.0f, 1, 3, 0, 0}, 1);
    std::array<int, 4> seen{};
    // The answer is used as an index, so it must never be -1 here. With the flags cleared and both
    // times above 0, idle and move are open. Weights 1 and 3 suggest about 100 and 300 of the 400
    // draws; only their order is checked.
    for (int i = 0; i < 400; ++i) ++seen[ai->GetStatus()];
    EXPECT_GT(seen[1], seen[0]);
    EXPECT_GT(seen[0], 0);
    EXPECT_EQ(seen[2] + seen[3], 0) << "a zero weight after others is never drawn";

    // A state lasts its time: move for 1 s, then a new decision.
    ai->ChangeStatusImmediately(S::Move);
    EXPECT_EQ(trigger->actions.back(), "move");
    const int before = ai->changeRequests;
    // Nine frames make 0.9 s, short of the 1 s a move lasts; the next two reach 1.1 s and pass it
    // once.
    arpg::test::RunFrames(9, 0.1f);
    EXPECT_EQ(ai->changeRequests, before);
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_EQ(ai->changeRequests, before + 1);
}

TEST_F(FSMTest, ABlockedMachineRechecksInsteadOfSpinning) {
    auto* ai = Machine<FSMAIRandom>();
    // Idle has time 0 and move has time 1 and the only weight, so move is the one state the
    // machine can choose once it is free.
    ai->SetAiInfo({0, 1, 0, 1, 0, 0}, 1);
    // Blocked while in Idle, whose time is 0: the only answer is a state without duration.
    trigger->flags = {C::CantChangeStatus};
    ai->ChangeStatus();
    EXPECT_EQ(ai->changeRequests, 1) << "no loop in the same frame";
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_EQ(ai->changeRequests, 2) << "asked again after 0.3 s";
    trigger->flags.clear();
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_EQ(ai->curStatus, S::Move);

    // Every state excluded: retries every 0.3 s while the current action goes on.
    trigger->flags = {C::CantChangeToMove, C::CantChangeToAtk};
    // The direct request counts as one; the 0.7 s that follow hold retries at 0.3 s and 0.6 s,
    // which makes three.
    const int n = ai->changeRequests;
    ai->ChangeStatus();
    arpg::test::RunFrames(7, 0.1f);
    EXPECT_EQ(ai->changeRequests, n + 3);
    EXPECT_EQ(ai->curStatus, S::Move);
}

TEST_F(FSMTest, ExtraAiNumbersAreIgnoredWithAMessage) {
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](engine::LogLevel l, std::string_view m) {
        if (l == engine::LogLevel::Warning) warnings.emplace_back(m);
    });
    auto* ai = Machine<FSMAIRandom>();
    // The row takes six numbers, two times and four weights, so the two nines at the end are left
    // over.
    ai->SetAiInfo({0.2f, 0.4f, 1, 2, 3, 4, 9, 9}, 10105);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(ai->weights, (std::array<float, 4>{1, 2, 3, 4}));
    // Only the first two times come from the row. Attack always gets 100 and move-attack 0,
    // whatever numbers are passed.
    EXPECT_EQ(ai->statusTime, (std::array<float, 4>{0.2f, 0.4f, 100, 0}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("10105"), std::string::npos);
    EXPECT_NE(warnings[0].find("'ai'"), std::string::npos);
}

TEST_F(FSMTest, TheHistoryKeepsTenEntries) {
    auto* m = Machine<FSMPlayer>();
    EXPECT_EQ(m->GetLastStatus(), S::Idle);
    m->ChangeStatusImmediately(S::Move);
    EXPECT_EQ(m->GetLastStatus(), S::Move) << "one entry gives the current state";
    // The loop ends on i = 11, an odd number, so the newest entry is BeAtk and the one before it,
    // which GetLastStatus returns, is Idle. Thirteen changes in all push the oldest entries out.
    for (int i = 0; i < 12; ++i) m->ChangeStatusImmediately(i % 2 ? S::BeAtk : S::Idle);
    EXPECT_EQ(m->statusStack.size(), 10u);
    EXPECT_EQ(m->GetLastStatus(), S::Idle);
    m->ChangeStatusImmediately(-1);
    EXPECT_EQ(m->statusStack.size(), 10u);
}

TEST_F(FSMTest, TheHeroDecidesFromTheJoystickEveryPhysicsStep) {
    struct Case {
        bool pressed;
        std::set<C> flags;
        // Expected answers of the two machines for the same stick and flags. With the stick held
        // and nothing forbidden the player only moves (1), while the staff attacks on the move
        // (3); with moving forbidden the player has no answer, but the staff attacks where it
        // stands (2).
        int player, staff;
    };
    const std::vector<Case> cases = {
        {true, {}, 1, 3},
        {true, {C::CantChangeToMove}, -1, 2},
        {false, {}, 2, 2},
        {false, {C::CantChangeToAtk}, 0, 0},
        {false, {C::CantChangeToAtk, C::CantChangeToIdle}, -1, -1},
        {true, {C::CantChangeToAtk}, 1, 1},
        {true, {C::CantChangeToAtk, C::CantChangeToIdle}, 1, -1},
        {true, {C::CantChangeStatus}, -1, -1},
    };
    // The scene's stick, found by the machines as they wake; a pointer holds it or lets it go.
    auto* stick = engine::GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    auto hold = [stick](bool held) {
        engine::PointerEventData e;
        if (held)
            stick->OnPointerDown(e);
        else
            stick->OnPointerUp(e);
    };
    auto* player = Machine<FSMPlayer>();
    // The staff machine gets an object and a trigger of its own, so the two machines do not share
    // recorded actions.
    auto* other = engine::GameObject::Create("Staff");
    auto* staffTrigger = other->AddComponent<ScriptedTrigger>();
    auto* staff = other->AddComponent<FSMDoubleStatus>();
    staff->Init();
    ASSERT_EQ(player->joyInfo.joy.get(), stick);
    ASSERT_EQ(staff->joyInfo.joy.get(), stick);
    for (const auto& c : cases) {
        hold(c.pressed);
        trigger->flags = staffTrigger->flags = c.flags;
        EXPECT_EQ(player->GetStatus(), c.player);
        EXPECT_EQ(staff->GetStatus(), c.staff);
    }
    player->joyInfo.enable = false;
    EXPECT_EQ(player->GetStatus(), -1);

    // Every physics step re-enters the decided state and runs its action.
    player->joyInfo.enable = true;
    // The last row left CantChangeStatus set, which would keep the machine from deciding.
    trigger->flags.clear();
    trigger->actions.clear();
    hold(true);
    arpg::test::RunFrames(3, 0.02f);
    ASSERT_GE(trigger->actions.size(), 3u);
    EXPECT_EQ(trigger->actions.front(), "move");
    staffTrigger->flags.clear();
    staff->ChangeStatusImmediately(S::MoveAtk);
    EXPECT_EQ(staffTrigger->actions.back(), "moveatk");
}

TEST_F(FSMTest, TheHammerStaysInItsAttackWhileCastingOnTheMove) {
    auto* unit = go->AddComponent<CharacterBase>();
    auto* hammer = Machine<FSMPlayerHammer>();
    // While this flag is set, a request for Move is turned into BeAtk; once it is cleared, the
    // same request goes through.
    unit->isMoveCasting = true;
    hammer->ChangeStatusImmediately(S::Move);
    EXPECT_EQ(hammer->curStatus, S::BeAtk);
    unit->isMoveCasting = false;
    hammer->ChangeStatusImmediately(S::Move);
    EXPECT_EQ(hammer->curStatus, S::Move);
}

TEST_F(FSMTest, ATrapOpensOnAnOpponentAndIgnoresContactsUntilItCloses) {
    auto* unit = go->AddComponent<CharacterBase>();
    unit->enemyTag = "Player";
    auto* trap = Machine<FSMTriggerAI>();
    auto* hero = engine::GameObject::Create("Hero");
    hero->setTag("Player");
    // The collider sits on a child because the trap looks at the tag of the contact's parent.
    auto* body = hero->AddChild("Body");
    auto* collider = body->AddComponent<engine::SphereCollider>();
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<engine::SphereCollider>();

    trap->OnTriggerStay(loose);
    EXPECT_FALSE(trap->isOpen) << "a collider without parent";
    trap->OnTriggerStay(collider);
    EXPECT_TRUE(trap->isOpen);
    // The order matters: the target is found first, the skill is picked for it, and only then does
    // the attack start.
    EXPECT_EQ(trigger->actions, (std::vector<std::string>{"find", "skill", "atk"}));
    trap->OnTriggerStay(collider);
    EXPECT_EQ(trigger->actions.size(), 3u) << "already attacking";
    // No frames run in this case, so the end of the attack is stood in for by asking for a new
    // state directly.
    trap->ChangeStatus();
    EXPECT_FALSE(trap->isOpen);
    EXPECT_EQ(trap->curStatus, S::Idle);
}
