/*
 * Moves objects either by a small step computed each frame or by an endless tween sequence that is
 * built once and then left to the tween engine. Rotate and Wave carry state from one frame to the
 * next (the last rotation, the phase and amplitude), so it has to be set up in Awake or OnEnable
 * before their first step. ShakeAnim and LightFlashing hold no handle to their sequences and stop
 * them through KillObjectTweens, by target. RenderVis only keeps a flag that its two messages
 * flip.
 */
#include "battle/view/MotionWidgets.h"

#include <cmath>
#include <numbers>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "framework/tools/ExTools.h"

using engine::Tweens;
using engine::Vector3;

namespace {
// Kills the tweens bound to the object and to its transform (shortcut tweens target the transform).
void KillObjectTweens(engine::Component* c) {
    Tweens::Kill(c->gameObject());
    Tweens::Kill(c->transform());
}
} // namespace

// ---- Rotate ----

void Rotate::Fields(engine::FieldVisitor& v) {
    v("rotate", rotate);
    v("isLocal", isLocal);
    v("isPause", isPause);
}

void Rotate::Awake() { lastRotation = transform()->rotation(); }

void Rotate::LateUpdate() {
    const float scale = isPause ? engine::Time::timeScale() : 1.0f;
    // The unscaled delta times timeScale gives game time: at 90 degrees per second, a 0.02 s frame
    // and timeScale 0.5 the step is 0.9 degrees, and at timeScale 0 it is none.
    const Vector3 step = rotate * (Vrel::ExTools::GetUnScaledDeltaTime() * scale);
    engine::Transform* t = transform();
    if (isLocal) {
        t->setLocalRotation(t->localRotation() * engine::Quaternion::Euler(step));
    } else {
        // The world rotation is accumulated here and not read back from the transform, so a
        // turning parent does not carry the object along.
        lastRotation = lastRotation * engine::Quaternion::Euler(step);
        t->setRotation(lastRotation);
    }
}

// ---- RotateObject ----

void RotateObject::Fields(engine::FieldVisitor& v) {
    v("Axis", Axis);
    v("Speed", Speed);
}

void RotateObject::Update() { transform()->Rotate(Axis * (engine::Time::deltaTime() * Speed), engine::Space::World); }

// ---- Wave ----

void Wave::Fields(engine::FieldVisitor& v) {
    v("waveT", waveT);
    v("waveRange", waveRange);
}

void Wave::ResetTimer() {
    timer = 0;
    curWaveMax = engine::Random::Cosmetic().Range(waveRange.x, waveRange.y);
}

void Wave::OnEnable() { ResetTimer(); }

void Wave::Update() {
    if (waveT <= 0) return; // no period: nothing to sway
    const float w = 2 * std::numbers::pi_v<float> / waveT;
    const float a = std::sin(w * timer);
    timer += engine::Time::deltaTime();
    if (timer >= waveT) ResetTimer();
    const float b = std::sin(w * timer);
    engine::Transform* t = transform();
    // Only the change of the sine since the last frame is added, so movement from elsewhere is
    // kept. With waveT 0.3, going from timer 0 to 0.075 takes the sine from 0 to 1 and moves the
    // object by the whole curWaveMax.
    t->setLocalPosition(t->localPosition() + t->right() * ((b - a) * curWaveMax));
}

// ---- ShakeAnim ----

void ShakeAnim::Fields(engine::FieldVisitor& v) { v("haveShakeAni", haveShakeAni); }

void ShakeAnim::Describe(engine::ComponentTypeInfo& info) {
    info.Message("PlayCloseShakeAnim", &ShakeAnim::PlayCloseShakeAnim);
    info.Message("CloseShakeAnim", &ShakeAnim::CloseShakeAnim);
}

void ShakeAnim::PlayCloseShakeAnim() {
    // Killing comes before the flag test, so a repeated call restarts the shake instead of
    // stacking a second one, and a call with haveShakeAni off still ends a running one.
    KillObjectTweens(this);
    if (!haveShakeAni) return;
    auto seq = Vrel::ExTools::GetSequence(gameObject());
    engine::Transform* t = transform();
    for (int i = 0; i < 3; ++i) {
        seq->Append(Tweens::LocalRotate(t, Vector3{0, 0, 10}, 0.1f));
        seq->Append(Tweens::LocalRotate(t, Vector3{0, 0, -10}, 0.1f));
    }
    // Back to zero before the rest, so the object waits upright. One loop lasts 3 x 0.2 + 0.05 +
    // 3.0 = 3.65 s.
    seq->Append(Tweens::LocalRotate(t, Vector3{0, 0, 0}, 0.05f));
    seq->AppendInterval(3.0f);
    seq->SetLoops(-1).SetUpdate(true);
}

void ShakeAnim::CloseShakeAnim() { KillObjectTweens(this); }

void ShakeAnim::OnEnable() { PlayCloseShakeAnim(); }

void ShakeAnim::OnDisable() { CloseShakeAnim(); }

// ---- LightFlashing ----

void LightFlashing::Fields(engine::FieldVisitor& v) { v("img", img); }

void LightFlashing::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OpenLifhtFlash", &LightFlashing::OpenLifhtFlash);
    info.Message("CloseLifhtFlash", &LightFlashing::CloseLifhtFlash);
}

void LightFlashing::Awake() { img = GetComponent<engine::Image>(); }

void LightFlashing::OpenLifhtFlash() {
    engine::Image* image = img.get();
    if (!image) return;
    auto seq = Vrel::ExTools::GetSequence(gameObject());
    for (int i = 0; i < 2; ++i) {
        seq->Append(engine::UiTweens::Fade(image, 0.3f, 0.3f));
        seq->Append(engine::UiTweens::Fade(image, 1.0f, 0.3f));
    }
    // Two dips of 0.6 s and this rest make a loop of 1.7 s, which ends at full alpha.
    seq->AppendInterval(0.5f);
    seq->SetLoops(-1).SetUpdate(true);
}

void LightFlashing::CloseLifhtFlash() { KillObjectTweens(this); }

// ---- RenderVis ----

void RenderVis::Fields(engine::FieldVisitor& v) { v("mIsVisible", mIsVisible); }

void RenderVis::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnBecameVisible", &RenderVis::OnBecameVisible);
    info.Message("OnBecameInvisible", &RenderVis::OnBecameInvisible);
}
