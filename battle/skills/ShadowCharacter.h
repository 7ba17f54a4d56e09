#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillTimer.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}
class CharacterBase;

// A dark copy of the hero's figure that plays one short attack script with the hero's damage
// scaled down, then goes back to the pool. It is no unit: no HP, no registry, never targeted.
class ShadowCharacter : public SkillTimer {
public:
    static constexpr const char* kTypeName = "ShadowCharacter";
    static constexpr const char* kPoolName = "ShadowCharacter";

    engine::Ref<CharacterBase> controller;
    float damageScale = 1;
    std::vector<engine::Ref<engine::Animator>> otherAnim;
    std::string idleClip;

    void SetAnimSpeedScale(float scale) override;
    void SetAtkSpd(float value) override;
    void PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime) override;

    void ChangeShader(const std::shared_ptr<engine::Material>& shadowMaterial);
    void Init(CharacterBase* controller, float damageScale, int skillIds);

    // Script verbs.
    void RangeAttack(bool atkCount, float euler, float castRange, float length, float offsetX, float offsetY,
                     float offsetZ, int layerMask, const std::string& hitParticle);
    void PlayParticle(const std::string& particleName, bool hasParent, float forwardOffset, float rightOffset,
                      float upOffset, float euler, bool atkEndStop, float xEuler, float zEuler, int particleBoneIndex,
                      bool isRelyAtkSpd);
    void DeadAfter();

    // Takes a clone from the pool, puts it `range.x` to `range.y` from `targetPos` in a random
    // horizontal direction facing the point, and starts `skillId` on it. Null, with no clone taken,
    // without a template or without a script group for `skillId`.
    static ShadowCharacter* Spawn(CharacterBase& controller, const engine::Vector3& targetPos, float damageScale,
                                  float minRange, float maxRange, int skillId);
};
