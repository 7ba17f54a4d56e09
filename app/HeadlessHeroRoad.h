#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The headless player's road through the hero page, from the main page: the hero page's button,
// the hero screen (what it shows printed once), then the star-up panel, the player info panel and
// the equipment operation panel, each opened by its button, looked at and closed again; then the
// profession tab, a playable hero's cell and its pop-up's play.
class HeroRoad {
public:
    // The next thing to tap, what to call it and where it is; null while the screen is not ready.
    engine::GameObject* Next(std::string& what, std::string& where);
    bool done() const;

private:
    int stage_ = 0;
    int looks_ = 0;
    bool scrolled_ = false;
    int picked_ = 0;
};

} // namespace app
