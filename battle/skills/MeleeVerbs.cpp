// The sword's and hammer's sector hits, the sword's weapon-skill strikes and the shadow clone chance.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/buffs/BuffManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillSurround.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

using engine::Quaternion;
using engine::Vector3;
using A = SkillAttribute;

namespace WeaponVerbs {

namespace {

// Shifts the layer number into a one-bit mask, so the sector casts in this namespace look at the
// unit layer and nothing else.
constexpr int kUnitMask = 1 << UnitLayers::kUnits;

// Derives the cast's precision argument from castRange. lrint rounds to nearest with ties to even
// in the default mode: 60 gives 45, while 30 gives 22.5 and so 22.
int Precision(float castRange) { return static_cast<int>(std::lrint(castRange * 0.75f)); }

// Bow is also the answer for a unit without a WeaponSystem, so a caller must look at `has` before
// it trusts the returned type.
WeaponType CurWeapon(const CharacterBase& unit, bool& has) {
    const auto* w = unit.GetComponent<WeaponSystem>();
    has = w != nullptr;
    return w ? w->curWeapon : WeaponType::Bow;
}

// Null for a material outside 0 to 3; the sound collector in RangeAttackCheckSkill skips nulls, so
// such a victim is hit silently.
const char* HammerSound(int material) {
    switch (material) {
    case 0: return "Sound/hammer_hitbody";
    case 1: return "Sound/hammer_hitstone";
    case 2: return "Sound/hammer_hitmetal";
    case 3: return "Sound/hammer_hitwood";
    default: return nullptr;
    }
}

// The offsets run along the unit's own up and forward axes, so the point turns with the unit;
// curScale is not applied to them.
Vector3 Origin(const CharacterBase& unit, float up, float forward) {
    const engine::Transform* t = unit.transform();
    return t->position() + t->up() * up + t->forward() * forward;
}

void Pierce(BulletBase& b) { b.penetrate = {1000, 0, 1}; }

// One falling element sword of the sword's element power: it pierces down onto the hit point and
// bursts there.
void DropSword(CharacterBase& unit, ElementAttribute element, int index, const Vector3& hitPoint) {
    struct Row {
        ElementAttribute element;
        const char* explosion;
        A damage;
    };
    static constexpr Row kRows[] = {{ElementAttribute::Poison, "ExplosionSwordGround", A::EarthSwordDamage},
                                    {ElementAttribute::Fire, "ExplosionSwordFire", A::FireSwordDamage},
                                    {ElementAttribute::Water, "ExplosionSwordWater", A::WaterSwordDamage},
                                    {ElementAttribute::Thunder, "ExplosionSwordWind", A::WindSwordDamage}};
    // The drops are run by a timed sequence, so an element listed when it was built may be gone by
    // now. The check also keeps at() from throwing on a missing key.
    if (!unit.elementSwords.ContainsKey(element)) return;
    const auto& swords = unit.elementSwords.dic.at(element);
    // The first sword stands for the whole element: its buffId goes into the damage and its object
    // name plus "Bullet" is the pool name.
    SkillSurround* first = swords.empty() ? nullptr : swords.front().get();
    auto* pool = ObjectPool::GetInstance();
    if (!first || !pool) return;
    std::string explosion;
    float scale = 0;
    // The table gives the burst effect and the damage attribute. An element without a row would
    // keep the empty name and a scale of 0, so a new element needs a row here.
    for (const Row& r : kRows)
        if (r.element == element) {
            explosion = r.explosion;
            scale = unit.Final(r.damage) * unit.Final(A::ElementPowerDamageFactor);
        }
    // Called twice, for the burst and for the falling sword itself, so each gets its own
    // DamageInfo and the carrier set on the second does not reach the first.
    auto makeDamage = [&] {
        DamageInfo d = unit.GetDamage(false, ElementAttribute::None);
        d.ChangeDamageByMult(scale);
        d.damageBuffInfos = {first->buffId};
        return d;
    };
    engine::GameObject* go = pool->GetObj(first->gameObject()->name() + "Bullet");
    auto* b = go ? go->GetComponent<BulletBase>() : nullptr;
    if (!b) return; // logged by the pool
    if (auto* map = MapManager::instance.get(); map && map->BulletRecycleNode)
        go->transform()->SetParent(map->BulletRecycleNode->transform(), true);
    // The pool may hand out a copy that has flown before, and GetObj itself renews little more
    // than parent, pose and trail, so the flight settings are written on each drop.
    b->checkBarrier = false;
    b->checkDefault = true;
    Pierce(*b);
    b->speed = 90;
    b->liveTime = 10;
    // Even drops lean 10 degrees one way and odd ones the other. With 30 units of distance a sword
    // starts about 29.5 above the hit point and 5.2 to the side.
    const float tilt = index % 2 == 0 ? 10.0f : -10.0f;
    const Vector3 start = hitPoint + Quaternion::AngleAxis(tilt, Vector3::forward()) * Vector3::up() * 30.0f;
    engine::Transform* t = go->transform();
    // The position must come first, because LookAt aims from where the object stands. The quarter
    // turn about its own z axis then rolls the blade without changing the aim.
    t->setPosition(start);
    t->LookAt(hitPoint);
    t->Rotate(Vector3(0, 0, 90), engine::Space::Self);
    DataStruct::BulletExplosionInfo burst;
    burst.scale = 1;
    burst.explosionName = explosion;
    burst.damageScale = 0;
    burst.damageInfo = makeDamage();
    b->tempExplosions.push_back(burst);
    DamageInfo d = makeDamage();
    d.damageCarrier = engine::Ref<engine::Transform>(t);
    b->SetDamageAndInit(d);
}

} // namespace

// Used by several hits below, once for each victim. A chance of 0.25 passes on a roll of 0.2 and
// fails on 0.3; zero or less returns without rolling. The sound plays only if Spawn reports
// success.
void SpawnShadowPlayerCheckAttack(CharacterBase& unit, const Vector3& targetPos, float minRange, float maxRange) {
    const float c = unit.Final(A::AttackShadowChance);
    if (c <= 0 || c < Roll01()) return;
    if (ShadowCharacter::Spawn(unit, targetPos, unit.Final(A::AttackShadowFactor), minRange, maxRange,
                               engine::Random::Gameplay().Range(213, 216)))
        unit.PlaySoundOnce("Sound/skill_fsfj");
}

// Casts one sector, keeps one hit per unit, then runs damage, particle, cooldown roll and weapon
// effects for each victim.
void RangeAttackCheckSkill(CharacterBase& unit, bool atkCount, float euler, float castRange, float length,
                           float offsetY, float offsetZ, const std::string& hitParticle, bool hitParticleFollow) {
    const Vector3 origin = Origin(unit, offsetY, offsetZ);
    const auto hits = ShotVerbs::FirstHitPerUnit(
        Vrel::ExTools::GetResultsBySectorRayCast(origin, ShotVerbs::TurnedBy(unit, euler), castRange,
                                                 Precision(castRange), length * unit.modelInfo.curScale, kUnitMask));
    // Built once before the loop, so atkCount is passed to GetDamage once per swing, whether it
    // strikes five victims or none.
    DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    damage.ChangeDamageByMult(NormalAttackFactor(unit));
    bool hasWeapon = false;
    const WeaponType weapon = CurWeapon(unit, hasWeapon);
    // Collects distinct sounds to play after the loop: hammer victims of materials 0, 1 and 0 give
    // two sounds, not three.
    std::vector<std::string> sounds;
    auto note = [&sounds](const char* s) {
        if (s && std::find(sounds.begin(), sounds.end(), s) == sounds.end()) sounds.emplace_back(s);
    };
    for (const engine::RaycastHit& hit : hits) {
        CharacterBase* victim = WeaponVerbs::SectorVictim(unit, hit);
        if (!victim) continue;
        victim->TakeDamage(damage);
        if (!hitParticle.empty()) {
            const Vector3 v = victim->transform()->position();
            // A following effect is centred on the victim but keeps the height of the hit; a free
            // one stays at the exact hit point.
            if (engine::GameObject* fx =
                    ParticleManager::PlayParticle(hitParticle, hitParticleFollow ? victim->transform() : nullptr))
                fx->transform()->setPosition(hitParticleFollow ? Vector3(v.x, hit.point.y, v.z) : hit.point);
        }
        // Rolled for each victim, so a swing through three enemies has three chances. It stands
        // before the weapon check, so units without a WeaponSystem roll too.
        if (Roll01() < unit.Final(A::NormalAttackCdCutChance)) unit.RefreshWeaponSkillTimer(0.5f, false, false);
        if (!hasWeapon) continue;
        if (weapon == WeaponType::Hammer) {
            // A victim without enemyData counts as material 0 and gets the body sound.
            note(HammerSound(victim->enemyData ? victim->enemyData->beHit : 0));
        } else if (weapon == WeaponType::Sword) {
            note("Sound/sword_hit");
            SpawnShadowPlayerCheckAttack(unit, victim->transform()->position(), 3, 5);
        }
    }
    for (const std::string& s : sounds) unit.PlaySoundOnce(s);
}

// Repeats a sector attack from the unit's update event until the duration has passed. The first
// attack comes after one full interval, not at the call.
void RangeAttackOverTime(CharacterBase& unit, float interval, bool atkCount, float euler, float castRange, float length,
                         float duration, float offsetX, float offsetY, float offsetZ, int layerMask) {
    // Held in a shared_ptr so that the value survives this call and copies of the callback count
    // down the same number.
    auto countdown = std::make_shared<float>(interval);
    const float end = CharacterBase::Now() + duration;
    unit.AddOnUpdateEvent(
        [&unit, countdown, end, interval, atkCount, euler, castRange, length, offsetX, offsetY, offsetZ, layerMask] {
            if (CharacterBase::Now() > end) return;
            *countdown -= engine::Time::deltaTime();
            // The countdown restarts from the full interval and drops any overshoot. With interval
            // 0.1 and frames of 0.04 it attacks every third frame, 0.12 apart; one long frame
            // still gives one attack.
            if (*countdown > 0) return;
            *countdown = interval;
            ShotVerbs::RangeAttack(unit, atkCount, euler, castRange, length, offsetX, offsetY, offsetZ, layerMask, "");
        });
}

// Strikes the sector first, whatever the type, then adds the extra that belongs to jumpType. A
// type with no branch below does the sector hit alone.
void JumpHackRangeAttack(CharacterBase& unit, float castRange, float length, float yOffset, float zOffset,
                         int jumpType) {
    const Vector3 centre = Origin(unit, yOffset, zOffset);
    const auto hits = ShotVerbs::FirstHitPerUnit(
        Vrel::ExTools::GetResultsBySectorRayCast(centre, unit.transform()->rotation(), castRange, Precision(castRange),
                                                 length * unit.modelInfo.curScale, kUnitMask));
    const auto type = static_cast<WeaponSkillType>(jumpType);
    const DamageInfo damage = ResetDamageInfoByWeaponSkill(unit, unit.GetDamage(true, unit.nextSkillElement), type);
    for (const engine::RaycastHit& hit : hits) {
        // The collider may sit on a child object, so the character is looked up through the
        // parents. The unit itself and anything without its enemy tag are passed over.
        auto* victim = hit.collider ? hit.collider->gameObject()->GetComponentInParent<CharacterBase>() : nullptr;
        if (!victim || victim == &unit || !victim->gameObject()->CompareTag(unit.enemyTag)) continue;
        victim->TakeDamage(damage);
        SpawnShadowPlayerCheckAttack(unit, victim->transform()->position(), 3, 5);
    }
    if (type == WeaponSkillType::JumpHack) {
        // SearchCardBuff fills this in; it is used only when the search returns true, and the buff
        // goes to the attacker itself.
        int buffId = -1;
        if (SearchCardBuff(unit, static_cast<int>(SkillType::LeapSlash), A::JumpHackLevel, A::JumpHackEquipLevel,
                           buffId))
            unit.AddBuff(buffId, &unit, unit.gameObject(), false);
    } else if (type == WeaponSkillType::MoonLight) {
        // The attribute is a float, so it is rounded to a count; zero or less ends here, which
        // also keeps the division by n below valid.
        const int n = static_cast<int>(std::lrint(unit.Final(A::MoonSlashBulletCount)));
        if (n <= 0) return;
        DamageInfo crescent = unit.GetDamage(false, ElementAttribute::None);
        // The extra factor is added to 1 before multiplying: a moon slash factor of 0.5 with an
        // extra of 0.2 gives 0.6.
        crescent.ChangeDamageByMult(unit.Final(A::MoonSlashDamageFactor) *
                                    (1 + unit.Final(A::WeaponSkillExtraDamageFactor)));
        auto* pool = ObjectPool::GetInstance();
        auto* map = MapManager::instance.get();
        const Vector3 ahead = unit.transform()->position() + unit.transform()->forward() * 3.0f;
        for (int i = 0; i < n && pool; ++i) {
            // Spreads the crescents evenly from 45 degrees in world space, whatever way the unit
            // faces: four give 45, 135, 225 and 315.
            const Quaternion yaw = Quaternion::Euler(0, 360.0f / static_cast<float>(n) * static_cast<float>(i) + 45, 0);
            engine::GameObject* go = pool->GetObj("MoonLightBullet", Vector3(ahead.x, 0.1f, ahead.z), yaw, nullptr);
            auto* b = go ? go->GetComponent<BulletBase>() : nullptr;
            if (!b) continue; // logged by the pool
            if (map && map->BulletRecycleNode) go->transform()->SetParent(map->BulletRecycleNode->transform(), true);
            // Pushes each crescent 2.5 along its own heading, so they start on a circle around the
            // point ahead instead of on top of each other.
            go->transform()->setPosition(go->transform()->position() + go->transform()->forward() * 2.5f);
            b->liveTime = 10;
            b->checkBarrier = false;
            b->checkDefault = true;
            Pierce(*b);
            b->checkTime = 0.1f;
            b->speed = 20;
            DamageInfo d = crescent;
            d.damageCarrier = engine::Ref<engine::Transform>(go->transform());
            b->SetDamageAndInit(d);
        }
        unit.PlaySoundOnce("Sound/Character/skill_1109");
    } else if (type == WeaponSkillType::SwordElementPower && unit.elementSwords.Count() > 0) {
        // Fixed at the moment of the strike, so the later swords fall on the same spot even if the
        // unit has moved on.
        const Vector3 hitPoint = centre + unit.transform()->forward() * 5.0f;
        auto seq = Vrel::ExTools::GetSequence(&unit);
        const auto& keys = unit.elementSwords.keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) seq->AppendInterval(0.2f);
            // Swords fall 0.2 apart, three elements at 0, 0.2 and 0.4. The callback holds a Ref,
            // so a drop is skipped if the unit has been destroyed meanwhile.
            seq->AppendCallback([owner = engine::Ref<CharacterBase>(&unit), e = keys[i], i, hitPoint] {
                if (CharacterBase* u = owner.get()) DropSword(*u, e, static_cast<int>(i), hitPoint);
            });
        }
    }
}

void Shockwave(CharacterBase& unit, const std::string& bulletName, float euler, float offsetY, float offsetZ) {
    DamageInfo damage =
        ResetDamageInfoByWeaponSkill(unit, unit.GetDamage(true, unit.nextSkillElement), WeaponSkillType::Shock);
    BulletBase& b = ShotVerbs::FireOrFail(unit, bulletName, damage, Origin(unit, offsetY, offsetZ),
                                          ShotVerbs::TurnedBy(unit, euler), false, true);
    b.liveTime = 20;
    Pierce(b);
    // The wave can outlive its shooter, so the hit event checks a Ref instead of keeping the
    // unit's address.
    b.AddHitEvent([owner = engine::Ref<CharacterBase>(&unit)](CharacterBase& hit) {
        if (CharacterBase* u = owner.get()) SpawnShadowPlayerCheckAttack(*u, hit.transform()->position(), 3, 5);
    });
}

} // namespace WeaponVerbs
