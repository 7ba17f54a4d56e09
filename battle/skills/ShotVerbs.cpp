#include "battle/skills/ShotVerbs.h"

#include <cmath>

#include "battle/skills/ParticleManager.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"

using engine::Quaternion;
using engine::Vector3;

namespace ShotVerbs {

Vector3 GetPotByOffset(const CharacterBase& unit, float offsetX, float offsetY, float offsetZ) {
    const engine::Transform* t = unit.transform();
    return t->position() + t->right() * offsetX + t->up() * offsetY + t->forward() * offsetZ;
}

Quaternion TurnedBy(const CharacterBase& unit, float euler) {
    return unit.transform()->rotation() * Quaternion::Euler(0, euler, 0);
}

void SetSkillElement(CharacterBase& unit, int id) {
    if (id < static_cast<int>(ElementAttribute::None) || id > static_cast<int>(ElementAttribute::Thunder))
        throw SkillScript::VerbError("SetSkillElement: " + std::to_string(id) + " is no element (0 to 4)");
    unit.nextSkillElement = static_cast<ElementAttribute>(id);
}

void SetLookAtTarget(CharacterBase& unit, bool value) { unit.lookTarget = value; }

void SavePotAroundTarget(CharacterBase& unit, int num, bool hasTargetPot, float maxRadius, float minRadius,
                         int chooseType) {
    CharacterBase* target = unit.target.get();
    if (!target) return;
    const Vector3 centre = target->transform()->position();
    int left = num;
    if (hasTargetPot && left > 0) {
        unit.targetPots.push_back(centre);
        --left;
    }
    auto& random = engine::Random::Gameplay();
    for (; left > 0; --left) {
        const float r = random.Range(minRadius, maxRadius);
        if (chooseType != 4)
            throw SkillScript::VerbError("SavePotAroundTarget: tile search " + std::to_string(chooseType) +
                                         " needs the arena's floor statuses");
        const float angle = random.Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
        const float len = r * random.value();
        unit.targetPots.push_back(centre + Vector3(std::cos(angle), 0, std::sin(angle)) * len);
    }
}

void SavePotByTargetAndOffset(CharacterBase& unit, int targetType, bool useTargetDir, float offsetX, float offsetY,
                              float offsetZ) {
    const CharacterBase* ref = targetType == 0 ? unit.target.get() : targetType == 1 ? &unit : nullptr;
    if (!ref) return;
    const engine::Transform* t = ref->transform();
    const Vector3 offset = useTargetDir ? t->right() * offsetX + t->up() * offsetY + t->forward() * offsetZ
                                        : Vector3(offsetX, offsetY, offsetZ);
    unit.targetPots.push_back(t->position() + offset);
}

void RangeAttack(CharacterBase& unit, bool atkCount, float euler, float castRange, float length, float offsetX,
                 float offsetY, float offsetZ, int layerMask, const std::string& hitParticle) {
    const Vector3 origin = GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    const int rays = static_cast<int>(std::nearbyint(castRange * 0.75f)) + 1;
    const auto hits = Vrel::ExTools::GetResultsBySectorRayCast(origin, TurnedBy(unit, euler), castRange, rays,
                                                               length * unit.modelInfo.curScale, layerMask);
    const DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        auto* victim = hit.collider->gameObject()->GetComponentInParent<CharacterBase>();
        if (!victim || victim == &unit || !victim->gameObject()->CompareTag(unit.enemyTag)) continue;
        if (!hitParticle.empty())
            if (engine::GameObject* fx = ParticleManager::PlayParticle(hitParticle))
                fx->transform()->setPosition(hit.point);
        victim->TakeDamage(damage);
    }
}

} // namespace ShotVerbs
