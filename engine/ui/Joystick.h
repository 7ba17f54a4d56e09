#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

// An on-screen stick: two axes in -1..1 with a dead zone. A floating stick appears where the touch
// begins; the keyboard (WASD or arrows) drives it while no pointer holds it.
class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "Joystick";

    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1.0f; // of the background's radius
    float deadZone = 0.1f;
    bool floating = true;
    bool hideWhenReleased = true;
    bool keyboard = true;

    // The auto-hide switch: on, the base shows only while held (at the touch, back to its rest
    // place on release); off, it stays visible.
    void SetAutoDis(bool autoDis);
    bool autoDis() const { return hideWhenReleased; }

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    // Held by a pointer (or pushed by keys).
    bool pressed() const { return pressed_ || keyHeld_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    Vector2 input_{0, 0};
    bool pressed_ = false;
    bool keyHeld_ = false;
    bool hasRest_ = false;
    Vector3 rest_{0, 0, 0};
    void KeepRest();
    void SetInput(Vector2 raw);
};

} // namespace engine
