#pragma once
// The tap mechanics the headless roads share: what is on screen, how a tap lands, and the screens
// most roads look at.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
class BaseUIForm;
class MainUINode;

namespace app::taps {

// Frames a screen is looked at before its tap (a picture is taken meanwhile in the window).
constexpr int kLook = 30;
// The main page's hero page.
constexpr int32_t kHeroPage = 1;

bool Shown(const engine::GameObject* go);
// Shown, and its button (when it has one) takes taps.
bool Tappable(engine::GameObject* go);
// No canvas group above it blocks taps (a page's input lock, a faded column).
bool TakesTaps(const engine::GameObject* go);
// The last shown pop-up panel; null when none is stacked.
BaseUIForm* TopPopUp();
// A tap on the object's middle reaches it (or a child of it) first.
bool OnTop(engine::GameObject* go);
// Presses the pointer on the middle of the object; the next step releases it.
void Press(engine::GameObject* go);
// Tappable, taking taps and on top: a tap on it lands; null otherwise.
engine::GameObject* Ready(engine::GameObject* go);
engine::GameObject* Ready(engine::Button* button);
// A shown panel among the panel manager's that `is` picks, without a walk over the scene (a road
// asks every frame, and its cost must not weigh on the run a benchmark measures); null when none.
BaseUIForm* ShownForm(const std::function<bool(BaseUIForm*)>& is);
template <class P> P* ShownPanel() {
    return static_cast<P*>(ShownForm([](BaseUIForm* f) { return dynamic_cast<P*>(f) != nullptr; }));
}
// The pop-up on top as that panel, or null.
template <class P> P* Top() { return dynamic_cast<P*>(TopPopUp()); }
std::string TextOf(const engine::Ref<engine::Text>& t);
// The main page while it is shown, else null.
MainUINode* MainPage();
// The main page is shown with no pop-up over it.
bool MainPageCalm();
// The main page's hero page button, when a tap on it lands.
engine::GameObject* HeroPageButton();
// A line in printf's format, for the player to say.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The run's first fight is on: its enemies are on the field and nothing covers the HUD.
bool FightOn();

} // namespace app::taps
