#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The headless player's road to the artifacts, from the main page: the hero page's button, the
// hero screen's first artifact slot, the artifact screen's info page (what it shows printed), then
// its upgrade tab and the upgrade page.
class ArtifactRoad {
public:
    // The next thing to tap, what to call it and where it is; null while the screen is not ready.
    engine::GameObject* Next(std::string& what, std::string& where);
    bool done() const;

private:
    int stage_ = 0;
    int looks_ = 0;
};

} // namespace app
