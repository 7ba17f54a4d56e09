/*
 * Keeps min, preferred and flexible sizes in pairs indexed by axis, 0 for x and 1 for y, and
 * answers the layout queries straight from them with no calculation step. The named width and
 * height setters all go through Set, which marks the rectangle dirty only when a value really
 * changes. The ignore flag takes another path: LayoutUtility::IgnoresLayout reads it when a group
 * collects its children.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

// Overrides the sizes layout sees for its object (values below 0 leave them alone), or takes the
// object out of its parent's layout group.
class LayoutElement : public Component, public ILayoutElement {
public:
    static constexpr const char* kTypeName = "LayoutElement";

    bool ignoreLayout() const { return ignoreLayout_; }
    void setIgnoreLayout(bool v);
    float minWidth() const { return min_[0]; }
    float minHeight() const { return min_[1]; }
    float preferredWidth() const { return preferred_[0]; }
    float preferredHeight() const { return preferred_[1]; }
    float flexibleWidth() const { return flexible_[0]; }
    float flexibleHeight() const { return flexible_[1]; }
    void setMinWidth(float v) { Set(min_[0], v); }
    void setMinHeight(float v) { Set(min_[1], v); }
    void setPreferredWidth(float v) { Set(preferred_[0], v); }
    void setPreferredHeight(float v) { Set(preferred_[1], v); }
    void setFlexibleWidth(float v) { Set(flexible_[0], v); }
    void setFlexibleHeight(float v) { Set(flexible_[1], v); }

    float minSize(int axis) const override { return min_[axis]; }
    float preferredSize(int axis) const override { return preferred_[axis]; }
    float flexibleSize(int axis) const override { return flexible_[axis]; }
    // Outranks the interface default of 0, so a size set here wins over a layout group's on the
    // same object, even when it is smaller.
    int layoutPriority() const override { return 1; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ignoreLayout_ = false;
    float min_[2] = {-1, -1};
    float preferred_[2] = {-1, -1};
    float flexible_[2] = {-1, -1};
    void Set(float& slot, float v);
    void Dirty();
};

} // namespace engine
