#include "ui/GameComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "equipment/EquipManager.h"
#include "ui/InterimScene.h"
#include "ui/PlayerSettingManager.h"

// A new game component type is added here.
void RegisterGameComponentTypes() {
    engine::ComponentRegistry::Ensure<InterimScene>();
    engine::ComponentRegistry::Ensure<PlayerSettingManager>();
    engine::ComponentRegistry::Ensure<EquipManager>();
}
