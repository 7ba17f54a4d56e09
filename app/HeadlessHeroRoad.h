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
// The trial road goes from the main page straight to the profession tab, a hero cell other than the
// worn one and its pop-up's try, the trial offer's free trial, the run-start show and the trial
// fight, and its result's OK back to the main page.
class HeroRoad {
public:
    explicit HeroRoad(bool trial = false) : trial_(trial) {}
    // The next thing to tap, what to call it and where it is; null while the screen is not ready.
    engine::GameObject* Next(std::string& what, std::string& where);
    bool done() const;
    // On the trial road, from the battle scene until the trial's result: the player fights.
    bool fighting() const;

private:
    engine::GameObject* NextOnTrial(std::string& what, std::string& where);
    int stage_ = 0;
    bool fightTold_ = false;
    int looks_ = 0;
    bool scrolled_ = false;
    int picked_ = 0;
    bool trial_ = false;
};

} // namespace app
