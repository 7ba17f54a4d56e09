/*
 * Runs particle effects: a frame list steps each enabled system, which ages and moves its
 * particles, emits new ones from a steady rate and timed bursts, and finishes once emission has
 * ended and the last particle is gone. Play, Pause, Stop and Simulate steer this through the
 * playing, emitting and paused flags. The renderer component on the same object turns the live
 * particles into a bounding box.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/FrameList.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// after the animators
FrameList<ParticleSystem>& Running() {
    // Enabled systems stay listed whether they play or not; Step returns at once for an idle one.
    static FrameList<ParticleSystem> list(FramePhase::PostUpdate, 20, [](ParticleSystem& p) {
        p.Step(p.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    });
    return list;
}
constexpr float kGravity = 9.81f;
} // namespace

void MinMaxFloat::Fields(FieldVisitor& v) {
    v("min", min);
    v("max", max);
}

void ParticleBurst::Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
    v("cycles", cycles);
    v("repeatInterval", repeatInterval);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("loop", loop);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpeed", simulationSpeed);
    v("simulationSpace", simulationSpace);
    v("useUnscaledTime", useUnscaledTime);
    v("playOnAwake", playOnAwake);
    v("maxParticles", maxParticles);
    v("stopAction", stopAction);
    v("emissionEnabled", emissionEnabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
    v("randomSeed", randomSeed);
}

template <class Fn> void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) gameObject()->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::Start() {
    // a child is played by its root system when that one plays on awake
    if (playOnAwake && !playing_) Play(false);
}

void ParticleSystem::OnEnable() { Running().Add(this); }

void ParticleSystem::OnDisable() { Running().Remove(this); }

// A paused system resumes with its clock, delay and random state untouched, and one already
// emitting is left alone. Otherwise emission starts over from time 0, while particles still living
// stay.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {
            p.paused_ = false;
            p.playing_ = true;
            return;
        }
        if (p.playing_ && p.emitting_) return;
        p.playing_ = true;
        p.emitting_ = true;
        p.finishedReported_ = false;
        p.delayLeft_ = p.startDelay;
        p.time_ = 0;
        p.emitCarry_ = 0;
        p.burstCyclesDone_.assign(p.bursts.size(), 0);
        // A nonzero seed repeats the same sequence on each fresh start. The cast through 32 bits
        // keeps a negative seed from being sign-extended: -1 becomes 4294967295.
        p.random_.Seed(p.randomSeed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(p.randomSeed))
                                         : Random::Cosmetic().NextU32());
        p.lastPosition_ = p.transform()->position();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (!p.playing_) return;
        p.playing_ = false;
        p.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.emitting_ = false;
        p.paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
        if (p.particles_.empty()) p.Finish();
        // otherwise the particles live out and the system finishes then
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& p) {
        return (p.playing_ && p.emitting_) || p.paused_ || !p.particles_.empty();
    };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*p)) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// At the limit nothing is added and no random numbers are drawn. The order of the draws below
// decides what a fixed seed produces.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // a direction on the unit sphere
    const float z = random_.Range(-1.0f, 1.0f);
    const float a = random_.Range(0.0f, 2 * Mathf::PI);
    // An even z and an even angle spread directions evenly over the sphere; z = 0.6 gives a circle
    // of radius 0.8. The max keeps rounding from putting a negative under the root.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const Vector3 dir(r * std::cos(a), r * std::sin(a), z);
    p.velocity = dir * startSpeed.Draw(random_);
    p.startLifetime = p.remainingLifetime = std::max(0.0f, startLifetime.Draw(random_));
    p.startSize = startSize.Draw(random_);
    p.startColor = startColor;
    // World particles keep the place where they were born; local ones start at zero and follow the
    // transform.
    p.position = simulationSpace == ParticleSystemSimulationSpace::World ? transform()->position() : Vector3();
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForTree(withChildren, [&](ParticleSystem& p) {
        // Play would resume a paused system and ignore one that is emitting, so the flags are
        // cleared first to force a fresh start.
        if (restart) {
            p.particles_.clear();
            p.playing_ = false;
            p.paused_ = false;
            p.Play(false);
        }
        const float stepLen = 1.0f / 60.0f;
        // Step multiplies by simulationSpeed, so dividing here makes `seconds` simulated time: at
        // speed 2, a 1/60 slice is passed as 1/120 and becomes 1/60 again.
        for (float t = 0; t < seconds; t += stepLen)
            p.Step(std::min(stepLen, seconds - t) / std::max(p.simulationSpeed, 1e-6f));
        if (restart) p.Pause(false);
    });
}

void ParticleSystem::Step(float rawDt) {
    if (!playing_) return;
    float dt = rawDt * simulationSpeed;
    if (dt <= 0) return;
    // particles age and move
    const Vector3 gravity(0, -kGravity * gravityModifier, 0);
    // Ageing comes before emission, so a new particle first moves in the next step.
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (emitting_) {
        // Emission gets what the delay leaves: a delay of 0.01 with dt 0.03 leaves 0.02.
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, dt);
            delayLeft_ -= used;
            dt -= used;
        }
        while (dt > 0 && emitting_) {
            // A one-shot system is cut off at its duration. A looping one takes all of dt and
            // wraps below: 4.9 + 0.2 with duration 5 goes on at 0.1.
            const float step = loop ? dt : std::min(dt, duration - time_);
            const float from = time_, to = time_ + step;
            if (emissionEnabled) {
                // Fractions are carried over: rate 10 and step 0.25 give 2.5, so 2 are emitted and
                // 0.5 is kept, and the next step reaches 3.
                emitCarry_ += rateOverTime * step;
                const int n = static_cast<int>(emitCarry_);
                emitCarry_ -= n;
                Emit(n);
                for (size_t b = 0; b < bursts.size(); ++b) {
                    auto& burst = bursts[b];
                    while (burstCyclesDone_[b] < std::max(1, burst.cycles)) {
                        // Time 0, interval 0.5 and 3 cycles are due at 0, 0.5 and 1. One due
                        // exactly at `to` fires now, and the counter stops it from firing again in
                        // the next step. One that passed while emission was disabled is counted
                        // without emitting.
                        const float at = burst.time + burstCyclesDone_[b] * burst.repeatInterval;
                        if (at > to || at >= duration) break;
                        if (at >= from || (from == 0 && at <= 0)) Emit(burst.count);
                        ++burstCyclesDone_[b];
                    }
                }
            }
            time_ = to;
            dt -= step;
            if (time_ >= duration) {
                if (loop) { // next cycle
                    time_ = std::fmod(time_, std::max(duration, 1e-4f));
                    burstCyclesDone_.assign(bursts.size(), 0);
                } else {
                    emitting_ = false;
                }
            }
            if (step <= 0) break;
        }
    }
    if (!emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
    playing_ = false;
    paused_ = false;
    if (finishedReported_) return;
    // Set before the callback, so a Stop made inside it does not report twice. The callback may
    // also destroy the object, hence the check after it.
    finishedReported_ = true;
    if (onFinished) Guard({"particle system finished callback", this}, [&] { onFinished(*this); });
    GameObject* go = gameObject();
    if (!go || go->IsDestroyed()) return;
    switch (stopAction) {
    case ParticleSystemStopAction::Disable: go->SetActive(false); break;
    case ParticleSystemStopAction::Destroy: Object::Destroy(go); break;
    case ParticleSystemStopAction::Callback: go->SendMessage("OnParticleSystemStopped"); break;
    case ParticleSystemStopAction::None: break;
    }
}

void ParticleSystemRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    const Vector3 origin = transform()->position();
    if (!ps || ps->particles().empty()) return Bounds(origin, Vector3());
    const bool world = ps->simulationSpace == ParticleSystemSimulationSpace::World;
    Bounds b;
    bool first = true;
    for (auto& p : ps->particles()) {
        const Vector3 at = world ? p.position : transform()->TransformPoint(p.position);
        Bounds one(at, Vector3(p.startSize, p.startSize, p.startSize));
        // The first box replaces the default one, which would otherwise be included in the result.
        if (first)
            b = one;
        else
            b.Encapsulate(one);
        first = false;
    }
    return b;
}

} // namespace engine
