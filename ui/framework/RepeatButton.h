#pragma once
// Repeats a button's action while it is held, faster and faster: after 0.5 s, then 0.05 s sooner
// each time down to every 0.1 s, on real time. The button's own click on release comes in addition.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Button;
} // namespace engine

class RepeatButton : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerExitHandler {
public:
    static constexpr const char* kTypeName = "RepeatButton";
    static constexpr float kFirstInterval = 0.5f;
    static constexpr float kMinInterval = 0.1f;
    static constexpr float kIntervalStep = 0.05f;

    // 1: each repeat fires the button's click listeners; 2: the three events below and invokeAct.
    int type = 1;
    engine::Vector2 position;
    bool interactable = true;
    bool invokeOnce = false;
    bool hadInvoke = false;
    float interval = 0.1f;
    bool isPointerDown = false;
    float recordTime = 0;
    engine::UiEvent<> onClickDown;
    engine::UiEvent<> onRelease;
    std::function<void()> invokeAct;
    void Fields(engine::FieldVisitor& v) override;

    // Fired at each repeat: the click event of the button on this object once started (so its
    // listeners are the button's), this component's own before or without one.
    engine::UiEvent<>& onPress();
    // Removes every listener of onClickDown, onPress and onRelease.
    void RemoveAddListener();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::UiEvent<> ownPress_;
    engine::Ref<engine::Button> button_;
};
