#pragma once
// Small components on effect templates that work without callers: a delay that holds back the
// visible parts of an effect, a scrolling two-point line to a target, and a scrolling line texture.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class Material;
class Transform;
} // namespace engine

// Keeps the effect's renderers, animators and particle systems hidden for DelayTime seconds of game
// time after the effect is switched on, then shows them. A child with a Delay of its own starts its
// count only when this one ends, and shows its own subtree.
class Delay : public engine::Component {
public:
    static constexpr const char* kTypeName = "Delay";
    float DelayTime = 0;
    float mTimeSpeed = 1;
    float mTotalTime = 0;
    bool mUseDelay = false;
    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    void ChangeSpeed(float speed) { mTimeSpeed = speed; }

    void OnEnable() override;
    void Update() override;

private:
    void EndDelay();
};

// Draws a scrolling line from its own object to targetObj and keeps the two end effects on the
// line's ends.
class FXLine : public engine::Component {
public:
    static constexpr const char* kTypeName = "FXLine";
    int uvSpeed = 3;
    engine::Ref<engine::Transform> targetObj;
    engine::Ref<engine::GameObject> emissionFX;
    engine::Ref<engine::GameObject> hitFX;
    engine::Ref<engine::Transform> emissionObj;
    engine::Ref<engine::LineRenderer> line;
    std::shared_ptr<engine::Material> myShader;
    void Fields(engine::FieldVisitor& v) override;

    void UVOffset(float offset);

    void Start() override;
    void Update() override;
};

// Scrolls the texture of its own renderer.
class LineRenderAnim : public engine::Component {
public:
    static constexpr const char* kTypeName = "LineRenderAnim";
    int uvSpeed = 3;
    std::shared_ptr<engine::Material> myShader;
    void Fields(engine::FieldVisitor& v) override;

    void UVOffset(float offset);

    void Start() override;
    void Update() override;
};
