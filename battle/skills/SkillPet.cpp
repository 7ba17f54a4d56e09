/*
 * Drives a companion that fights on its own: between attacks Update refills canAtkCharacter and
 * targets, and a non-empty targets starts a script group through DoAtkEvent. isAttacking then
 * blocks new searches until BreakEvent clears it, so verbs such as PetShot work on the targets
 * found before the attack. Turning is split in two: LookAt only works out a rotation and how long
 * it takes, and FixedUpdate carries it out. SetDamageAndInit has to come first, since without an
 * owner and a positive targetNum the search finds nothing.
 */
#include "battle/skills/SkillPet.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/LaserVerbs.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/SkillSystem.h"
#include "battle/skills/TriggerCollision.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "framework/tools/MusicManager.h"

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

float Distance(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b); }

// Stops and forgets the sources of a list that still exist, the last filed first.
void StopAll(std::vector<Ref<engine::AudioSource>>& list) {
    for (size_t i = list.size(); i-- > 0;)
        if (auto* s = list[i].get()) {
            s->setEnabled(true);
            s->Stop();
        }
    list.clear();
}

} // namespace

void SkillPet::Describe(engine::ComponentTypeInfo& info) { info.Inherits<SkillTimer>(); }

// Visits configured values only. The owner, damageScale, atkTime, atkRange and targetNum come from
// SetDamageAndInit instead.
void SkillPet::Fields(engine::FieldVisitor& v) {
    v("buffId", buffId);
    v("runEnable", runEnable);
    v("findTargetType", findTargetType);
    v("skillId", skillId);
    v("spcialSkillId", spcialSkillId);
    v("bulletSpeed", bulletSpeed);
    v("curRotaSpeed", curRotaSpeed);
    v("maxAtkSpd", maxAtkSpd);
    v("anim", anim);
}

void SkillPet::Awake() {
    SkillTimer::Awake();
    canAtkCharacter.clear();
    targets.clear();
    atkEndStopLoopAudio.clear();
    deadStopLoopAudio.clear();
    lastPauseStatus = false;
}

void SkillPet::SetAnimatorSpeed(float speed) {
    if (auto* a = anim.get()) a->speed = speed;
}

// Arms the pet, or re-arms it with new values. A running attack is cut off by BreakEvent, and the
// next Update searches again with the new range and count.
void SkillPet::SetDamageAndInit(CharacterBase* owner, float scale, float interval, float range, int count,
                                ElementAttribute petElement) {
    character = Ref<CharacterBase>(owner);
    damageScale = scale;
    atkTime = interval;
    atkRange = range;
    targetNum = count;
    element = petElement;
    addAtkTime = 0;
    BreakEvent();
    baseAnimSpeed = 1;
    SetAnimatorSpeed(1);
}

void SkillPet::Update() {
    SkillTimer::Update();
    // Placed before the isAttacking return below, so the beam keeps following the pet during the
    // attack that released it.
    PlaceLaser();
    BattleDataManager* run = BattleDataManager::instance.get();
    const bool paused = engine::Time::timeScale() <= 0 || (run && run->isGameMapOpen);
    // The loops are switched only when the pause state changes, not on each frame.
    if (paused != lastPauseStatus) {
        SetLoopSoundsPaused(atkEndStopLoopAudio, deadStopLoopAudio, paused);
        lastPauseStatus = paused;
    }
    if (isAttacking) return;
    // The frenzy runs down only between attacks, because an attacking pet has already returned
    // above.
    violentTime -= engine::Time::deltaTime();
    if (violentTime <= 0) addAtkTime = 0;
    FindTarget();
    if (!targets.empty()) {
        DoAtkEvent();
    } else if (CharacterBase* owner = character.get()) {
        // With nobody to attack, the pet turns to face the way its owner faces: the point is its
        // own position plus the owner's forward vector.
        LookAt(transform()->position() + owner->transform()->forward());
    }
}

void SkillPet::FixedUpdate() {
    // lookTarget refreshes the point from the first target on each physics step. If that target is
    // gone, lookPot keeps its last value and the pet goes on facing there.
    if (lookTarget && !targets.empty())
        if (CharacterBase* first = targets.front().get()) lookPot = first->transform()->position();
    if (isLookPos) LookAt(lookPot);
    if (rotateTime > 0) {
        rotateTime -= engine::Time::fixedDeltaTime();
        // The last step sets the exact rotation instead of adding another increment, so rounding
        // and step size leave no error behind.
        if (rotateTime <= 0)
            transform()->setRotation(tragetRotate);
        else
            transform()->Rotate(
                Vector3(0, curRotaSpeed * static_cast<float>(rotateSymbol) * engine::Time::fixedDeltaTime(), 0));
    }
}

// Plans a turn about the vertical axis only; the height of pot is ignored. A new call replaces the
// turn in progress, measured from the current facing. A point straight above or below the pet
// gives no direction, so the earlier plan stays.
void SkillPet::LookAt(const Vector3& pot) {
    const Vector3 at = transform()->position();
    const Vector3 flat(pot.x, at.y, pot.z);
    if (flat == at) return;
    const Vector3 d = Vector3(flat - at).normalized();
    tragetRotate = Quaternion::LookRotation(d);
    const Vector3 forward = transform()->forward();
    const float a = Vector3::Angle(forward, d);
    // The cross product of the two directions points along up or against it, which tells the
    // shorter way round; rotateSymbol carries that sign to FixedUpdate.
    const float s = Vector3::Dot(Vector3::Cross(forward, d), transform()->up()) < 0 ? -1.0f : 1.0f;
    rotateSymbol = a * s >= 0 ? 1 : -1;
    // Angle divided by speed: 90 degrees at 540 per second takes about 0.167 s. A speed of 0 gives
    // no time, so FixedUpdate does not turn the pet at all.
    rotateTime = curRotaSpeed != 0 ? std::fabs(a * s / curRotaSpeed) : 0.0f;
}

// Collects the units of the opposing camp within atkRange, a unit exactly at that range included.
// Without an owner or a registry the candidates stay empty, and FindTargetByDistance then empties
// targets too.
void SkillPet::FindTarget() {
    canAtkCharacter.clear();
    CharacterBase* owner = character.get();
    CharacterManager* registry = CharacterManager::instance.get();
    if (owner && registry) {
        const Camp other = owner->characterCamp == Camp::Player ? Camp::Enemy : Camp::Player;
        if (const auto* list = registry->GetCanAtkCharacter(other)) {
            const Vector3 at = transform()->position();
            for (const auto& unit : *list)
                if (CharacterBase* u = unit.get(); u && Distance(u->transform()->position(), at) <= atkRange)
                    canAtkCharacter.push_back(unit);
        }
    }
    FindTargetByDistance();
}

// Orders the candidates and takes the first targetNum as targets; fewer are taken when fewer are
// in range, and none when targetNum is 0.
void SkillPet::FindTargetByDistance() {
    targets.clear();
    const Vector3 at = transform()->position();
    auto dist = [&at](const Ref<CharacterBase>& u) {
        // A unit that no longer exists counts as infinitely far, so it sorts behind the living
        // ones.
        return u ? Distance(u->transform()->position(), at) : std::numeric_limits<float>::infinity();
    };
    // Equal distances keep the candidates' order.
    std::stable_sort(canAtkCharacter.begin(), canAtkCharacter.end(),
                     [&dist](const auto& a, const auto& b) { return dist(a) < dist(b); });
    // Units with no barrier in the way move to the front, and both groups keep their distance
    // order. Blocked units are not dropped: with distances 3 (blocked), 5 and 7, the order becomes
    // 5, 7, 3, so two targets are 5 and 7, while three include the blocked one.
    if (findTargetType == DataStruct::FindTargetType::canAtkMinDistance && !canAtkCharacter.empty()) {
        const Vector3 from(at.x, 0.2f, at.z);
        std::stable_partition(canAtkCharacter.begin(), canAtkCharacter.end(), [&](const Ref<CharacterBase>& u) {
            if (!u) return false;
            const Vector3 to = u->transform()->position();
            return !engine::Physics::Raycast(from, Vector3(to - at).normalized(), Distance(to, at),
                                             1 << TriggerCollision::kBarrierLayer);
        });
    }
    for (int i = 0; i < targetNum && i < static_cast<int>(canAtkCharacter.size()); ++i)
        targets.push_back(canAtkCharacter[static_cast<size_t>(i)]);
}

// Starts the special or the normal script group with the targets as they stand; it does not search
// for new ones.
void SkillPet::DoAtkEvent() {
    isAttacking = true;
    const int id = useSpcialSkill ? spcialSkillId : skillId;
    const SkillStruct::SkillGroupInfo* group = SkillSystem::FindGroup(id);
    if (!group) {
        // No attack without its script: the pet stays idle and looks again next frame.
        engine::Log::Error("SkillPet '" + gameObject()->name() + "': no script group " + std::to_string(id));
        isAttacking = false;
        useSpcialSkill = false;
        return;
    }
    if (group->isRelyAtkSpd) {
        // maxAtkSpd is the shortest interval allowed, not a rate. With atkTime 1.5, kFrenzy gives
        // -98.5, which is raised to the default 0.2.
        const float interval = std::max(atkTime + addAtkTime, maxAtkSpd);
        // Scales the animator so that the group's endTime fits into the interval: an endTime of 1
        // with an interval of 0.2 plays at speed 5. Groups that do not rely on attack speed keep
        // the speed already set.
        baseAnimSpeed = interval > 0 ? group->endTime / interval : 1.0f;
        SetAnimatorSpeed(baseAnimSpeed);
    }
    UseSkill(id);
}

// Returns the pet to idle, whether the attack ended or was interrupted. It clears useSpcialSkill,
// the laser and the look flags, but leaves targets, the frenzy and the sounds in deadStopLoopAudio
// alone.
void SkillPet::BreakEvent() {
    RemoveAllPot();
    SetAtkSpd(1);
    lookTarget = isLookPos = false;
    baseAnimSpeed = 1;
    SetAnimatorSpeed(1);
    PlayAnimationClip("Idle", -1, 0);
    isAttacking = false;
    ClearPetLaser();
    useSpcialSkill = false;
    StopAll(atkEndStopLoopAudio);
}

void SkillPet::AtkEnd() { BreakEvent(); }

void SkillPet::Dead() {
    StopAll(deadStopLoopAudio);
    if (auto* pool = ObjectPool::GetInstance())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}

void SkillPet::PetShot(const std::string& bulletName, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                       bool canCheckDefault) {
    CharacterBase* owner = character.get();
    if (!owner) return;
    // Loops over a copy, so a change to targets while the bullets are set up cannot disturb the
    // iteration.
    const auto shots = targets;
    for (const auto& ref : shots) {
        CharacterBase* t = ref.get();
        if (!t) continue;
        engine::Transform* me = transform();
        const Vector3 at = me->position();
        const Vector3 pos = at + me->right() * offsetX + me->up() * offsetY + me->forward() * offsetZ;
        const Vector3 aim = t->transform()->position();
        // The target's height is replaced by the pet's, so bullets fly level. The direction runs
        // from the pet's position, not from the offset muzzle; a target directly above or below
        // falls back to the pet's own rotation.
        const Vector3 dir = Vector3(aim.x, at.y, aim.z) - at;
        const Quaternion rot = dir == Vector3::zero() ? me->rotation() : Quaternion::LookRotation(dir, Vector3::up());
        BulletBase* bullet = BulletBase::TakeFromPool(bulletName, pos, rot);
        // Bullets already fired at earlier targets stay in flight when this throws.
        if (!bullet) throw SkillScript::VerbError("no bullet '" + bulletName + "' in the object pool");
        DamageInfo damage = owner->GetDamage(false, element);
        damage.ChangeDamageByMult(damageScale);
        damage.damageCarrier = Ref<engine::Transform>(bullet->transform());
        bullet->checkBarrier = canCheckBarrier;
        bullet->checkDefault = canCheckDefault;
        bullet->speed = bulletSpeed;
        bullet->liveTime = 10;
        bullet->SetDamageAndInit(damage);
    }
}

// Aims at the owner's current target, not at the pet's own targets, and does nothing when the
// owner has none.
void SkillPet::Pet_ReleaseLaser(const std::string& laserName, float laserLength, bool canCheckBarrier,
                                bool canCheckDefult, float offsetX, float offsetY, float offsetZ) {
    CharacterBase* owner = character.get();
    CharacterBase* aim = owner ? owner->target.get() : nullptr;
    if (!aim) return;
    ExplosionBase* beam = LaserVerbs::ReleaseLaser(*owner, laserName, laserLength, canCheckBarrier, canCheckDefult,
                                                   false, false, 0, 0, 0, 0, false);
    if (!beam) return;
    const Vector3 at = aim->transform()->position();
    // Aim, offset and laser must all be set before PlaceLaser, which reads them and returns at
    // once while no laser is held.
    laserAim_ = Vector3(at.x, transform()->position().y, at.z);
    laserOffset_ = Vector3(offsetX, offsetY, offsetZ);
    laser = Ref<ExplosionBase>(beam);
    PlaceLaser();
    beam->curDamageCD = owner->Final(SkillAttribute::StaffElementPowerInterval);
    DamageInfo damage = owner->GetDamage(false, element);
    // Both factors multiply: a damageScale of 0.5 and a factor of 1.2 leave 0.6 of the owner's
    // damage.
    damage.ChangeDamageByMult(damageScale * owner->Final(SkillAttribute::ElementPowerDamageFactor));
    beam->SetDamageAndInit(damage);
}

// The laser follows the pet while aiming at the point fixed at its release.
void SkillPet::PlaceLaser() {
    ExplosionBase* beam = laser.get();
    if (!beam) return;
    engine::Transform* me = transform();
    const Vector3 pos =
        me->position() + me->forward() * laserOffset_.z + me->up() * laserOffset_.y + me->right() * laserOffset_.x;
    beam->transform()->setPosition(pos);
    // A beam sitting exactly on its aim point has no direction to look in, so it keeps its
    // rotation.
    if (Vector3(laserAim_ - pos) != Vector3::zero()) beam->transform()->LookAt(laserAim_);
}

void SkillPet::ClearPetLaser() {
    ExplosionBase* held = laser.get();
    // The reference is dropped before recycling, so the pet no longer holds the beam by the time
    // it goes back.
    laser = Ref<ExplosionBase>();
    if (!held) return;
    held->DisableAndRecycle();
}

// Interrupts whatever is running. The flag has to be set after BreakEvent, which clears it, and
// before DoAtkEvent, which picks the group by it.
void SkillPet::Pet_SpcialSkill() {
    BreakEvent();
    useSpcialSkill = true;
    DoAtkEvent();
}

// Replaces a frenzy still running instead of adding to it. A negative addSpeed shortens the
// interval, from the next attack on.
void SkillPet::PetViolent(float duration, float addSpeed) {
    violentTime = duration;
    addAtkTime = addSpeed;
}

void SkillPet::FaceToTarget() {
    if (!targets.empty())
        if (CharacterBase* t = targets.front().get()) LookAt(t->transform()->position());
}

// The pet keeps facing this point until BreakEvent or SetLookAtTarget(false). While lookTarget is
// on as well, FixedUpdate overwrites it with the first target's position.
void SkillPet::SetLookAtPos(const Vector3& pos) {
    lookPot = pos;
    isLookPos = true;
}

// Takes the position once and does not follow the target afterwards. With no living target, the
// earlier point and flag remain.
void SkillPet::LookAtOwnerTarget() {
    CharacterBase* owner = character.get();
    CharacterBase* t = owner ? owner->target.get() : nullptr;
    if (!t || t->IsDead()) return;
    lookPot = t->transform()->position();
    isLookPos = true;
}

void SkillPet::PlaySoundOnce(const std::string& name) { Vrel::MusicManager::PlayBattleSound(name); }

// atkEndStop picks the list and with it the sound's lifetime: until BreakEvent, or until Dead.
void SkillPet::PlayLoopSound(const std::string& soundPath, bool atkEndStop) {
    Vrel::MusicManager* music = Vrel::MusicManager::instance.get();
    engine::AudioSource* source = music ? music->PlaySoundLoop(soundPath) : nullptr;
    if (!source) return;
    (atkEndStop ? atkEndStopLoopAudio : deadStopLoopAudio).emplace_back(source);
}

// Stops every loop whose clip has this name, in both lists. The match is on the clip's name, not
// on the path given to PlayLoopSound.
void SkillPet::StopLoopSound(const std::string& soundName) {
    for (auto* list : {&atkEndStopLoopAudio, &deadStopLoopAudio})
        for (size_t i = list->size(); i-- > 0;) {
            engine::AudioSource* s = (*list)[i].get();
            engine::AudioClip* clip = s ? s->clip.get() : nullptr;
            if (!clip || clip->name != soundName) continue;
            s->Stop();
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void SkillPet::RefreshAnimSpeed() { SetAnimatorSpeed(baseAnimSpeed); }

namespace {

struct PetTemplate {
    const char* name;
    int skillId, spcialSkillId;
    DataStruct::FindTargetType find;
};

constexpr const char* kPetControllerPath = "Anim/Pet";

// The pet's states carry their clips' names: the pet and its scripts play clips by name ("Idle" at
// the attack end), and "AtkSpd" paces the attack.
std::shared_ptr<const engine::AnimatorController> PetController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Pet";
    engine::AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1.0f;
    idle.loop = true;
    engine::AnimationClip attack;
    attack.name = "Attack";
    attack.length = 0.5f;
    c->clips = {idle, attack};
    engine::AnimatorControllerParameter atkSpd;
    atkSpd.name = "AtkSpd";
    atkSpd.type = engine::AnimatorControllerParameterType::Float;
    atkSpd.defaultFloat = 1;
    c->parameters = {atkSpd};
    engine::AnimatorLayerSpec base;
    base.name = "Base";
    engine::AnimatorStateSpec rest;
    rest.name = rest.clip = "Idle";
    engine::AnimatorStateSpec strike;
    strike.name = strike.clip = "Attack";
    strike.speedParameter = "AtkSpd";
    base.states = {rest, strike};
    c->layers = {base};
    return c;
}

std::shared_ptr<engine::GameObject> BuildPet(const PetTemplate& t) {
    auto go = engine::GameObject::CreateTemplate(t.name);
    auto* anim = go->AddComponent<engine::Animator>();
    anim->setRuntimeAnimatorController(engine::AnimatorController::Load(kPetControllerPath));
    auto* pet = go->AddComponent<SkillPet>();
    pet->anim = Ref<engine::Animator>(anim);
    pet->skillId = t.skillId;
    pet->spcialSkillId = t.spcialSkillId;
    pet->findTargetType = t.find;
    pet->curRotaSpeed = 540.0f;
    pet->bulletSpeed = 14.0f;
    go->SetActive(false);
    return go;
}

} // namespace

void RegisterPetTemplates() {
    // Registered ahead of the templates, because BuildPet loads the controller by this path.
    engine::AnimatorController::Register(kPetControllerPath, PetController());
    using F = DataStruct::FindTargetType;
    // Each builder captures its row by value, so it stays valid once this temporary list is gone.
    for (const PetTemplate& t : {PetTemplate{"GroundSprite", 6201, 6211, F::minDistance},
                                 PetTemplate{"FireSprite", 6202, 6212, F::canAtkMinDistance},
                                 PetTemplate{"IceSprite", 6203, 6213, F::canAtkMinDistance},
                                 PetTemplate{"WindSprite", 6204, 6214, F::minDistance}})
        engine::Resources::RegisterTemplate(std::string("Skill/") + t.name, [t] { return BuildPet(t); });
}
