#pragma once
// Small components that give scene and UI objects an endless motion or a flag: spins, a sway, a
// shake, a flash and a visibility flag. The tweened ones bind their sequences to their own object,
// so killing the object's tweens stops them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
} // namespace engine

// Spins its object after every frame's updates on real time. With isPause the spin follows the
// time scale (it stops while the game is paused). World mode keeps its own rotation, so a rotation
// set by others is overwritten.
class Rotate : public engine::Component {
public:
    static constexpr const char* kTypeName = "Rotate";
    engine::Vector3 rotate{0, 0, 0}; // degrees per second
    bool isLocal = false;
    bool isPause = true;
    engine::Quaternion lastRotation;
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void LateUpdate() override;
};

// Turns its object about the world axes by Axis x Speed degrees per second of game time.
class RotateObject : public engine::Component {
public:
    static constexpr const char* kTypeName = "RotateObject";
    engine::Vector3 Axis = engine::Vector3::up();
    float Speed = 1;
    void Fields(engine::FieldVisitor& v) override;

    void Update() override;
};

// Sways its object along its right direction as a sine of period waveT on game time, with an
// amplitude drawn from waveRange at the start of every period.
class Wave : public engine::Component {
public:
    static constexpr const char* kTypeName = "Wave";
    float waveT = 0.3f;
    engine::Vector2 waveRange{2, 5};
    float timer = 0;
    float curWaveMax = 0;
    void Fields(engine::FieldVisitor& v) override;

    // Restarts the period with a new amplitude.
    void ResetTimer();

    void OnEnable() override;
    void Update() override;
};

// A shake on z every few seconds while enabled, on real time.
class ShakeAnim : public engine::Component {
public:
    static constexpr const char* kTypeName = "ShakeAnim";
    bool haveShakeAni = true;
    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    // Stops the object's tweens, then (with haveShakeAni) starts the endless shake.
    void PlayCloseShakeAnim();
    void CloseShakeAnim();

    void OnEnable() override;
    void OnDisable() override;
};

// Flashes the image on its object, on real time, between OpenLifhtFlash and CloseLifhtFlash.
class LightFlashing : public engine::Component {
public:
    static constexpr const char* kTypeName = "LightFlashing";
    engine::Ref<engine::Image> img;
    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    // Starts an endless flash; a second call runs a second one on the same image.
    void OpenLifhtFlash();
    // Kills the object's tweens; the alpha stays where it was.
    void CloseLifhtFlash();

    void Awake() override;
};

// Tells whether its renderer is in view of any camera.
class RenderVis : public engine::Component {
public:
    static constexpr const char* kTypeName = "RenderVis";
    bool mIsVisible = false;
    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    bool IsVisible() const { return mIsVisible; }
    void OnBecameVisible() { mIsVisible = true; }
    void OnBecameInvisible() { mIsVisible = false; }
};
