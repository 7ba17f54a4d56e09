/*
 * Turns key, pointer and touch events into input state that stays fixed for a whole frame. The
 * Feed calls queue events under a mutex and raise a flag; BeginFrame drains the queues into the
 * state that the queries read. Queries take no lock, so they belong on the thread that runs
 * BeginFrame and Reset, while feeding may happen on another.
 */
#include "engine/core/Input.h"

#include <array>
#include <atomic>
#include <mutex>

namespace engine {
namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
struct InputState {
    std::mutex mutex;
    // fed, waiting for the next frame
    std::vector<std::pair<KeyCode, bool>> keyEvents;
    std::vector<Touch> touchEvents;
    bool pointerFed = false;
    Vector2 fedPointer;
    // this frame
    std::array<bool, kKeys> held{}, down{}, up{};
    Vector2 pointer;
    std::vector<Touch> touches;
    // Set with anything fed; with no edge to clear and no touch either, a frame has nothing to do.
    std::atomic<bool> fed{false};
    bool edges = false; // some key went down or up this frame
};
InputState& S() {
    static InputState s;
    return s;
}
// Out-of-range codes share slot 0 with None, so the arrays are never indexed past their end.
size_t Idx(KeyCode k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
KeyCode MouseKey(int button) {
    switch (button) {
    case 0: return KeyCode::Mouse0;
    case 1: return KeyCode::Mouse1;
    case 2: return KeyCode::Mouse2;
    default: return KeyCode::None;
    }
}
} // namespace

bool Input::GetKey(KeyCode k) { return S().held[Idx(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[Idx(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[Idx(k)]; }
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector2 Input::mousePosition() { return S().pointer; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    // A bad index gives a default Touch, whose phase is Began, so check touchCount first.
    return i >= 0 && static_cast<size_t>(i) < t.size() ? t[static_cast<size_t>(i)] : Touch{};
}
bool Input::anyKeyDown() {
    // Starts at 1 because slot 0 collects None, including mouse buttons that MouseKey doesn't map.
    for (size_t i = 1; i < kKeys; ++i)
        if (S().down[i]) return true;
    return false;
}

void Input::FeedKey(KeyCode key, bool isDown) {
    std::lock_guard lock(S().mutex);
    S().keyEvents.emplace_back(key, isDown);
    S().fed.store(true, std::memory_order_release);
}
void Input::FeedMouseButton(int button, bool isDown) { FeedKey(MouseKey(button), isDown); }
void Input::FeedPointer(const Vector2& p) {
    std::lock_guard lock(S().mutex);
    S().fedPointer = p;
    S().pointerFed = true;
    S().fed.store(true, std::memory_order_release);
}
void Input::FeedTouch(const Touch& t) {
    std::lock_guard lock(S().mutex);
    S().touchEvents.push_back(t);
    S().fed.store(true, std::memory_order_release);
}

void Input::BeginFrame() {
    auto& s = S();
    // Edges and touches need a further pass even when nothing was fed: a key pressed last frame
    // must lose its down flag now.
    if (!s.fed.load(std::memory_order_acquire) && !s.edges && s.touches.empty()) return;
    std::lock_guard lock(s.mutex);
    s.fed.store(false, std::memory_order_relaxed);
    if (s.edges) {
        s.down.fill(false);
        s.up.fill(false);
        s.edges = false;
    }
    for (auto [k, isDown] : s.keyEvents) {
        size_t i = Idx(k);
        // Only a change of state makes an edge, so a repeated press adds none. A press and release
        // fed within one frame set both down and up and leave held false.
        if (isDown && !s.held[i]) s.down[i] = s.edges = true;
        if (!isDown && s.held[i]) s.up[i] = s.edges = true;
        s.held[i] = isDown;
    }
    s.keyEvents.clear();
    if (s.pointerFed) s.pointer = s.fedPointer;
    s.pointerFed = false;
    // touches that ended last frame are gone; the rest become stationary unless fed again
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Runs before the fed events are applied, so a touch fed as Ended stays visible for one full
    // frame.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }
    for (auto& e : s.touchEvents) {
        bool found = false;
        for (auto& t : s.touches)
            if (t.fingerId == e.fingerId) {
                // Must precede the position update: moving from x 10 to 14 gives a delta of 4.
                t.deltaPosition = Vector2(e.position - t.position);
                t.position = e.position;
                t.phase = e.phase;
                found = true;
            }
        if (!found) s.touches.push_back(e);
    }
    s.touchEvents.clear();
}

void Input::Reset() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.keyEvents.clear();
    s.touchEvents.clear();
    // Held keys drop without an up edge, and the pointer keeps its last position.
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.touches.clear();
    s.pointerFed = false;
    s.fed.store(false, std::memory_order_relaxed);
    s.edges = false;
}

} // namespace engine
