#pragma once
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// The arena of the current room. What is here is what the battle units read; waves, tiles and
// the room's end come with the arena's own work.
class MapManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapManager";
    // The arena of the current room; null outside battle.
    static inline engine::Ref<MapManager> instance;

    bool inBattle = false;
    int curWave = 0;
    int maxWave = 0;
    float enterMapTime = 0.0f;
    // Holds free bullets and effects.
    engine::Ref<engine::GameObject> BulletRecycleNode;
    // Tile rows along z and columns along x, and the tiles indexed [column][row].
    int row = 0;
    int col = 0;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> mapItems;

    void Awake() override;
    // The position of a random active floor tile (the gameplay stream); false when the arena has none.
    bool GetRandomFloor(CharacterMoveType moveType, engine::Vector3& pos) const;
};
