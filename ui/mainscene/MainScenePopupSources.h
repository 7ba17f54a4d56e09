#pragma once
#include <cstdint>
#include <vector>

enum class UIPanelType : int32_t;

// What the main scene answers to the pop-ups on return and to the side buttons: the new heroes,
// the gift lists, the unlock-pack opening, the opening of the pop-up panels with their arguments
// and the tutorial's steps. Wired when the main scene is built; the hand-over flags are copied at each load.
namespace MainScenePopupSources {
void Wire();
// GameManager's hand-over flags (the trial's return to its unlock pack, the channel) into the
// return pop-ups' sources.
void CopyHandOverFlags();
// Heroes unlocked (state 1) and not yet presented, in profession order.
std::vector<int32_t> NewProfessions();
// Opens a pop-up and hands it its arguments; false when it could not open.
bool OpenPopup(UIPanelType type, const std::vector<int32_t>& args);
} // namespace MainScenePopupSources
