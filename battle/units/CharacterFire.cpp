// The unit's launch of bullets and placement of area damage.
#include "battle/skills/BulletBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/tools/ExTools.h"

// Launches bullets and places explosions taken from object pools, and returns null when the pool
// supplies nothing. Both methods make the spawned object the damage carrier, so TakeDamage
// measures the hit direction from it and not from the attacker, and both initialise the object
// last, once its settings are in place. Fire combines the unit's prepared templates with its
// current attributes. It edits the caller's DamageInfo by reference, including a scaling by 0 when
// explosions are attached, whereas the strike method works on a copy.
BulletBase* CharacterBase::Fire(const std::string& bulletName, DamageInfo& damage, const engine::Vector3& bulletPos,
                                const engine::Quaternion& rotation, bool canCheckBarrier, bool canCheckDefault,
                                std::optional<engine::Vector3> targetPos) {
    BulletBase* bullet = BulletBase::TakeFromPool(bulletName, bulletPos, rotation);
    if (!bullet) return nullptr;
    damage.damageCarrier = engine::Ref<engine::Transform>(bullet->transform());
    // The aim falls back from the explicit position to the current target and then to the previous
    // shot's aim, which is why each shot stores its own.
    engine::Vector3 aim = lastFireTargetPos;
    if (targetPos)
        aim = *targetPos;
    else if (auto* t = target.get())
        aim = t->transform()->position();
    bullet->targetPot = aim;
    lastFireTargetPos = aim;

    // The templates are copied and not reset here, so they shape later bullets too until something
    // changes them.
    bullet->followInfo = tempBulletFollowInfo;
    bullet->bezierInfo = tempBezierInfo;
    bullet->bulletBounceInfo = tempBulletBounceInfo;
    bullet->bulletBackInfo = tempBulletBackInfo;
    bullet->bulletSplitInfo = tempBulletSplitInfo;
    bullet->bulletWaitInfo = tempBulletWaitInfo;

    bullet->speed = Final(SkillAttribute::BulletSpeed);
    bullet->liveTime = Final(SkillAttribute::BulletLifetime);
    bullet->bounce = {static_cast<int>(Final(SkillAttribute::WallBounceCount)), 0,
                      Final(SkillAttribute::WallBounceDamage)};
    bullet->jumpInEnemy = {static_cast<int>(Final(SkillAttribute::RicochetCount)), 0,
                           Final(SkillAttribute::RicochetDamage)};
    bullet->penetrate = {static_cast<int>(Final(SkillAttribute::PierceCount)), 0, Final(SkillAttribute::PierceDamage)};
    bullet->checkBarrier = canCheckBarrier;
    bullet->checkDefault = canCheckDefault;

    const AttributeValues& values = damage.AtkCountChange() ? attributes.Final() : attributes.Skill();
    for (auto& e : tempExplosions) {
        // Each explosion starts from a fresh copy so the scales do not build up: 100 damage with
        // scales 0.5 and 0.8 gives 50 and 80.
        DamageInfo d = damage;
        d.ChangeDamageElement(e.element, values);
        d.ChangeDamageByMult(e.damageScale);
        // ChangeDamageElement may have set the type to Attack or Magic, so a trap's type is
        // restored.
        if (isTrap) d.damageType = DamageType::Trap;
        e.damageInfo = d;
        bullet->tempExplosions.push_back(e);
    }
    // The explosions carry the hit; the bullet itself only flies.
    if (!tempExplosions.empty()) damage.ChangeDamageByMult(0);
    bullet->SetDamageAndInit(damage);
    return bullet;
}

engine::GameObject* CharacterBase::SummonStrikeimmediately(const std::string& explosionName, const engine::Vector3& pos,
                                                           DamageInfo damage, float scale, float aliveTime,
                                                           float dmageCD) {
    ExplosionBase* explosion = ExplosionBase::TakeFromPool(explosionName);
    if (!explosion) return nullptr;
    engine::GameObject* go = explosion->gameObject();
    go->transform()->setPosition(pos);
    damage.damageCarrier = engine::Ref<engine::Transform>(go->transform());
    Vrel::ExTools::SetParticleSize(go, scale);
    // A lifetime or damage interval of 0 or less keeps the explosion's own value.
    if (aliveTime > 0) explosion->curAliveTime = aliveTime;
    if (dmageCD > 0) explosion->curDamageCD = dmageCD;
    explosion->SetDamageAndInit(damage);
    return go;
}
