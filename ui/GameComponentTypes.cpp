#include "ui/GameComponentTypes.h"

#include "battle/BattleDataManager.h"
#include "battle/skills/EffectComponents.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "engine/core/ComponentRegistry.h"
#include "equipment/EquipManager.h"
#include "player/ItemManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "ui/InterimScene.h"
#include "ui/PlayerSettingManager.h"

// A new game component type is added here.
void RegisterGameComponentTypes() {
    engine::ComponentRegistry::Ensure<InterimScene>();
    engine::ComponentRegistry::Ensure<PlayerSettingManager>();
    engine::ComponentRegistry::Ensure<EquipManager>();
    engine::ComponentRegistry::Ensure<BattleDataManager>();
    engine::ComponentRegistry::Ensure<ObjectPool>();
    engine::ComponentRegistry::Ensure<ParticleManager>();
    engine::ComponentRegistry::Ensure<Delay>();
    engine::ComponentRegistry::Ensure<FXLine>();
    engine::ComponentRegistry::Ensure<LineRenderAnim>();
    engine::ComponentRegistry::Ensure<ItemManager>();
    engine::ComponentRegistry::Ensure<UserDataManager>();
    engine::ComponentRegistry::Ensure<UIDataManager>();
}
