#pragma once
#include <memory>

namespace engine::render {

class TtfFontMetrics;

// What the last frame cost. Tests read the counts; the developer overlay shows them.
struct FrameStats {
    int drawCalls = 0;     // every draw call issued, scene and UI
    int meshDraws = 0;     // instanced mesh draws
    int meshInstances = 0; // mesh renderers drawn (over all cameras)
    int uiDrawCalls = 0;   // draws of the screen-space canvases
    int uiQuads = 0;       // quads (and fill fans, as triangle pairs) of the screen-space canvases
    int cameras = 0;       // cameras drawn; the stand-in view counts as one
};

// Draws the active scenes into the current OpenGL 3.3 core context: the enabled cameras by depth
// (opaque meshes instanced by shared mesh and material, transparent ones back to front, then lines,
// trails, particles, sprites, world texts and world-space canvases), then the screen-space canvases
// by sorting order. Main thread only, with the context current.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds shaders and buffers; false, logged, when the context cannot. Without glyphs texts
    // are not drawn.
    bool Init(std::shared_ptr<TtfFontMetrics> glyphs);
    void Render(int width, int height);
    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::render
