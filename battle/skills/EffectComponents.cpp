/*
 * Holds back and then reveals the visible parts of an effect, and scrolls line textures over time.
 * A delay switches parts off in OnEnable, adds up scaled frame time in Update, then walks down the
 * hierarchy to switch them on again, handing over to a nested delay where it meets one. The line
 * components take their material in Start and give it a new offset in each Update.
 */
#include "battle/skills/EffectComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/Material.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::GameObject;

// ---- Delay ----

void Delay::Fields(engine::FieldVisitor& v) {
    v("DelayTime", DelayTime);
    v("mTimeSpeed", mTimeSpeed);
}

void Delay::Describe(engine::ComponentTypeInfo& info) { info.Message("ChangeSpeed", &Delay::ChangeSpeed); }

// The count restarts from zero each time this runs, so an effect can be reused. With a DelayTime
// of zero or less nothing is hidden, and EndDelay switches this component off at once.
void Delay::OnEnable() {
    mTotalTime = 0;
    if (DelayTime <= 0) {
        EndDelay();
        return;
    }
    mUseDelay = true;
    for (auto* r : GetComponentsInChildren<engine::Renderer>(false)) r->setEnabled(false);
    for (auto* a : GetComponentsInChildren<engine::Animator>(false)) a->setEnabled(false);
    for (auto* ps : GetComponentsInChildren<engine::ParticleSystem>(false)) ps->Stop(false);
    // nested delays wait until this one has ended
    for (auto* d : GetComponentsInChildren<Delay>(true))
        if (d != this) d->setEnabled(false);
}

// mTimeSpeed scales the count: a DelayTime of 2 at speed 4 ends after half a second of game time.
// ChangeSpeed during the wait affects only the time still to come, as the sum so far is kept.
void Delay::Update() {
    mTotalTime += engine::Time::deltaTime() * mTimeSpeed;
    if (mUseDelay && DelayTime - mTotalTime <= 0) {
        mUseDelay = false;
        EndDelay();
    }
}

namespace {
void ShowOne(GameObject* go) {
    for (auto* r : go->GetComponents<engine::Renderer>()) r->setEnabled(true);
    if (auto* a = go->GetComponent<engine::Animator>()) a->setEnabled(true);
    if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play(false);
}

// A child with a delay of its own only gets it switched on; it shows its subtree itself.
void ShowChildren(engine::Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        auto* child = t->GetChild(i)->gameObject();
        // Enabling the nested delay makes it hide its subtree and start its own count. Walking on
        // into that subtree from here would show its parts too early.
        if (auto* d = child->GetComponent<Delay>()) {
            d->setEnabled(true);
            continue;
        }
        ShowOne(child);
        ShowChildren(child->transform());
    }
}
} // namespace

void Delay::EndDelay() {
    ShowOne(gameObject());
    ShowChildren(transform());
    // Ends the updates; a parent delay can enable this one again and so restart it.
    setEnabled(false);
}

// ---- lines ----

namespace {
void ScrollMainTexture(const std::shared_ptr<engine::Material>& material, float offset) {
    if (material) material->setMainTextureOffset({offset, 1});
}
} // namespace

void FXLine::Fields(engine::FieldVisitor& v) {
    v("uvSpeed", uvSpeed);
    v("targetObj", targetObj);
    v("emissionFX", emissionFX);
    v("hitFX", hitFX);
}

void FXLine::UVOffset(float offset) { ScrollMainTexture(myShader, offset); }

void FXLine::Start() {
    line = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (auto* l = line.get()) {
        myShader = l->material();
        l->setPositionCount(2);
    }
    emissionObj = engine::Ref<engine::Transform>(transform());
}

void FXLine::Update() {
    const float t = engine::Time::time();
    // without a target there is no far end: the line and its hit effect stay where they are
    auto* target = targetObj.get();
    if (auto* emission = emissionFX.get(); emission && target && hitFX.get()) {
        emission->transform()->setPosition(transform()->position());
        hitFX.get()->transform()->setPosition(target->position());
    }
    // The offset follows from the game time itself, not from a running sum: uvSpeed 3 at time 2
    // gives -6. The texture scrolls even while there is no target.
    UVOffset(-t * static_cast<float>(uvSpeed));
    auto* l = line.get();
    auto* from = emissionObj.get();
    if (!l || !from || !target) return;
    l->SetPosition(0, from->position());
    l->SetPosition(1, target->position());
}

void LineRenderAnim::Fields(engine::FieldVisitor& v) { v("uvSpeed", uvSpeed); }

void LineRenderAnim::UVOffset(float offset) { ScrollMainTexture(myShader, offset); }

void LineRenderAnim::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) myShader = r->material();
}

void LineRenderAnim::Update() { UVOffset(-engine::Time::time() * static_cast<float>(uvSpeed)); }
