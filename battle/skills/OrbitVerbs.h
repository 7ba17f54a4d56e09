#pragma once
#include <string>

class CharacterBase;

// The script verbs of boss bullet patterns that the plain shots cannot make, and the set-up of a
// trap's moving parts. The patterns drive ordinary bullets with their own speed at 0 or changed by
// timed steps on the bullet's timer, so the verb decides the path and the bullet's end rules still
// hold; a bullet that ends drops its pending steps with it.
namespace OrbitVerbs {

// `num` bullets on a circle of `radius` around the unit (or aim point `potIndex`), from its facing
// turned by `beginEuler`, circling at `roundSpeed` degrees per second while the circle widens by
// `frontSpeed` units per second. Centre and reference facing are fixed at the call.
void SummonBulletRoundSelf(CharacterBase& unit, const std::string& bulletName, int num, float roundSpeed, float radius,
                           float beginEuler, float frontSpeed, float offsetY, bool canCheckBarrier,
                           bool canCheckDefault, int potIndex);
// One bullet to each aim point: it halts there for `stopTime`, comes back (or goes on) to a circle of
// `aroundDis` around the shooting point, circles it for `aroundTime`, then homes on the target.
void ShotBulletsToAllPotsAndStopAround(CharacterBase& unit, const std::string& bulletName, float arriveTime,
                                       float stopTime, float aroundDis, float aroundSpeed, float aroundTime,
                                       float followSpeed, float followRotateSpeed, float offsetX, float offsetY,
                                       float offsetZ, bool canCheckBarrier, bool canCheckDefault);
// Arms every orbiting blade among the unit's children against its enemy camp.
void InitTrapSkillSurround(CharacterBase& unit);
// The first spin among the unit's children turns at `rotateSpeed` degrees per second about the
// vertical axis.
void SetTrapRotation(CharacterBase& unit, float rotateSpeed);

} // namespace OrbitVerbs
