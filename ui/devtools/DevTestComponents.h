#pragma once
#ifdef ARPG_DEVELOPER_BUILD
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

namespace engine {
class GameObject;
}

// Small developer test components, each on a scene object of its own. Developer builds only; main thread.

// A plain frame-time label over the top of the screen, drawn through engine::DevGui (nothing headless).
class FPSDisplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "FPSDisplay";
    // How far the shown time moves toward each frame's unscaled time.
    static constexpr float kSmoothing = 0.1f;

    // The smoothed frame time in seconds.
    float deltaTime = 0;

    // "16.7 ms (60 fps)"; a time of 0 shows 0 fps.
    std::string Label() const;
    void Update() override;
};

// Key V types a rich text on the object's engine::Typewriter; key B skips it to the end.
class Test1 : public engine::Component {
public:
    static constexpr const char* kTypeName = "Test1";
    static constexpr const char* kText = "fsfdsfsdfdsfewr<color=#BF0E0E>sdfsfsd</color>";
    void Update() override;
};

// Animation timing on the object's own clock: key A plays "Atk1Swim" then "Dead" a second later; key B
// the same, cross-fading into "Dead" over half a second.
class TestScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "TestScript";
    static constexpr float kDeadDelay = 1.0f;
    static constexpr float kCrossFade = 0.5f;
    void Awake() override;
    void Update() override;
};

// Hides its object as soon as it starts.
class TestOpenScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "TestOpenScript";
    void Start() override;
};

// A crowd of models for rendering tests: "Female" and "Male" in turn at seeded random ground points.
class UnitManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "UnitManager";
    static constexpr int kCount = 200;
    static constexpr float kHalfExtent = 50.0f;
    static inline engine::Single<UnitManager> Instance;

    // The seed of the placement stream, so a crowd is the same every run.
    int seed = 3160;
    std::vector<engine::Ref<engine::GameObject>> mUnitList;
    const std::vector<engine::Ref<engine::GameObject>>& UnitList() const { return mUnitList; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;
};

// Code-built stand-ins for the crowd's "Female" and "Male" models, unless real ones are registered.
void RegisterDevTestTemplates();
#endif
