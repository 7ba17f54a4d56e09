#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "battle/skills/TriggerCollision.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
class Rigidbody;
class SphereCollider;
} // namespace engine

// An area that hurts each unit of the aimed camp inside it, each at most once per interval, for a
// limited time after its delay; then it fades out with its particles and goes back to the pool.
// Placed by verbs, by bullets that end, or kept by a unit (relySource: as long as its source lives).
class ExplosionBase : public TriggerCollision {
public:
    static constexpr const char* kTypeName = "ExplosionBase";

    engine::Ref<engine::SphereCollider> spherecollider;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::Collider> mainCollider;
    float aliveTime = 0.3f;
    DamageInfo damageInfo;
    float damageCD = 10.0f;
    // By unit instance id: game time of its last hit.
    std::unordered_map<int32_t, float> lastDamageTimes;
    bool relySource = false;
    std::string explosionSound;
    std::string hitSound;
    bool useAliveTime = false;
    bool isDisableing = false;
    float delayTime = 0.0f;
    engine::Ref<CharacterBase> lockCharacter;
    float curAliveTime = 0.3f;
    float curDamageCD = 10.0f;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // A pooled explosion of template `name`; null (logged) when the pool has no such template or it
    // is not an explosion.
    static ExplosionBase* TakeFromPool(const std::string& name);
    // Arms the explosion with its own copy of the hit. Verbs that override the alive time or the
    // interval set curAliveTime / curDamageCD first.
    void SetDamageAndInit(const DamageInfo& info);
    // Starts the fade-out once; `whenStop` runs when every particle system has ended.
    void Disable(std::function<void()> whenStop);
    // Fades out, then returns to the object pool.
    void DisableAndRecycle();
    void ResetAliveAndDamageCD();

    void CheckBarrier(engine::Collider*) override {}
    void CheckDefault(engine::Collider*) override {}
    void CheckCharacter(engine::Collider* other) override;

private:
    // Seconds until the fade-out: the alive time, or the longest particle system's run.
    float EndTime() const;
};

// Makes a body fall harder and bounce off what it hits.
class Bounce : public engine::Component {
public:
    static constexpr const char* kTypeName = "Bounce";
    float bounceScale = 1.0f;
    float forceScale = 100.0f;
    engine::Ref<engine::Rigidbody> rig;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override { Init(); }
    void Init();
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
