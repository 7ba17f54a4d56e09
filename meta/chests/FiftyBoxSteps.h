#pragma once
#include <cstdint>
#include <vector>

enum class FifityBoxState : int32_t { Claimed = 0, Unlocked = 1, Claimable = 2, Locked = 3 };

// The fifty-draw event's five steps as the save holds them (the meta data hub's
// "FifityBoxItemState"); step i unlocks at the endless layer of tuning row 301 + i.
namespace FiftyBoxSteps {
inline constexpr int kSteps = 5, kFirstRow = 301;
// Five entries; a missing or unknown one reads as locked.
std::vector<FifityBoxState> States();
void SetState(int index, FifityBoxState state);
// The endless layer that unlocks a step (its row's num); 0 without a row.
int32_t Threshold(int index);
// Turns every locked step whose layer is reached into an unlocked one (saved).
void UnlockReached(int32_t difficulty);
const char* StateName(FifityBoxState state);
} // namespace FiftyBoxSteps
