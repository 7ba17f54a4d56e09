#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Renderer.h"
#include "engine/core/Random.h"

namespace engine {

// A value fixed or drawn between two bounds for each particle.
struct MinMaxFloat {
    float min = 1;
    float max = 1;
    MinMaxFloat() = default;
    MinMaxFloat(float constant) : min(constant), max(constant) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    float Draw(Random& r) const { return min == max ? min : r.Range(min, max); }
    void Fields(FieldVisitor& v);
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float repeatInterval = 0.01f;
    void Fields(FieldVisitor& v);
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
};

// Emits particles over its duration (after a start delay) at a rate and in bursts; each lives its
// start lifetime. A system that does not loop finishes once it has stopped emitting and its last
// particle has died: then the stop action runs and `onFinished` is called once. Draws come from
// its own stream seeded from the shared cosmetic one, so effects never shift gameplay draws.
class ParticleSystem : public Component {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    // main
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    MinMaxFloat startLifetime{5};
    MinMaxFloat startSpeed{5};
    MinMaxFloat startSize{1};
    Color startColor = Color::white();
    float gravityModifier = 0;
    float simulationSpeed = 1;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    // emission
    bool emissionEnabled = true;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    // seed; 0 = drawn from the cosmetic stream when the system starts playing
    int randomSeed = 0;
    void Fields(FieldVisitor& v) override;

    std::function<void(ParticleSystem&)> onFinished;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Runs `seconds` at once (from the start when restart).
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Still emitting or holding particles (here or, withChildren, below).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle after the start delay.
    float time() const { return time_; }

    // Advances by dt seconds of simulation (times simulationSpeed); the frame does this itself.
    void Step(float dt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    bool finishedReported_ = true;
    float delayLeft_ = 0;
    float time_ = 0;
    float emitCarry_ = 0;
    std::vector<int> burstCyclesDone_;
    Vector3 lastPosition_;

    template <class Fn> void ForTree(bool withChildren, Fn&& fn);
    void EmitOne();
    void Finish();
};

// Draws a particle system's particles; its box holds them.
class ParticleSystemRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "ParticleSystemRenderer";
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

} // namespace engine
