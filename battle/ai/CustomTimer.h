#pragma once
#include <vector>

#include "engine/anim/Material.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Renderer;
class Animator;
class ParticleSystem;
} // namespace engine
class Delay;

// Plays a visual effect and its children at a chosen speed and feeds their shaders the effect's
// running time ("CustomTotalTime"). A nested CustomTimer follows its parent's speed changes.
class CustomTimer : public engine::Component {
public:
    static constexpr const char* kTypeName = "CustomTimer";

    float TimeSpeed = 1.0f;
    // Read by the effect's owner, not here.
    double DelayTime = 0.0;
    float mTotalTime = 0.0f;
    std::vector<engine::Ref<engine::Renderer>> mRenderers;
    std::vector<engine::Ref<engine::Animator>> mAnimators;
    std::vector<engine::Ref<engine::ParticleSystem>> mParticleSystems;
    std::vector<engine::Ref<Delay>> mDelays;
    bool bNeedUpdateCatchComponents = true;
    engine::MaterialPropertyBlock propertyBlock;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

    void ChangeSpeed(float speed);
    void NeedUpdateCatchComponents() { bNeedUpdateCatchComponents = true; }

private:
    void CatchComponents();
    void Collect(engine::GameObject* node, bool isRoot);
};
