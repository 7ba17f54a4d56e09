#pragma once
#include <memory>

namespace engine {
struct Sprite;
}

namespace DataStruct {

// One artifact slot of a unit in battle, or one artifact skill that ran.
struct ArtifactInfo {
    // The artifact's type; 0 for an empty slot.
    int id = 0;
    bool enable = false;
    // Uses left in this run.
    int remainCount = 0;
    // The artifact's rank.
    int lv = 0;
    std::shared_ptr<const engine::Sprite> icon;
};

} // namespace DataStruct
