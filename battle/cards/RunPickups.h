#pragma once
// Small scene pieces of a run's rewards: the decorative medal that flies to the hero, and the end
// of the first card's flight to the backpack.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
} // namespace engine

// A medal lying in the room: the hero's touch sends it flying to the hero, where it vanishes. It
// grants nothing; the medals themselves are counted by the reward that placed it.
class MedealFake : public engine::Component {
public:
    static constexpr const char* kTypeName = "MedealFake";
    static constexpr const char* kSound = "Sound/se_拾取金币";
    static constexpr int kUnitLayer = 12;
    // Within this distance of the hero the medal is gone.
    static constexpr float kArriveDistance = 1;

    bool isStay = true;
    bool moving = false;
    engine::Ref<engine::Transform> targetTra;
    engine::Vector3 curV{};
    float smoothTime = 0.2f;

    void Fields(engine::FieldVisitor& v) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Update() override;
};

// On the pooled "CardGetAni" flight: the clip "firstGetCard" ends with the event "AniOver", which
// tells the flight's driver, clears the trail and returns the flight to the pool after `delayDestory`.
class FirstGetCardAniScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "FirstGetCardAniScript";

    // Set by the driver that starts the flight.
    std::function<void()> onOver;
    float delayDestory = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Init(std::function<void()> over);
    void AniOver();
};
