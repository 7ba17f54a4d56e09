// The toolbox's particle-effect life cycle, animation clip look-ups, physics and hierarchy helpers.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"

namespace Vrel {

using engine::GameObject;
using engine::ParticleSystem;

// Starts or restarts an effect, undoing what StopParticles leaves behind: emission switched off
// and the object inactive. Call it before SetAutoRecycle, not after, since the Kill below also
// removes that method's timer.
void ExTools::PlayParticles(GameObject* go, float particleSpeedScale) {
    if (!go || go->IsDestroyed()) return;
    // a pending stop step runs now (its kill callback), a pending auto-recycle timer is dropped
    engine::Tweens::Kill(go, false);
    // Must come after the Kill: a pending stop step ends by deactivating the object, which would
    // undo this.
    go->SetActive(true);
    for (auto* ps : go->GetComponentsInChildren<ParticleSystem>(true)) {
        ps->emissionEnabled = true;
        ps->Play(false);
    }
    // The speed scale reaches only the animators; the particle systems keep their own speed.
    for (auto* a : go->GetComponentsInChildren<engine::Animator>(false)) a->speed = particleSpeedScale;
}

// Ends an effect softly: emission goes off, particles already in the air get time to die, then the
// stop step stops the systems, calls whenAllStop and deactivates the object, in that order.
void ExTools::StopParticles(GameObject* go, std::function<void()> whenAllStop, bool isCanPause) {
    if (!go || go->IsDestroyed()) return;
    engine::Ref<GameObject> target(go);
    std::vector<engine::Ref<ParticleSystem>> systems;
    for (auto* ps : go->GetComponentsInChildren<ParticleSystem>(true)) systems.emplace_back(ps);
    // The step may run long after this call returns, so it holds copies and Refs and looks each
    // object up again before using it.
    auto stopStep = [target, systems, whenAllStop] {
        auto* obj = target.get();
        if (!obj) return;
        for (auto& ref : systems)
            if (auto* ps = ref.get()) ps->Stop(false);
        if (whenAllStop) whenAllStop();
        // Looked up a second time because whenAllStop may have destroyed the object.
        if (auto* still = target.get()) still->SetActive(false);
    };
    // Nothing to wait for: the tag asks for an instant end, or there are no particle systems at
    // all. whenAllStop then runs before this method returns.
    if (go->CompareTag(kImmediateStopTag) || systems.empty()) {
        stopStep();
        return;
    }
    float wait = 0;
    for (auto& ref : systems) {
        auto* ps = ref.get();
        ps->emissionEnabled = false;
        // The wait is the longest start lifetime of all systems, whichever end of the range is
        // larger: ranges 0.5 to 1.5 and 1 to 3 give 3.
        wait = std::max(wait, std::max(ps->startLifetime.min, ps->startLifetime.max));
    }
    if (wait <= 0) {
        stopStep();
        return;
    }
    auto timer = GetTimer(go, wait);
    timer->SetUpdate(!isCanPause);
    // Hooked to the kill rather than to completion, so that a PlayParticles arriving during the
    // wait still gets the callback run instead of losing it.
    timer->OnKill(stopStep);
}

// Works out how long a one-shot effect plays, then hands it to StopParticles, which adds its own
// wait for the last particles. Animators count only when no particle system is found. One looping
// system or state means no timer is set, and the effect runs until someone stops it.
void ExTools::SetAutoRecycle(GameObject* go, bool isRecycleToObjPool, bool isCanPause) {
    if (!go || go->IsDestroyed()) return;
    float d = 0;
    auto systems = go->GetComponentsInChildren<ParticleSystem>(false);
    if (!systems.empty()) {
        for (auto* ps : systems) {
            if (ps->loop) return;
            // The slowest system decides: a duration of 2 with a delay of 0.5 gives 2.5.
            d = std::max(d, ps->duration + ps->startDelay);
        }
    } else {
        for (auto* a : go->GetComponentsInChildren<engine::Animator>(false)) {
            const auto state = a->GetCurrentAnimatorStateInfo(0);
            if (state.loop) return;
            // A state of length 3 at speed 2 takes 1.5. Speed 0 is left out to avoid dividing by
            // zero.
            if (a->speed != 0) d = std::max(d, state.length / a->speed);
        }
    }
    engine::Ref<GameObject> target(go);
    auto timer = GetTimer(go, d);
    timer->SetUpdate(!isCanPause);
    // Hooked to completion, unlike the timer in StopParticles, so killing it early drops the
    // recycling.
    timer->OnComplete([target, isRecycleToObjPool, isCanPause] {
        auto* obj = target.get();
        if (!obj) return;
        // Stays empty when no pooling is wanted; StopParticles then just deactivates the object.
        std::function<void()> recycle;
        if (isRecycleToObjPool)
            recycle = [target] {
                if (auto* o = target.get(); o && recycleToPool) recycleToPool(o);
            };
        StopParticles(obj, recycle, isCanPause);
    });
}

bool ExTools::IsLoopParticles(GameObject* go) {
    if (!go) return false;
    for (auto* ps : go->GetComponentsInChildren<ParticleSystem>(false))
        if (ps->loop) return true;
    return false;
}

void ExTools::SetParticleSize(GameObject* go, float scale) {
    if (!go) return;
    auto* t = go->transform();
    if (auto* p = t->parent()) {
        // Divides by the parent's world scale so the object ends up at `scale` in the world: 1
        // under a parent scaled by 2 gives a local scale of 0.5.
        const engine::Vector3 ps = p->lossyScale();
        t->setLocalScale({scale / ps.x, scale / ps.y, scale / ps.z});
    } else {
        t->setLocalScale({scale, scale, scale});
    }
}

// ---- animation clips ----

const engine::AnimationClip* ExTools::GetAnimClipByName(const engine::Animator* animator, const std::string& clipName) {
    if (!animator || clipName.empty()) return nullptr;
    const auto& controller = animator->runtimeAnimatorController();
    if (!controller) return nullptr;
    // The first clip of that name wins. The result points into the controller, so don't keep it
    // across AddEventToAnimtionClip, which gives the animator another controller.
    for (const auto& clip : controller->animationClips())
        if (clip.name == clipName) return &clip;
    return nullptr;
}

float ExTools::GetAnimLength(const engine::Animator* animator, const std::string& clipName) {
    const auto* clip = GetAnimClipByName(animator, clipName);
    return clip ? clip->length : 0.0f;
}

bool ExTools::AddEventToAnimtionClip(engine::Animator* animator, const std::string& clipName,
                                     const std::string& functionName, float time) {
    const float length = GetAnimLength(animator, clipName);
    // The length is 0 for a null animator, a missing controller or an unknown clip, so this test
    // also guards the dereference below. A time equal to the length is accepted.
    if (length <= 0 || time > length) return false;
    // Controllers are shared and read-only: the animator gets its own copy with the event added.
    auto copy = std::make_shared<engine::AnimatorController>(*animator->runtimeAnimatorController());
    for (auto& clip : copy->clips) {
        if (clip.name != clipName) continue;
        engine::AnimationEvent e;
        e.time = time;
        e.functionName = functionName;
        // Keeps the events sorted by time, with a new one after those of equal time: adding 0.5 to
        // 0.2, 0.5, 0.9 puts it third.
        auto at = std::upper_bound(clip.events.begin(), clip.events.end(), time,
                                   [](float t, const engine::AnimationEvent& x) { return t < x.time; });
        clip.events.insert(at, e);
        break;
    }
    animator->setRuntimeAnimatorController(copy);
    animator->Rebind();
    return true;
}

const std::vector<engine::AnimationEvent>* ExTools::GetEventByClipName(const engine::Animator* animator,
                                                                       const std::string& clipName) {
    const auto* clip = GetAnimClipByName(animator, clipName);
    return clip ? &clip->events : nullptr;
}

// ---- physics and hierarchy ----

void ExTools::DestroyPhy(engine::Rigidbody* body) {
    // Only stops the movement; the body itself stays.
    if (body) body->setVelocity(engine::Vector3::zero());
}

void ExTools::GetPathInTree(const engine::Transform* t, std::string& builder) {
    // Walks up from t, putting each name in front: C under B under A grows as "C/", "B/C/",
    // "A/B/C/". Text already in the builder ends up after the path.
    for (; t; t = t->parent()) builder.insert(0, t->gameObject()->name() + "/");
}

} // namespace Vrel
