#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

// A graphic under a screen point: the order it was found in (top-most first after sorting).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0; // draw order within its canvas: higher is drawn later, on top
    Vector2 screenPosition;
    GameObject* go() const { return gameObject.get(); }
};

struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

// One pointer (a touch, or the mouse taken as a touch) from press to release.
struct PointerEventData : BaseEventData {
    int pointerId = 0;
    Vector2 position, delta, pressPosition, scrollDelta;
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    Ref<GameObject> pointerEnter, pointerPress, rawPointerPress, pointerDrag, longPressTarget;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool longPressed = false;
    bool pressed = false;
    float pressTime = 0;
    float clickTime = 0;
    int clickCount = 0;
};

// Handlers: a component implements the ones it answers. Events bubble from the object under the
// pointer up to the first object with an enabled handler.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Held still for the event system's longPressTime. Returns whether it acted; one that did cancels
// the click that the release would bring.
struct ILongPressHandler {
    virtual ~ILongPressHandler() = default;
    virtual bool OnLongPress(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};
// Typed text and editing keys for the selected object.
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
};

struct ExecuteEvents {
    // Calls fn on every enabled H on go; returns whether there was one. A handler that throws is
    // logged and the others still run.
    template <class H, class Fn> static bool Execute(GameObject* go, Fn&& fn);
    // The first object from go upwards with an enabled H.
    template <class H> static GameObject* GetEventHandler(GameObject* go);
    template <class H, class Fn> static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }
    static std::vector<Ref<Component>> HandlersOn(GameObject* go);
    // Calls a handler of c under the engine's guard.
    static void Guarded(const char* handler, const Component* c, const std::function<void()>& fn);
};

// Turns pointer input into UI events. Pointers come from engine Input (touches, and the mouse as
// a touch when there is none) each Update, or are fed directly. Times are real time, so the UI
// answers while the game is paused.
class EventSystem : public Component {
public:
    static constexpr const char* kTypeName = "EventSystem";
    static EventSystem* current();

    bool multiTouchEnabled = true;
    float dragThreshold = 10.0f; // screen pixels
    float longPressTime = 0.5f;  // seconds held still
    // With false, the Update pass leaves engine Input alone (pointers are fed directly).
    bool readInput = true;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // Every raycast target under a screen point, top-most first.
    static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);
    bool IsPointerOverGameObject(int pointerId = 0) const;
    const PointerEventData* pointer(int pointerId) const;

    // One pointer step: where it is and whether it went down or up this step.
    void ProcessPointer(int pointerId, const Vector2& position, bool pressedThisFrame, bool releasedThisFrame,
                        bool isMouse = false);
    // A wheel or two-finger scroll at a screen point.
    static void FeedScroll(const Vector2& position, const Vector2& delta);
    // Typed text for the selected object (the window sends its text input here).
    static void FeedText(const std::string& utf8);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    void HandleEnterExit(PointerEventData& p, GameObject* newEnter);
    void ProcessPress(PointerEventData& p, GameObject* over);
    void ProcessRelease(PointerEventData& p, GameObject* over, bool isMouse);
    void ProcessDrag(PointerEventData& p);
    void ProcessLongPress(PointerEventData& p);
    void DeliverQueued();
};

// ---- implementation of the templates ---------------------------------------------------------
template <class H, class Fn> bool ExecuteEvents::Execute(GameObject* go, Fn&& fn) {
    if (!go) return false;
    bool any = false;
    for (auto& ref : HandlersOn(go)) {
        Component* c = ref.get();
        auto* h = c ? dynamic_cast<H*>(c) : nullptr;
        if (!h || !c->isActiveAndEnabled()) continue;
        any = true;
        Guarded(typeid(H).name(), c, [&] { fn(*h); });
    }
    return any;
}

template <class H> GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
        for (auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && !c->IsDestroyed() && c->isActiveAndEnabled()) return g;
    return nullptr;
}

} // namespace engine
