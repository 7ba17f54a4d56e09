#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The headless player's road to a chest's rewards. In the run's first fight the HUD's debug button
// shows the developer console, whose resource button gives an equipment chest and a challenge chest
// and whose clear-at-once ends the run; back on the main page the hero page's bag tab lists them.
// Each chest is tapped and used, and on its reward list an equipment (or an artifact's shards) cell
// is tapped: its info panel opens over the list and is closed, then the list is confirmed.
class ChestRoad {
public:
    // The next thing to tap, what to call it and where it is; null while the screen is not ready
    // (before the first fight the chapter-map road plays on).
    engine::GameObject* Next(std::string& what, std::string& where);
    // Whether the first fight was reached and the road has taken over.
    bool started() const;
    // Before the console has shown: the debug gate is held open.
    bool beforeConsole() const;

private:
    int stage_ = 0;
    int chest_ = 0; // which of the two chests is being opened
    int looks_ = 0;
    int opened_ = 0; // info panels opened from a reward cell
};

} // namespace app
