#pragma once
#include <string>

#include "engine/core/Math.h"

class CharacterBase;

// The script verbs of a unit that aim its attacks: the offset point, aim points, the attack's
// element and the instant ray fan. Bullets are fired by the bullet verbs of the same family.
namespace ShotVerbs {

// position + right x offsetX + up x offsetY + forward x offsetZ, in the unit's own frame.
engine::Vector3 GetPotByOffset(const CharacterBase& unit, float offsetX, float offsetY, float offsetZ);
// The unit's rotation turned by `euler` degrees about the vertical axis.
engine::Quaternion TurnedBy(const CharacterBase& unit, float euler);

void SetSkillElement(CharacterBase& unit, int id);
void SetLookAtTarget(CharacterBase& unit, bool value);
void SavePotAroundTarget(CharacterBase& unit, int num, bool hasTargetPot, float maxRadius, float minRadius,
                         int chooseType);
void SavePotByTargetAndOffset(CharacterBase& unit, int targetType, bool useTargetDir, float offsetX, float offsetY,
                              float offsetZ);
// An instant fan of rays from the offset point that hurts every enemy collider it touches once.
void RangeAttack(CharacterBase& unit, bool atkCount, float euler, float castRange, float length, float offsetX,
                 float offsetY, float offsetZ, int layerMask, const std::string& hitParticle);

} // namespace ShotVerbs
