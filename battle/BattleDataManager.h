#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The per-run battle data of the battle scene. What is here is what the sound playback needs:
// the live instance and whether the chapter map panel shows. The run data joins with its own work.
class BattleDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleDataManager";
    // Set when the battle scene's component is created; reads null outside the battle scene.
    static inline engine::Ref<BattleDataManager> instance;
    // True while the chapter map panel is shown.
    bool isGameMapOpen = false;
    // The hero's HP of the saved run, read by the hero unit at set-up (0: none saved). The run data
    // saves it with its own work.
    int BattleCurHp = 0;

    // True while a battle runs and its chapter map is not shown: battle sounds may play.
    static bool BattleSoundsAllowed();

    void Awake() override;
};
