#pragma once
#include <functional>
#include <string>
#include <vector>

#include "battle/skills/BulletInfos.h"
#include "battle/skills/TriggerCollision.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/tools/ExTools.h"

namespace engine {
class AudioSource;
class Collider;
class TrailRenderer;
class Transform;
} // namespace engine
class Rotate;

// Every projectile of a battle. It flies straight or on a curve, may home in, pause, split, come
// back to its owner, bounce off walls, jump from unit to unit or pierce, and leaves explosions where
// it ends. The firing unit's attack settings are copied into its records at launch
// (CharacterBase::Fire); the flight runs in the physics step, contacts arrive through the
// TriggerCollision handlers. Pooled: ending returns it to the object pool once its trail faded.
class BulletBase : public TriggerCollision {
public:
    static constexpr const char* kTypeName = "BulletBase";
    // Unit search radius of a jump to the next unit.
    static constexpr float kJumpRange = 8.0f;

    // What every frame of a flight reads comes first, on the lines after the trigger's own state:
    // a thousand bullets in flight should not cost a dozen cache lines each.
    float speed = 0.0f;
    float liveTime = 0.0f;
    bool enable = false;
    bool waitUpdate = false;
    bool lastPauseStatus = false;
    Vrel::ExTools::BoolValue recycleWhenSourceDead;
    engine::Vector3 lastPot{};
    DataStruct::BulletFollowInfo followInfo;
    DataStruct::BulletWaitInfo bulletWaitInfo;
    DataStruct::BulletBackInfo bulletBackInfo;
    engine::Ref<engine::AudioSource> loopSound;
    DataStruct::BezierInfo bezierInfo;
    DamageInfo damageInfo;
    int disableEffect = -1;
    int hitEffect = -1;
    DataStruct::FrequencyDependentInfo bounce;
    DataStruct::FrequencyDependentInfo jumpInEnemy;
    DataStruct::FrequencyDependentInfo penetrate;
    engine::Ref<engine::Transform> model;
    engine::Ref<engine::Transform> trail;
    float trailDuration = 0.0f;
    DataStruct::BulletSplitInfo bulletSplitInfo;
    DataStruct::BulletBounceInfo bulletBounceInfo;
    engine::Ref<engine::Collider> mainCollider;
    std::vector<DataStruct::BulletExplosionInfo> tempExplosions;
    engine::Vector3 targetPot{};
    std::function<void()> onFixedUpdate;
    std::string splitBulletName;
    std::string bulletHitSound;
    std::string bulletDisableSound;
    std::string bulletLoopSound;
    std::vector<engine::Ref<engine::TrailRenderer>> trails;
    // The spinning parts of the template; they turn only while the bullet flies.
    std::vector<engine::Ref<Rotate>> rotates;
    std::function<void()> onDisable;
    engine::Ref<CharacterBase> lockCharacter;
    std::function<void(CharacterBase&)> hitEvent;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Takes its own copy of the hit, aims at its camp and arms the bullet.
    void SetDamageAndInit(const DamageInfo& info);
    void Init();
    // A pooled bullet of template `bulletName` placed at `pos`; null (logged) when the pool has no
    // such template or it is not a bullet.
    static BulletBase* TakeFromPool(const std::string& bulletName, const engine::Vector3& pos,
                                    const engine::Quaternion& rotation);
    // A child at this bullet's place and facing from template `bulletName`; null when the pool has
    // no such template. The caller arms it.
    BulletBase* Clone(const std::string& bulletName, bool inheritBulletInfo);
    // Ends the flight once: effect and sound as asked, children and explosions spawned, back to
    // the pool when the trail has faded.
    void Disable(bool playDisableParticle, bool playDisableSound);
    void BulletBack();
    // A wall bounce; true while bounces are left (a wall contact then never ends the bullet).
    bool Reflection();

    void CheckCharacter(engine::Collider* other) override;
    void CheckBarrier(engine::Collider* other) override;
    void CheckDefault(engine::Collider* other) override;

    // The nearest attackable unit of `character`'s camp other than it within `checkRange`; ties
    // keep list order.
    static CharacterBase* GetCharacterAroundCharacter(const CharacterBase& character, float checkRange);
    void PlayHitEffect(const engine::Vector3& pot, bool isHit);
    void PlayHitSound();
    void PlayDisableSound();
    void AddOnDisable(std::function<void()> action);
    void AddHitEvent(std::function<void(CharacterBase&)> action);
    void ClearHitEvent() { hitEvent = nullptr; }
    void SetBulletEnable(bool value);
    void SetBulletRenderer(bool value);
    void SetTrailTime();
    void StopLoopSound();

private:
    // The flight step of one physics step.
    void FlightStep();
    void WallOrGround();
    // Children of a split, armed; `ring` turns child i by 360 / n x i about the vertical axis.
    void SpawnSplitChildren(bool high);
    float SinceLaunch() const;
    float ColliderDepth() const;
    CharacterBase* Source() const;
};
