/*
 * Queues changed rectangles and recomputes their layout. A mark climbs to the topmost object whose
 * groups are affected, PerformUpdate later drains the queue, and ForceRebuildLayoutImmediate does
 * the work on one subtree. LayoutUtility answers size queries by choosing among the components on
 * an object, which is how groups learn what their children need. The queue, the rebuild flag and
 * the counter live in one shared state, and there is no locking around it. LayoutElement's change
 * handling is here too.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <climits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
struct RebuildState {
    std::vector<Ref<RectTransform>> queue;
    bool inRebuild = false;
    size_t rebuilds = 0;
};
RebuildState& State() {
    static RebuildState s;
    // Being a static, this registers the state once, on the first call.
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::LayoutRebuilder", s);
    return s;
}

enum class Prop { Min, Preferred, Flexible };
// The highest priority wins, and equal priorities give the largest value, so component order
// doesn't matter. Negative answers are skipped: with 120 at priority 0 and 80 at priority 1 the
// result is 80, but with -1 at priority 1 it is 120. Without any answer it is 0.
float Property(const RectTransform* rt, int axis, Prop which) {
    float best = 0;
    int bestPriority = INT_MIN;
    for (auto& c : rt->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->enabled() || c->IsDestroyed()) continue;
        float v = which == Prop::Min         ? e->minSize(axis)
                  : which == Prop::Preferred ? e->preferredSize(axis)
                                             : e->flexibleSize(axis);
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

// Visits parents before children. An inactive child is skipped with everything below it; the
// starting object itself is not tested.
template <class Fn> void PreOrder(RectTransform* rt, Fn&& fn) {
    fn(rt);
    for (int i = 0; i < rt->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
        if (child && child->gameObject()->activeSelf()) PreOrder(child, fn);
    }
}
template <class Fn> void PostOrder(RectTransform* rt, Fn&& fn) {
    for (int i = 0; i < rt->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
        if (child && child->gameObject()->activeSelf()) PostOrder(child, fn);
    }
    fn(rt);
}
} // namespace

bool LayoutUtility::HasChildLayout(const RectTransform* rt) {
    if (!rt) return false;
    for (auto& c : rt->gameObject()->components())
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get()); lc && !lc->controlsSelf() && c->enabled())
            return true;
    return false;
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) { return Property(rt, axis, Prop::Min); }
float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    // A min larger than the preferred size raises it, so callers never get a preferred size below
    // min.
    return std::max(Property(rt, axis, Prop::Min), Property(rt, axis, Prop::Preferred));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) { return Property(rt, axis, Prop::Flexible); }
bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    for (auto* e : rt->gameObject()->GetComponents<LayoutElement>())
        if (e->enabled() && e->ignoreLayout()) return true;
    return false;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
    auto& s = State();
    // Marks raised while layout is writing rectangles are dropped rather than queued for another
    // pass.
    if (!rt || s.inRebuild) return;
    RectTransform* root = rt;
    // Climbs while the parent places its children, since a changed size can shift siblings and the
    // parent's own needs. A label in a row inside a column queues the column, if nothing above
    // that lays out its children.
    for (RectTransform* p = root->parentRect(); p && LayoutUtility::HasChildLayout(p); p = p->parentRect()) root = p;
    if (root->queued_) return;
    root->queued_ = true;
    s.queue.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    auto& s = State();
    // A nested call must leave the flag set for the rebuild around it; only the outermost one
    // clears it.
    bool outer = !s.inRebuild;
    s.inRebuild = true;
    for (int axis = 0; axis < 2; ++axis) {
        // Children go first because a group's totals are built from its children's sizes. Both
        // walks finish for x before y begins, so heights that depend on width see the final width.
        PostOrder(rt, [axis](RectTransform* n) {
            for (auto& c : n->gameObject()->components())
                if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && c->enabled()) e->CalculateLayoutInput(axis);
        });
        // Parents go first, so each group already has its final size on this axis when it divides
        // it among its children.
        PreOrder(rt, [axis](RectTransform* n) {
            // an object's own size first (fitters), then its children's (groups)
            for (int pass = 0; pass < 2; ++pass)
                for (auto& c : n->gameObject()->components())
                    if (auto* lc = dynamic_cast<ILayoutController*>(c.get());
                        lc && c->enabled() && lc->controlsSelf() == (pass == 0))
                        lc->SetLayout(axis);
        });
    }
    PreOrder(rt, [](RectTransform* n) { n->ApplyPosition(); });
    ++s.rebuilds;
    if (outer) s.inRebuild = false;
}

void LayoutRebuilder::PerformUpdate() {
    auto& s = State();
    if (s.queue.empty() || s.inRebuild) return;
    // Takes the list out, so marks arriving between rebuilds go into a new queue.
    auto queue = std::move(s.queue);
    s.queue.clear();
    for (auto& ref : queue) {
        RectTransform* rt = ref.get();
        if (!rt) continue;
        // An ancestor's rebuild covers this subtree as well, so doing it separately would be
        // wasted work.
        bool underQueued = false;
        for (RectTransform* p = rt->parentRect(); p; p = p->parentRect())
            if (p->queued_) underQueued = true;
        if (!underQueued && rt->gameObject()->activeInHierarchy()) ForceRebuildLayoutImmediate(rt);
    }
    // The flags are cleared only after the loop because the ancestor test above needs them, even
    // for roots already rebuilt. Inactive roots are cleared too, without having been laid out.
    for (auto& ref : queue)
        if (RectTransform* rt = ref.get()) rt->queued_ = false;
}

size_t LayoutRebuilder::queuedCount() { return State().queue.size(); }
size_t LayoutRebuilder::rebuildCount() { return State().rebuilds; }

void LayoutElement::Set(float& slot, float v) {
    if (slot == v) return;
    slot = v;
    Dirty();
}
void LayoutElement::setIgnoreLayout(bool v) {
    if (v == ignoreLayout_) return;
    ignoreLayout_ = v;
    Dirty();
}
void LayoutElement::Dirty() {
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) rt->MarkLayoutDirty();
}
// Disabled elements are left out of the size and ignore queries, so switching this one on or off
// can change the layout.
void LayoutElement::OnEnable() { Dirty(); }
void LayoutElement::OnDisable() { Dirty(); }
void LayoutElement::Fields(FieldVisitor& v) {
    v("ignoreLayout", ignoreLayout_);
    v("minWidth", min_[0]);
    v("minHeight", min_[1]);
    v("preferredWidth", preferred_[0]);
    v("preferredHeight", preferred_[1]);
    v("flexibleWidth", flexible_[0]);
    v("flexibleHeight", flexible_[1]);
}

} // namespace engine
