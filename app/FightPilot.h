#pragma once
#include <functional>

namespace app {

// A player for the fight: each frame it walks the controlled hero along the arena's navigation
// mesh to the nearest monster until the monster is within the reach of the hero's weapon, then
// lets go of the stick so the hero attacks with it; nothing while a pop-up or the curtain is up. It steers by the keys,
// as a player at a keyboard does, and is deterministic for a seed: it only reads the fight.
class FightPilot {
public:
    // Told when the hero starts walking to a target after one fell or the fight began.
    std::function<void()> onWalk;
    // One frame of play; does nothing outside a fight.
    void OnFrame();
    // Lets go of every key it holds.
    void Release();
    ~FightPilot() { Release(); }

private:
    int held_ = 0; // the keys held, a bit per direction
    int stuckFrames_ = 0;
    int sidestepFrames_ = 0;
    float lastX_ = 0, lastZ_ = 0;
    int standFrames_ = 0;
    int circleFrames_ = 0;
    const void* standTarget_ = nullptr; // only compared, never followed
    float standHp_ = 0;
    size_t enemiesLeft_ = 0;
    bool told_ = false;
    void Hold(int keys);
};

} // namespace app
