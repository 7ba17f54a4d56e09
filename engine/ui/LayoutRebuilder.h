#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Component;
class RectTransform;

// A component that reports sizes to layout: min, preferred and flexible along x (0) or y (1).
// A negative value means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInput(int axis) {}
    virtual float minSize(int axis) const { return -1; }
    virtual float preferredSize(int axis) const { return -1; }
    virtual float flexibleSize(int axis) const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// A component that sets rectangles during layout: its own (a self controller, like a fitter) or
// its children's (a layout group).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(int axis) = 0;
    virtual bool controlsSelf() const { return false; }
};

struct LayoutUtility {
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    // True when a LayoutElement on the object asks layout groups to leave it alone.
    static bool IgnoresLayout(const RectTransform* rt);
    // True when an enabled layout group places the object's children.
    static bool HasChildLayout(const RectTransform* rt);
};

// Lays out only what changed: changes queue the highest object whose layout they affect, and one
// pass per frame (or an immediate rebuild) recomputes those subtrees.
class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rt);
    // Lays out rt's subtree now: sizes along x then y, bottom-up inputs, top-down placement.
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
    // Runs the queued rebuilds; cheap when nothing is queued.
    static void PerformUpdate();
    static size_t queuedCount();
    // Rebuilds done since start (for tests and benchmarks).
    static size_t rebuildCount();
};

} // namespace engine
