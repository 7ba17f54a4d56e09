/*
 * Carries out verbs that skill scripts call on a unit: strikes announced by a warning, explosions,
 * summoned monsters, attribute changes and model effects. A delayed verb fixes its position and
 * other inputs when it is called and finishes in a timer, held by the arena when there is one,
 * which reaches units and effects through references it checks again. Effects that run over
 * several frames are update callbacks on the unit, with their progress kept in shared pointers.
 * Script input that cannot be carried out is reported by throwing VerbError.
 */
#include "battle/skills/StrikeVerbs.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using SkillScript::VerbError;

namespace StrikeVerbs {

// Returns a reference into targetPots, so callers that act later copy the point. With two points,
// indexes 0 and 1 pass and 2 throws.
const Vector3& PotAt(const CharacterBase& unit, int index, const char* verb) {
    if (index < 0 || static_cast<size_t>(index) >= unit.targetPots.size())
        throw VerbError(std::string(verb) + ": aim point " + std::to_string(index) + " of " +
                        std::to_string(unit.targetPots.size()));
    return unit.targetPots[static_cast<size_t>(index)];
}

void PaceWarning(GameObject* warning, float warnningTime) {
    if (warnningTime <= 0) return;
    auto* animator = warning->GetComponentInChildren<engine::Animator>(true);
    if (!animator) return;
    const float length = Vrel::ExTools::GetAnimLength(animator, "Warning");
    // A 2 s clip with a 0.5 s warning runs at speed 4, so it ends as the warning time does. A
    // length of 0 leaves the speed alone, since a speed of 0 would freeze the animator.
    if (length > 0) animator->speed = length / warnningTime;
}

// Paces first, then plays from time 0, so an animator that has already run begins anew. A
// warnningTime of 0 or less leaves the speed as it is but still plays the clip.
void PlayPacedWarning(GameObject* warning, float warnningTime) {
    PaceWarning(warning, warnningTime);
    if (auto* animator = warning->GetComponentInChildren<engine::Animator>(true);
        animator && Vrel::ExTools::GetAnimLength(animator, "Warning") > 0)
        animator->Play("Warning", 0, 0);
}

// Chooses what a delayed verb's timer is tied to. The arena's node does not depend on the unit;
// without it the unit itself has to hold the timer.
engine::Object* ArenaHolder(CharacterBase& unit) {
    auto* map = MapManager::instance.get();
    if (map && map->BulletRecycleNode) return map->BulletRecycleNode.get();
    return unit.gameObject();
}

// The effect goes back to the pool from the callback of StopParticles, which asks the reference
// again because the object can be gone by then.
void EndWarning(const engine::Ref<GameObject>& warning) {
    GameObject* go = warning.get();
    if (!go) return;
    Vrel::ExTools::StopParticles(go, [warning] {
        if (GameObject* w = warning.get())
            if (auto* pool = ObjectPool::GetInstance()) pool->RecycleObj(w);
    });
}

// Blank text or "-" means no warning and gives an empty reference, so callers must test the
// result; a name that yields no effect throws.
engine::Ref<GameObject> ShowWarning(const std::string& warnningEffect, const Vector3& pot) {
    const std::string_view effect = SkillScript::Trim(warnningEffect);
    if (effect.empty() || effect == "-") return {};
    GameObject* fx = ParticleManager::PlayParticle(warnningEffect);
    if (!fx) throw VerbError("no warning effect '" + warnningEffect + "'");
    fx->transform()->setPosition(pot);
    return engine::Ref<GameObject>(fx);
}

void SummonStrikeByPot(CharacterBase& unit, const std::string& explosionName, const Vector3& pot,
                       const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                       float damageCd) {
    // Damage is taken now, so a change of the unit or its nextSkillElement during the warning does
    // not alter this strike.
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    // A bad effect name throws here, before the timer exists, so no strike is left pending.
    const engine::Ref<GameObject> warning = ShowWarning(warnningEffect, pot);
    if (warning) PaceWarning(warning.get(), warnningTime);
    // Timed on the arena: the strike comes even after the attack has ended.
    engine::Ref<CharacterBase> source(&unit);
    auto timer = Vrel::ExTools::GetTimer(ArenaHolder(unit), warnningTime > 0 ? warnningTime : 0.0f);
    // The captures are copies, as the caller's arguments are gone when this runs. The warning is
    // ended before the unit is looked up, so it is cleared away even when no strike follows.
    timer->OnComplete([source, warning, explosionName, pot, damage, scale, aliveTime, damageCd] {
        EndWarning(warning);
        // A unit already taken off the field places nothing more.
        CharacterBase* u = source.get();
        if (!u) return;
        if (!u->SummonStrikeimmediately(explosionName, pot, damage, scale, aliveTime, damageCd))
            engine::Log::Error("SummonStrike: no explosion '" + explosionName + "' in the object pool");
    });
}

// With toTarget set but no target, the choice falls through to a random tile. It throws when there
// is no map or no tile to be had.
Vector3 TargetOrRandomFloor(const CharacterBase& unit, bool toTarget, const char* verb) {
    if (toTarget && unit.target) return unit.target->transform()->position();
    auto* map = MapManager::instance.get();
    MapItem* tile = map ? map->GetRandomFloor(CharacterMoveType::Ground) : nullptr;
    if (!tile) throw VerbError(std::string(verb) + ": the arena has no free ground tile");
    return tile->transform()->position();
}

void SummonStrike(CharacterBase& unit, const std::string& explosionName, bool toPlayerPos,
                  const std::string& warnningEffect, float warnningTime, float scale, float aliveTime, float damageCD) {
    // The point is fixed before the warning starts: a target that moves on is not followed.
    SummonStrikeByPot(unit, explosionName, TargetOrRandomFloor(unit, toPlayerPos, "SummonStrike"), warnningEffect,
                      warnningTime, scale, aliveTime, damageCD);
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
        // An object without the component is handed back before the throw, or it would stay out of
        // the pool.
        if (go) pool->RecycleObj(go);
        throw VerbError("no explosion '" + explosionName + "' in the object pool");
    }
    // Without a parent, arming files it under the arena's recycle node.
    go->transform()->SetParent(hasParent ? unit.transform() : nullptr, true);
    go->transform()->setPosition(pot);
    go->transform()->setRotation(rotation);
    Vrel::ExTools::SetParticleSize(go, scale);
    // Only a parented explosion with atkEndStop set is listed under its name.
    // RotateExplosionOverTime finds its objects in this list, so it does not turn the others.
    if (hasParent && atkEndStop) {
        if (!unit.explosions.ContainsKey(explosionName)) unit.explosions.Add(explosionName, {});
        unit.explosions.dic[explosionName].emplace_back(go);
    }
    DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    damage.damageCarrier = engine::Ref<engine::Transform>(go->transform());
    // Zero or less keeps the explosion's own value. The overrides and the damage carrier are set
    // before SetDamageAndInit, so that it finds them in place.
    if (aliveTime > 0) explosion->curAliveTime = aliveTime;
    if (damageCD > 0) explosion->curDamageCD = damageCD;
    explosion->SetDamageAndInit(damage);
    return *explosion;
}

ExplosionBase& SpawnExplosion(CharacterBase& unit, const std::string& explosionName, bool hasParent, bool atkCount,
                              float euler, float offsetX, float offsetY, float offsetZ, bool atkEndStop, float scale,
                              float aliveTime, float damageCD) {
    return SpawnExplosionImmediately(unit, explosionName, hasParent, atkCount, ShotVerbs::TurnedBy(unit, euler),
                                     ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ), atkEndStop, scale,
                                     aliveTime, damageCD);
}

namespace {

float AnimSpeed(const CharacterBase& unit) { return unit.anim ? unit.anim->speed : 1.0f; }

} // namespace

// Needs an explosion of that name listed at the time of the call, else nothing is registered. With
// rotateSpeed 90 and duration 2 the turn comes to about 180 degrees; at animator speed 0.5 the
// same turn takes 4 s instead of 2.
void RotateExplosionOverTime(CharacterBase& unit, const std::string& explosionName, float rotateSpeed, float duration) {
    if (!unit.explosions.ContainsKey(explosionName)) return;
    auto timer = std::make_shared<float>(0.0f);
    CharacterBase* self = &unit;
    unit.AddOnUpdateEvent([self, explosionName, rotateSpeed, duration, timer] {
        if (*timer >= duration) return;
        const float step = engine::Time::deltaTime() * AnimSpeed(*self);
        // Looked up anew in each frame, since the list may change; an explosion of that name added
        // meanwhile turns for the time left.
        auto it = self->explosions.dic.find(explosionName);
        if (it != self->explosions.dic.end())
            for (auto& e : it->second)
                if (e) e->transform()->Rotate(Vector3(0, rotateSpeed * step, 0));
        *timer += step;
    });
}

void WarpToRandomFloor(CharacterBase& unit, int savePotIndex) {
    // No tile is drawn here: the point must already be in targetPots. The index is checked first,
    // so a bad one throws even for a unit without a mover.
    const Vector3 pot = PotAt(unit, savePotIndex, "WarpToRandomFloor");
    if (unit.mover) unit.mover->WarpTo(pot);
}

float GetStopDistance(CharacterBase& unit) { return unit.mover ? unit.mover->stopDistance : 0.0f; }

void SetStopDistance(CharacterBase& unit, float value) {
    if (unit.mover) unit.mover->SetStopDistance(value);
}

int GetCurStatus(CharacterBase& unit) { return unit.FSM ? static_cast<int>(unit.FSM->curStatus) : 0; }

void AddTempAdditionToDamage(CharacterBase& unit, int buffId) {
    // The two fields are set after AddBuff has returned, so they are not in place while it runs; a
    // null result leaves nothing to adjust.
    if (auto buff = unit.AddBuff(25, &unit, unit.gameObject(), true)) {
        buff->type = 0;
        buff->atkBuffId = buffId;
    }
}

namespace {

SkillAttribute AttributeOf(int id, const char* verb) {
    // Checked before the cast, so that the enum value is one of 0 to kSkillAttributeCount - 1.
    if (id < 0 || id >= kSkillAttributeCount)
        throw VerbError(std::string(verb) + ": no attribute " + std::to_string(id));
    return static_cast<SkillAttribute>(id);
}

} // namespace

// The checks come before the modifier is added, so a call they reject leaves the attributes as
// they were.
void AddTempAttribute(CharacterBase& unit, int attributeId, float value, int valueType) {
    const SkillAttribute a = AttributeOf(attributeId, "AddTempAttribute");
    if (valueType < 0 || valueType > static_cast<int>(SkillAttributeType::PercentOfTotal))
        throw VerbError("AddTempAttribute: value type " + std::to_string(valueType) + " is not 0, 1 or 2");
    auto it = unit.attributes.Stores().dic.find(a);
    if (it == unit.attributes.Stores().dic.end())
        throw VerbError("AddTempAttribute: the unit keeps no modifiers of attribute " + std::to_string(attributeId));
    it->second.AddTempAttribute(static_cast<SkillAttributeType>(valueType), value);
    unit.RefreshAllAttributes();
}

void SetAttribute(CharacterBase& unit, int id, float value) {
    unit.attributes.Base()[AttributeOf(id, "SetAttribute")] = value;
}

void ModelFly(CharacterBase& unit, float speed, float duration, const std::string& clipName) {
    if (duration == 0 && !clipName.empty()) duration = Vrel::ExTools::GetAnimLength(unit.anim.get(), clipName);
    // Without a duration there is nothing to spread the flight over.
    if (duration <= 0) return;
    // Speed 0 means landing: from height 3 in 1.5 s the speed becomes -2, and targetHeight below
    // comes out as 3 + 1.5 * -2 = 0.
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
            // The end is measured in game time while the steps also follow the animator's speed,
            // so a slowed unit has covered less by now; setting the target makes the flight finish
            // at the planned height.
            self->useModelHeight = targetHeight;
            *done = true;
        }
        self->SetCurModelHeight(self->useModelHeight);
    });
}

void ModelDissolveByClipDuration(CharacterBase& unit, const std::string& clipName, float duration) {
    const float clipLength = Vrel::ExTools::GetAnimLength(unit.anim.get(), clipName);
    engine::Transform* model = unit.model ? unit.model.get() : unit.transform();
    auto* skin = model->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    std::shared_ptr<engine::Material> material = skin ? skin->material() : nullptr;
    if (!material) throw VerbError("ModelDissolveByClipDuration: the model has no skinned mesh with a material");
    // One noise picture serves every dissolving model.
    static const auto noise = std::make_shared<engine::Texture>("Image/DisNoise", 256, 256);
    material->SetTexture("_NoiseTex", noise);
    // No duration dissolves at once.
    const float rate = duration > 0 ? 1.0f / duration : std::numeric_limits<float>::infinity();
    const float start = engine::Time::time();
    auto alpha = std::make_shared<float>(0.0f);
    auto done = std::make_shared<bool>(false);
    // Holds the material itself and no unit, so the material stays alive as long as the callback
    // does. Nothing changes until clipLength seconds have passed since the call.
    unit.AddOnUpdateEvent([material, clipLength, rate, start, alpha, done] {
        if (*done || engine::Time::time() - start < clipLength) return;
        // Written before it is raised: with a duration of 0.5 s and frames of 0.1 s the values go
        // 0, 0.2, 0.4 and so on up to 1. Without a duration, 1 follows right after 0.
        material->SetFloat("_Alpha", *alpha);
        // The last step lands on 1, so the model ends fully faded.
        if (*alpha >= 1) *done = true;
        *alpha = std::min(1.0f, *alpha + engine::Time::deltaTime() * rate);
    });
}

namespace {

// The boss bar catches up on a later frame, once the new monsters are listed.
void RefreshBossHpLater(CharacterBase& unit) {
    Vrel::VrelExtend::DelayCall(
        Vrel::WeakHolder(&unit), 0, [] { FightEvents::Current().Push(fight::BossHpChanged{}); }, true);
}

// The row's event, (kind, enemy id, count); fails when it is too short.
std::shared_ptr<const EnemyTableInfo> EventRow(const CharacterBase& unit, const char* verb) {
    auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(unit.id);
    if (!row) throw VerbError(std::string(verb) + ": no enemy row " + std::to_string(unit.id));
    // Fission and Summon read entries 0 to 2 without a check of their own and rely on this one.
    if (row->eventInfo.size() < 3)
        throw VerbError(std::string(verb) + ": the event of enemy row " + std::to_string(unit.id) +
                        " has fewer than 3 numbers");
    return row;
}

// Throws on failure, so callers may use the result without a null test.
CharacterBase* Spawn(int enemyId, const Vector3& at) {
    auto* registry = CharacterManager::instance.get();
    CharacterBase* child = registry ? registry->CreateEnemy(enemyId, at, Quaternion::identity(), true) : nullptr;
    if (!child) throw VerbError("no monster " + std::to_string(enemyId) + " could be made");
    if (child->FSM) child->FSM->ChangeStatusImmediately(FSMStatus::Idle);
    return child;
}

} // namespace

// A unit that cannot split leaves before its row is read, so it needs no event. A kind other than
// 1 makes no children, yet the boss bar refresh still follows.
void Fission(CharacterBase& unit) {
    if (!unit.canFission) return;
    auto row = EventRow(unit, "Fission");
    if (row->eventInfo[0] == 1) {
        const int enemyId = row->eventInfo[1];
        const int count = row->eventInfo[2];
        const Vector3 at = unit.transform()->position();
        if (GameObject* fx = ParticleManager::PlayParticle("Smoke05")) fx->transform()->setPosition(at);
        auto* map = MapManager::instance.get();
        auto& random = engine::Random::Gameplay();
        // Children land on the side away from the arena's edge; off the grid none comes.
        MapItem* under = map ? map->GetFloorByPos(at) : nullptr;
        const bool onTile = under != nullptr;
        const int column = under ? under->x : 0;
        const int rowIndex = under ? under->y : 0;
        for (int i = 0; onTile && i < count; ++i) {
            // In a grid of 10 columns, column 9 gives a dx from -1 to -0.5, column 0 one from 0.5
            // to 1, and a column between takes either side with even chance. map is not null here,
            // because onTile needs a tile from it.
            float dx;
            if (column == map->col - 1)
                dx = random.Range(-1.0f, -0.5f);
            else if (column == 0)
                dx = random.Range(0.5f, 1.0f);
            else
                dx = random.value() < 0.5f ? random.Range(-1.0f, -0.5f) : random.Range(0.5f, 1.0f);
            // Stays 0 except in the first and last row, so elsewhere the children spread along x
            // alone.
            float dz = 0;
            if (rowIndex == 0)
                dz = random.Range(0.5f, 1.0f);
            else if (rowIndex == map->row - 1)
                dz = random.Range(-1.0f, -0.5f);
            Spawn(enemyId, at + Vector3(dx, 0, dz));
        }
    }
    RefreshBossHpLater(unit);
}

// Acts on events of kind 2 and draws a tile for each monster. When no tile is found it throws, but
// summons already started go on.
void Summon(CharacterBase& unit, float warnningTime) {
    auto row = EventRow(unit, "Summon");
    if (row->eventInfo[0] != 2) return;
    auto* map = MapManager::instance.get();
    for (int i = 0; i < row->eventInfo[2]; ++i) {
        MapItem* tile = map ? map->GetRandomFloor(CharacterMoveType::Ground) : nullptr;
        if (!tile) throw VerbError("Summon: the arena has no free ground tile");
        SummonByPos(unit, *row, tile->transform()->position(), warnningTime);
    }
}

void SummonByPos(CharacterBase& unit, const EnemyTableInfo& data, const Vector3& pot, float warnningTime) {
    if (data.eventInfo.size() < 2) throw VerbError("SummonByPos: the row's event names no monster");
    // Read now, since the unit may be gone when the monster appears.
    const bool sacrifice = unit.summonSacrificeMonster;
    const int enemyId = data.eventInfo[1];
    engine::Ref<CharacterBase> source(&unit);
    // One body for the immediate and the delayed path. It needs the unit just for the boss bar, so
    // the monster comes even when the summoner has left, unlike the strike of SummonStrikeByPot.
    auto spawn = [source, sacrifice, enemyId, pot] {
        if (GameObject* fx = ParticleManager::PlayParticle(PrefabTypes::EffectType::Summon))
            fx->transform()->setPosition(pot);
        Vrel::MusicManager::PlayBattleSound("Sound/summon");
        // Caught here because on the delayed path the verb call has long returned. A monster that
        // cannot be made therefore does not stop the rest of a Summon either.
        try {
            CharacterBase* child = Spawn(enemyId, pot);
            if (sacrifice) child->canSacrifice = true;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Summon: ") + e.what());
        }
        if (CharacterBase* u = source.get()) RefreshBossHpLater(*u);
    };
    if (warnningTime <= 0) {
        spawn();
        return;
    }
    // Stays empty when the effect cannot be played; the summon still comes after the same delay,
    // and EndWarning ignores an empty reference.
    engine::Ref<GameObject> warning;
    if (GameObject* fx = ParticleManager::PlayParticle(PrefabTypes::EffectType::WarningSummon)) {
        fx->transform()->setPosition(pot);
        PlayPacedWarning(fx, warnningTime);
        warning = engine::Ref<GameObject>(fx);
    }
    Vrel::ExTools::GetTimer(ArenaHolder(unit), warnningTime)->OnComplete([warning, spawn] {
        EndWarning(warning);
        spawn();
    });
}

} // namespace StrikeVerbs
