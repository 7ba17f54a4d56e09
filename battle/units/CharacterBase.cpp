// The unit's set-up, frame work, contacts, selection and attack flow.
#include "battle/units/CharacterBase.h"

#include "battle/BattleDataManager.h"
#include "battle/ai/AnimationRelays.h"
#include "battle/ai/MoveBase.h"
#include "battle/ai/RigAdjusters.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/view/BattleCamera.h"
#include "battle/view/HPController.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Material.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

using engine::GameObject;
using engine::Vector3;

float CharacterBase::Now() { return engine::Time::time(); }

void CharacterBase::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<SkillTimer>();
    // Verbs reached by name from animation events and skill scripts.
    info.Message<CharacterBase>("AtkEnd", &CharacterBase::AtkEnd);
    // The string is what clips and scripts send. The method can be renamed freely, but changing
    // the string cuts off its senders.
    info.Message<CharacterBase>("DoAtkEvent", &CharacterBase::DoAtkEvent);
    info.Message<CharacterBase>("Idle", &CharacterBase::Idle);
    info.Message<CharacterBase>("Stop", &CharacterBase::Stop);
    info.Message<CharacterBase>("FaceToTarget", &CharacterBase::FaceToTarget);
    info.Message<CharacterBase>("BeginSprint", &CharacterBase::BeginSprint);
    info.Message<CharacterBase>("EndSprint", &CharacterBase::EndSprint);
    info.Message<CharacterBase>("StrikeEffect", &CharacterBase::StrikeEffect);
    info.Message<CharacterBase>("PlaySoundOnce", &CharacterBase::PlaySoundOnce);
}

void CharacterBase::Fields(engine::FieldVisitor& v) {
    v("id", id);
    v("characterCamp", characterCamp);
    v("moveType", moveType);
    v("modelHeight", modelHeight);
    v("modelRotation", modelRotation);
    v("notSyncOtherLayer", notSyncOtherLayer);
    v("particleBones", particleBones);
    v("idleClip", idleClip);
    v("walkClip", walkClip);
    v("stopDistance", stopDistance);
    v("rotateSpeed", rotateSpeed);
    v("hasHitDamage", hasHitDamage);
}

// Prepares only what needs no id or camp; the table row, model and attributes wait for Init.
void CharacterBase::Awake() {
    SkillTimer::Awake();
    canStepWeaponCD = true;
    targetPots.clear();
    warningObjs.clear();
    nextSkillids.clear();
    atkEndStopLoopAudio.clear();
    deadStopLoopAudio.clear();
    // PercentOfTotal becomes 0 here as well, so Apply gives 0 until Clear has put that multiplier
    // back to 1.
    attributes.Totals().totals.fill(0.0f);
    simpleIK = engine::Ref<SimpleIK>(GetComponent<SimpleIK>());
    cameraShake = engine::Ref<CameraShake>(MainCameraShake());
    // The marker is created once and kept hidden; PlayParticle may return nothing, in which case
    // lockedHelo stays empty.
    if (auto* helo = ParticleManager::PlayParticle(PrefabTypes::EffectType::Locked, transform())) {
        lockedHelo = engine::Ref<GameObject>(helo);
        helo->SetActive(false);
    }
}

// ---- set-up ----

void CharacterBase::InitCharacterAttributes() {
    attributes.InitValues();
    // Only an enemy whose row was found has AI data to copy.
    if (characterCamp == Camp::Enemy && enemyData) CopyEnemyAiData();
}

void CharacterBase::InitAttributeEffect() {
    for (SkillAttribute a : CharacterManager::allAttributes()) RefreshAttributeEffect(a, 0.0f, attributes.Final(a));
}

// Needs enemyData. The lists become the unit's own copies, apart from the table row.
void CharacterBase::CopyEnemyAiData() {
    const EnemyTableInfo& row = *enemyData;
    skillGroup = row.skillGroup;
    skillWeights = row.skillWeight;
    skillDistance = row.skillDistance;
    atkStatusCD = row.atkStatusCD;
    skillCDs = row.skillCD;
    const float now = Now();
    lastSkillTime.assign(row.skillGroup.size(), now);
    for (size_t i = 0; i < lastSkillTime.size(); ++i) {
        const float cd = i < row.skillCD.size() ? row.skillCD[i] : 0.0f;
        const float ini = i < row.skillIniCD.size() ? row.skillIniCD[i] : 0.0f;
        // An initial cooldown of 0 makes the skill count as already recharged: at now = 60 with a
        // cooldown of 10 it stores 50. An initial cooldown of 10 stores 60, the same as a skill
        // used just now.
        lastSkillTime[i] = now - cd + ini;
    }
    beginEventId = row.beginEventId;
    deadEventId = row.deadEventId;
    moveModes = row.moveModels;
    moveModelWeights = row.moveModelWeights;
    moveModelDistance = row.moveModelDistance;
    isTrap = row.isTrap;
}

// Each failure returns before isInitialised is set again, so a unit that could not be set up stays
// marked as not initialised. Components and holders already present are reused, which lets it run
// again on the same object.
bool CharacterBase::Init() {
    isInitialised = false;
    // Has to come before RestoreRunCharges, or a resumed run would lose the charges it just got
    // back.
    health.ResetCharges();
    GameObject* go = gameObject();

    if (characterCamp == Camp::Player) {
        go->setTag("Player");
        characterTag = CharacterTag::Player;
        enemyCamp = Camp::Enemy;
        enemyTag = "Enemy";
        if (auto* weapons = go->GetComponent<WeaponSystem>()) weapons->ApplyHeroWeapon();
        const bool resumed = BattleDataManager::setup.resumed;
        if (resumed) RestoreRunCharges();
        LoadArtifactSkill(resumed);
    } else {
        go->setTag("Enemy");
        characterTag = CharacterTag::Other;
        enemyCamp = Camp::Player;
        enemyTag = "Player";
        // Fetched this early because InitModel takes the model number from the row and the
        // attribute set-up reads the rest.
        enemyData = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(id);
        if (!enemyData) {
            engine::Log::Error("怪物数据表错误，怪物id:" + std::to_string(id));
            return false;
        }
        isTrap = enemyData->isTrap;
    }

    auto* body = go->GetComponent<engine::Rigidbody>();
    if (!body) body = go->AddComponent<engine::Rigidbody>();
    rig = engine::Ref<engine::Rigidbody>(body);
    body->setUseGravity(false);
    // Physics may push the unit only in the ground plane; its height and facing are left to code,
    // so a collision cannot tip or lift it.
    body->setConstraints(engine::FreezePositionY | engine::FreezeRotation);

    if (!go->GetComponent<BuffSystem>()) go->AddComponent<BuffSystem>();
    buffSystem = engine::Ref<BuffSystem>(go->GetComponent<BuffSystem>());
    FSM = engine::Ref<FSMCharacterBase>(go->GetComponent<FSMCharacterBase>());

    if (!InitModel()) return false;

    // Filled after InitModel because that chooses the main animator, which must stay out of this
    // list: the calls below drive it separately. Inactive children are included.
    otherAnim.clear();
    for (auto* a : go->GetComponentsInChildren<engine::Animator>(true))
        if (a != anim.get()) otherAnim.emplace_back(a);

    llimitStatus.Clear();
    // Each status gets an entry starting at 0, so a lookup by status finds one.
    for (int32_t s = 0; s < kCharacterStatusCount; ++s) llimitStatus.Add(static_cast<CharacterStatus>(s), 0);

    baseAnimSpeed = 1.0f;
    MoveBase* m = nullptr;
    // Ground units get the ground controller and flying units, heroes and traps the plain one. An
    // existing controller of the right kind is kept.
    if (moveType == CharacterMoveType::Ground) {
        m = go->GetComponent<MoveControllerGround>();
        if (!m) m = go->AddComponent<MoveControllerGround>();
    } else if (moveType == CharacterMoveType::Fly || moveType == CharacterMoveType::Hero ||
               moveType == CharacterMoveType::Trap) {
        m = go->GetComponent<MoveController>();
        if (!m) m = go->AddComponent<MoveController>();
    }
    if (m) mover = engine::Ref<MoveBase>(m);
    if (mover) {
        // The mover asks for the speed through this function, so attribute changes reach it
        // without a call. It holds a Ref instead of a bare pointer and yields 0 once the unit is
        // gone.
        mover->speedSource = [self = engine::Ref<CharacterBase>(this)] {
            // A slowed unit still creeps: never below 1.
            return self ? std::max(1.0f, self->Final(SkillAttribute::MoveSpeed)) : 0.0f;
        };
        mover->MoverInit(0, rotateSpeed, stopDistance);
    }

    // The order counts: base values first, then empty modifier stores, then HP, and the attribute
    // effects last because they read the final values.
    InitCharacterAttributes();
    InitChangeCharacterAttributes();
    // The run flow applies a resumed run's HP; until it runs the unit starts full.
    health.StartFull(BattleDataManager::instance ? BattleDataManager::instance->BattleCurHp.Value() : 0);
    InitAttributeEffect();

    colliders.Clear();
    // Units other than traps must have a capsule, since their radius and the wall and water
    // colliders are derived from it. A trap may do without.
    auto* bodyCollider = go->GetComponentInChildren<engine::Collider>(true);
    if (!isTrap) {
        auto* capsule = dynamic_cast<engine::CapsuleCollider*>(bodyCollider);
        if (!capsule) {
            engine::Log::Error("CharacterBase: unit '" + go->name() + "' (id " + std::to_string(id) +
                               ") has no capsule body collider; it is not set up");
            return false;
        }
        RefreshModelInfo(true);
        colliders.Add(ColliderType::Character, engine::Ref<engine::Collider>(capsule));
        characterRadius = capsule->radius();
    } else {
        // A trap skips RefreshModelInfo, so current and target scale both start at the scale it
        // was placed with.
        modelInfo.curScale = modelInfo.targetScale = transform()->localScale().x;
    }
    // Only ground units and heroes get the extra wall and water colliders; others lack these
    // entries, so SetCanSelect has to look them up with care. A trap of ground type has no body
    // entry and gets none either.
    if (moveType == CharacterMoveType::Ground || moveType == CharacterMoveType::Hero) {
        if (auto* c = colliders.dic.count(ColliderType::Character) ? colliders.dic.at(ColliderType::Character).get()
                                                                   : nullptr) {
            SpawnColliderByCharacterCollider(ColliderType::Barrier, c);
            SpawnColliderByCharacterCollider(ColliderType::Water, c);
        }
        // Units on the ground drop the template's height, while the others are raised to it.
        modelHeight = 0;
        SetCurModelHeight(0);
    } else {
        SetCurModelHeight(modelHeight);
    }

    particles.Clear();
    explosions.Clear();
    tauntValue = 0;
    isAttacking = false;
    canSelect = true;
    // Must follow the attribute set-up, as the swords' turning speed comes from a final value.
    SpawnRotateHolders();
    // Far enough in the past that an interval shorter than 1000 seconds counts as over on the
    // first check.
    lastElementPowerTime = -1000.0f;
    movement.SetLegalHere();

    // The animators run on unscaled time until Begin, so the idle pose keeps moving even if game
    // time stands still.
    SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    PlayClip(idleClip, 0, 0, 0);
    PlayClip(idleClip, 0, 0, 0);
    // Started near the end, when model, mover, attributes and colliders are in place.
    if (FSM) FSM->Init();
    isInitialised = true;
    return true;
}

// The hero's model comes from the pool under a fixed name, an enemy's from the pool under the
// object's name plus "Model", and a trap uses its own child. On failure it logs and returns false,
// which ends Init.
bool CharacterBase::InitModel() {
    GameObject* go = gameObject();
    engine::Transform* ownModel = transform()->Find("model");
    // Only a direct child counts as the unit's own model; a deeper match is ignored.
    if (ownModel && ownModel->parent() != transform()) ownModel = nullptr;
    GameObject* modelObj = nullptr;
    auto* pool = ObjectPool::GetInstance();
    if (characterCamp == Camp::Player) {
        // Hidden and not destroyed, because the bone remapping below still walks its hierarchy.
        if (ownModel) ownModel->gameObject()->SetActive(false);
        modelObj = pool ? pool->GetObjByDynamicName("PlayerModel") : nullptr;
        if (!modelObj) {
            engine::Log::Error("CharacterBase: the hero's model \"PlayerModel\" is not in the object pool");
            return false;
        }
        modelObj->transform()->SetParent(transform(), false);
        modelObj->transform()->setLocalPosition(Vector3::zero());
        modelObj->transform()->setLocalRotation(engine::Quaternion::identity());
        modelObj->transform()->setLocalScale(Vector3(0.8f, 0.8f, 0.8f));
        // The shadow copy the hero's shadow attacks take from the pool.
        GameObject* shadow = engine::Instantiate(modelObj, static_cast<engine::Transform*>(nullptr));
        if (shadow) {
            auto* clone = shadow->AddComponent<ShadowCharacter>();
            clone->ChangeShader(shadowMaterial);
            clone->idleClip = idleClip;
            shadow->setName("ShadowCharacter");
            // The pool cannot be null here: modelObj came out of it.
            pool->AddDynamicPrefab("ShadowCharacter", shadow);
        }
    } else if (!isTrap) {
        if (ownModel) ownModel->gameObject()->SetActive(false);
        const std::string pooled = go->name() + "Model";
        modelObj = pool ? pool->GetObjByDynamicName(pooled) : nullptr;
        if (!modelObj && pool) {
            // On a miss the pool is asked to build the row's model and is then searched once more;
            // a second miss is an error.
            pool->AddAndCombinMonsters(std::to_string(enemyData->model));
            modelObj = pool->GetObjByDynamicName(pooled);
        }
        if (!modelObj) {
            engine::Log::Error("CharacterBase: no model \"" + pooled + "\" for enemy " + std::to_string(id));
            return false;
        }
    } else {
        modelObj = ownModel ? ownModel->gameObject() : nullptr;
        if (!modelObj) {
            engine::Log::Error("CharacterBase: trap " + std::to_string(id) + " has no \"model\" child");
            return false;
        }
    }
    // The hero's model was attached above. Enemies, traps included, also take the template's
    // rotation and are moved onto the unit's origin.
    if (characterCamp == Camp::Enemy) {
        modelObj->transform()->SetParent(transform(), false);
        modelObj->transform()->setLocalEulerAngles(modelRotation);
        modelObj->transform()->setLocalPosition(Vector3::zero());
    }
    model = engine::Ref<engine::Transform>(modelObj->transform());
    anim = engine::Ref<engine::Animator>(modelObj->GetComponentInChildren<engine::Animator>(true));
    if (!anim) {
        engine::Log::Error("CharacterBase: the model of unit '" + go->name() + "' has no animator");
        return false;
    }

    auto* relay = modelObj->GetComponent<AnimController>();
    if (!relay) relay = modelObj->AddComponent<AnimController>();
    relay->Init();

    // Bones of the template point into the original model: find the same path in the new one.
    if (ownModel && ownModel != model.get()) {
        // Builds the path by climbing from the bone to the old model: a Hand under Hips becomes
        // "Hips/Hand" and is looked up in the new model. An empty path means the root itself, and
        // a path with no match leaves the reference empty.
        auto remap = [&](engine::Ref<engine::Transform>& bone) {
            if (!bone) return;
            std::string rel;
            for (engine::Transform* t = bone.get(); t && t != ownModel; t = t->parent())
                rel = t->gameObject()->name() + (rel.empty() ? "" : "/" + rel);
            bone = engine::Ref<engine::Transform>(rel.empty() ? model.get() : model->Find(rel));
        };
        for (auto& bone : particleBones) remap(bone);
        if (auto* ik = go->GetComponent<SimpleIK>()) {
            ik->model = model;
            for (auto& bone : ik->zBones) remap(bone);
            // Each excluded bone is replaced by its whole subtree, inactive nodes included, and
            // bones without a match in the new model drop out. The list is built aside because the
            // old one is still being walked.
            if (!ik->excludeBones.empty()) {
                SimpleIK::Bones all;
                for (auto& bone : ik->excludeBones) {
                    remap(bone);
                    if (!bone) continue;
                    bone->gameObject()->WalkTree(true, [&](engine::GameObject& node) {
                        all.emplace_back(node.transform());
                        return true;
                    });
                }
                ik->excludeBones = std::move(all);
            }
        }
    }
    return true;
}

void CharacterBase::SpawnRotateHolders() {
    // The turning holders of orbiting balls, swords and pets, each turning in world space.
    struct Holder {
        const char* name;
        Vector3 pos;
        Vector3 turn;
    };
    // Read once per call, so a later change of the factor does not reach the holder from here. A
    // factor of 1.5 turns the swords at -270 instead of -180.
    const float swordSpin = Final(SkillAttribute::ElementSwordSpinFactor);
    for (const Holder& h : {Holder{"RotateBalls", {0, 1, 0}, {0, 180, 0}},
                            Holder{"RotateSwords", {0, 1, 0}, Vector3(0, -180, 0) * swordSpin},
                            Holder{"RotatePets", {0, 0.5f, 0}, {0, 30, 0}}}) {
        engine::Transform* t = transform()->Find(h.name);
        // A holder from an earlier set-up is reused if it is a direct child, so repeated calls do
        // not pile up holders.
        if (!t || t->parent() != transform()) t = gameObject()->AddChild(h.name)->transform();
        t->setLocalPosition(h.pos);
        auto* rotate = t->gameObject()->GetComponent<Rotate>();
        if (!rotate) rotate = t->gameObject()->AddComponent<Rotate>();
        rotate->rotate = h.turn;
        rotate->isLocal = false;
    }
}

// Follows a successful Init: the state machine picks a state, the animators return to normal time,
// and the start skill runs last. An id of 0 or below means no start skill.
void CharacterBase::Begin() {
    if (FSM) FSM->ChangeStatus();
    SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    if (beginEventId > 0) UseSkill(beginEventId);
}

// ---- frame work ----

void CharacterBase::Update() {
    RunTimerPass();
    const float dt = engine::Time::deltaTime();
    if (characterCamp == Camp::Player) {
        const Vector3 p = transform()->position();
        // Only the hero publishes its position to the shaders. These are global values, so an
        // enemy writing them would replace the hero's.
        positions[0] = engine::Vector4(p.x, p.y, p.z, 0);
        engine::Shader::SetGlobalFloat("_PositionArray", 1);
        engine::Shader::SetGlobalVector("_Positions", positions[0]);
        // The charge builds by frame time and stands still while canStepWeaponCD is off.
        if (canStepWeaponCD) RefreshWeaponSkillTimer(dt, false, false);
    }
    if (jumpThunderTimer > 0) jumpThunderTimer -= dt;
    StepModelSize(dt);
    // Hearts are pulled in at intervals of absorbCD, not on each frame.
    if (absorbCD < Now() - lastAbsorbTime) {
        Absorb("Heart", Final(SkillAttribute::DrainRange), Final(SkillAttribute::DrainDamage), 0);
        lastAbsorbTime = Now();
    }
    // An interval of 0 switches this off. The stamp moves only on a spawn, so time spent outside
    // battle counts and an overdue ball appears on the first frame back in battle.
    const float spawnInterval = Final(SkillAttribute::MagicBallSpawnInterval);
    if (spawnInterval > 0 && Now() - lastSpwanUpanishadTime > spawnInterval && MapManager::instance &&
        MapManager::instance->inBattle) {
        SpawnUpanishad(false, true);
        lastSpwanUpanishadTime = Now();
    }
    AbsorbUpanishadBall(Final(SkillAttribute::ElementBallAutoPullRange), Final(SkillAttribute::ElementBallPullSpeed));
    CheckLoopSoundStatus();
}

void CharacterBase::FixedUpdate() {
    // A dead unit does nothing here. A trap still turns to its target but skips the trigger checks
    // and the move hit.
    if (IsDead()) return;
    if (lookTarget) FaceToTarget();
    if (isTrap) return;
    if (auto* controller = CardManager::GetSkillController(this)) {
        if (FSM) {
            const FSMStatus s = FSM->curStatus;
            // The two flags overlap: attacking on the spot (BeAtk) counts as both not moving and
            // attacking, Idle only as not moving, and MoveAtk only as attacking.
            const bool notMoving = s == FSMStatus::Idle || s == FSMStatus::BeAtk;
            const bool attacking = s == FSMStatus::BeAtk || s == FSMStatus::MoveAtk;
            controller->CheckPerFixedFrame(SkillTriggerType::IdleLongerThanX, notMoving);
            controller->CheckPerFixedFrame(SkillTriggerType::EachAttackUntilStop, attacking);
            controller->CheckPerFixedFrame(SkillTriggerType::PerAttackUntilMove, notMoving);
        }
        // The ground checks depend on position alone, so they run even for a unit without a state
        // machine.
        controller->CheckPerFixedFrame(SkillTriggerType::InWall, RacastInWall());
        controller->CheckPerFixedFrame(SkillTriggerType::OnWater, RacastInWater());
    }
    CheckMoveHit();
}

void CharacterBase::OnCollisionEnter(const engine::Collision& collision) {
    // Cancels the push of the contact; otherwise the body would keep drifting on its own beside
    // the mover.
    if (rig) rig->setVelocity(Vector3::zero());
    GameObject* other = collision.gameObject;
    if (!other) return;
    const int layer = other->layer();
    // atkEndWhenTouch lasts for one attack, as ResetAtkInfo clears it.
    if (atkEndWhenTouch && (layer == 0 || layer == UnitLayers::kWalls || layer == UnitLayers::kUnits)) AtkEnd();
    if (!hasHitDamage || !other->CompareTag(enemyTag)) return;
    auto* victim = other->GetComponent<CharacterBase>();
    // The collider that was hit may sit on a child of the unit, so the parents are searched too.
    if (!victim) victim = other->GetComponentInParent<CharacterBase>();
    if (!victim) return;
    DamageInfo hit = GetDamage(false, ElementAttribute::None);
    hit.ChangeDamageByMult(movement.IsSprinting() ? attributes.Skill()[SkillAttribute::ChargeDamageFactor] : 1.0f);
    if (victim->characterCamp == Camp::Player) hit.playHitSound = true;
    victim->TakeDamage(hit);
}

void CharacterBase::OnCollisionExit(const engine::Collision&) {
    if (rig) rig->setVelocity(Vector3::zero());
}

void CharacterBase::OnDestroy() { StopAllLoopSound(true); }

// While shown, the unit idles on unscaled time and so moves even when game time stands still;
// turning it off restores normal time but leaves the clip as it is.
void CharacterBase::SetShowStatus(bool isShow) {
    if (!isShow) {
        SetUpdateMode(engine::AnimatorUpdateMode::Normal);
        return;
    }
    SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    PlayClip(idleClip, 0, 0, 0);
}

void CharacterBase::SetUpdateMode(engine::AnimatorUpdateMode mode) {
    if (anim) anim->updateMode = mode;
    for (auto& a : otherAnim)
        if (a) a->updateMode = mode;
}

void CharacterBase::DeleteEnemy() {
    if (CharacterManager::instance) CharacterManager::instance->DeleteCharacter(this);
}

// ---- animators ----

void CharacterBase::SetAnimSpeedScale(float scale) {
    // Without a main animator the extra ones are left alone too, so they do not run apart from it.
    if (!anim) return;
    SkillTimer::SetAnimSpeedScale(scale);
    for (auto& a : otherAnim)
        if (a) a->speed = scale;
}

void CharacterBase::SetAtkSpd(float value) {
    SkillTimer::SetAtkSpd(value);
    // Passes on the stored atkSpd and not the argument, so the extra animators get whatever the
    // base call settled on.
    for (auto& a : otherAnim)
        if (a) a->SetFloat("AtkSpd", atkSpd);
}

void CharacterBase::PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime) {
    if (!anim) return;
    SkillTimer::PlayClip(clipName, layer, timePot, fadeCrossTime);
    // A negative timePot means no start time was given. The extra animators switch at once, as the
    // fade time goes only to the base call.
    const float t = timePot >= 0 ? timePot : engine::Animator::kNoTime;
    for (auto& a : otherAnim)
        if (a) a->Play(clipName, layer, t);
}

// ---- attack flow ----

void CharacterBase::DoAtkEvent() {
    if (nextSkillids.empty()) {
        // Nothing queued: end the attack cleanly rather than leave the unit attacking for ever.
        engine::Log::Warning("CharacterBase: unit '" + gameObject()->name() +
                             "' started an attack with no skill queued");
        AtkEnd();
        return;
    }
    isAttacking = true;
    if (mover) mover->Stop();
    const int skill = nextSkillids.front();
    // Taken off the queue before it runs, so that a chained call from AtkEnd moves on to the next
    // skill.
    nextSkillids.erase(nextSkillids.begin());
    // A group that relies on attack speed is stretched so its last key falls one attack interval on.
    if (const auto* group = SkillSystem::FindGroup(skill); group && group->isRelyAtkSpd)
        if (group->endTime > 0 && atkTime > 0) SetBaseAnimSpeed(group->endTime / atkTime);
    // Runs once the animation speed is set. A group ending at 0.8 seconds with an atkTime of 0.4
    // plays at speed 2; with either at 0 the speed stays as it was.
    UseSkill(skill);
}

// Closes one skill. An enemy goes straight on with its queue, so the attack time, the cooldown and
// the state change wait for the last queued skill; the hero does not chain here.
void CharacterBase::AtkEnd() {
    ResetAtkInfo();
    if (characterCamp == Camp::Enemy && !nextSkillids.empty()) {
        DoAtkEvent();
        return;
    }
    // This stamp restarts the idle attack growth.
    lastDoAtkTime = Now();
    // The index may be negative or beyond the list when no group was chosen, and then no cooldown
    // starts.
    if (curSkillGroupIndex >= 0 && static_cast<size_t>(curSkillGroupIndex) < lastSkillTime.size())
        lastSkillTime[static_cast<size_t>(curSkillGroupIndex)] = Now();
    if (FSM) FSM->ChangeStatus();
}

void CharacterBase::ResetAtkInfo() {
    // A dead unit is left as it is: nothing is cleaned up, and neither the break callback nor the
    // break skill runs.
    if (IsDead()) return;
    EndSprint();
    RemoveAllPot();
    SetAtkSpd(1);
    isAttacking = false;
    isMoveCasting = false;
    SetBaseAnimSpeed(1);
    lookTarget = false;
    ResetTempValue();
    // Shows the unit again and makes it selectable in case the attack had hidden it; traps are
    // left out.
    if (!isTrap) SetDisable(false);
    StopAllParticle(false);
    StopAllExplosion();
    StopAllLines();
    StopAllLoopSound(false);
    if (mover) mover->moveStatus = MoveStatus::Normal;
    atkEndWhenTouch = false;
    // Moved out and cleared before the call, so it runs once even if the callback gets back here,
    // and a new callback set from inside it survives.
    if (auto fn = std::move(onBreakEvent)) {
        onBreakEvent = nullptr;
        fn();
    }
    // Comes last, so the cleanup above does not stop the effects this skill starts.
    if (breakEventId > 0) UseSkill(breakEventId);
}

// Interrupts without going through AtkEnd, so no cooldown starts and the queue is not continued.
// The queue is emptied after the reset, which also drops whatever the break callback or skill
// queued.
void CharacterBase::BreakEvent() {
    ResetAtkInfo();
    nextSkillids.clear();
    if (FSM) FSM->ChangeStatusImmediately(FSMStatus::Idle);
}

// Clears what was set for a single attack, so nothing carries over into the next.
void CharacterBase::ResetTempValue() {
    nextSkillElement = ElementAttribute::None;
    tempBulletFollowInfo.Reset();
    tempBezierInfo.Reset();
    tempBulletSplitInfo.Reset();
    tempBulletWaitInfo.Reset();
    tempBulletBounceInfo.Reset();
    tempBulletBackInfo.Reset();
    if (buffSystem) buffSystem->ResetTempBuffs();
    ClearTempExplosion();
    ClearTargetPots();
    summonSacrificeMonster = false;
    lockUpanishad.enable = false;
    // A guaranteed crit is used up only if this attack released an upanishad, and the count does
    // not go below 0.
    if (isReleaseUpanishad) {
        if (upanishadCritNum > 0) --upanishadCritNum;
        isReleaseUpanishad = false;
    }
    // Empties the temporary modifiers without refreshing, so the final values keep them until the
    // next refresh.
    for (auto& [a, store] : attributes.Stores().dic) store.ClearTempAttribute();
}

// ---- selection, ground checks, weapon charge ----

void CharacterBase::SetDisable(bool value) {
    // Disabling hides the model on top of making the unit unselectable; SetCanSelect alone leaves
    // it visible.
    SetCanSelect(!value);
    if (model) model->gameObject()->SetActive(!value);
}

void CharacterBase::SetCanSelect(bool value) {
    canSelect = value;
    if (hpController) hpController->gameObject()->SetActive(value);
    if (mover) mover->SetCanSelect(value);
    auto get = [&](ColliderType t) -> engine::Collider* {
        auto it = colliders.dic.find(t);
        return it == colliders.dic.end() ? nullptr : it->second.get();
    };
    if (auto* body = get(ColliderType::Character)) body->setEnabled(value);
    // Turning off is unconditional, but turning on respects PassWalls: above 0 the wall collider
    // stays off so the unit keeps walking through walls.
    if (auto* wall = get(ColliderType::Barrier)) {
        if (!value)
            wall->setEnabled(false);
        else if (Final(SkillAttribute::PassWalls) <= 0)
            wall->setEnabled(true);
    }
    // The same rule as for walls, with PassWater.
    if (auto* water = get(ColliderType::Water)) {
        if (!value)
            water->setEnabled(false);
        else if (Final(SkillAttribute::PassWater) <= 0)
            water->setEnabled(true);
    }
    // Only hides the marker; making the unit selectable again does not bring it back.
    if (!value && lockedHelo) lockedHelo->SetActive(false);
}

bool CharacterBase::RacastInWall() const {
    // Walls and water do not move: the units moved since the last step need not be pushed first.
    engine::SteppedWorldQueries stepped;
    // The ray starts 50 above the unit and runs 130 down, ending 80 below it. The mask 512 is bit
    // 9, the wall layer.
    const Vector3 up = transform()->up();
    return engine::Physics::Raycast(transform()->position() + up * 50.0f, -up, 130.0f, UnitLayers::kInWallMask);
}

bool CharacterBase::RacastInWater() const {
    engine::SteppedWorldQueries stepped;
    const Vector3 up = transform()->up();
    // The same ray as for walls, but the mask 16 is bit 4, the water layer.
    return engine::Physics::Raycast(transform()->position() + up * 50.0f, -up, 130.0f, UnitLayers::kOnWaterMask);
}

// Adds step to the charge and returns whether the skill is ready. refresh fills the charge at once
// and reset empties it; with both set, reset wins.
bool CharacterBase::RefreshWeaponSkillTimer(float step, bool reset, bool refresh) {
    const float cd = Final(SkillAttribute::WeaponSkillCd);
    // Without a cooldown there is no weapon skill to charge, so timer and flag are left untouched.
    if (cd <= 0) return false;
    const bool wasReady = canUseWeaponSkill;
    weaponSkillTimer += step;
    if (refresh) weaponSkillTimer = cd;
    canUseWeaponSkill = weaponSkillTimer >= cd;
    if (reset) {
        weaponSkillTimer = 0;
        canUseWeaponSkill = false;
    } else if (!wasReady && canUseWeaponSkill) {
        // Sounds only on the change to ready. With a cooldown of 5, a step of 0.2 from 4.9 plays
        // it at 5.1, and later frames stay silent though the timer runs on.
        Vrel::MusicManager::PlaySoundA("Sound/skill_ready");
    }
    return canUseWeaponSkill;
}

// ---- buffs ----

std::shared_ptr<AdditionInfo> CharacterBase::AddBuff(int buffId, CharacterBase* source, GameObject* sourceObj,
                                                     bool atkEndClear) {
    // Returns null when the unit has no buff system, as before Init, so callers must test the
    // result.
    return buffSystem ? buffSystem->AddBuff(buffId, source, sourceObj, atkEndClear) : nullptr;
}

// The unit counts as its own source, and the buff is not tied to the end of the attack.
void CharacterBase::AddBuffById(int buffId) { AddBuff(buffId, this, gameObject(), false); }

void CharacterBase::StopBuffById(int buffId) {
    if (buffSystem) buffSystem->StopBuffById(buffId);
}

// ---- the HP view: the bar and the floating numbers ----

void CharacterBase::UpdateHealthBar() {
    // A unit without an HP view skips this; the HP itself is kept elsewhere.
    if (hpController) hpController->UpdateHealthBar(CurHp(), Final(SkillAttribute::MaxHp));
}

void CharacterBase::ShowHpTxt(const DamageTxtInfo& info) {
    if (hpController) hpController->ShowHPTxt(info);
}

void CharacterBase::BindBuffById(AdditionInfo& buff, int sourceId, AttributeSource sourceType) {
    buff.sourceId = sourceId;
    buff.sourceType = sourceType;
}

