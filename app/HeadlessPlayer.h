#pragma once
#include <string>
#include <vector>

namespace app {

// Plays a run headless as a player would, by taps on the screen: the first room the chapter map
// lets it enter, then whatever the room's panels ask for (rewards taken one by one, the first card
// or prop chosen, the box opened, the shop left). The fight itself is the hero's own. Each tap is
// printed, so a headless run shows the road it took.
class HeadlessPlayer {
public:
    // One step after each frame: releases the last press, or looks for the next thing to tap.
    void Step();
    const std::vector<std::string>& taps() const { return taps_; }

private:
    int wait_ = 0;
    bool pressed_ = false;
    std::vector<std::string> taps_;
    std::string lastIdle_;
};

} // namespace app
