#pragma once
// The tap mechanics the headless player's roads share: what is on screen and how a tap lands.
namespace engine {
class GameObject;
}
class BaseUIForm;

namespace app::taps {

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

} // namespace app::taps
