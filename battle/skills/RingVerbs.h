#pragma once
#include <string>

#include "engine/core/Math.h"

class CharacterBase;

// The script verbs that stage bullets or objects over time: a ring of bullets that circles the
// unit and then fires one by one, bullets dropped from above after a warning, medals that pop out
// of the unit for the hero to pick up, and the jump to a free spot beside the target.
namespace RingVerbs {

// The loot object of item type `kMedalItemType`; the arena's content provides the template.
inline constexpr const char* kLootMedal = "Medal";
inline constexpr int kMedalItemType = 10000;
// How close the hero comes to pick up a landed medal.
inline constexpr float kPickUpReach = 1.0f;
// A medal's flight from the unit to where it lands.
inline constexpr float kLootFlightTime = 0.5f;

// `num` bullets placed on a circle of `radius` round the unit from world forward turned by
// `beginEuler` (whole-degree steps). With a bone, each flies there on a curve for `bezierTime`
// first. The ring follows the unit and turns at `roundSpeed` degrees per second; bullet i fires
// at the target `minRoundTime` + i x `shotDelay` after reaching the ring. One counted attack.
void ReleaseBulletRoundAndShot(CharacterBase& unit, const std::string& bulletName, int num, float roundSpeed,
                               float radius, float minRoundTime, float shotDelay, float offsetY, bool canCheckBarrier,
                               bool canCheckDefault, int spawnBoneIndex, float bezierTime, float beginEuler,
                               const std::string& shotSound);
// A bullet held hidden `bulletHeight` above `spot` during the warning, then dropped. The warning
// effect is skipped when empty or "-"; its "Warning" clip is paced to last the warning time.
void SummonBulletAt(CharacterBase& unit, const std::string& bulletName, const engine::Vector3& spot,
                    float bulletHeight, const std::string& warnningEffect, float warnningTime);
// Dropped on the target (`toPlayerPos`) or on a random ground tile.
void SummonBullet(CharacterBase& unit, const std::string& bulletName, bool toPlayerPos, float bulletHeight,
                  const std::string& warnningEffect, float warnningTime);
void SummonBulletByIndex(CharacterBase& unit, const std::string& bulletName, int potIndex, float bulletHeight,
                         const std::string& warnningEffect, float warnningTime);
// `num` medals, one every `dropUnit` seconds from the offset point; each lands 2 to 4 units away,
// can be picked up by the hero once landed and vanishes `disableTime` after its spawn. Other item
// types drop nothing.
void SpawnLoot(CharacterBase& unit, int num, int itemType, float disableTime, float dropUnit, float offsetX,
               float offsetY, float offsetZ);
// Appends one landing point to the aim points: the first spot free of walls and water on a fan of
// `castLineNum` lines over `angle` degrees, searched from `offsetDis` outside the target's body
// toward the unit. Needs a target.
void SaveJumpPot(CharacterBase& unit, float length, float castSphereNum, float angle, int castLineNum,
                 float offsetDis);
// Jumps to aim point `index`, or in place when there is no such point.
void JumpHack(CharacterBase& unit, const std::string& jumpHackClip, float duration, int index);
// Plays the clip over `duration` and moves the unit toward `pot` at the speed that reaches it in
// that time; the move goes on until the unit's move steps are cleared.
void JumpAttack(CharacterBase& unit, const std::string& jumpHackClip, float duration, const engine::Vector3& pot);

} // namespace RingVerbs
