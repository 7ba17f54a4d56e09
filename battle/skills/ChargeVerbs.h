#pragma once
#include <string>

class CharacterBase;
namespace engine {
class GameObject;
}

// Charges and spins: the way-ahead check of a sprint, the sprint's fan hit, the whirlwind and the
// ground smash. Damage is the weapon skill's, taken once when the verb runs.
namespace ChargeVerbs {

// Every frame for `duration` seconds: a barrier underfoot or an obstacle, water or enemy ahead
// plays group `useSkillId`; time up plays `stopSkillId`. Barriers break on the way when allowed.
// Throws SkillScript::VerbError when the unit's body is not a capsule.
void CheckFrontStatusOverTime(CharacterBase& unit, float duration, int useSkillId, int stopSkillId,
                              bool canDestoryBarrier);
// A breakable wall gone for good, with its effect and sound.
void DestoryBarrier(CharacterBase& unit, engine::GameObject* barrier);
// One fan in front of the unit; sprintType 4 then gives the unit the charge card's buff.
void SprintRangeAttack(CharacterBase& unit, float castRange, float length, float yOffset, float zOffset, int sprintType,
                       const std::string& hitParticle);
// A fan every whirlwind interval for the whirlwind's spin time, then the attack ends. The weapon
// skill's cooldown stands still meanwhile.
void RotateAttackCheckSkill(CharacterBase& unit, float castRange, float length, float offsetX, float offsetY,
                            float offsetZ, const std::string& hitParticle);
// A pooled explosion at the offset point, not kept by the unit.
void SpawnExplosionCheckSkill(CharacterBase& unit, const std::string& explosionName, float euler, float offsetX,
                              float offsetY, float offsetZ);

} // namespace ChargeVerbs
