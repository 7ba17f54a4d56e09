#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// The root of a UI tree. A screen-space canvas covers the screen: its rectangle is the screen size
// divided by the scale factor, so world units under it are screen pixels. A world-space canvas is
// placed by its own transform. A nested canvas may override the sorting order of its subtree.
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool on) { overrideSorting_ = on; }
    // Canvas units to screen pixels (set by a CanvasScaler when there is one).
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float f);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The order this canvas draws and takes pointers in: its own when root or overriding, else
    // its parent canvas's.
    int effectiveSortingOrder() const;
    RectTransform* rectTransform() const;

    // Enabled root canvases, lowest sorting order first (stable in enable order).
    static std::vector<Canvas*> RootCanvases();
    // Fits every root canvas to the screen and runs the queued layout.
    static void ForceUpdateCanvases();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    // what the root was last fitted to
    int fittedW_ = -1, fittedH_ = -1;
    float fittedScale_ = -1;
    void FitToScreen();
};

// Sets a screen-space canvas's scale factor from the screen size.
class CanvasScaler : public Component {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight = 0.0f;

    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
