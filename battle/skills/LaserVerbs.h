#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;
class ExplosionBase;

// Stretches a laser (an explosion whose volume runs `laserLength` along its local z at scale 1)
// after every frame: to the first obstacle ahead, or, aimed, to a drifting end point. Added to the
// laser on first use; a laser back in the pool stops stretching until it is released again.
class LaserStretch : public engine::Component {
public:
    static constexpr const char* kTypeName = "LaserStretch";

    bool armed = false;
    bool aimed = false;
    float laserLength = 1;
    int layerMask = 0;
    engine::Vector3 end{};
    float moveEuler = 0, moveSpeed = 0, followTargetSpeed = 0;
    engine::Ref<CharacterBase> owner;

    void OnDisable() override { armed = false; }
    void LateUpdate() override;

private:
    void SetLength(float length);
};

// A pooled line redrawn every frame from its position along its forward, reflected off obstacles.
class ReflexLine : public engine::Component {
public:
    static constexpr const char* kTypeName = "ReflexLine";

    bool armed = false;
    int layerMask = 0;
    int reflexCount = 0;
    float maxLength = 0;

    void OnDisable() override { armed = false; }
    void Update() override;
};

// The aiming line template "Effect/ReflexLine".
void RegisterLaserTemplates();

// The script verbs of lasers, reflected lines and turning the unit.
namespace LaserVerbs {

// How far a line reaches when its script gives no length (or an endless one): longer than any
// arena, yet a point the renderer can draw.
inline constexpr float kLineMaxLength = 100;

// Layers a line or laser stops at: the barrier layer, the default layer, both or none.
int ObstacleMask(bool canCheckBarrier, bool canCheckDefult);

void DrawLine(CharacterBase& unit, const std::string& lineObjName, float euler, bool canCheckBarrier,
              bool canCheckDefult, int reflexCount, float beginWidth, float endWidth, float maxLength, float offsetX,
              float offsetY, float offsetZ);
ExplosionBase* ReleaseLaser(CharacterBase& unit, const std::string& laserName, float laserLength, bool canCheckBarrier,
                            bool canCheckDefult, bool hasParent, bool atkCount, float euler, float offsetX,
                            float offsetY, float offsetZ, bool atkEndStop);
void ReleaseLaserToPot(CharacterBase& unit, const std::string& laserName, float laserLength, int potIndex,
                       bool canCheckBarrier, bool canCheckDefult, bool hasParent, bool atkCount, float euler,
                       float offsetX, float offsetY, float offsetZ, bool atkEndStop, float followTargetSpeed,
                       int particleBoneIndex, float moveEuler, float moveSpeed, float endPotOffsetY);
void RotateByEuler(CharacterBase& unit, float euler);
// Turns by totalEuler over duration seconds of physics steps, slowed with the unit's animation;
// with no duration the whole turn is made at once.
void RotateOverTime(CharacterBase& unit, float totalEuler, float duration);

} // namespace LaserVerbs
