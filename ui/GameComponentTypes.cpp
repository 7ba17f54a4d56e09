#include "ui/GameComponentTypes.h"

#include "battle/BattleDataManager.h"
#include "battle/ai/CustomTimer.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/ai/PersonalTimer.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/EffectComponents.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/SkillTimer.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "equipment/EquipManager.h"
#include "map/MapManager.h"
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
    engine::ComponentRegistry::Ensure<PersonalTimer>();
    engine::ComponentRegistry::Ensure<CustomTimer>();
    engine::ComponentRegistry::Ensure<SkillTimer>();
    engine::ComponentRegistry::Ensure<CharacterBase>();
    engine::ComponentRegistry::Ensure<CharacterManager>();
    engine::ComponentRegistry::Ensure<EnemyManager>();
    engine::ComponentRegistry::Ensure<FSMCharacterBase>();
    engine::ComponentRegistry::Ensure<MoveBase>();
    engine::ComponentRegistry::Ensure<MoveController>();
    engine::ComponentRegistry::Ensure<MoveControllerGround>();
    engine::ComponentRegistry::Ensure<BuffSystem>();
    engine::ComponentRegistry::Ensure<MapManager>();
}
