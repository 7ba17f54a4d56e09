#include "battle/skills/StrikeVerbs.h"

#include <memory>

#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/MapManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using SkillScript::VerbError;

namespace StrikeVerbs {

namespace {

const Vector3& PotAt(const CharacterBase& unit, int index, const char* verb) {
    if (index < 0 || static_cast<size_t>(index) >= unit.targetPots.size())
        throw VerbError(std::string(verb) + ": aim point " + std::to_string(index) + " of " +
                        std::to_string(unit.targetPots.size()));
    return unit.targetPots[static_cast<size_t>(index)];
}

// A warning's animation is paced to end with its timer.
void PaceWarning(GameObject* warning, float warnningTime) {
    if (warnningTime <= 0) return;
    auto* animator = warning->GetComponentInChildren<engine::Animator>(true);
    if (!animator) return;
    const float length = Vrel::ExTools::GetAnimLength(animator, "Warning");
    if (length > 0) animator->speed = length / warnningTime;
}

void EndWarning(const engine::Ref<GameObject>& warning) {
    GameObject* go = warning.get();
    if (!go) return;
    Vrel::ExTools::StopParticles(go, [warning] {
        if (GameObject* w = warning.get())
            if (auto* pool = ObjectPool::GetInstance()) pool->RecycleObj(w);
    });
}

} // namespace

void SummonStrikeByPot(CharacterBase& unit, const std::string& explosionName, const Vector3& pot,
                       const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                       float damageCd) {
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    engine::Ref<GameObject> warning;
    const std::string_view effect = SkillScript::Trim(warnningEffect);
    if (!effect.empty() && effect != "-") {
        GameObject* fx = ParticleManager::PlayParticle(warnningEffect);
        if (!fx) throw VerbError("no warning effect '" + warnningEffect + "'");
        fx->transform()->setPosition(pot);
        PaceWarning(fx, warnningTime);
        warning = engine::Ref<GameObject>(fx);
    }
    // Timed on the arena: the strike comes even after the attack or the unit has ended.
    auto* map = MapManager::instance.get();
    engine::Object* holder = map && map->BulletRecycleNode ? static_cast<engine::Object*>(map->BulletRecycleNode.get())
                                                           : static_cast<engine::Object*>(unit.gameObject());
    engine::Ref<CharacterBase> source(&unit);
    auto timer = Vrel::ExTools::GetTimer(holder, warnningTime > 0 ? warnningTime : 0.0f);
    timer->OnComplete([source, warning, explosionName, pot, damage, scale, aliveTime, damageCd] {
        EndWarning(warning);
        // A unit already taken off the field places nothing more.
        CharacterBase* u = source.get();
        if (!u) return;
        if (!u->SummonStrikeimmediately(explosionName, pot, damage, scale, aliveTime, damageCd))
            engine::Log::Error("SummonStrike: no explosion '" + explosionName + "' in the object pool");
    });
}

void SummonStrike(CharacterBase& unit, const std::string& explosionName, bool toPlayerPos,
                  const std::string& warnningEffect, float warnningTime, float scale, float aliveTime, float damageCD) {
    Vector3 pot;
    if (toPlayerPos && unit.target) {
        pot = unit.target->transform()->position();
    } else {
        auto* map = MapManager::instance.get();
        if (!map || !map->GetRandomFloor(CharacterMoveType::Ground, pot))
            throw VerbError("SummonStrike: the arena has no free ground tile");
    }
    SummonStrikeByPot(unit, explosionName, pot, warnningEffect, warnningTime, scale, aliveTime, damageCD);
}

void SummonStrikeByPotIndex(CharacterBase& unit, const std::string& explosionName, int potIndex,
                            const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                            float damageCd) {
    const Vector3 pot = PotAt(unit, potIndex, "SummonStrikeByPotIndex");
    SummonStrikeByPot(unit, explosionName, pot, warnningEffect, warnningTime, scale, aliveTime, damageCd);
}

ExplosionBase& SpawnExplosionImmediately(CharacterBase& unit, const std::string& explosionName, bool hasParent,
                                         bool atkCount, const Quaternion& rotation, const Vector3& pot, bool atkEndStop,
                                         float scale, float aliveTime, float damageCD) {
    auto* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(explosionName) : nullptr;
    auto* explosion = go ? go->GetComponent<ExplosionBase>() : nullptr;
    if (!explosion) {
        if (go) pool->RecycleObj(go);
        throw VerbError("no explosion '" + explosionName + "' in the object pool");
    }
    // Without a parent, arming files it under the arena's recycle node.
    go->transform()->SetParent(hasParent ? unit.transform() : nullptr, true);
    go->transform()->setPosition(pot);
    go->transform()->setRotation(rotation);
    Vrel::ExTools::SetParticleSize(go, scale);
    if (hasParent && atkEndStop) {
        if (!unit.explosions.ContainsKey(explosionName)) unit.explosions.Add(explosionName, {});
        unit.explosions.dic[explosionName].emplace_back(go);
    }
    DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    damage.damageCarrier = engine::Ref<engine::Transform>(go->transform());
    if (aliveTime > 0) explosion->curAliveTime = aliveTime;
    if (damageCD > 0) explosion->curDamageCD = damageCD;
    explosion->SetDamageAndInit(damage);
    return *explosion;
}

void SpawnExplosion(CharacterBase& unit, const std::string& explosionName, bool hasParent, bool atkCount, float euler,
                    float offsetX, float offsetY, float offsetZ, bool atkEndStop, float scale, float aliveTime,
                    float damageCD) {
    SpawnExplosionImmediately(unit, explosionName, hasParent, atkCount, ShotVerbs::TurnedBy(unit, euler),
                              ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ), atkEndStop, scale, aliveTime,
                              damageCD);
}

namespace {

float AnimSpeed(const CharacterBase& unit) { return unit.anim ? unit.anim->speed : 1.0f; }

} // namespace

void RotateExplosionOverTime(CharacterBase& unit, const std::string& explosionName, float rotateSpeed, float duration) {
    if (!unit.explosions.ContainsKey(explosionName)) return;
    auto timer = std::make_shared<float>(0.0f);
    CharacterBase* self = &unit;
    unit.AddOnUpdateEvent([self, explosionName, rotateSpeed, duration, timer] {
        if (*timer >= duration) return;
        const float step = engine::Time::deltaTime() * AnimSpeed(*self);
        auto it = self->explosions.dic.find(explosionName);
        if (it != self->explosions.dic.end())
            for (auto& e : it->second)
                if (e) e->transform()->Rotate(Vector3(0, rotateSpeed * step, 0));
        *timer += step;
    });
}

void WarpToRandomFloor(CharacterBase& unit, int savePotIndex) {
    const Vector3 pot = PotAt(unit, savePotIndex, "WarpToRandomFloor");
    if (unit.mover) unit.mover->WarpTo(pot);
}

float GetStopDistance(CharacterBase& unit) { return unit.mover ? unit.mover->stopDistance : 0.0f; }

void SetStopDistance(CharacterBase& unit, float value) {
    if (unit.mover) unit.mover->SetStopDistance(value);
}

int GetCurStatus(CharacterBase& unit) { return unit.FSM ? static_cast<int>(unit.FSM->curStatus) : 0; }

void AddTempAdditionToDamage(CharacterBase& unit, int buffId) {
    if (auto buff = unit.AddBuff(25, &unit, unit.gameObject(), true)) {
        buff->type = 0;
        buff->atkBuffId = buffId;
    }
}

namespace {

SkillAttribute AttributeOf(int id, const char* verb) {
    if (id < 0 || id >= kSkillAttributeCount)
        throw VerbError(std::string(verb) + ": no attribute " + std::to_string(id));
    return static_cast<SkillAttribute>(id);
}

} // namespace

void AddTempAttribute(CharacterBase& unit, int attributeId, float value, int valueType) {
    const SkillAttribute a = AttributeOf(attributeId, "AddTempAttribute");
    if (valueType < 0 || valueType > static_cast<int>(SkillAttributeType::PercentOfTotal))
        throw VerbError("AddTempAttribute: value type " + std::to_string(valueType) + " is not 0, 1 or 2");
    auto it = unit.changeCharacterAttributes.dic.find(a);
    if (it == unit.changeCharacterAttributes.dic.end())
        throw VerbError("AddTempAttribute: the unit keeps no modifiers of attribute " + std::to_string(attributeId));
    it->second.AddTempAttribute(static_cast<SkillAttributeType>(valueType), value);
    unit.RefreshAllAttributes();
}

void SetAttribute(CharacterBase& unit, int id, float value) {
    (*unit.baseCharacterAttributes)[AttributeOf(id, "SetAttribute")] = value;
}

void ModelFly(CharacterBase& unit, float speed, float duration, const std::string& clipName) {
    if (duration == 0 && !clipName.empty()) duration = Vrel::ExTools::GetAnimLength(unit.anim.get(), clipName);
    // Without a duration there is nothing to spread the flight over.
    if (duration <= 0) return;
    if (speed == 0) speed = -unit.useModelHeight / duration;
    const float end = engine::Time::time() + duration;
    const float targetHeight = unit.useModelHeight + duration * speed;
    auto done = std::make_shared<bool>(false);
    CharacterBase* self = &unit;
    unit.AddOnUpdateEvent([self, speed, end, targetHeight, done] {
        if (*done) return;
        if (engine::Time::time() < end) {
            self->useModelHeight += speed * engine::Time::deltaTime() * AnimSpeed(*self);
        } else {
            self->useModelHeight = targetHeight;
            *done = true;
        }
        self->SetCurModelHeight(self->useModelHeight);
    });
}

} // namespace StrikeVerbs
