/*
 * Turns a held pointer into repeated presses: pointer-down stamps the time, and Update fires
 * whenever more than `interval` has passed since the last stamp, shortening it each time.
 * Pointer-up, exit and disabling end the hold.
 */
#include "ui/framework/RepeatButton.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

void RepeatButton::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("interactable", interactable);
    v("invokeOnce", invokeOnce);
}

engine::UiEvent<>& RepeatButton::onPress() {
    if (engine::Button* b = button_.get()) return b->onClick;
    return ownPress_;
}

void RepeatButton::RemoveAddListener() {
    onClickDown.RemoveAllListeners();
    onPress().RemoveAllListeners();
    onRelease.RemoveAllListeners();
}

void RepeatButton::Start() { button_ = GetComponent<engine::Button>(); }

void RepeatButton::OnPointerDown(engine::PointerEventData& e) {
    isPointerDown = true;
    recordTime = engine::Time::realtimeSinceStartup();
    position = e.position;
    if (type == 2) onClickDown.Invoke();
    interval = kFirstInterval;
}

void RepeatButton::OnPointerUp(engine::PointerEventData& e) {
    isPointerDown = false;
    hadInvoke = false;
    position = e.position;
    if (type == 2) onRelease.Invoke();
    interval = kFirstInterval;
}

// Leaving the button ends the hold without firing onRelease, even for type 2.
void RepeatButton::OnPointerExit(engine::PointerEventData& e) {
    isPointerDown = false;
    hadInvoke = false;
    position = e.position;
}

void RepeatButton::OnDisable() { isPointerDown = false; }

void RepeatButton::Update() {
    if ((invokeOnce && hadInvoke) || !interactable || !isPointerDown) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (now - recordTime <= interval) return;
    // The waits run 0.5, 0.45, 0.4 and so on, reaching 0.1 before the ninth repeat. Restarting
    // from `now` means a long frame yields one repeat, not a burst.
    interval = std::clamp(interval - kIntervalStep, kMinInterval, kFirstInterval);
    recordTime = now;
    // Type 2 without an invokeAct falls back to the press event.
    if (type == 2 && invokeAct) {
        invokeAct();
    } else {
        onPress().Invoke();
    }
    hadInvoke = true;
}
