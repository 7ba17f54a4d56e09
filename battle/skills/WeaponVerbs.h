#pragma once
#include <string>

#include "battle/units/BattleTypes.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;
struct DamageInfo;
namespace engine {
struct RaycastHit;
class Transform;
} // namespace engine
namespace DataStruct {
struct BulletExplosionInfo;
}

// The hero's weapon skills, in the order their damage factors are listed.
enum class WeaponSkillType : int32_t {
    JumpHack = 0,
    MoonLight = 1,
    Shock = 2,
    SwordElementPower = 3,
    Sprit = 4,
    HammerElementPower = 5,
    HammerRotateAttack = 6,
    HammerHitGround = 7,
};

// What the hero's weapon families share (weapon-skill use and damage, the normal attack's factor,
// the bombs' element and split choices, the close attack) and the bow and staff volley. Every value
// comes from the unit's final attributes at the moment a verb runs; rolls use the damage pipeline's.
namespace WeaponVerbs {

// The damage pipeline's roll in [0, 1].
float Roll01();

// The enemy a sector ray hit, or null: the attacker itself, a unit of another tag, and a collider
// without a unit above it (logged: its layer is wrong) are not hit.
CharacterBase* SectorVictim(const CharacterBase& unit, const engine::RaycastHit& hit);

// Possible invincibility, then the cooldown restarts, then possibly it is ready again at once.
void UseWeaponSkill(CharacterBase& unit);
// The next bombs split (once) when the roll allows it.
void RefreshHighBulletSplitBySkill(CharacterBase& unit);
// A close blast around the unit, at most once per `closeAttackCd`; nothing without close damage.
void CheckCloseAttack(CharacterBase& unit);

// The hit buff of a card, by the card's level and equipment level attributes; false (and -1) when
// the level is 0 or less or no buff row matches.
bool SearchCardBuff(const CharacterBase& unit, int skillId, SkillAttribute levelAttribute,
                    SkillAttribute equipAttribute, int& buffId);
// A counted attack's damage turned into a weapon skill's: card buffs, the skill's own factor, the
// shared factor, extra crit.
DamageInfo ResetDamageInfoByWeaponSkill(const CharacterBase& unit, DamageInfo damageInfo, WeaponSkillType type);
// 1 + the normal attack factor + the per-spell factor times the staff's learned elements.
float NormalAttackFactor(const CharacterBase& unit);
// The bomb's bullet, explosion and extra effects by the hit's element; `type` 1 when the element
// came from the orb cards. Throws when the unit has no temporary explosion.
DamageInfo SetBulletAndExplosionBySkill(CharacterBase& unit, DamageInfo damage, int type, std::string& bulletName,
                                        DataStruct::BulletExplosionInfo& explosionInfo);

// The bow's and staff's normal attack: the whole volley the hero's cards give in one counted attack.
void ShotCheckSkill(CharacterBase& unit, const std::string& bulletName, bool atkCount, float euler, float offsetX,
                    float offsetY, float offsetZ, bool canCheckBarrier, bool canCheckDefault);
// The unit's own holder of the orbiting element balls; null when it has none.
engine::Transform* BallHolder(CharacterBase& unit);
// What one ball of `element` adds to an element power: its damage scale and its buff id (0, 0 for None).
void ElementBallPower(const CharacterBase& unit, ElementAttribute element, float& damageScale, int& buffId);
// Fills `canSelectedEnemy` with the other attackable enemies within the extra range of the normal
// attack's reach (their body radius taken off when `minusRadius`), or all of them when `unlimited`.
void CollectExtraTargets(CharacterBase& unit, bool minusRadius, bool unlimited);
// One of `canSelectedEnemy` drawn uniformly and removed; empty when none is left.
engine::Ref<CharacterBase> DrawExtraTarget(CharacterBase& unit);
// Facing `to` from `from` on the horizontal plane; the unit's own facing when they coincide.
engine::Quaternion FlatFacing(const CharacterBase& unit, const engine::Vector3& from, const engine::Vector3& to);
// The bow's element power: the orbiting balls are thrown at the target along curves, once per cooldown.
void CheckElementPowerBow(CharacterBase& unit);

// The sword's and hammer's normal attack: a sector hit with the weapon's sounds and shadow chance.
void RangeAttackCheckSkill(CharacterBase& unit, bool atkCount, float euler, float castRange, float length,
                           float offsetY, float offsetZ, const std::string& hitParticle, bool hitParticleFollow);
// A plain sector hit every `unit` seconds until `duration` seconds have passed; the first after `unit`.
void RangeAttackOverTime(CharacterBase& unit, float interval, bool atkCount, float euler, float castRange, float length,
                         float duration, float offsetX, float offsetY, float offsetZ, int layerMask);
// The weapon skill's landing strike and what its kind adds (a buff, crescents).
void JumpHackRangeAttack(CharacterBase& unit, float castRange, float length, float yOffset, float zOffset,
                         int jumpType);
// A piercing wave with weapon-skill damage; every unit it hits may call a shadow clone.
void Shockwave(CharacterBase& unit, const std::string& bulletName, float euler, float offsetY, float offsetZ);
// The chance of a shadow clone striking near `targetPos`, `range` (min, max) away from it.
void SpawnShadowPlayerCheckAttack(CharacterBase& unit, const engine::Vector3& targetPos, float minRange,
                                  float maxRange);

// The bomb's throws. Both need a temporary explosion on the unit (the verb fails without one) and
// rewrite its first entry with each bomb's element blast.
// A bomb at the target and one at each extra target; nothing without a target.
void ShotBombCheckSkill(CharacterBase& unit, const std::string& bulletName, float height, float offsetX, float offsetY,
                        float offsetZ);
// `num` bombs at random points of a sector of +-`euler` degrees, `minRadius`..`maxRadius` ahead.
void SectRandomAreaShotBombCheckSkill(CharacterBase& unit, int num, float euler, float minRadius, float maxRadius,
                                      float height, float offsetX, float offsetY, float offsetZ);
// The bomb's element power: the orbiting balls fly at the target as bombs, once per cooldown.
void CheckElementPowerBomb(CharacterBase& unit);
// An explosion every later bullet of the attack carries; an element that is no ElementAttribute fails.
void AddTempExplosion(CharacterBase& unit, const std::string& explosion, float damageScale, const std::string& element,
                      float scale, float aliveTime, float damageCD);
// Type 0 holds the full salvo, 1 the sore loser, back for the next two counted attacks.
void DelayToNextWhenInShot(CharacterBase& unit, int type);

} // namespace WeaponVerbs
