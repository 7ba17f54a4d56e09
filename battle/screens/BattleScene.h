#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

class CharacterBase;
class MapManager;
namespace engine {
class Joystick;
class Scene;
} // namespace engine

// One playable battle room: the registry and the run data, the hero with its weapon, the camera and
// the HUD with its stick, and the fight of one stage, whose arena, waves and rules come from the
// stage table and its map file. The component on the room's root keeps the room's tally (waves,
// kills, passes) and owns the hooks between the HUD and the battle, installed on Awake and cleared
// on destroy.
class BattleScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleScene";
    static constexpr const char* kSceneName = "BattleScene";
    static inline engine::Single<BattleScene> instance;

    // The stage the room plays when none is given: three waves on a map with water and rocks.
    static constexpr int kDefaultStage = 10102;
    // A stage the rooms built next play on their own instead of the run (the game's `--stage`);
    // 0 leaves the room to the run controller.
    static inline int soloStage = 0;
    int stage = 0;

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
    void LateUpdate() override;
    void OnDestroy() override;

    // Registers the scene's builder with the scene manager.
    static void RegisterScene();
    // Builds the room into `scene` (also usable on the active scene in tests). The run controller
    // prepares the run once the scene has loaded; a stage given here or by soloStage, or a room built
    // without the run controller, plays that stage (kDefaultStage when none) on its own.
    static void Build(engine::Scene* scene, int stage = 0);
    // Prints the units and their HP, and what happened.
    void Report() const;

private:
    std::vector<bool> deadSeen_;
    int wavesSeen_ = 0;
    // The HP the HUD shows, and which HUD shows it: the text is set again only when either changed.
    struct HpShown {
        const void* hud = nullptr;
        int cur = -1;
        int max = -1;
        bool operator==(const HpShown&) const = default;
    };
    HpShown hpShown_;
    // The controlled hero's HP on the HUD, read from the hero each frame.
    void ShowHeroHp();
    void InstallHooks();
    static void ClearHooks();
};
