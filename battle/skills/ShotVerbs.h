#pragma once
#include <string>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/Math.h"

class BulletBase;
class CharacterBase;
struct DamageInfo;
namespace engine {
struct RaycastHit;
}

// The script verbs of a unit that aim its attacks: the offset point, aim points, the attack's
// element and the instant ray fan. Bullets are fired by the bullet verbs of the same family.
namespace ShotVerbs {

// position + right x offsetX + up x offsetY + forward x offsetZ, in the unit's own frame.
engine::Vector3 GetPotByOffset(const CharacterBase& unit, float offsetX, float offsetY, float offsetZ);
// The unit's rotation turned by `euler` degrees about the vertical axis.
engine::Quaternion TurnedBy(const CharacterBase& unit, float euler);

// Fire with the attack's settings; a bullet name the pool does not know fails the verb.
BulletBase& FireOrFail(CharacterBase& unit, const std::string& bulletName, DamageInfo& damage,
                       const engine::Vector3& pos, const engine::Quaternion& rotation, bool canCheckBarrier,
                       bool canCheckDefault, const engine::Vector3* targetPos = nullptr);

void Shot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float euler, float offsetX, float offsetY,
          float offsetZ, bool canCheckBarrier, bool canCheckDefault);
// `bulletNum` shots, one every `unit` seconds of the unit's animation time, each turned by a draw
// made now; the pending ones are dropped when the attack ends.
void ShotOverTime(CharacterBase& unit, const std::string& bulletName, bool atkCount, int bulletNum, float minEuler,
                  float maxEuler, float interval, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                  bool canCheckDefault);
// A counted fan evenly from minEuler to maxEuler; one bullet flies at the middle turn.
void SectorShot(CharacterBase& unit, const std::string& bulletName, int bulletNum, float minEuler, float maxEuler,
                float offsetX, float offsetY, float offsetZ, bool canCheckBarrier, bool canCheckDefault);
void ShotBulletsToAllTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float offsetX,
                               float offsetY, float offsetZ, bool canCheckBarrier, bool canCheckDefault);
void ShotHightBulletsToAllTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float height,
                                    float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                                    bool canCheckDefault);
void ShotHightBulletToTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float height,
                                int index, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                                bool canCheckDefault);
void SaveFloorPotAroundTarget(CharacterBase& unit, int num, int targetType, int findType, float radius);
void DrawBulletBezier(CharacterBase& unit, float controlPotDis, float duration, float controlPotDisY,
                      float controlPotDisX);
void AddTempBulletFollow(CharacterBase& unit, float rotateSpeed, bool followTarget);
void AddTempBulletSplit(CharacterBase& unit, int childrenNum, bool highBullet, float damageScale, int splitCount,
                        float speedScale, float splitTime);
void AddTempBulletWaitInfo(CharacterBase& unit, float timeToWait, float waitTime);
void SetBaseBulletSpeed(CharacterBase& unit, float value);
void SetSkillElement(CharacterBase& unit, int id);
void SetLookAtTarget(CharacterBase& unit, bool value);
void SavePotAroundTarget(CharacterBase& unit, int num, bool hasTargetPot, float maxRadius, float minRadius,
                         int chooseType);
void SavePotByTargetAndOffset(CharacterBase& unit, int targetType, bool useTargetDir, float offsetX, float offsetY,
                              float offsetZ);
// A sector's hits with one per unit, its first: a unit met through several of its colliders is
// struck once. Hits on colliders without a unit stay, for the callers that report them.
std::vector<engine::RaycastHit> FirstHitPerUnit(std::vector<engine::RaycastHit> hits);
// An instant fan of rays from the offset point that hurts every enemy it touches once.
void RangeAttack(CharacterBase& unit, bool atkCount, float euler, float castRange, float length, float offsetX,
                 float offsetY, float offsetZ, int layerMask, const std::string& hitParticle);

// The element of a hit, by the unit's on-hit chances (Water, then Poison, Thunder, Fire).
ElementAttribute GetAttackElement(const CharacterBase& unit);
// An element on the hit (type 0) or an orb (type 1), the chances capped together at 0.8.
ElementAttribute GetAttackElement(const CharacterBase& unit, int& type);
// An orb by the orb chances (type 1); None with type 0 when every chance is 0.
ElementAttribute GetAttackElementBall(const CharacterBase& unit, int& type);

} // namespace ShotVerbs
