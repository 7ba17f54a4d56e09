/*
 * Declares two draggable widgets that take press handling, selection and tinting from Selectable
 * and add a value of their own. Their setters and pointer handlers meet in a private Set, while
 * UpdateVisuals places the linked rects from the stored state. The public rects and direction are
 * plain fields, so assigning them moves nothing until the next UpdateVisuals, for example through
 * OnEnable or a setter.
 */
#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

// A handle that slides along a track: value 0..1, handle size 0..1 of the track, optional steps.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    static constexpr const char* kTypeName = "Scrollbar";
    static void Describe(ComponentTypeInfo& info);
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Its parent rect serves as the track; with no handle or no parent, pointer input leaves the
    // value alone.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    // Clamps, snaps and redraws like setValue but skips onValueChanged, which suits code that
    // mirrors a value and must not trigger itself.
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);
    int numberOfSteps() const { return steps_; }
    void setNumberOfSteps(int n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    float value_ = 0;
    float size_ = 0.2f;
    // 0 or 1 means a continuous value.
    int steps_ = 0;
    // From the handle's centre to the grab point, in the handle's local space; zero after a press
    // beside the handle, which centres the handle on the pointer.
    Vector2 dragOffset_{0, 0};
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    // True where the value grows towards the lower coordinate: leftwards or downwards.
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void SetFromPointer(const PointerEventData& e);
};

// A value between a minimum and a maximum set by dragging along the slider's rectangle.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static constexpr const char* kTypeName = "Slider";
    static void Describe(ComponentTypeInfo& info);
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Stretched from the starting end of the track up to the value; may be unset, as may the
    // handle.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    // Set relies on min_ <= max_, which setRange keeps.
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void SetFromPointer(const PointerEventData& e);
};

} // namespace engine
