#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

class RectTransform;

// Sizes its own rectangle to what its content asks for (a text's preferred size, a layout
// group's totals).
class ContentSizeFitter : public Component, public ILayoutController {
public:
    static constexpr const char* kTypeName = "ContentSizeFitter";
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return fit_[0]; }
    FitMode verticalFit() const { return fit_[1]; }
    void setFit(FitMode horizontal, FitMode vertical);

    void SetLayout(int axis) override;
    bool controlsSelf() const override { return true; }
    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Keeps its rectangle at an aspect ratio (width / height).
class AspectRatioFitter : public Component, public ILayoutController {
public:
    static constexpr const char* kTypeName = "AspectRatioFitter";
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return mode_; }
    float aspectRatio() const { return ratio_; }
    void setAspect(AspectMode mode, float ratio);

    void SetLayout(int axis) override;
    bool controlsSelf() const override { return true; }
    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.0f;
};

} // namespace engine
