/*
 * Runs a pooled damage area from arming to recycling, and makes thrown bodies bounce. TakeFromPool
 * hands out an instance, the caller may change its current alive time and interval, and
 * SetDamageAndInit then starts the timers that Update drives. Unit contacts go through
 * CheckCharacter, which limits repeated hits. The end goes through Disable, which lets the
 * particles finish before recycling, and OnDisable restores the state for the next use.
 */
#include "battle/skills/ExplosionBase.h"

#include <algorithm>

#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

void ExplosionBase::Describe(engine::ComponentTypeInfo& info) { info.Inherits<TriggerCollision>(); }

void ExplosionBase::Fields(engine::FieldVisitor& v) {
    TriggerCollision::Fields(v);
    v("aliveTime", aliveTime);
    v("damageCD", damageCD);
    v("relySource", relySource);
    v("explosionSound", explosionSound);
    v("hitSound", hitSound);
    v("useAliveTime", useAliveTime);
    v("delayTime", delayTime);
}

void ExplosionBase::Awake() {
    TriggerCollision::Awake();
    curAliveTime = aliveTime;
    curDamageCD = damageCD;
    spherecollider = engine::Ref<engine::SphereCollider>(GetComponent<engine::SphereCollider>());
    boxCollider = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
    mainCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    lastDamageTimes.clear();
}

ExplosionBase* ExplosionBase::TakeFromPool(const std::string& name) {
    auto* pool = ObjectPool::GetInstance();
    engine::GameObject* go = pool ? pool->GetObj(name) : nullptr;
    if (!go) return nullptr;
    auto* explosion = go->GetComponent<ExplosionBase>();
    if (!explosion) {
        engine::Log::Error("ExplosionBase: the template \"" + name + "\" has no explosion");
        // An object without the component goes straight back, so that a failed request does not
        // keep it out of the pool.
        ObjectPool::Recycle(go);
    }
    return explosion;
}

void ExplosionBase::SetDamageAndInit(const DamageInfo& info) {
    // Disable leaves this flag set, so without the reset a reused explosion could not be stopped
    // again.
    isDisableing = false;
    damageInfo = info;
    checkCharacterCamp = info.checkCamp;
    spawnTime = engine::Time::time();
    if (auto* c = mainCollider.get()) c->setEnabled(true);
    if (!transform()->parent()) MapManager::HoldFreeObject(transform());
    // The two timers do different jobs: with an alive time of 0.3 and one non-looping particle
    // system of duration 1 and start delay 0.2, hits stop at 0.3 and the fade-out starts at 1.2.
    // An explosion bound to its source gets neither timer and ends through Update.
    if (!relySource) {
        engine::Ref<ExplosionBase> self(this);
        AddTimePot(curAliveTime, [self] {
            if (auto* e = self.get())
                if (auto* c = e->mainCollider.get()) c->setEnabled(false);
        });
        AddTimePot(EndTime(), [self] {
            if (auto* e = self.get()) e->DisableAndRecycle();
        });
    }
    checkTime = delayTime;
    if (!explosionSound.empty()) {
        std::string sound = explosionSound;
        AddTimePot(delayTime, [sound] { Vrel::MusicManager::PlayBattleSound(sound); });
    }
    Vrel::ExTools::PlayParticles(gameObject());
}

// A looping system has no end of its own, so the alive time decides. With no particle system at
// all the result is 0 unless useAliveTime is set, as BuildLaser does for its beams.
float ExplosionBase::EndTime() const {
    auto systems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    if (useAliveTime) return curAliveTime;
    float end = 0;
    for (auto* ps : systems) {
        if (ps->loop) return curAliveTime;
        end = std::max(end, ps->duration + ps->startDelay);
    }
    return end;
}

void ExplosionBase::Disable(std::function<void()> whenStop) {
    // A later call is dropped together with its callback, so overlapping requests to end do not
    // recycle the object twice.
    if (isDisableing) return;
    checkTime = 0;
    if (auto* c = mainCollider.get()) c->setEnabled(false);
    isDisableing = true;
    lockCharacter = {};
    Vrel::ExTools::StopParticles(gameObject(), std::move(whenStop));
}

void ExplosionBase::DisableAndRecycle() {
    engine::Ref<engine::GameObject> go(gameObject());
    Disable([go] { ObjectPool::Recycle(go.get()); });
}

void ExplosionBase::ResetAliveAndDamageCD() {
    curAliveTime = aliveTime;
    curDamageCD = damageCD;
}

void ExplosionBase::CheckCharacter(engine::Collider* other) {
    CharacterBase* unit = CharacterOf(other);
    if (!unit) return;
    if (lockCharacter && lockCharacter.get() != unit) return;
    const float now = engine::Time::time();
    const int32_t key = unit->GetInstanceID();
    if (auto it = lastDamageTimes.find(key); it != lastDamageTimes.end()) {
        if (now - it->second <= curDamageCD) return;
        it->second = now;
    } else {
        lastDamageTimes.emplace(key, now);
    }
    unit->TakeDamage(damageInfo);
    if (!hitSound.empty()) Vrel::MusicManager::PlayBattleSound(hitSound);
}

void ExplosionBase::Update() {
    PersonalTimer::Update();
    if (relySource && !isDisableing) {
        CharacterBase* source = damageInfo.source.get();
        if (!source || source->IsDead()) DisableAndRecycle();
    }
}

// Leftover timers would otherwise fire during the next use, and old hit times could spare a unit
// that the next use should hurt.
void ExplosionBase::OnDisable() {
    Vrel::ExTools::SetParticleSize(gameObject(), 1);
    ResetAliveAndDamageCD();
    RemoveAllPot();
    lastDamageTimes.clear();
}

// ---- Bounce ----

void Bounce::Fields(engine::FieldVisitor& v) {
    v("bounceScale", bounceScale);
    v("forceScale", forceScale);
}

void Bounce::Init() { rig = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

void Bounce::FixedUpdate() {
    // A fixed pull per step, on top of gravity, so thrown bodies land quickly.
    if (auto* body = rig.get()) body->setVelocity(body->velocity() + engine::Vector3(0, -3, 0));
}

// Mirrors the incoming velocity at the first contact's normal: (3, -4, 0) on a floor with normal
// (0, 1, 0) becomes (3, 4, 0), and a bounceScale of 0.5 makes that (1.5, 2, 0).
void Bounce::OnCollisionEnter(const engine::Collision& collision) {
    auto* body = rig.get();
    if (!body || collision.contacts.empty()) return;
    const engine::Vector3 in = -collision.relativeVelocity;
    const engine::Vector3 n = collision.contacts.front().normal.normalized();
    body->setVelocity((in - 2.0f * engine::Vector3::Dot(in, n) * n) * bounceScale);
}
