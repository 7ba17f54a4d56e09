/*
 * Exercises battle units end to end: set-up from table rows, attack flow, movement, animation,
 * contact damage, restored runs and spawn placement. The tests get units from the fixture's Hero
 * and Monster helpers, or straight from the templates through CharacterManager, then call the
 * unit's methods and step the scene with RunFrames, whose arguments are a frame count and the
 * seconds per frame. Results are read back from the unit, its state machine's changeRequests
 * counter, the fixture's usedSkills list and the manager's lists. Attribute edits are followed by
 * RefreshAllAttributes before the values are read. Where a test counts requests or events, it
 * takes the baseline just before the step under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/ai/AnimationRelays.h"
#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/units/UnitTemplates.h"
#include "battle/view/BattleCamera.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "equipment/EquipManager.h"
#include "heroes/ArtifactManager.h"
#include "heroes/RoleManager.h"
#include "run/GameManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Vector3;
using A = SkillAttribute;
using BattleUnitTest = BattleSceneFixture;

namespace {

// An effect record without modifiers: it only shows what the unit's trigger checks passed it.
std::shared_ptr<DataStruct::SkillInfo> WatchTrigger(CharacterBase* unit, SkillTriggerType type, float triggerTime = 0) {
    auto record = std::make_shared<DataStruct::SkillInfo>();
    record->type = type;
    record->triggerTime = triggerTime;
    // Call this on a unit the manager has accepted: one whose set-up failed has no skill
    // controller, and the call would go through a null pointer. The record is shared with the
    // controller, so the caller can watch curTime and curStatus change on the returned pointer.
    CardManager::GetSkillController(unit)->AddSkillInfo(record);
    return record;
}

} // namespace

TEST_F(BattleUnitTest, AHeroAndAMonsterAreSetUpFromTheirRows) {
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101, Vector3(4, 0, 0));
    // Stops here on a null unit, since the checks below dereference both pointers without asking
    // again.
    ASSERT_TRUE(hero && wolf);
    EXPECT_TRUE(hero->isInitialised && wolf->isInitialised);

    EXPECT_EQ(hero->gameObject()->tag(), "Player");
    EXPECT_EQ(hero->enemyTag, "Enemy");
    // Compares pointers, not values: the hero reads the very attribute set RoleManager holds. A
    // test that writes to the hero's base set must keep this sharing in mind, or take a copy with
    // OwnBaseCopy first.
    EXPECT_EQ(hero->attributes.BaseShared(), RoleManager::Instance().finalCharacterAttributes);
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::MaxHp), 520);
    EXPECT_FLOAT_EQ(hero->CurHp(), 520);
    EXPECT_EQ(hero->model->gameObject()->name(), "PlayerModel");
    EXPECT_FLOAT_EQ(hero->model->localScale().x, 0.8f);
    EXPECT_FALSE(hero->transform()->Find("model")->gameObject()->activeSelf()) << "the template's model is hidden";
    EXPECT_TRUE(pool->GetObjByDynamicName("ShadowCharacter")) << "the hero's shadow copy is registered";

    EXPECT_EQ(wolf->gameObject()->name(), "1001");
    EXPECT_EQ(wolf->gameObject()->tag(), "Enemy");
    EXPECT_EQ(wolf->enemyCamp, Camp::Player);
    EXPECT_EQ(wolf->model->gameObject()->name(), "1001Model");
    EXPECT_TRUE(wolf->anim);
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::MaxHp), 90);
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::Attack), 12);
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::MoveSpeed), 3);
    EXPECT_EQ(wolf->deadEventId, 1);
    // Effect bones were found again under the pooled model.
    ASSERT_EQ(wolf->particleBones.size(), 2u);
    // The list keeps its two slots even if a bone is not found, so the size check alone would not
    // catch an empty entry.
    ASSERT_TRUE(wolf->particleBones[0]);
    EXPECT_EQ(wolf->particleBones[0]->gameObject()->name(), "Head");
    EXPECT_TRUE(wolf->particleBones[0]->IsChildOf(wolf->model.get()));

    // Body, constraints, colliders and holders.
    EXPECT_FALSE(wolf->rig->useGravity());
    // The constraints are a bit mask; this asks for the vertical lock and leaves room for other
    // flags, such as frozen rotation.
    EXPECT_TRUE(wolf->rig->constraints() & engine::FreezePositionY);
    // Must hold before dic.at below, which throws on a missing key instead of failing the test
    // cleanly.
    ASSERT_TRUE(wolf->colliders.ContainsKey(ColliderType::Barrier));
    auto* wall = wolf->colliders.dic.at(ColliderType::Barrier).get();
    EXPECT_EQ(wall->gameObject()->name(), "BarrierCollider");
    EXPECT_EQ(wall->gameObject()->layer(), engine::LayerMask::NameToLayer("CheckBarrier"));
    EXPECT_EQ(wolf->colliders.dic.at(ColliderType::Water)->gameObject()->name(), "WaterCollider");
    // The probes are bare shapes: nothing of the unit starts again on them.
    for (ColliderType type : {ColliderType::Barrier, ColliderType::Water}) {
        engine::GameObject* probe = wolf->colliders.dic.at(type)->gameObject();
        EXPECT_EQ(probe->components().size(), 2u) << "its transform and its collider";
        EXPECT_EQ(probe->transform()->childCount(), 0);
    }
    // Passing true includes inactive children, so an agent left over on the hidden template model
    // would be counted too.
    EXPECT_EQ(wolf->GetComponentsInChildren<engine::NavMeshAgent>(true).size(), 1u) << "one agent: the unit's";
    EXPECT_FLOAT_EQ(wolf->characterRadius, 0.4f);
    EXPECT_TRUE(wolf->transform()->Find("RotatePets"));
    EXPECT_GT(wolf->modelInfo.head.y, 1.0f);
    EXPECT_EQ(wolf->llimitStatus.Count(), 5u);
    // A wolf walks, so the mover must be the ground kind; the dynamic_cast gives null for any
    // other mover type.
    EXPECT_TRUE(dynamic_cast<MoveControllerGround*>(wolf->mover.get()));

    // Listed by camp, with a skill controller; begun (the state machine asked for its state).
    EXPECT_EQ(manager->players.size(), 1u);
    EXPECT_EQ(manager->monsters.size(), 1u);
    EXPECT_EQ(manager->canAtkMonsters.size(), 1u);
    EXPECT_TRUE(CardManager::GetSkillController(wolf));
    EXPECT_EQ(wolf->anim->updateMode, engine::AnimatorUpdateMode::Normal);

    // A flying unit keeps its lift; the bat has no wall or water colliders.
    CharacterBase* bat = Monster(10107);
    // The lift of 1.5 sits in the model's local position, so the model rises relative to the unit
    // instead of the unit's own transform carrying the height.
    EXPECT_FLOAT_EQ(bat->model->localPosition().y, 1.5f);
    EXPECT_FALSE(bat->colliders.ContainsKey(ColliderType::Barrier));
}

TEST_F(BattleUnitTest, AFailedSetUpLeavesNoHalfMadeUnitInTheLists) {
    EXPECT_EQ(Monster(424242), nullptr) << "no row";
    // A unit whose row is missing, registered by hand.
    GameObject* go =
        engine::Instantiate(engine::Resources::Load("Monster/1001"), static_cast<engine::Transform*>(nullptr));
    auto* stray = go->GetComponent<CharacterBase>();
    stray->characterCamp = Camp::Enemy;
    // The camp and the id are set before AddCharacter because no row supplies them here; 777 is
    // chosen as an id without one.
    stray->id = 777;
    EXPECT_FALSE(manager->AddCharacter(stray, false, true));
    // The rejected unit must be absent from both lists: an entry left in either would let other
    // code reach a unit that never finished its set-up.
    EXPECT_TRUE(manager->monsters.empty());
    EXPECT_TRUE(manager->allCharacters.empty());
    EXPECT_FALSE(stray->enabled());
    EXPECT_FALSE(stray->canSelect) << "nothing may target it";
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(CardManager::GetSkillController(stray));
}

TEST_F(BattleUnitTest, ATrapStartsAtOnceOutsideTheListsAndSkipsThePhysicsStepWork) {
    CharacterBase* trap = Monster(30101);
    ASSERT_TRUE(trap);
    EXPECT_TRUE(trap->isTrap);
    EXPECT_TRUE(manager->allCharacters.empty());
    EXPECT_FALSE(trap->canSelect);
    EXPECT_EQ(trap->model->gameObject()->name(), "model") << "a trap keeps its own model";
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_EQ(usedSkills, std::vector<int>{5302}) << "its begin script ran";
    // The threshold of 1000 is far beyond the time the test runs, so the trigger cannot fire;
    // curTime is the evidence, since it grows just when the check is made.
    auto trapIdle = WatchTrigger(trap, SkillTriggerType::IdleLongerThanX, 1000);
    arpg::test::RunFrames(5);
    EXPECT_EQ(trapIdle->curTime, 0.0f) << "a trap's triggers are never checked";
    // The wolf is the control: with the same kind of record, one frame is enough to make curTime
    // grow, which proves that the zero on the trap comes from skipped checks and not from a dead
    // record.
    CharacterBase* wolf = Monster(10101);
    auto wolfIdle = WatchTrigger(wolf, SkillTriggerType::IdleLongerThanX, 1000);
    arpg::test::RunFrames(1);
    EXPECT_GT(wolfIdle->curTime, 0.0f);
}

TEST_F(BattleUnitTest, TheAttackFlowQueuesEndsAndResets) {
    CharacterBase* wolf = Monster(10101);
    wolf->nextSkillids = {5101, 5102};
    // The action is due after 10 seconds of the unit's time. The 40 frames of 0.3 s further down
    // add up to 12 s, so it would fail the test if the reset had left it pending.
    wolf->AddTimePot(10, [] { FAIL() << "an attack reset drops the unit's pending actions"; });
    wolf->DoAtkEvent();
    EXPECT_TRUE(wolf->isAttacking);
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_EQ(usedSkills, std::vector<int>{5101});
    wolf->AtkEnd();           // an enemy with queued skills goes on
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_EQ(usedSkills, (std::vector<int>{5101, 5102}));
    EXPECT_TRUE(wolf->isAttacking) << "the queued skill is the next attack";
    // Taken while the second skill is running and the queue is empty, so the next AtkEnd has
    // nothing to go on with and must ask the state machine for a new state.
    const int before = wolf->FSM->changeRequests;
    // Picks the slot of lastSkillTime that AtkEnd stamps, which is the one read below.
    wolf->curSkillGroupIndex = 0;
    wolf->AtkEnd();
    EXPECT_FALSE(wolf->isAttacking);
    EXPECT_EQ(wolf->FSM->changeRequests, before + 1);
    // No frame runs between AtkEnd and this line, so the stamp and the current time are the same
    // moment.
    EXPECT_FLOAT_EQ(wolf->lastSkillTime[0], CharacterBase::Now());
    arpg::test::RunFrames(40, 0.3f);

    // An empty queue ends the attack instead of failing.
    wolf->DoAtkEvent();
    EXPECT_FALSE(wolf->isAttacking);
    // The second request since the baseline: one came from AtkEnd with nothing queued, one from
    // DoAtkEvent with nothing to start. Without it the unit would stay in its attack state with no
    // attack running.
    EXPECT_EQ(wolf->FSM->changeRequests, before + 2);

    wolf->nextSkillids = {1, 2};
    // An interruption discards the queued skills instead of moving on to the next, and puts the
    // state machine in Idle within the same call.
    wolf->BreakEvent();
    EXPECT_TRUE(wolf->nextSkillids.empty());
    EXPECT_EQ(wolf->FSM->curStatus, FSMStatus::Idle);
}

TEST_F(BattleUnitTest, ResetsClearTemporaryModifiersAndAttackEndBuffs) {
    CharacterBase* wolf = Monster(10101);
    // The row gives 12 attack, so the temporary 5 makes 17 until ResetAtkInfo takes it away again.
    wolf->Store(A::Attack).AddTempAttribute(SkillAttributeType::Fixed, 5);
    // The last argument ties buff 8 to the attack, so ResetAtkInfo removes it. Buff 9, added by id
    // alone, carries no such tie and is the one left in the list.
    wolf->AddBuff(8, wolf, nullptr, true);
    wolf->AddBuffById(9);
    wolf->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::Attack), 17);
    wolf->ResetAtkInfo();
    wolf->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::Attack), 12);
    ASSERT_EQ(wolf->buffSystem->buffs.size(), 1u);
    EXPECT_EQ(wolf->buffSystem->buffs[0]->id, 9);
    // Id 0 means no buff: the call returns null, so a caller must check the result before using
    // it.
    EXPECT_EQ(wolf->AddBuff(0, wolf, nullptr, false), nullptr);
}

TEST_F(BattleUnitTest, SelectionKeepsAPassWallsUnitsWallColliderOff) {
    CharacterBase* wolf = Monster(10101);
    // Gives the unit a PassWalls value of 1, which the selection code consults when it switches
    // the colliders back on.
    wolf->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::PassWalls,
                                SkillAttributeType::Fixed, 1, 10, false, 0);
    wolf->RefreshAllAttributes();
    // Turning selection off disables the colliders; turning it on again restores them one by one
    // according to what the unit may do, which is why the wall check and the water check part ways
    // below.
    wolf->SetCanSelect(false);
    auto* wall = wolf->colliders.dic.at(ColliderType::Barrier).get();
    auto* water = wolf->colliders.dic.at(ColliderType::Water).get();
    EXPECT_FALSE(wall->enabled());
    EXPECT_FALSE(wolf->colliders.dic.at(ColliderType::Character)->enabled());
    wolf->SetCanSelect(true);
    EXPECT_FALSE(wall->enabled()) << "it may pass walls";
    EXPECT_TRUE(water->enabled());
    // Disabling goes further than SetCanSelect(false): it also hides the model, while the unit's
    // own object is not what is checked here.
    wolf->SetDisable(true);
    EXPECT_FALSE(wolf->model->gameObject()->activeSelf());
    EXPECT_FALSE(wolf->canSelect);
}

TEST_F(BattleUnitTest, AUnitShakesTheMainCameraEvenWhenMadeBeforeIt) {
    CharacterBase* wolf = Monster(10101);
    // The unit looks for the shake component when it is made and finds none, so the reference
    // stays empty and ShakeCamera has to look again later.
    EXPECT_FALSE(wolf->cameraShake);
    wolf->ShakeCamera(1); // no camera yet: nothing to shake
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* shake = cam->AddComponent<CameraShake>();

    // The second lookup succeeds and the result is kept in cameraShake, so the unit does not stay
    // without a camera because of the order of creation.
    wolf->ShakeCamera(1);
    EXPECT_EQ(wolf->cameraShake.get(), shake);
    EXPECT_GT(shake->shakeTime, 0);
    CharacterBase* rat = Monster(10102, Vector3(3, 0, 0));
    EXPECT_EQ(rat->cameraShake.get(), shake) << "a later unit finds it when made";
    // Clears the time left by the wolf's shake; otherwise the zero expected after the unknown
    // level 7 could not be told from the earlier shake still running.
    shake->ResetTimer();
    rat->ShakeCamera(7);
    EXPECT_FLOAT_EQ(shake->shakeTime, 0) << "an unknown level does nothing";
}

TEST_F(BattleUnitTest, TheWeaponChargeIsReadyOnceAndResets) {
    CharacterBase* hero = Hero();
    // With a cooldown of 1 the timer below can be followed by hand. The arguments act as elapsed
    // seconds, empty the charge, and fill it at once.
    hero->attributes.Base()[A::WeaponSkillCd] = 1;
    hero->RefreshAllAttributes();
    EXPECT_TRUE(hero->RefreshWeaponSkillTimer(0, false, false)) << "a changed cooldown starts charged";
    // Emptying the charge leaves 0 of 1 second, so the next call at 0.5 is not ready and the one
    // after it reaches 1.0 and is.
    EXPECT_FALSE(hero->RefreshWeaponSkillTimer(0, true, false));
    EXPECT_FALSE(hero->RefreshWeaponSkillTimer(0.5f, false, false));
    EXPECT_TRUE(hero->RefreshWeaponSkillTimer(0.5f, false, false));
    // Being ready is not used up by asking: the charge stays full until a call with the second
    // argument set empties it.
    EXPECT_TRUE(hero->RefreshWeaponSkillTimer(0.5f, false, false));
    EXPECT_FALSE(hero->RefreshWeaponSkillTimer(0, true, false));
    EXPECT_TRUE(hero->RefreshWeaponSkillTimer(0, false, true));
    hero->attributes.Base()[A::WeaponSkillCd] = 0;
    hero->RefreshAllAttributes();
    // Even 5 elapsed seconds give nothing at a cooldown of 0, so a unit without a weapon skill is
    // never reported as ready, although any time would exceed the threshold.
    EXPECT_FALSE(hero->RefreshWeaponSkillTimer(5, false, false)) << "no charge without a cooldown";
}

TEST_F(BattleUnitTest, UnitsMoveTurnAndPlayTheirClips) {
    // Ground units walk the navigation mesh.
    auto* surface = GameObject::Create("arena")->AddComponent<engine::NavMeshSurface>();
    // The slab is 0.1 thick and centred at -0.05, which puts its top at height 0, where the units
    // stand. At 60 by 60 it reaches 30 units each way, enough for the hero placed at x = 20 later.
    surface->AddSource(engine::NavMeshBuildSource::Box({0, -0.05f, 0}, {60, 0.1f, 60}));
    ASSERT_TRUE(surface->BuildNavMesh());
    CharacterBase* wolf = Monster(10101); // move speed 3, stop distance 1
    const int requests = wolf->FSM->changeRequests;
    // The goal is 3 units away and the stop distance is 1, so the wolf halts near z = 2. Fifteen
    // frames of 0.1 s at speed 3 would allow 4.5 units, so it has stopped by itself and not run
    // out of time.
    wolf->MoveTo(Vector3(0, 0, 3));
    EXPECT_EQ(State(wolf->anim.get()), "Walk");
    arpg::test::RunFrames(15, 0.1f);
    EXPECT_NEAR(wolf->transform()->position().z, 2.0f, 0.2f) << "stops within its stop distance";
    EXPECT_GT(wolf->FSM->changeRequests, requests) << "arrival asks the state machine";

    // The point lies 7 units up as well as 5 to the left. If the height counted, forward.x would
    // be about -0.58 (5 divided by the root of 74); ignoring it gives exactly -1.
    wolf->LookAt(wolf->transform()->position() + Vector3(-5, 7, 0));
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(wolf->transform()->forward().x, -1.0f, 1e-4f) << "turned to the point at its own height";
    // One second at speed 3 covers at most 3 of the 4 units, so the wolf is still under way or
    // close to the goal when its heading is checked.
    wolf->FollowWith(wolf->transform()->position() + Vector3(4, 0, 0), true);
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_GT(wolf->transform()->forward().x, 0.9f) << "turned towards its way";
    EXPECT_GT(wolf->transform()->position().x, 1.0f);
    wolf->Idle();
    EXPECT_EQ(State(wolf->anim.get()), "Idle");
    EXPECT_FALSE(wolf->mover->IsMoving());

    // Attacking while moving keeps the attack clip; no target means no follow.
    wolf->PlayClip("Attack", 0, 0, 0);
    // While this is set, MoveTo leaves the running clip alone; without it the walk clip would cut
    // the attack short.
    wolf->isMoveCasting = true;
    wolf->MoveTo(Vector3(5, 0, 5));
    EXPECT_EQ(State(wolf->anim.get()), "Attack");
    wolf->isMoveCasting = false;
    // With no target set, the walk clip is still chosen but the mover is given nowhere to go, so
    // clip and movement have to be checked separately.
    wolf->FollowTarget();
    EXPECT_EQ(State(wolf->anim.get()), "Walk");
    EXPECT_FALSE(wolf->mover->IsMoving());

    CharacterBase* hero = Hero();
    hero->transform()->setPosition(Vector3(20, 0, 0));
    wolf->target = engine::Ref<CharacterBase>(hero);
    wolf->FollowTarget();
    // Ten seconds at speed 3 allow 30 units, more than the gap to the hero at x = 20, so the
    // distance measured next is where the wolf chose to stop.
    arpg::test::RunFrames(100, 0.1f);
    EXPECT_NEAR(engine::Vector3::Distance(wolf->transform()->position(), hero->transform()->position()),
                wolf->stopDistance, 0.35f);
    // Ends the pursuit before the sprint, so the forward movement measured below is not mixed with
    // walking towards the hero.
    wolf->Stop();

    // Sprinting moves along the facing axis in the physics step; dead units take no new step work.
    wolf->transform()->setRotation(engine::Quaternion::identity());
    // The identity rotation faces along +z, so the sprint's progress shows in this one coordinate.
    const float z = wolf->transform()->position().z;
    wolf->BeginSprint();
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_GT(wolf->transform()->position().z, z + 1.0f);
    EXPECT_EQ(wolf->particles.dic.count("Charge01"), 1u) << "the sprint wears its charge effect";
    wolf->EndSprint();
    // Marks the unit dead directly, without the damage path, so the only question left is whether
    // AddMoveFixedEvent refuses new work for it.
    wolf->health.SetDeadForSetUp(true);
    const size_t events = wolf->mover->fixedEvents.size();
    wolf->AddMoveFixedEvent([] {});
    EXPECT_EQ(wolf->mover->fixedEvents.size(), events);
}

TEST_F(BattleUnitTest, AnimationSpeedAndClipsReachEveryAnimator) {
    CharacterBase* wolf = Monster(10101);
    auto* extra = wolf->gameObject()->AddChild("Wings")->AddComponent<engine::Animator>();
    // The second animator needs the same controller, or it would know neither the clip names nor
    // the AtkSpd parameter used below.
    extra->setRuntimeAnimatorController(wolf->anim->runtimeAnimatorController());
    // Being a child object is not what the checks rely on: this list is where the unit keeps its
    // further animators.
    wolf->otherAnim.emplace_back(extra);
    wolf->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::ActionSpeed,
                                SkillAttributeType::PercentOfBase, 0.5f, 10, false, 0);
    wolf->RefreshAllAttributes();
    // Base speed 2 with the 50 percent bonus from ActionSpeed gives 2 * 1.5 = 3 on both animators.
    wolf->SetBaseAnimSpeed(2);
    EXPECT_FLOAT_EQ(wolf->anim->speed, 3);
    EXPECT_FLOAT_EQ(extra->speed, 3);
    wolf->SetAtkSpd(1.25f);
    EXPECT_FLOAT_EQ(extra->GetFloat("AtkSpd"), 1.25f);
    // The third argument is the start point as a fraction of the clip, so 0.5 begins halfway
    // through. A negative value asks for no jump, whereas 0 is a real start point.
    wolf->PlayClip("Attack", 0, 0.5f, 0.2f);
    EXPECT_EQ(State(extra), "Attack");
    EXPECT_FLOAT_EQ(extra->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    wolf->PlayClip("Attack", 0, -1, 0);
    EXPECT_FLOAT_EQ(extra->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "no start time keeps it running";
    wolf->PlayClip("Attack", 0, 0, 0);
    EXPECT_FLOAT_EQ(extra->GetCurrentAnimatorStateInfo(0).normalizedTime, 0) << "time 0 restarts it";
    wolf->SetMoveAnimWeight(0.7f);
    EXPECT_FLOAT_EQ(wolf->anim->GetLayerWeight(1), 0.7f);

    // The unit's clock runs at its animator's speed.
    bool fired = false;
    // The animator runs at 3, so three frames of 0.1 s count as 0.9 s for the unit and the action
    // comes due. On unscaled time just 0.3 s would have passed and it would still be waiting.
    wolf->AddTimePot(0.9f, [&] { fired = true; });
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_TRUE(fired);
}

TEST_F(BattleUnitTest, ModelSizeStrikesAndEffects) {
    CharacterBase* wolf = Monster(10101);
    // With no duration and no clip name the growth applies at once: 1 becomes 1.5.
    wolf->AddModelSize(0.5f, 0, "");
    EXPECT_FLOAT_EQ(wolf->transform()->localScale().x, 1.5f);
    // Growth from 1.5 to 2.0 is spread over 0.8 s, so after 0.4 s half of it is done: 1.5 + 0.25 =
    // 1.75. The 99 passed as duration would leave almost no change by then.
    wolf->AddModelSize(0.5f, 99, "walk"); // the clip's length (0.8 s) wins
    arpg::test::RunFrames(4, 0.1f);
    EXPECT_NEAR(wolf->modelInfo.curScale, 1.75f, 1e-4f);
    // Brings the total to 0.9 s, past the end of the growth; the scale must stop at 2.0 and not
    // run on.
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_FLOAT_EQ(wolf->modelInfo.curScale, 2.0f);
    EXPECT_FLOAT_EQ(wolf->transform()->localScale().y, 2.0f);

    wolf->StrikeEffect(1);
    EXPECT_TRUE(wolf->isStrike);
    arpg::test::RunFrames(6, 0.1f);
    EXPECT_FALSE(wolf->isStrike) << "the shake cleared its mark";
    wolf->StrikeEffect(2);
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_TRUE(wolf->isStrike) << "other types leave the mark set";

    // Recorded effects: the attack's end stops only the flagged ones.
    auto* a = GameObject::Create("fxA");
    auto* b = GameObject::Create("fxB");
    // The flag stored with each effect says whether it ends with the attack: true for A, false for
    // B. StopAllParticle(false) respects it, StopAllParticle(true) stops both.
    wolf->particles.Add("A", {{engine::Ref<GameObject>(a), true}});
    wolf->particles.Add("B", {{engine::Ref<GameObject>(b), false}});
    wolf->StopAllParticle(false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    wolf->StopAllParticle(true);
    EXPECT_FALSE(b->activeSelf());
    wolf->StopParticle("unknown"); // nothing recorded under it: nothing happens

    auto* fx = GameObject::Create("fx");
    wolf->SetParticlePos(fx, ParticlePosType::Head);
    // The head height is stored for an unscaled model, so it is multiplied by the current scale,
    // which is 2.0 after the growth above. Leaving the factor out would put the effect at half the
    // height of the enlarged model.
    EXPECT_FLOAT_EQ(fx->transform()->localPosition().y, wolf->modelInfo.head.y * wolf->modelInfo.curScale);
    wolf->SetParticlePos(fx, ParticlePosType::Foot);
    // The foot offset is a fixed 0.1 even though the unit is at double size.
    EXPECT_FLOAT_EQ(fx->transform()->localPosition().y, 0.1f);
}

TEST_F(BattleUnitTest, AModelWithoutBonesIsCentredOnTheUnit) {
    CharacterBase* wolf = Monster(10101);
    // Passing true reaches renderers on inactive parts as well, so no bone list is left to measure
    // from.
    for (auto* s : wolf->model->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        s->bones.clear();
    // Away from the origin, a centre taken in world space by mistake would differ from zero; at
    // the origin the mistake would go unseen.
    wolf->transform()->setPosition(Vector3(7, 0, 7));
    wolf->RefreshModelInfo(false);
    EXPECT_EQ(wolf->modelInfo.modelCenter, Vector3::zero());
    EXPECT_FLOAT_EQ(wolf->modelInfo.warpUpSize, 0);
    // Averaging over no bones would divide zero by zero, and the resulting NaN would spread into
    // whatever is positioned from this centre.
    EXPECT_FALSE(std::isnan(wolf->modelInfo.center.x));
    CharacterBase* hero = Hero();
    for (auto* s : hero->model->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        s->bones.clear();
    hero->RefreshModelInfo(true);
    EXPECT_FLOAT_EQ(hero->modelInfo.modelHead.y, 1.0f) << "the hero's head sits one unit up";
}

TEST_F(BattleUnitTest, DestroyingAUnitCancelsItsTimers) {
    CharacterBase* wolf = Monster(10101);
    int fired = 0;
    wolf->AddTimePot(0.5f, [&] { ++fired; });
    wolf->AddOnLateUpdateEvent([&] { ++fired; });
    // The removal may take effect within the coming frame rather than at this call, so callbacks
    // that still run in that frame are tolerated: the count is read after it and must not change
    // from then on.
    engine::Object::Destroy(wolf->gameObject());
    arpg::test::RunFrames(1, 0.1f);
    const int afterDestroyFrame = fired;
    // Two seconds, well past the 0.5 s at which the pending action would have come due.
    arpg::test::RunFrames(20, 0.1f);
    EXPECT_EQ(fired, afterDestroyFrame);
}

TEST_F(BattleUnitTest, ClipEventsOfTheModelReachTheUnitThroughItsRelay) {
    CharacterBase* wolf = Monster(10101);
    auto* relay = wolf->model->gameObject()->GetComponent<AnimController>();
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->character.get(), wolf) << "the model's relay found its unit";
    // The model's event relay is wired to the unit's attack end; the attack clip ends with its event.
    auto* events = wolf->model->gameObject()->AddComponent<CommonAnimatorEvent>();
    // The listener is found by its method name as text, so renaming AtkEnd would break this link
    // without a compile error.
    events->AnimatorEvent.listeners.push_back({engine::Ref<engine::Component>(wolf), "AtkEnd"});
    // A copy by value: the event is added to this unit's own controller, not to the one other
    // units with the same model may be sharing.
    engine::AnimatorController edited = *wolf->anim->runtimeAnimatorController();
    for (auto& clip : edited.clips)
        if (clip.name == "attack") clip.events = {{0.6f, "OnAnimatorEvent", {}}};
    wolf->anim->setRuntimeAnimatorController(std::make_shared<engine::AnimatorController>(edited));
    wolf->nextSkillids = {5101};
    wolf->DoAtkEvent();
    wolf->PlayClip("Attack", 0, 0, 0);
    // Read after the attack has started, so requests made by starting it are not counted. The
    // single request expected below is AtkEnd's, which finds the queue empty because 5101 was its
    // only entry.
    const int requests = wolf->FSM->changeRequests;
    EXPECT_TRUE(wolf->isAttacking);
    // Eight frames of 0.1 s take the clip past the event placed at 0.6, so AtkEnd is reached
    // through the relay and not called by the test.
    arpg::test::RunFrames(8, 0.1f);
    EXPECT_FALSE(wolf->isAttacking) << "the clip's end event ended the attack";
    EXPECT_EQ(wolf->FSM->changeRequests, requests + 1);
}

TEST_F(BattleUnitTest, TheOrbitHoldersTurnInWorldSpace) {
    CharacterBase* wolf = Monster(10101);
    auto* pets = wolf->transform()->Find("RotatePets");
    ASSERT_TRUE(pets && pets->gameObject()->GetComponent<Rotate>());
    EXPECT_FLOAT_EQ(pets->gameObject()->GetComponent<Rotate>()->rotate.y, 30);
    // The sign sets the direction: the swords turn against the pets, at six times their rate.
    EXPECT_FLOAT_EQ(wolf->transform()->Find("RotateSwords")->gameObject()->GetComponent<Rotate>()->rotate.y, -180);
    arpg::test::RunFrames(3, 0.1f);
    // 30 degrees per second over 0.3 s gives 9 degrees. The world angle is read, which equals the
    // local one only while the unit itself is not turned.
    EXPECT_NEAR(pets->eulerAngles().y, 9.0f, 0.5f);
}

TEST_F(BattleUnitTest, ThePhysicsStepChecksWallsAndPutsAUnitBackFromBlockedGround) {
    CharacterBase* wolf = Monster(10101);
    GameObject* wall = GameObject::Create("Wall");
    wall->setLayer(UnitLayers::kWalls);
    wall->transform()->setPosition(Vector3(6, 0, 0));
    // Two units wide around x = 6, so the wall covers x from 5 to 7 and the unit placed at its
    // centre is well inside.
    wall->AddComponent<engine::BoxCollider>()->setSize(Vector3(2, 2, 2));
    auto inWall = WatchTrigger(wolf, SkillTriggerType::InWall);
    // Reached only by standing still for several steps.
    auto idle = WatchTrigger(wolf, SkillTriggerType::IdleLongerThanX, 0.15f);
    auto attacking = WatchTrigger(wolf, SkillTriggerType::EachAttackUntilStop);
    // 0.2 s of standing still passes the idle threshold of 0.15 s.
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_FALSE(inWall->curStatus);
    EXPECT_TRUE(idle->curStatus) << "idle counts as not moving";
    EXPECT_FALSE(attacking->curStatus);

    wolf->transform()->setPosition(Vector3(6, 0, 0));
    arpg::test::RunFrames(1, 0.1f);
    // The last place where the checks found no wall is the origin, where the wolf was made, so
    // that is where it returns.
    EXPECT_EQ(wolf->transform()->position(), Vector3::zero()) << "back on the last allowed ground";

    // A unit whose wall and water colliders are off is never put back.
    wolf->SetCanSelect(false);
    wolf->transform()->setPosition(Vector3(6, 0, 0));
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_EQ(wolf->transform()->position(), Vector3(6, 0, 0));
    // The trigger does not depend on the unit's wall collider: that one is off here, and standing
    // in the wall is still noticed.
    EXPECT_TRUE(inWall->curStatus) << "standing inside the wall";
}

// In a room with no walls yet the unit is never put back, and where it stood last stays its
// allowed ground for the wall that comes later.
TEST_F(BattleUnitTest, WithoutWallsTheAllowedGroundFollowsTheUnit) {
    CharacterBase* wolf = Monster(10101);
    arpg::test::RunFrames(1, 0.1f);
    wolf->transform()->setPosition(Vector3(2, 0, 0));
    // One frame at x = 2 is what records it as allowed ground; moving on without it would leave
    // the origin as the place to return to.
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_EQ(wolf->transform()->position(), Vector3(2, 0, 0));
    GameObject* wall = GameObject::Create("Wall");
    wall->setLayer(UnitLayers::kWalls);
    wall->transform()->setPosition(Vector3(6, 0, 0));
    wall->AddComponent<engine::BoxCollider>()->setSize(Vector3(2, 2, 2));
    // one fixed step: the wall joins the world after the unit's checks of that step
    arpg::test::RunFrames(1, engine::Time::fixedDeltaTime());
    wolf->transform()->setPosition(Vector3(6, 0, 0));
    arpg::test::RunFrames(1, engine::Time::fixedDeltaTime());
    // Back to x = 2 and not to the origin, which shows that the allowed ground was kept up to date
    // while no wall existed.
    EXPECT_EQ(wolf->transform()->position(), Vector3(2, 0, 0));
}

TEST_F(BattleUnitTest, TouchingAnOpposingUnitHitsItAndMayEndTheAttack) {
    RegisterHpBarTemplates(); // the hero's bar shows the numbers read below
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101);
    // A bare hero: no defence, no interval between hits, no dodge; the wolf never crits.
    hero->attributes.OwnBaseCopy();
    for (A a : {A::Defense, A::PhysicalDefense, A::DamageReduction, A::HurtInterval, A::Dodge})
        hero->attributes.Base()[a] = 0;
    hero->RefreshAllAttributes();
    wolf->attributes.OwnBaseCopy();
    // A critical hit would change the damage at random, and the exact numbers below would not
    // hold.
    wolf->attributes.Base()[A::CritRate] = 0;
    wolf->RefreshAllAttributes();
    // The contact is made by hand and passed straight to OnCollisionEnter, so the outcome does not
    // depend on positions or on a physics step.
    engine::Collision touch;
    touch.gameObject = hero->gameObject();
    wolf->OnCollisionEnter(touch);
    // Raised after the plain hit and before the sprint: 12 attack times 2.5 gives the 30 of the
    // second hit.
    wolf->attributes.Base()[A::ChargeDamageFactor] = 2.5f;
    wolf->RefreshAllAttributes();
    wolf->BeginSprint();
    wolf->OnCollisionEnter(touch);
    const auto hits = ShownNumbers(*hero);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].num, 12) << "the wolf's attack";
    EXPECT_EQ(hits[1].num, 30) << "a charge hits harder";
    // Both hits come off the full 520: 12 + 30 = 42, leaving 478.
    EXPECT_FLOAT_EQ(hero->CurHp(), 520 - 42);
    EXPECT_TRUE(ShownNumbers(*wolf).empty());
    // With this off, contact does no damage even in the middle of a sprint, so the hero's list of
    // shown numbers stays at two.
    wolf->hasHitDamage = false;
    wolf->OnCollisionEnter(touch);
    EXPECT_EQ(ShownNumbers(*hero).size(), 2u);

    GameObject* wall = GameObject::Create("Wall");
    wall->setLayer(UnitLayers::kWalls);
    touch.gameObject = wall;
    wolf->atkEndWhenTouch = true;
    wolf->isAttacking = true;
    // Walls are told apart by layer and take no damage, but touching one still ends the attack and
    // the sprint when atkEndWhenTouch is set.
    wolf->OnCollisionEnter(touch);
    EXPECT_FALSE(wolf->isAttacking);
    EXPECT_FALSE(wolf->movement.IsSprinting());
}

TEST_F(BattleUnitTest, AResumedHeroTakesBackItsChargesArtifactsAndSavedHp) {
    auto* data = GameObject::Create("BattleData")->AddComponent<BattleDataManager>();
    // The saved values must be in place before the hero is made, because it takes them over during
    // its set-up.
    data->BattleCurHp.SetValue(333);
    data->ShieldNum.SetValue(2);
    data->ResurgenceCount.SetValue(1);
    data->AddAtkByPassRoom.SetValue(0.25f);
    data->artifactsRemainCount[0].SetValue(1);
    ASSERT_TRUE(ArtifactManager::GetArtifact(3, 1, 1));
    ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(3));
    // The flag is static and outlives the test, so it is cleared again as soon as the hero exists.
    // FillSetup follows each change, before the next unit is made.
    GameManager::isReConnect = true;
    FillSetup();
    CharacterBase* hero = Hero();
    GameManager::isReConnect = false;
    FillSetup();
    CharacterBase* monster = Monster(10101);
    ASSERT_EQ(hero->artifacts.size(), 2u);
    EXPECT_EQ(hero->artifacts[0].remainCount, 1) << "the saved uses, not the table's";
    EXPECT_TRUE(monster->artifacts.empty()) << "monsters take none";
    EXPECT_EQ(hero->health.SavedRunHp(), 333);
    EXPECT_EQ(hero->health.Shields(), 2);
    EXPECT_EQ(hero->health.Revives(), 1);
    EXPECT_FLOAT_EQ(hero->health.AtkByPassRoom(), 0.25f);
    // Had the two shields been added as newly gained ones, the saved count would read 4.
    EXPECT_EQ(data->ShieldNum.Value(), 2) << "restoring does not double the saved count";
}

TEST_F(BattleUnitTest, TheWallAndWaterChecksNeverPushTheirOwnBody) {
    for (bool hero : {true, false}) {
        CharacterBase* u = hero ? Hero() : Monster(10101, Vector3(3, 0, 3));
        ASSERT_TRUE(u);
        // Machines off: only the physics may move the unit.
        if (u->FSM) u->FSM->setEnabled(false);
        const Vector3 start = u->transform()->position();
        for (ColliderType t : {ColliderType::Barrier, ColliderType::Water}) {
            ASSERT_TRUE(u->colliders.ContainsKey(t));
            engine::Collider* check = u->colliders.dic.at(t).get();
            EXPECT_EQ(check->attachedRigidbody(), u->rig.get()) << "a part of the unit's own body";
            EXPECT_FALSE(check->GetComponent<CharacterBase>());
        }
        // A second rigidbody on a child would own the check colliders, and the physics would then
        // treat them as a separate body that can push against the unit.
        EXPECT_EQ(u->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true).size(), 1u);
        // One second of steps gives even a slow push time to show beyond the 0.001 allowed.
        arpg::test::RunFrames(20, 0.05f);
        EXPECT_LT(Vector3::Distance(u->transform()->position(), start), 1e-3f) << (hero ? "hero" : "enemy");
        // Removes the unit at once, so the hero is gone before the enemy is made and cannot
        // disturb the second round.
        engine::Object::DestroyImmediate(u->gameObject());
    }
}

TEST_F(BattleUnitTest, TheTemplatesCarryTheirMachinesAndTheHeroTakesItsWeapons) {
    // Straight from the templates, no passive stand-ins.
    FillSetup();
    engine::GameObject* go =
        engine::Instantiate(engine::Resources::Load("Character/Player"), static_cast<engine::Transform*>(nullptr));
    auto* hero = go->GetComponent<CharacterBase>();
    ASSERT_TRUE(manager->AddCharacter(hero, false, true));
    // The equipped weapon's pair (the starting sword).
    ASSERT_EQ(WeaponSystem::WeaponOfProfession(EquipManager::GetCurProfession()), WeaponType::Sword);
    EXPECT_TRUE(dynamic_cast<FSMPlayer*>(hero->FSM.get()));
    EXPECT_TRUE(go->GetComponent<EventTriggerSword>());
    // GetComponents also matches derived types, so a machine left on the template beside the
    // weapon's own would make this two.
    EXPECT_EQ(go->GetComponents<FSMCharacterBase>().size(), 1u);
    EXPECT_EQ(hero->idleClip, "Sword_Idle");
    EXPECT_TRUE(hero->anim->GetCurrentAnimatorStateInfo(0).IsName("Sword_Idle"));
    EXPECT_FALSE(hero->skillGroup.empty());
    // The two lists are read by the same index, one time stamp for each cooldown, so they must be
    // equally long.
    EXPECT_EQ(hero->lastSkillTime.size(), hero->skillCDs.size());

    // Made through the manager itself, so the machine and the event trigger checked below are
    // those the template carries.
    CharacterBase* wolf = manager->CreateEnemy(10101, Vector3(4, 0, 0), engine::Quaternion::identity(), true);
    ASSERT_TRUE(wolf);
    EXPECT_TRUE(dynamic_cast<FSMAIRandom*>(wolf->FSM.get()));
    EXPECT_TRUE(wolf->GetComponent<EventTriggerEnemy>());
    EXPECT_EQ(wolf->FSM->changeRequests, 1) << "begun: the machine asked for its first state";

    CharacterBase* trap = manager->CreateEnemy(30101, Vector3(-4, 0, 0), engine::Quaternion::identity(), true);
    ASSERT_TRUE(trap);
    EXPECT_TRUE(dynamic_cast<FSMTriggerAI*>(trap->FSM.get()));
    EXPECT_TRUE(trap->GetComponent<EventTriggerEnemy>());
    // The lookup goes by the base type and so returns the enemy trigger checked just above,
    // whatever its concrete class.
    EXPECT_EQ(trap->FSM->eventTrigger.get(), trap->GetComponent<EventTriggerBase>()) << "the machine found it";
}

// Monsters spawned on one spot are set down beside each other, so the physics world holds pairs
// for neighbours only: their number grows with the crowd, not with its square.
TEST_F(BattleUnitTest, MonstersSpawnedOnOneSpotStandBesideEachOther) {
    const Vector3 spot(3, 0, 3);
    // Spawns n wolves on the spot, steps once, counts the contact pairs and clears the crowd
    // again, so each size is measured on its own.
    auto crowdOf = [&](int n) {
        std::vector<CharacterBase*> crowd;
        for (int i = 0; i < n; ++i) crowd.push_back(Monster(10101, spot));
        // The pairs are counted by the physics step, so one has to run before they are read.
        arpg::test::RunFrames(1, 0.02f);
        const int pairs = engine::PhysicsWorld::contactPairs();
        int overlapping = 0;
        for (size_t i = 0; i < crowd.size(); ++i)
            for (size_t j = i + 1; j < crowd.size(); ++j) {
                const Vector3 d = crowd[i]->transform()->position() - crowd[j]->transform()->position();
                const float apart = crowd[i]->characterRadius + crowd[j]->characterRadius;
                // Compares squared ground distances, which needs no root and ignores height. Two
                // radii of 0.4 give 0.64, and the one percent of slack lowers the limit to 0.6336,
                // so units that just touch are not counted as overlapping.
                if (d.x * d.x + d.z * d.z < apart * apart * 0.99f) ++overlapping;
            }
        EXPECT_EQ(overlapping, 0) << "of " << n << " units, two by two";
        EXPECT_EQ(crowd.front()->transform()->position(), spot) << "the first takes the spot itself";
        // Without this the next crowd would find the spot taken, and its first unit could not
        // stand on it.
        for (CharacterBase* u : crowd) engine::Object::DestroyImmediate(u->gameObject());
        return pairs;
    };
    const int small = crowdOf(16), twice = crowdOf(32), fourTimes = crowdOf(64);
    EXPECT_GT(small, 0) << "neighbours touch";
    // The bound is two and a half times the smaller count. If each unit touched each other one, 16
    // units would make 120 pairs and 32 would make 496, far over the 300 this would then allow.
    EXPECT_LE(twice, 2 * small + small / 2) << "twice the crowd, about twice the pairs";
    EXPECT_LE(fourTimes, 2 * twice + twice / 2);
}

// The hero's spot is taken too: a monster spawned on it stands beside the hero, and one spawned
// where nobody stands keeps its spot.
TEST_F(BattleUnitTest, AMonsterSpawnedOnTheHeroStandsBesideIt) {
    CharacterBase* hero = Hero();
    // Moved after it was made, so the placement has to use where the hero stands now and not where
    // it was created.
    hero->transform()->setPosition(Vector3(1, 0, 1));
    CharacterBase* wolf = Monster(10101, Vector3(1, 0, 1));
    ASSERT_TRUE(wolf);
    const Vector3 d = wolf->transform()->position() - hero->transform()->position();
    // The sum of both radii is the closest distance at which the two circles touch without
    // overlapping; landing on it shows that the monster was shifted no further than needed.
    const float apart = wolf->characterRadius + hero->characterRadius;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), apart, 1e-3f) << "right beside it";
    CharacterBase* far = Monster(10101, Vector3(8, 0, 8));
    ASSERT_TRUE(far);
    // Compared exactly: a free spot must be used as given, without even a small shift.
    EXPECT_EQ(far->transform()->position(), Vector3(8, 0, 8));
}
