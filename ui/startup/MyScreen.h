#pragma once

// Screen and canvas metrics read by UI placement code. All values are world units of the UI
// camera or of the scene's "Canvas". They are computed once on first use and again whenever the
// canvas is adapted (`UpdataMyScreen`).
class MyScreen {
public:
    static constexpr const char* kUiCameraTag = "_TagUICamera";
    static constexpr const char* kCanvasName = "Canvas";

    // The screen's size in world units of the UI camera.
    static inline float width = 0;
    static inline float height = 0;
    // World units per screen pixel.
    static inline float screenToWorldScaleX = 1;
    static inline float screenToWorldScaleY = 1;
    // The local scale of "Canvas"; UI objects re-parented under it are scaled by it.
    static inline float canvasLocalScaleX = 1;
    static inline float canvasLocalScaleY = 1;
    // The size of the rectangle of "Canvas", and that size times its scale.
    static inline float canvasLocalWidth = 0;
    static inline float canvasLocalHeight = 0;
    static inline float canvasWorldWidth = 0;
    static inline float canvasWorldHeight = 0;

    // Makes the metrics exist: computes them the first time only.
    static void Init();
    // Computes every metric again from the camera, the screen and the canvas as they are now.
    static void UpdataMyScreen();

private:
    static inline bool computed_ = false;
};
