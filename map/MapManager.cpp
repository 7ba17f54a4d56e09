#include "map/MapManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

void MapManager::Awake() {
    if (!instance) instance = engine::Ref<MapManager>(this);
}

bool MapManager::GetRandomFloor(CharacterMoveType, engine::Vector3& pos) const {
    // Every unit walks the same floor tiles until the arena's own tile kinds exist.
    std::vector<engine::GameObject*> floors;
    for (const auto& column : mapItems)
        for (const auto& tile : column)
            if (tile && tile->activeInHierarchy()) floors.push_back(tile.get());
    if (floors.empty()) return false;
    pos = floors[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(floors.size())))]
              ->transform()
              ->position();
    return true;
}
