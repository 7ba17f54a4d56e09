/*
 * Runs an effect's clock at TimeSpeed and writes it to the shaders on each update. The lists of
 * renderers, animators, particle systems and delays are caught on enabling and again, before their
 * next use, once NeedUpdateCatchComponents has raised the flag.
 */
#include "battle/ai/CustomTimer.h"

#include "battle/skills/EffectComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void CustomTimer::Fields(engine::FieldVisitor& v) {
    v("TimeSpeed", TimeSpeed);
    v("DelayTime", DelayTime);
}

void CustomTimer::OnEnable() {
    propertyBlock = engine::MaterialPropertyBlock();
    mTotalTime = 0.0f;
    CatchComponents();
    ChangeSpeed(TimeSpeed);
}

void CustomTimer::Update() {
    // The clock advances in scaled time: at TimeSpeed 2, a frame of 0.02 s adds 0.04.
    mTotalTime += engine::Time::deltaTime() * TimeSpeed;
    if (bNeedUpdateCatchComponents) CatchComponents();
    for (auto& r : mRenderers) {
        if (!r) continue;
        // Starting from the renderer's current block keeps its other properties when the block is
        // set again.
        r->GetPropertyBlock(propertyBlock);
        propertyBlock.SetFloat("CustomTotalTime", mTotalTime);
        r->SetPropertyBlock(propertyBlock);
        propertyBlock.Clear();
    }
}

void CustomTimer::ChangeSpeed(float speed) {
    TimeSpeed = speed;
    if (bNeedUpdateCatchComponents) CatchComponents();
    for (auto& a : mAnimators)
        if (a) a->speed = TimeSpeed;
    for (auto& p : mParticleSystems)
        if (p) p->simulationSpeed = TimeSpeed;
    for (auto& d : mDelays)
        if (d) d->ChangeSpeed(TimeSpeed);
    // The test against this timer prevents endless recursion. Nested timers take over this speed
    // in place of their own.
    for (auto* child : gameObject()->GetComponentsInChildren<CustomTimer>())
        if (child != this) child->ChangeSpeed(speed);
}

void CustomTimer::Collect(engine::GameObject* node, bool isRoot) {
    // Inactive branches are left out, so objects switched on later need a new catch to follow the
    // speed.
    if (!node->activeInHierarchy()) return;
    if (!isRoot && node->GetComponent<CustomTimer>()) return;
    for (auto* r : node->GetComponents<engine::Renderer>()) mRenderers.emplace_back(r);
    for (auto* a : node->GetComponents<engine::Animator>()) mAnimators.emplace_back(a);
    for (auto* p : node->GetComponents<engine::ParticleSystem>()) mParticleSystems.emplace_back(p);
    for (auto* d : node->GetComponents<Delay>()) mDelays.emplace_back(d);
    auto* t = node->transform();
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), false);
}

void CustomTimer::CatchComponents() {
    auto* go = gameObject();
    mRenderers.clear();
    mAnimators.clear();
    mParticleSystems.clear();
    mDelays.clear();
    // Each timer feeds the renderers up to a nested timer; those belong to the nested one.
    Collect(go, true);
    bNeedUpdateCatchComponents = false;
}
