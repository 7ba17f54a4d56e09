#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;

namespace engine {
class LineRenderer;
class Transform;
} // namespace engine

// A lightning line between two ends that flickers for `duration` seconds after it is taken from
// the pool, then returns itself. Each end follows a transform, else stays at a fixed point.
class UVChainLightning : public engine::Component {
public:
    static constexpr const char* kTypeName = "UVChainLightning";

    // Length of one zigzag segment and the largest sideways jolt of a bend.
    float detail = 1.0f;
    float displacement = 0.5f;
    engine::Ref<engine::Transform> target;
    std::optional<engine::Vector3> targetPot;
    engine::Ref<engine::Transform> start;
    float yOffset = 1.0f;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::optional<engine::Vector3> startPos;
    float spawnTime = 0.0f;
    float duration = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Draw(const engine::Vector3& from, const engine::Vector3& to);
};

// The lightning line template "Effect/ThunderLight".
void RegisterLightningTemplates();

namespace ChainLightningVerbs {
// The script verb of chain lightning: lines fly from the unit to its target, which is struck by the
// unit's hit as a thunder hit (atkCount as for the other attack verbs), and the lightning jumps on
// to up to maxJumpCount more units of the target's camp, each within jumpDis of the last. Nothing
// happens without a target.
void JumpThunderToTarget(CharacterBase& unit, bool atkCount, float jumpDis, int maxJumpCount,
                         const std::string& lineName, int lineNum, bool ignoreCD);
} // namespace ChainLightningVerbs
