/*
 * Checks the decisions units take in battle: which target, skill group, move mode and special
 * skill the trigger components choose, and how the staff, hammer and trap machines carry them out.
 * Cases place units at known distances, overwrite their skill or move lists, then ask for a
 * target, a pick or a refresh of the limit flags. The answers are read back from the unit's own
 * fields, such as nextSkillids and curSkillGroupIndex. Skill ranges are measured to the current
 * target, so a target must be found or set before a pick. Where a skill has to start, the case
 * runs frames and reads usedSkills.
 */
#include <gtest/gtest.h>

#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Joystick.h"
#include "tests/battle/ai/BattleAiScene.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using S = FSMStatus;
using L = CharacterStatus;
using A = SkillAttribute;

namespace {

// Adds weapon set-up to the scene it derives from. A case that calls SetUp a second time must
// fetch its hero and trigger again, since the earlier pointers belong to units of the previous
// set-up.
class DecisionTriggersTest : public BattleAiScene {
protected:
    // A hero with the given weapon's pair from a WeaponSystem entry.
    CharacterBase* Armed(WeaponType weapon, Vector3 at = {}) {
        CharacterBase* hero = Hero(at);
        auto* ws = hero->gameObject()->AddComponent<WeaponSystem>();
        WeaponSystem::WeaponInfo info;
        info.weapon = weapon;
        info.skillIds = {900, 901};
        // With weight 0 the second group is never drawn, so the shared pick is 900 whenever the
        // first group is ready. The special-skill cases rely on this to tell a replaced pick from
        // an ordinary one.
        info.skillWeights = {1, 0};
        info.skillDistance = {Vector2(0, 20), Vector2(0, 20)};
        info.skillCDs = {1.5f, 3};
        // Five specials give the indices 0 to 4. The sword case depends on this list being too
        // short for the entry it asks for.
        info.specialIds = {910, 911, 912, 913, 914};
        info.specialSkillDistance = {Vector2(0, 4), Vector2(0, 4), Vector2(0, 4)};
        info.deathEvent = 77;
        // The entry and the current weapon must both be set before Apply, which installs the
        // weapon's machine and trigger and copies the entry's skill data to the hero. Init follows
        // Apply so that it runs on the machine just installed.
        ws->weaponInfos = {info};
        ws->curWeapon = weapon;
        ws->Apply();
        hero->FSM->Init();
        return hero;
    }
    // A few frames with the hero's machine off; the position it stands at.
    static Vector3 Settled(CharacterBase& hero) {
        // With joyInfo disabled the machine's GetStatus gives -1, so the hero takes no decision
        // for ten frames of 0.05 s, half a second in all. The position read afterwards is the base
        // for measuring how far the stick moves it. The hero must carry an FSMPlayer or a machine
        // derived from it, as the staff's and the hammer's are.
        auto* fsm = dynamic_cast<FSMPlayer*>(hero.FSM.get());
        fsm->joyInfo.enable = false;
        arpg::test::RunFrames(10, 0.05f);
        fsm->joyInfo.enable = true;
        return hero.transform()->position();
    }
    // Asks by base class, so one call serves heroes and enemies; cases that need the weapon
    // specials cast the result to EventTriggerPlayer.
    static EventTriggerBase* Trigger(CharacterBase* u) { return u->GetComponent<EventTriggerBase>(); }
};

} // namespace

// Two enemies stand 5 away on opposite sides and a third 8 away, straight ahead. The three
// searches therefore have one right answer each: a by list order, far once sight counts, and a
// again when far is gone.
TEST_F(DecisionTriggersTest, TheNearestCandidateIsTheTargetTiesKeepListOrderAndClearSightCanWin) {
    CharacterBase* hero = Hero(Vector3(0, 0, 0));
    CharacterBase* a = Enemy(10101, Vector3(5, 0, 0));
    CharacterBase* b = Enemy(10101, Vector3(-5, 0, 0));
    CharacterBase* far = Enemy(10101, Vector3(0, 0, 8));
    EventTriggerBase* t = Trigger(hero);
    t->FindTarget();
    EXPECT_EQ(hero->target.get(), a) << "equal distances: the earlier in the registry's list";

    // A wall on the obstacle layer between the hero and both near ones.
    for (float x : {2.5f, -2.5f}) {
        auto* wall = GameObject::Create("wall");
        wall->setLayer(9);
        wall->transform()->setPosition(Vector3(x, 0.5f, 0));
        // The box is 4 long in z, so it covers z from -2 to 2 at x 2.5 or -2.5. It cuts the line
        // along x to each near enemy but leaves the line along z to far open.
        wall->AddComponent<engine::BoxCollider>()->setSize(Vector3(0.5f, 2, 4));
    }
    arpg::test::RunFrames(1);
    // Back to the origin after the frame, so that both near enemies are again measured from the
    // point halfway between them.
    hero->transform()->setPosition(Vector3(0, 0, 0));
    t->findTargetType = FindTargetType::canAtkMinDistance;
    t->FindTarget();
    EXPECT_EQ(hero->target.get(), far) << "the nearest in clear sight";
    // A change of target moves the previous one into lastTarget.
    EXPECT_EQ(hero->lastTarget.get(), a);
    engine::Object::DestroyImmediate(far->gameObject());
    // The refresh comes after far is destroyed, so that the next search chooses between the two
    // enemies behind walls.
    manager->RefreshCanAtkCharacter();
    arpg::test::RunFrames(1);
    hero->transform()->setPosition(Vector3(0, 0, 0));
    t->FindTarget();
    EXPECT_EQ(hero->target.get(), a) << "all blocked: the nearest still";

    (void)b;
}

// Readiness is checked first for one group at chosen distances and times, then the same group is
// made unpickable by its weight alone.
TEST_F(DecisionTriggersTest, GroupsAreReadyInRangeOfTheTargetsSurfaceAndOffCooldown) {
    CharacterBase* hero = Hero(Vector3(0, 0, 0));
    CharacterBase* wolf = Enemy(10101, Vector3(6, 0, 0));
    // The target's radius is taken off the distance between the centres: 6 minus 1 gives 5, the
    // upper end of the range below, which still counts.
    hero->characterRadius = 1;
    wolf->skillDistance = {Vector2(2, 5)};
    wolf->skillCDs = {2};
    wolf->skillWeights = {1};
    wolf->skillGroup = {{5101}};
    EventTriggerBase* t = Trigger(wolf);
    struct Case {
        float x, lastUsed;
        bool ready;
    };
    // Read once, and no frame runs inside the loop, so the clock stands still and "now - 2" is
    // exactly one cooldown of 2 s ago.
    const float now = CharacterBase::Now();
    const Case cases[] = {
        {6.0f, now - 2, true},     // 5 to the surface; cooldown exactly over
        {6.01f, now - 2, false},   // out of range
        {3.0f, now - 2, true},     // 2 to the surface: the lower bound counts
        {6.0f, now - 1.9f, false}, // cooling down
    };
    for (const Case& c : cases) {
        wolf->transform()->setPosition(Vector3(c.x, 0, 0));
        wolf->lastSkillTime = {c.lastUsed};
        // The wolf has just been moved, and the range check needs a target to measure to.
        t->FindTarget();
        std::vector<int> ready;
        t->GetSkillGroupByDisAndCD(ready);
        EXPECT_EQ(!ready.empty(), c.ready) << "at " << c.x;
    }
    // All ready groups weigh nothing: no pick, the attack is blocked.
    wolf->transform()->setPosition(Vector3(6, 0, 0));
    wolf->lastSkillTime = {-100};
    wolf->skillWeights = {0};
    // The last attack is put far in the past, like the group's last use, so that no waiting time
    // can block the attack and only the weight decides.
    wolf->lastDoAtkTime = -100;
    t->RefreshLimitStatus();
    EXPECT_TRUE(t->ContainsLimitStatus(L::CantChangeToAtk));
    EXPECT_EQ(wolf->curSkillGroupIndex, -1);
    // As the only ready group it holds 5 of 5 weight, so it is picked whatever the random draw
    // gives.
    wolf->skillWeights = {5};
    t->RefreshLimitStatus();
    EXPECT_FALSE(t->ContainsLimitStatus(L::CantChangeToAtk));
    EXPECT_EQ(wolf->nextSkillids, std::vector<int>{5101});
}

// Group 1 lacks a cooldown and move entry 1 lacks a mode, while their weights equal those of entry
// 0. Only by skipping the incomplete entries is index 0 certain; otherwise either could be drawn.
TEST_F(DecisionTriggersTest, ShortParallelListsAreSkippedWithAMessageNamingTheUnitAndField) {
    CharacterBase* hero = Hero(Vector3(0, 0, 0));
    CharacterBase* wolf = Enemy(10101, Vector3(2, 0, 0));
    wolf->skillDistance = {Vector2(0, 9), Vector2(0, 9)};
    wolf->skillCDs = {0}; // one short
    wolf->lastSkillTime = {-1, -1};
    wolf->skillWeights = {1, 1};
    wolf->skillGroup = {{5101}, {5102}};
    wolf->moveModelDistance = {Vector2(0, 9), Vector2(0, 9)};
    wolf->moveModes = {MoveMode::RandomMove};
    wolf->moveModelWeights = {1, 1};
    std::vector<std::string> logged;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) {
        // The prefix keeps messages of other components out of the count that is checked below.
        if (m.starts_with("EventTrigger")) logged.emplace_back(m);
    });
    EventTriggerBase* t = Trigger(wolf);
    t->FindTarget();
    EXPECT_TRUE(t->GetNextSkillIdByStatus());
    EXPECT_EQ(wolf->curSkillGroupIndex, 0);
    EXPECT_TRUE(t->GetNextMoveModelByStatus());
    EXPECT_EQ(wolf->moveMode, MoveMode::RandomMove);
    // A second pick meets the same short cooldown list again, to show that it adds no second
    // message.
    t->GetNextSkillIdByStatus();
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(logged.size(), 2u) << "once per unit and field";
    EXPECT_NE(logged[0].find("'skillCDs'"), std::string::npos);
    EXPECT_NE(logged[0].find(wolf->gameObject()->name()), std::string::npos);
    EXPECT_NE(logged[1].find("'moveModes'"), std::string::npos);
    (void)hero;
}

TEST_F(DecisionTriggersTest, AFollowingEnemyWithinItsStopDistanceCannotMove) {
    Hero(Vector3(0, 0, 0));
    CharacterBase* wolf = Enemy(10102, Vector3(0.8f, 0, 0)); // follows only, from 1 to 15
    // The range is widened down to 0 so that following is still chosen at 0.8. The move is then
    // refused because of the stop distance, not because no move mode fits.
    wolf->moveModelDistance = {Vector2(0, 15)};
    EventTriggerBase* t = Trigger(wolf);
    t->RefreshLimitStatus();
    EXPECT_EQ(wolf->moveMode, MoveMode::FollowTarget);
    EXPECT_TRUE(t->ContainsLimitStatus(L::CantChangeToMove));
    // At 5 the wolf is beyond its stop distance and still inside the range of 0 to 15, so the same
    // mode now allows the move.
    wolf->transform()->setPosition(Vector3(5, 0, 0));
    t->RefreshLimitStatus();
    EXPECT_FALSE(t->ContainsLimitStatus(L::CantChangeToMove));
}

TEST_F(DecisionTriggersTest, TheWeaponSetUpInstallsItsPairAndCopiesItsSkillData) {
    struct Case {
        WeaponType weapon;
        bool hammerMachine, staffMachine;
        const char* idle;
    };
    const Case cases[] = {
        {WeaponType::Bow, false, false, "Bow_Idle"},
        {WeaponType::Hammer, true, false, "Hammer_Idle"},
        {WeaponType::Staff, false, true, "Staff_Idle"},
    };
    for (const Case& c : cases) {
        // The test framework has already run SetUp once; running it again for each weapon keeps
        // one hero's components and data out of the next case.
        SetUp();
        CharacterBase* hero = Armed(c.weapon);
        // Looked up by base class, a size of 1 shows that the weapon's pair is the only one on the
        // hero, with no second machine or trigger deciding beside it.
        EXPECT_EQ(hero->gameObject()->GetComponents<FSMCharacterBase>().size(), 1u);
        EXPECT_EQ(hero->gameObject()->GetComponents<EventTriggerBase>().size(), 1u);
        EXPECT_EQ(dynamic_cast<FSMPlayerHammer*>(hero->FSM.get()) != nullptr, c.hammerMachine);
        EXPECT_EQ(dynamic_cast<FSMDoubleStatus*>(hero->FSM.get()) != nullptr, c.staffMachine);
        // Each skill id of the entry becomes a group of its own.
        EXPECT_EQ(hero->skillGroup, (std::vector<std::vector<int>>{{900}, {901}}));
        // Last use starts at minus the cooldown, 1.5 giving -1.5 and 3 giving -3. At clock reading
        // 0 a full cooldown has passed, so both groups are ready from the start.
        EXPECT_EQ(hero->lastSkillTime, (std::vector<float>{-1.5f, -3}));
        EXPECT_EQ(hero->deadEventId, 77);
        EXPECT_EQ(hero->idleClip, c.idle);
    }
    EXPECT_EQ(WeaponSystem::WeaponOfProfession(102), WeaponType::Hammer);
    EXPECT_EQ(WeaponSystem::WeaponOfProfession(999), WeaponType::Bow);
}

TEST_F(DecisionTriggersTest, WeaponSpecialsReplaceThePickedGroupAndMissingSpecialsAreSkipped) {
    // At 3 the enemy is inside both the pair's range of 0 to 20 and the specials' range of 0 to 4.
    Enemy(10101, Vector3(3, 0, 0));
    CharacterBase* hero = Armed(WeaponType::Bow);
    auto* t = dynamic_cast<EventTriggerPlayer*>(Trigger(hero));
    hero->attributes.Base()[A::BulletWaves] = 1;
    // Base values take effect through this refresh, so it has to follow the change and precede the
    // pick.
    hero->RefreshAllAttributes();
    t->FindTarget();
    EXPECT_TRUE(t->GetNextSkillIdByStatus());
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{910}) << "the bow's special in its range";
    EXPECT_EQ(hero->curSkillGroupIndex, 0) << "the picked group keeps its cooldown";

    // The sword asks for specials its weapon does not have: skipped, said once.
    SetUp();
    Enemy(10101, Vector3(3, 0, 0));
    hero = Armed(WeaponType::Sword);
    t = dynamic_cast<EventTriggerPlayer*>(Trigger(hero));
    hero->attributes.Base()[A::WeaponSkillCd] = 1;
    hero->attributes.Base()[A::JumpHackLevel] = 1;
    hero->attributes.Base()[A::ElementPowerJumpHackDamage] = 1;
    hero->RefreshAllAttributes();
    hero->canUseWeaponSkill = true;
    hero->FSM->ChangeStatusImmediately(S::Move);
    // The push puts Move into the history once more, so that the state before the newest entry is
    // Move as well as the current one.
    hero->FSM->PushStatus(S::Move);
    std::vector<std::string> logged;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) {
        if (m.starts_with("EventTrigger")) logged.emplace_back(m);
    });
    t->FindTarget();
    EXPECT_TRUE(t->GetNextSkillIdByStatus());
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{910});
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("entry 14 in 'specialSkillGroup'"), std::string::npos);
}

// The trap is put together by hand and its contacts are passed in by direct calls, so the case
// does not depend on the physics finding an overlap.
TEST_F(DecisionTriggersTest, ATrapOpensOnAnOpponentIgnoresFurtherContactsAndClosesAtTheAttacksEnd) {
    CharacterBase* hero = Hero(Vector3(0, 0, 0));
    auto* go = GameObject::Create("trap");
    go->transform()->setPosition(Vector3(1, 0, 0));
    auto* trap = go->AddComponent<CharacterBase>();
    trap->characterCamp = Camp::Enemy;
    trap->enemyTag = "Player";
    trap->isTrap = true;
    auto* fsm = go->AddComponent<FSMTriggerAI>();
    trap->FSM = engine::Ref<FSMCharacterBase>(fsm);
    go->AddComponent<EventTriggerEnemy>();
    // Init comes after the trigger has been added and the unit refers to its machine, so both are
    // in place when the machine starts.
    fsm->Init();
    // One group with range 0 to 10, no cooldown and a last use in the past: it is ready as soon as
    // the hero, 1 away, becomes the target.
    trap->skillDistance = {Vector2(0, 10)};
    trap->skillCDs = {0};
    trap->lastSkillTime = {-1};
    trap->skillWeights = {1};
    trap->skillGroup = {{6001}};
    hero->gameObject()->setTag("Player");
    // The trap judges a contact by the parent of the collider's object, which is why the hero's
    // root carries the tag and the collider must sit on a child.
    auto* body = hero->gameObject()->GetComponentsInChildren<engine::Collider>(true).back();
    ASSERT_NE(body->gameObject(), hero->gameObject()) << "a child collider of the hero";

    auto* stranger = GameObject::Create("stranger")->AddComponent<engine::BoxCollider>();
    fsm->OnTriggerStay(stranger);
    EXPECT_FALSE(fsm->isOpen) << "no parent, no opening";
    fsm->OnTriggerStay(body);
    EXPECT_TRUE(fsm->isOpen);
    EXPECT_EQ(fsm->curStatus, S::BeAtk);
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_EQ(usedSkills, std::vector<int>{6001});
    fsm->OnTriggerStay(body);
    EXPECT_EQ(usedSkills.size(), 1u) << "already attacking";
    // Twenty frames of 0.05 s make 1 s, twice the length of the attack, so the closing falls well
    // inside the run.
    arpg::test::RunFrames(20, 0.05f); // the attack ends after 0.5 s
    EXPECT_FALSE(fsm->isOpen);
    EXPECT_EQ(fsm->curStatus, S::Idle);
}

TEST_F(DecisionTriggersTest, TheStaffAttacksOnTheMoveAndTheHammerSteersItsMovingCast) {
    auto* joy = GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    // The enemy stands along z while the D key moves the hero along x, so facing the target and
    // facing the way of movement give clearly different forward vectors.
    Enemy(10101, Vector3(0, 0, 6));
    CharacterBase* hero = Armed(WeaponType::Staff);
    auto* staff = dynamic_cast<FSMDoubleStatus*>(hero->FSM.get());
    ASSERT_TRUE(staff);
    staff->joyInfo.joy = engine::Ref<engine::Joystick>(joy);
    const Vector3 start = Settled(*hero);
    engine::Input::FeedKey(engine::KeyCode::D, true);
    // Two frames are needed because the stick takes up the key only after the first frame's
    // physics step. The 0.1 s they last is shorter than the 0.5 s attack, so it is still running
    // at the checks.
    arpg::test::RunFrames(2, 0.05f);
    EXPECT_EQ(staff->curStatus, S::MoveAtk);
    EXPECT_TRUE(hero->isMoveCasting);
    EXPECT_EQ(usedSkills.size(), 1u) << "the attack started once and runs on";
    EXPECT_GT(hero->transform()->position().x - start.x, 0.05f) << "moving right";
    EXPECT_GT(hero->transform()->forward().z, 0.9f) << "facing its target, not its way";
    engine::Input::FeedKey(engine::KeyCode::D, false);
    arpg::test::RunFrames(2, 0.05f); // the stick reads its keys after the physics step
    EXPECT_EQ(staff->curStatus, S::BeAtk) << "released while attacking: the staff stays in its attack";
    EXPECT_EQ(usedSkills.size(), 1u);

    SetUp();
    joy = GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    hero = Armed(WeaponType::Hammer);
    auto* hammer = dynamic_cast<FSMPlayerHammer*>(hero->FSM.get());
    ASSERT_TRUE(hammer);
    hammer->joyInfo.joy = engine::Ref<engine::Joystick>(joy);
    const Vector3 from = Settled(*hero);
    // Set by hand, so no skill has to run: the flag alone makes the machine turn a move into an
    // attack state.
    hero->isMoveCasting = true;
    engine::Input::FeedKey(engine::KeyCode::D, true);
    arpg::test::RunFrames(4, 0.05f);
    EXPECT_EQ(hammer->curStatus, S::BeAtk) << "a moving cast stays an attack";
    EXPECT_GT(hero->transform()->position().x - from.x, 0.1f) << "and is steered by the stick";
    // Released so that the key does not stay down after the case.
    engine::Input::FeedKey(engine::KeyCode::D, false);
}

// Index i of the specials holds id 920 + i, so the id picked tells which entry the elements and
// the extra casts selected.
TEST_F(DecisionTriggersTest, TheStaffsHeldOrbPicksItsSpellByElementsAndExtraCasts) {
    CharacterBase* monster = Enemy(10101, Vector3(0, 0, 6));
    CharacterBase* hero = Armed(WeaponType::Staff);
    auto* staff = static_cast<EventTriggerPlayer*>(Trigger(hero));
    staff->specialSkillGroup.clear();
    for (int i = 0; i <= 10; ++i) staff->specialSkillGroup.push_back(920 + i);
    // All eleven ranges reach to 8, past the monster at 6, so distance plays no part until one is
    // narrowed further down.
    staff->specialSkillDistance.assign(11, Vector2(0, 8));
    hero->target = engine::Ref<CharacterBase>(monster);
    using E = ElementAttribute;
    // The indices are offsets from 920. Water alone gives 921, offset 1, and Water with one extra
    // cast gives 927, offset 7. Two elements without extra casts may give either 4 or 5, so both
    // are accepted.
    struct Case {
        std::vector<E> elements;
        float extraCasts;
        std::vector<int> indices; // any of these
    };
    const Case cases[] = {
        {{E::Water}, 0, {1}},   {{E::Water}, 1, {7}},           {{E::Fire}, 0.5f, {0}},           {{E::Poison}, 0, {2}},
        {{E::Thunder}, 2, {9}}, {{E::Fire, E::Water}, 1, {10}}, {{E::Fire, E::Water}, 0, {4, 5}},
    };
    for (const Case& c : cases) {
        // The orb is used in Idle but not in Move, so the state is set anew for each row.
        hero->FSM->curStatus = S::Idle;
        hero->curUpanishad._elements = c.elements;
        hero->curUpanishad.enable = true;
        // Writes the final value directly, so no refresh of the attributes is needed here.
        hero->attributes.SetFinal(A::SpellExtraCasts, c.extraCasts);
        ASSERT_TRUE(staff->GetNextSkillIdByStatus());
        ASSERT_EQ(hero->nextSkillids.size(), 1u);
        const int index = hero->nextSkillids[0] - 920;
        EXPECT_NE(std::find(c.indices.begin(), c.indices.end(), index), c.indices.end())
            << "elements " << c.elements.size() << ", extra casts " << c.extraCasts << ": index " << index;
    }

    // Out of reach (the extra range counts), moving, or nothing held: the shared pick stands.
    hero->curUpanishad._elements = {E::Water};
    hero->attributes.SetFinal(A::SpellExtraCasts, 0);
    // Only entry 1, the one Water selects without extra casts, is cut down to 4. The monster at 6
    // is then out of reach and the ordinary group 900 is kept.
    staff->specialSkillDistance[1] = Vector2(0, 4);
    EXPECT_TRUE(staff->GetNextSkillIdByStatus());
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{900});
    // The extra range is added to the upper bound: 4 + 2.5 = 6.5 covers the monster at 6, and 920
    // + 1 is picked again.
    hero->attributes.SetFinal(A::ExtraAttackRange, 2.5f);
    staff->GetNextSkillIdByStatus();
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{921});
    hero->FSM->curStatus = S::Move;
    staff->GetNextSkillIdByStatus();
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{900});
    hero->FSM->curStatus = S::BeAtk;
    // Both the state and the flag are set, to stand for an attack under way. Unlike a move, it
    // does not keep the orb back: the pick ends the attack and returns the machine to Idle.
    hero->isAttacking = true;
    staff->GetNextSkillIdByStatus();
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{921});
    EXPECT_FALSE(hero->isAttacking) << "the running attack was broken off";
    EXPECT_EQ(hero->FSM->curStatus, S::Idle);

    // An enabled orb without elements is reported and dropped.
    int reports = 0;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) {
        // The comparison adds 1 for a matching message and 0 for others.
        reports += m.find("the held orb has no elements") != std::string_view::npos;
    });
    hero->curUpanishad._elements.clear();
    hero->FSM->curStatus = S::Idle;
    staff->GetNextSkillIdByStatus();
    // The first call reports the empty orb and disables it; this one finds nothing held, so the
    // count stays at 1.
    staff->GetNextSkillIdByStatus();
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(hero->nextSkillids, std::vector<int>{900});
    EXPECT_FALSE(hero->curUpanishad.enable);
    EXPECT_EQ(reports, 1);
}
