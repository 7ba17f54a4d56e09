#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The headless player's road along the main page's top bar: what the bar and the bottom badges
// show is printed, then the level button (its explanation opened and closed), the add-power button
// (its pop-up opened and closed), the add-coin button and the diamond counter, each onto the chest
// page.
class TopBarRoad {
public:
    // The next thing to tap, what to call it and where it is; null while the screen is not ready.
    engine::GameObject* Next(std::string& what, std::string& where);
    bool done() const;

private:
    int stage_ = 0;
    int looks_ = 0;
};

} // namespace app
