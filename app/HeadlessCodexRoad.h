#pragma once
#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace app {

// The headless player's road through the codex, from the main page: the codex button, the skill
// codex with a class filter, a card's detail at level 2, closed again, then the prop codex with the
// curse filter, closed, then the equipment codex: the tab with a slot to activate, an item's detail
// where that slot is activated, the total pop-up, and the hub closed. Each stage waits until its screen shows; what a
// screen shows (its count line and list) is printed once as the road reaches it.
class CodexRoad {
public:
    // The road stops before leaving this panel ("CardBoxroomPanel", "CardViewPropPanel", ...), so a
    // window's last frame shows it; empty: the whole road.
    explicit CodexRoad(std::string holdOn = {}) : holdOn_(std::move(holdOn)) {}
    // The panels the road can stop on.
    static bool CanHoldOn(const std::string& panel);
    // The next thing to tap, what to call it and where it is; null while the screen is not ready.
    engine::GameObject* Next(std::string& what, std::string& where);
    // The last stage was tapped through.
    bool done() const;

private:
    int stage_ = 0;
    int seen_ = -1;
    engine::Vector3 lastButtonAt_{-1, -1, -1};
    std::string holdOn_;
    void Report(const std::string& where, const std::string& screen);
};

} // namespace app
