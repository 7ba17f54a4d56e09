#pragma once
#include <string>

namespace engine {
class Scene;
} // namespace engine
class MapEditor;

// The designers' editor scene: a top-down orthographic camera over the map root, the editor with
// its inspector panel, the brushes' templates and the grid overlay.
class MapEditorScene {
public:
    static constexpr const char* kSceneName = "MapEditor";
    // The next scene built paints the demo map on its first frame, saves it under the data
    // folder's "Map/", loads it back and prints what it holds (headless runs and screenshots).
    static inline bool demo = false;

    static void RegisterScene();
    static void Build(engine::Scene* scene);
    // Registers the hero marker "Role/Role" and the grid overlay "MapEditor/GridGO", beside the
    // chapter pieces the game shares.
    static void RegisterTemplates();
    // Fits the main camera over the editor's grid and its ground ring.
    static void FrameCamera(const MapEditor& editor);
    // Paints the demo map through the editor's pointer path, saves it to `folder`, loads it
    // back and returns the report; empty (logged) when a step failed.
    static std::string PaintDemo(MapEditor& editor, const std::string& folder);
};
