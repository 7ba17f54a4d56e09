#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

// The one place that creates the game's managers, each list in its written order. An object is
// destroyed after the objects created after it (the engine destroys in reverse of creation), so a
// manager's OnDestroy still sees every manager it was created after. Each manager's accessor
// answers the one live instance (`engine::Single`: the first registered stays).
//
// Kept across scenes, made once with the player profile: UserDataManager, ItemManager,
// UIDataManager, EquipManager, AchievementManager (one object), RoleManager's start-up, the named art's stand-ins,
// the scene curtain (TransitionPanel), MusicManager.
void CreateKeptManagers();
// The loading scene's: PlayerSettingManager, ObjectPool, UIManager (with the canvas), then the
// inactive GameManager object (returned), which the start-up wakes at its resource step.
engine::GameObject* CreateLoadingSceneManagers(engine::Scene& scene);
// The main scene's: ObjectPool, RedPointsManager, ControlManager.
void CreateMainSceneManagers(engine::Scene& scene);
// The battle room's managers belong to the fight: `BattleScene::Build` creates them in its order.
