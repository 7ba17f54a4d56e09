#include "map/MapManager.h"

void MapManager::Awake() {
    if (!instance) instance = engine::Ref<MapManager>(this);
}
