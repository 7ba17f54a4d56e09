#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// A picture the UI and sprite renderers draw: its pixel size and the border widths that stay unscaled when it is
// drawn sliced (left, bottom, right, top).
struct Sprite {
    std::string name;
    std::string path;
    Vector2 size{0, 0};
    Vector4 border{0, 0, 0, 0};
    float pixelsPerUnit = 100.0f;
    Vector2 pivot{0.5f, 0.5f}; // 0..1 of the picture, where a sprite renderer places it

    // Its size in the world when a sprite renderer draws it.
    Vector2 worldSize() const { return {size.x / pixelsPerUnit, size.y / pixelsPerUnit}; }

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    // A sprite made by code under a resource path; wins over a file of the same path.
    static void Register(const std::string& path, Vector2 size, Vector4 border = {0, 0, 0, 0});
    // The sprite at a resource path: a registered one, else a PNG file under the resource root
    // (its size read from the file).
    // Null, with one warning per path, when there is none or the file is not a readable PNG.
    static std::shared_ptr<const Sprite> Load(const std::string& path);
    // A picture the game names whose art may not exist yet: registered at that size only while no
    // image file is under the path (the renderer then draws it as a stand-in); a file keeps its
    // own size. Empty paths are ignored.
    static void RegisterStandIn(const std::string& path, Vector2 size);
    // The registered sprites with no image file under their path: the stand-ins in use.
    static int StandInCount();
    static void UnloadAll();
    // Forgets the loaded sprites nothing else holds; the number forgotten.
    static size_t UnloadUnused();
};

} // namespace engine
