/*
 * Turns a pointer drag or held direction keys into a stick vector no longer than 1, and moves the
 * handle to match. Both sources end in SetInput, and a press takes precedence: Update ignores the
 * keys until release. A floating background moves to the touch and goes back to its rest position
 * afterwards, so that position must be stored before the first move.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::SetInput(Vector2 raw) {
    float m = raw.magnitude();
    // Scales the whole vector, so direction is kept: (3, 4) becomes (0.6, 0.8).
    if (m > 1) raw = raw / m;
    // Inside the dead zone the input is zero, yet the handle below still follows raw.
    input_ = m < deadZone ? Vector2{0, 0} : raw;
    if (RectTransform* bg = background.get())
        if (RectTransform* h = handle.get()) {
            // In the background's own units: width 200, raw x 0.5 and handleRange 1 put the handle
            // at 50.
            float radius = bg->rect().width * 0.5f;
            h->setAnchoredPosition(raw * radius * handleRange);
        }
}

// Stores the position once; a later call must not replace it with a touched one.
void Joystick::KeepRest() {
    if (hasRest_) return;
    if (RectTransform* bg = background.get()) {
        rest_ = bg->localPosition();
        hasRest_ = true;
    }
}

void Joystick::SetAutoDis(bool autoDis) {
    hideWhenReleased = autoDis;
    // A stick being held stays visible even when auto-hide is turned on.
    if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(!autoDis || pressed());
}

void Joystick::OnPointerDown(PointerEventData& e) {
    // A press can come before Start, so the rest position is stored here too, ahead of the move.
    KeepRest();
    pressed_ = true;
    keyHeld_ = false;
    RectTransform* bg = background.get();
    if (floating && bg) {
        if (RectTransform* parent = bg->parentRect()) {
            Vector3 local = parent->InverseTransformPoint({e.position.x, e.position.y, parent->position().z});
            // the stick appears centred on the touch
            Vector3 lp = bg->localPosition();
            bg->setLocalPosition({local.x, local.y, lp.z});
        }
        bg->gameObject()->SetActive(true);
    }
    // Treats the press as a first drag, so input responds before the pointer moves.
    OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (!pressed_) return;
    RectTransform* bg = background.get();
    if (!bg) return;
    // Scaled to world units to match the pointer: width 200 at scale 0.5 gives 50, so 25 to the
    // right reads 0.5.
    float radius = bg->rect().width * 0.5f * bg->lossyScale().x;
    if (radius <= 0) return;
    Vector3 centre = bg->position();
    SetInput(Vector2{(e.position.x - centre.x) / radius, (e.position.y - centre.y) / radius});
}

void Joystick::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    SetInput({0, 0});
    RectTransform* bg = background.get();
    if (!bg || !floating) return;
    if (hasRest_) bg->setLocalPosition(rest_);
    if (hideWhenReleased) bg->gameObject()->SetActive(false);
}

void Joystick::Start() {
    KeepRest();
    // A press already under way keeps the background shown.
    if (floating && hideWhenReleased && !pressed_)
        if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

void Joystick::Update() {
    if (!keyboard || pressed_) return;
    float x = 0, y = 0;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) x -= 1;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) x += 1;
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) y -= 1;
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) y += 1;
    bool held = x != 0 || y != 0;
    // Sends one zero when the keys are let go, then leaves the input alone. Opposite keys cancel,
    // and a diagonal is normalized to about (0.71, 0.71).
    if (held || keyHeld_) SetInput(held ? Vector2{x, y}.normalized() : Vector2{0, 0});
    keyHeld_ = held;
}

void Joystick::Fields(FieldVisitor& v) {
    v("background", background);
    v("handle", handle);
    v("handleRange", handleRange);
    v("deadZone", deadZone);
    v("floating", floating);
    v("hideWhenReleased", hideWhenReleased);
    v("keyboard", keyboard);
}

} // namespace engine
