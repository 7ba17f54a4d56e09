/*
 * Turns touches, the mouse, and queued scrolls and text into handler calls on UI objects. In
 * Update the current EventSystem runs ProcessPointer for the touches or the mouse: RaycastAll
 * finds the topmost object, then press, hover, drag, long press and release act on that pointer's
 * PointerEventData, which carries the state from frame to frame. DeliverQueued follows with the
 * scrolls and text. The list of systems and both queues are shared by all instances through S(),
 * while pointers and selection belong to each instance.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Enabled systems stand in the order they were enabled, so the last is the current one; scrolls
// are pairs of position and delta.
struct EventState {
    std::vector<Ref<EventSystem>> systems;
    std::vector<std::pair<Vector2, Vector2>> scrolls;
    std::string text;
};
EventState& S() {
    static EventState s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::EventSystem", s);
    return s;
}

// Passed by value down the tree, so a nested canvas changes sortingOrder for its own subtree only,
// while depth and out point to one counter and one list for the whole walk.
struct WalkContext {
    Vector2 point; // the screen point, in world space
    int sortingOrder;
    int* depth;
    std::vector<RaycastResult>* out;
};

// A tap is a ray straight into the screen (the UI is drawn orthographically), carried down the tree
// in each object's local space as a point and a direction: undoing one local placement is cheap,
// where a world-to-local matrix per graphic is not. A turned (tilted) object is hit where the ray
// crosses its plane, which is where it is drawn.
struct TapRay {
    Vector3 point, dir;
};

// Undoes rotation, then scale, the reverse of how they are applied. Translation is left to
// ToLocal, because a direction must not be moved.
Vector3 Unplace(const Transform* t, const Vector3& v) {
    Quaternion q = t->localRotation();
    Vector3 r = q == Quaternion::identity() ? v : Quaternion::Inverse(q) * v; // UI is rarely turned
    Vector3 s = t->localScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    // A flat z scale does not move the plane z = 0, so depth keeps its value there.
    return {div(r.x, s.x), div(r.y, s.y), s.z != 0 ? r.z / s.z : r.z};
}

// For a child at (100, 50) with scale 2 and no turn, the parent point (120, 50) becomes (20, 0) /
// 2 = (10, 0).
TapRay ToLocal(const Transform* t, const TapRay& inParent) {
    return {Unplace(t, inParent.point - t->localPosition()), Unplace(t, inParent.dir)};
}

// What a component is to the raycaster, found once per component type (casts are dear per node).
enum Kind : uint8_t { kOther, kCanvas, kGroup, kMask, kGraphic, kFilter };
// The order of the casts decides for a type that matches more than one. Without type info there is
// no key to store under, so the casts run each time.
Kind KindOf(Component* c) {
    static std::vector<std::pair<const ComponentTypeInfo*, Kind>> known;
    const ComponentTypeInfo* type = c->typeInfo();
    for (auto& [t, k] : known)
        if (t == type) return k;
    Kind k = dynamic_cast<Canvas*>(c)          ? kCanvas
             : dynamic_cast<CanvasGroup*>(c)   ? kGroup
             : dynamic_cast<Mask*>(c)          ? kMask
             : dynamic_cast<Graphic*>(c)       ? kGraphic
             : dynamic_cast<RaycastFilter*>(c) ? kFilter
                                               : kOther;
    if (type) known.emplace_back(type, k);
    return k;
}

// Visits an object before its children and its children in order, so a larger depth means drawn
// later. An inactive object ends the walk for its whole subtree. The ray, the rectangle and
// blocked are handed down, and each level works on its own copy.
void Walk(GameObject* go, const TapRay& parentRay, const Rect& parentRect, bool blocked, WalkContext ctx) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    Transform* t = go->transform();
    auto* rt = t->typeInfo() == &ComponentRegistry::Ensure<RectTransform>() ? static_cast<RectTransform*>(t)
                                                                            : dynamic_cast<RectTransform*>(t);
    const TapRay local = ToLocal(t, parentRay);
    Rect rect = rt ? rt->RectIn(parentRect) : Rect();
    Vector2 at;
    // The edges count as inside. Without a RectTransform the object cannot be hit, but its
    // children are still visited.
    bool inside = rt && RectTransform::RayOnPlane(local.point, local.dir, at) && at.x >= rect.xMin() &&
                  at.x <= rect.xMax() && at.y >= rect.yMin() && at.y <= rect.yMax();
    Graphic* hit = nullptr;
    bool filtered = false;
    for (auto& c : go->components()) {
        Component* comp = c.get();
        if (comp->IsDestroyed() || !comp->enabled()) continue;
        switch (KindOf(comp)) {
        case kCanvas: {
            // a nested canvas brings its own sorting
            auto* canvas = static_cast<Canvas*>(comp);
            if (!canvas->isRootCanvas()) ctx.sortingOrder = canvas->effectiveSortingOrder();
            break;
        }
        case kGroup: {
            auto* g = static_cast<CanvasGroup*>(comp);
            // A group that ignores its parents starts afresh, so it can take hits again under a
            // blocked parent; otherwise one group above with blocksRaycasts off is enough to rule
            // out the subtree.
            blocked = g->ignoreParentGroups() ? !g->blocksRaycasts() : (blocked || !g->blocksRaycasts());
            break;
        }
        case kMask:
            if (!inside) return; // clipped away, children too
            break;
        case kGraphic: {
            auto* gr = dynamic_cast<Graphic*>(comp);
            if (!hit && gr->raycastTarget() && inside) hit = gr;
            break;
        }
        case kFilter:
            // Filters drop only this object's own hit; its children are still tested.
            if (inside && !dynamic_cast<RaycastFilter*>(comp)->IsRaycastLocationValid(ctx.point)) filtered = true;
            break;
        case kOther: break;
        }
    }
    int depth = (*ctx.depth)++;
    if (hit && !blocked && !filtered) {
        RaycastResult r;
        r.gameObject = Ref<GameObject>(go);
        r.graphic = Ref<Graphic>(hit);
        r.sortingOrder = ctx.sortingOrder;
        r.depth = depth;
        r.screenPosition = ctx.point;
        ctx.out->push_back(r);
    }
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i)->gameObject(), local, rect, blocked, ctx);
}

bool IsAncestorOrSelf(GameObject* a, GameObject* of) {
    for (GameObject* g = of; g; g = g->parentObject())
        if (g == a) return true;
    return false;
}
} // namespace

// ---- ExecuteEvents ----------------------------------------------------------------------------
std::vector<Ref<Component>> ExecuteEvents::HandlersOn(GameObject* go) {
    // A separate list of Refs, so handlers may add, remove or destroy components while a caller
    // goes through it.
    std::vector<Ref<Component>> out;
    for (auto& c : go->components())
        if (!c->IsDestroyed()) out.emplace_back(c);
    return out;
}

namespace {
// The last name of a type's mangled name ("N6engine20IPointerClickHandlerE" gives
// "IPointerClickHandler"), for the log; anything else as it is.
std::string_view ShortTypeName(std::string_view mangled) {
    if (mangled.empty() || mangled[0] != 'N') return mangled;
    std::string_view last = mangled;
    size_t i = 1;
    // Each turn reads a length and that many characters: 6 gives "engine", 20 gives
    // "IPointerClickHandler", and E ends the loop.
    while (i < mangled.size() && mangled[i] >= '0' && mangled[i] <= '9') {
        size_t len = 0;
        while (i < mangled.size() && mangled[i] >= '0' && mangled[i] <= '9') len = len * 10 + (mangled[i++] - '0');
        if (len > mangled.size() - i) return mangled;
        last = mangled.substr(i, len);
        i += len;
    }
    return last;
}
} // namespace

void ExecuteEvents::Guarded(const char* handler, const Component* c, const std::function<void()>& fn) {
    Guard(GuardPlace{"UI event", c, ShortTypeName(handler)}, fn);
}

// ---- EventSystem ------------------------------------------------------------------------------
EventSystem* EventSystem::current() {
    auto& list = S().systems;
    // Refs to destroyed systems are dropped first, so back() is the live system enabled last.
    std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
    return list.empty() ? nullptr : list.back().get();
}

void EventSystem::OnEnable() { S().systems.emplace_back(this); }
void EventSystem::OnDisable() {
    std::erase_if(S().systems, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}

void EventSystem::FeedScroll(const Vector2& position, const Vector2& delta) {
    S().scrolls.emplace_back(position, delta);
}
// Pieces fed between two deliveries are joined and arrive in one OnTextInput call.
void EventSystem::FeedText(const std::string& utf8) { S().text += utf8; }

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& p) {
    Canvas::ForceUpdateCanvases(); // hit-test against the current layout
    std::vector<RaycastResult> out;
    for (Canvas* c : Canvas::RootCanvases()) {
        int depth = 0;
        WalkContext ctx{p, c->sortingOrder(), &depth, &out};
        Transform* above = c->transform()->parent();
        TapRay start{{p.x, p.y, 0}, {0, 0, 1}};
        if (above) {
            start.point = above->InverseTransformPoint({p.x, p.y, 0});
            start.dir = above->InverseTransformPoint({p.x, p.y, 1}) - start.point;
        }
        auto* aboveRect = dynamic_cast<RectTransform*>(above);
        // Groups above the root canvas are outside the walk, so their effect is passed in as the
        // starting value of blocked.
        Walk(c->gameObject(), start, aboveRect ? aboveRect->rect() : Rect(),
             !CanvasGroup::AllowsRaycasts(c->gameObject()->parentObject()), ctx);
    }
    // Front to back: sorting order 5 at depth 0 comes before order 0 at depth 40. Depth starts at
    // 0 in each root canvas, so ties between canvases keep the order of RootCanvases.
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return out;
}

// During OnDeselect selected_ still names the old object; during OnSelect it already names the new
// one. Null just clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (go == selected_.get()) return;
    BaseEventData e;
    if (GameObject* old = selected_.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](auto& h) { h.OnDeselect(e); });
    selected_.Reset(go);
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](auto& h) { h.OnSelect(e); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// hovered holds the objects that were sent an enter and not yet an exit: the entered one and its
// ancestors.
void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* newEnter) {
    GameObject* old = p.pointerEnter.get();
    // Both can be null with hovered not empty: the entered object was destroyed, and its ancestors
    // still need their exit.
    if (old == newEnter && (old || p.hovered.empty())) return;
    if (!newEnter || !old) {
        for (auto it = p.hovered.rbegin(); it != p.hovered.rend(); ++it)
            ExecuteEvents::Execute<IPointerExitHandler>(it->get(), [&](auto& h) { h.OnPointerExit(p); });
        p.hovered.clear();
        p.pointerEnter.Reset();
        if (!newEnter) return;
    }
    // Objects above both old and new stay hovered and hear nothing. Moving between two buttons in
    // one panel sends an exit to the first and an enter to the second, but nothing to the panel.
    GameObject* common = nullptr;
    for (GameObject* g = p.pointerEnter.get(); g && !common; g = g->parentObject())
        if (IsAncestorOrSelf(g, newEnter)) common = g;
    for (GameObject* g = p.pointerEnter.get(); g && g != common; g = g->parentObject()) {
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](auto& h) { h.OnPointerExit(p); });
        std::erase_if(p.hovered, [g](const Ref<GameObject>& r) { return !r || r.get() == g; });
    }
    p.pointerEnter.Reset(newEnter);
    // Collected before any call, because a handler may change the hierarchy.
    std::vector<GameObject*> entering;
    for (GameObject* g = newEnter; g && g != common; g = g->parentObject()) entering.push_back(g);
    for (GameObject* g : entering) {
        ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](auto& h) { h.OnPointerEnter(p); });
        p.hovered.emplace_back(g);
    }
}

void EventSystem::ProcessPress(PointerEventData& p, GameObject* over) {
    float now = Time::unscaledTime();
    p.pressed = true;
    p.eligibleForClick = true;
    p.delta = {0, 0};
    p.dragging = false;
    p.longPressed = false;
    p.pressPosition = p.position;
    p.pressTime = now;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    // a press elsewhere takes the selection away
    if (GameObject* sel = selected_.get();
        sel && (!over || ExecuteEvents::GetEventHandler<ISelectHandler>(over) != sel))
        SetSelectedGameObject(nullptr);
    HandleEnterExit(p, over);
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](auto& h) { h.OnPointerDown(p); });
    // If nothing takes the pointer-down, the click handler is remembered instead, so that
    // ProcessRelease can match it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (pressed && pressed == p.pointerPress.get() && now - p.clickTime < 0.3f)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress.Reset(pressed);
    p.rawPointerPress.Reset(over);
    p.longPressTarget.Reset(ExecuteEvents::GetEventHandler<ILongPressHandler>(over));
    // Looked up apart from the press target: a press on a button in a scrolling list goes to the
    // button, while a drag goes to the list.
    p.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* d = p.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, [&](auto& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::ProcessRelease(PointerEventData& p, GameObject* over, bool isMouse) {
    GameObject* press = p.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to lead to the pressed object, and eligibleForClick, which a drag
    // of another object or an acted-on long press has cleared. A drop is sent only when there is
    // no click.
    if (press && press == clickHandler && p.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(p); });
    else if (p.pointerDrag.get() && p.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](auto& h) { h.OnDrop(p); });
    // Cleared before OnEndDrag, which therefore sees pressed as false but dragging still true.
    p.eligibleForClick = false;
    p.pressed = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.longPressTarget.Reset();
    if (GameObject* d = p.pointerDrag.get(); d && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d, [&](auto& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag.Reset();
    HandleEnterExit(p, isMouse ? over : nullptr); // a lifted finger hovers nothing
}

void EventSystem::ProcessDrag(PointerEventData& p) {
    GameObject* d = p.pointerDrag.get();
    if (!d || !p.pressed) return;
    if (!p.dragging) {
        // Measured from where the press began, not from the last frame, so a slow drag starts too.
        bool far = Vector2::Distance(p.position, p.pressPosition) >= dragThreshold;
        if (p.useDragThreshold && !far) return;
        ExecuteEvents::Execute<IBeginDragHandler>(d, [&](auto& h) { h.OnBeginDrag(p); });
        p.dragging = true;
        // the drag takes the pointer from a pressed widget that is not the one dragged
        if (GameObject* press = p.pointerPress.get(); press && press != d) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress.Reset();
            p.rawPointerPress.Reset();
        }
        p.longPressTarget.Reset();
    }
    // Read again because OnBeginDrag may have changed or destroyed the target. Sent each frame of
    // the drag, even with no movement.
    if (p.dragging && (d = p.pointerDrag.get())) ExecuteEvents::Execute<IDragHandler>(d, [&](auto& h) { h.OnDrag(p); });
}

void EventSystem::ProcessLongPress(PointerEventData& p) {
    GameObject* target = p.longPressTarget.get();
    if (!target || !p.pressed || p.longPressed || p.dragging || !p.eligibleForClick) return;
    if (Time::unscaledTime() - p.pressTime < longPressTime) return;
    p.longPressed = true;
    bool acted = false;
    // The call stands left of || so that each handler runs, even after one has returned true.
    ExecuteEvents::Execute<ILongPressHandler>(target, [&](auto& h) { acted = h.OnLongPress(p) || acted; });
    // A long press that no handler acted on leaves the click for the release.
    if (acted) p.eligibleForClick = false;
}

void EventSystem::ProcessPointer(int id, const Vector2& position, bool pressedNow, bool releasedNow, bool isMouse) {
    auto [it, fresh] = pointers_.try_emplace(id);
    PointerEventData& p = it->second;
    p.pointerId = id;
    // Needs the previous position, so it comes before the assignment; a pointer seen for the first
    // time has not moved.
    p.delta = fresh ? Vector2{0, 0} : Vector2(position - p.position);
    p.position = position;
    p.used = false;
    auto hits = RaycastAll(position);
    p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = p.pointerCurrentRaycast.go();
    if (pressedNow) ProcessPress(p, over);
    if (!releasedNow) {
        if (isMouse || p.pressed) HandleEnterExit(p, over);
        ProcessDrag(p);
        ProcessLongPress(p);
    } else {
        ProcessDrag(p); // the last move before the lift
        ProcessRelease(p, over, isMouse);
        // A finger's entry ends with it, so pointer() returns null for it afterwards; the mouse
        // keeps its entry for hovering.
        if (!isMouse) pointers_.erase(id);
    }
}

void EventSystem::DeliverQueued() {
    auto& s = S();
    // Taken out before any call, so scrolls fed by a handler wait for the next Update.
    auto scrolls = std::move(s.scrolls);
    s.scrolls.clear();
    for (auto& [pos, delta] : scrolls) {
        auto hits = RaycastAll(pos);
        PointerEventData e;
        e.position = pos;
        e.scrollDelta = delta;
        if (!hits.empty()) {
            e.pointerCurrentRaycast = hits.front();
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().go(), [&](auto& h) { h.OnScroll(e); });
        }
    }
    std::string text = std::move(s.text);
    s.text.clear();
    GameObject* sel = selected_.get();
    if (!text.empty() && sel) ExecuteEvents::Execute<ITextInputHandler>(sel, [&](auto& h) { h.OnTextInput(text); });
    if (readInput && sel && Input::GetKeyDown(KeyCode::Return)) {
        BaseEventData e;
        ExecuteEvents::Execute<ISubmitHandler>(sel, [&](auto& h) { h.OnSubmit(e); });
    }
}

void EventSystem::Update() {
    if (current() != this) return; // one event system answers at a time
    if (readInput) {
        int touches = Input::touchCount();
        if (touches > 0) {
            int n = multiTouchEnabled ? touches : 1;
            for (int i = 0; i < n; ++i) {
                Touch t = Input::GetTouch(i);
                bool down = t.phase == TouchPhase::Began;
                bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                ProcessPointer(t.fingerId, t.position, down, up);
            }
        } else {
            // the mouse is pointer 0, as the first touch would be
            ProcessPointer(0, Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), true);
        }
    }
    // Runs with readInput off too, so fed scrolls and text still arrive.
    DeliverQueued();
}

void EventSystem::Fields(FieldVisitor& v) {
    v("multiTouchEnabled", multiTouchEnabled);
    v("dragThreshold", dragThreshold);
    v("longPressTime", longPressTime);
}

} // namespace engine
