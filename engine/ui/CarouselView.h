#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

// A curve of straight pieces through keys (t, value), kept flat beyond the first and last keys.
struct UiCurve {
    std::vector<Vector2> keys;
    float Evaluate(float t) const;
    static UiCurve Line(float from, float to) { return UiCurve{{{-1, from}, {1, to}}}; }
    void Fields(FieldVisitor& v);
};

// Items placed around the centre one along curves of their distance from it (t in -1..1 over
// `visibleHalf` items): x position (times `spread`), scale and depth (higher draws on top). Moves
// between items over `duration` seconds of real time with an ease-out; drags scroll it and snap to
// the nearest item on release.
class CarouselView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr const char* kTypeName = "CarouselView";

    std::vector<Ref<RectTransform>> items;
    UiCurve positionCurve = UiCurve::Line(-1, 1);
    UiCurve scaleCurve{{{-1, 0.6f}, {0, 1}, {1, 0.6f}}};
    UiCurve depthCurve{{{-1, 0}, {0, 1}, {1, 0}}};
    float spread = 400;    // canvas units at t = 1
    float visibleHalf = 2; // items from the centre to t = 1
    float duration = 0.3f;
    float dragUnitsPerItem = 200;
    bool loop = true;
    UiEvent<int> onCenterChanged;

    int currentIndex() const { return current_; }
    // The centre as a fractional item index while moving.
    float position() const { return position_; }
    void MoveTo(int index, bool instant = false);
    void Next() { MoveTo(current_ + 1); }
    void Prev() { MoveTo(current_ - 1); }
    bool isMoving() const { return moving_; }
    // Places the items for the current position.
    void Apply();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    int current_ = 0;
    float position_ = 0;
    float from_ = 0, to_ = 0, elapsed_ = 0;
    bool moving_ = false;
    bool dragging_ = false;
    int Wrap(int index) const;
    float Distance(int item) const;
};

} // namespace engine
