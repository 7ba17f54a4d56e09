#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterBase;
class MapManager;
namespace engine {
class Joystick;
class Scene;
} // namespace engine

// One playable battle room built by code: a tiled arena floor on a navigation mesh, the registry
// and the run data, the hero with its weapon, a few monsters from the enemy table, the camera and
// the HUD with its stick. The component on the room's root keeps the room's tally (kills, passes)
// and owns the hooks between the HUD and the battle, installed on Awake and cleared on destroy.
class BattleScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleScene";
    static constexpr const char* kSceneName = "BattleScene";
    static inline engine::Ref<BattleScene> instance;

    // The monsters of the room: enemy ids and where they stand.
    struct Spawn {
        int enemyId;
        float x, z;
    };
    static const std::vector<Spawn>& RoomSpawns();

    engine::Ref<CharacterBase> hero;
    engine::Ref<engine::Joystick> joystick;
    std::vector<engine::Ref<CharacterBase>> spawned;
    std::vector<int> spawnedIds;
    int kills = 0;
    int roomPasses = 0;
    // What happened, in order (kills, the room's pass), for the headless report.
    std::vector<std::string> events;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Registers the scene's builder with the scene manager.
    static void RegisterScene();
    // The floor's tiles: rows along z, columns along x, 2 units apart from the origin.
    static constexpr int kFloorRows = 15, kFloorCols = 11;
    // Builds the room into `scene` (also usable on the active scene in tests); a larger floor
    // serves measurements of crowded battles.
    static void Build(engine::Scene* scene, int rows = kFloorRows, int cols = kFloorCols);
    // Prints the units and their HP, and what happened.
    void Report() const;

private:
    std::vector<bool> deadSeen_;
    void InstallHooks();
    static void ClearHooks();
};
