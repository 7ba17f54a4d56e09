#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Object;
} // namespace engine

class CharacterBase;
class EnemyTableInfo;
class ExplosionBase;

// The script verbs of a unit that place area damage (strikes after a warning, explosions at the
// unit), turn the explosions it carries, move it to an aim point and change its attributes and
// model for the attack.
namespace StrikeVerbs {

// Aim point `index` of the attack; an index outside the list fails the verb.
const engine::Vector3& PotAt(const CharacterBase& unit, int index, const char* verb);
// The target's position when `toTarget` and the unit has one, else a random free ground tile; an
// arena without one fails the verb.
engine::Vector3 TargetOrRandomFloor(const CharacterBase& unit, bool toTarget, const char* verb);
// A warning's animation is paced to end with its timer.
void PaceWarning(engine::GameObject* warning, float warnningTime);
// The same, and its "Warning" clip played from the start.
void PlayPacedWarning(engine::GameObject* warning, float warnningTime);
// The warning effect played at `pot`; none for an empty name or "-", and an effect the particle
// manager does not know fails the verb.
engine::Ref<engine::GameObject> ShowWarning(const std::string& warnningEffect, const engine::Vector3& pot);
// A warning stops emitting and goes back to the pool once its particles are gone.
void EndWarning(const engine::Ref<engine::GameObject>& warning);
// Timed work that outlives the attack runs on the arena's recycle node (the unit without an arena).
engine::Object* ArenaHolder(CharacterBase& unit);

// A strike at `pot` after `warnningTime` seconds of game time, with the damage taken now. The
// warning effect shows meanwhile unless it is empty or "-". Timed on the arena, so it outlives the
// attack; a unit already taken off the field places nothing.
void SummonStrikeByPot(CharacterBase& unit, const std::string& explosionName, const engine::Vector3& pot,
                       const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                       float damageCd);
void SummonStrike(CharacterBase& unit, const std::string& explosionName, bool toPlayerPos,
                  const std::string& warnningEffect, float warnningTime, float scale, float aliveTime, float damageCD);
void SummonStrikeByPotIndex(CharacterBase& unit, const std::string& explosionName, int potIndex,
                            const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                            float damageCd);
ExplosionBase& SpawnExplosionImmediately(CharacterBase& unit, const std::string& explosionName, bool hasParent,
                                         bool atkCount, const engine::Quaternion& rotation, const engine::Vector3& pot,
                                         bool atkEndStop, float scale, float aliveTime, float damageCD);
ExplosionBase& SpawnExplosion(CharacterBase& unit, const std::string& explosionName, bool hasParent, bool atkCount,
                              float euler, float offsetX, float offsetY, float offsetZ, bool atkEndStop, float scale,
                              float aliveTime, float damageCD);
void RotateExplosionOverTime(CharacterBase& unit, const std::string& explosionName, float rotateSpeed, float duration);
void WarpToRandomFloor(CharacterBase& unit, int savePotIndex);
float GetStopDistance(CharacterBase& unit);
void SetStopDistance(CharacterBase& unit, float value);
int GetCurStatus(CharacterBase& unit);
void AddTempAdditionToDamage(CharacterBase& unit, int buffId);
void AddTempAttribute(CharacterBase& unit, int attributeId, float value, int valueType);
void SetAttribute(CharacterBase& unit, int id, float value);
void ModelFly(CharacterBase& unit, float speed, float duration, const std::string& clipName);
// After clip `clipName`'s length, the model's skinned material fades out over `duration` seconds.
void ModelDissolveByClipDuration(CharacterBase& unit, const std::string& clipName, float duration);
// Splits the unit into the monsters of its row's split event (kind 1).
void Fission(CharacterBase& unit);
// The monsters of its row's summon event (kind 2), each on a random free tile after a warning.
void Summon(CharacterBase& unit, float warnningTime);
// One monster of the row's event enemy at `pot`, after a warning of `warnningTime` seconds.
void SummonByPos(CharacterBase& unit, const EnemyTableInfo& data, const engine::Vector3& pot, float warnningTime);

} // namespace StrikeVerbs
