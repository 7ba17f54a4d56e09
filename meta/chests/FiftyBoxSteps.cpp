/*
 * Reads and changes the five step states kept in the save, and looks up the layer that unlocks
 * each. Changes go through SetState, which saves at once, while States stands in locked for
 * whatever the save lacks. UnlockReached moves a step on from locked.
 */
#include "meta/chests/FiftyBoxSteps.h"

#include "player/ItemTables.h"
#include "player/UIDataManager.h"

std::vector<FifityBoxState> FiftyBoxSteps::States() {
    std::vector<FifityBoxState> states(kSteps, FifityBoxState::Locked);
    UIDataManager* data = UIDataManager::Instance();
    const auto* saved = data ? data->FifityBoxItemState.Value().get() : nullptr;
    if (!saved) return states;
    for (int i = 0; i < kSteps && i < static_cast<int>(saved->size()); ++i) {
        const int32_t v = (*saved)[static_cast<size_t>(i)];
        // The range check comes before the cast, so a saved 7 reads as locked.
        states[static_cast<size_t>(i)] = v >= 0 && v <= 3 ? static_cast<FifityBoxState>(v) : FifityBoxState::Locked;
    }
    return states;
}

void FiftyBoxSteps::SetState(int index, FifityBoxState state) {
    UIDataManager* data = UIDataManager::Instance();
    if (!data || index < 0 || index >= kSteps) return;
    // A short list is padded with locked entries so that the index exists; an empty list set at 2
    // ends with five entries.
    auto& saved = *data->FifityBoxItemState.Value();
    while (static_cast<int>(saved.size()) < kSteps) saved.push_back(UIDataManager::kFiftyBoxLocked);
    saved[static_cast<size_t>(index)] = static_cast<int32_t>(state);
    data->FifityBoxItemState.Save();
}

int32_t FiftyBoxSteps::Threshold(int index) {
    auto row = UIDataManager::GetMiscInfo(kFirstRow + index);
    return row ? row->num : 0;
}

void FiftyBoxSteps::UnlockReached(int32_t difficulty) {
    const auto states = States();
    for (int i = 0; i < kSteps; ++i) {
        // A missing row gives 0, which any layer from 0 up would reach; need > 0 keeps that step
        // locked.
        const int32_t need = Threshold(i);
        if (states[static_cast<size_t>(i)] == FifityBoxState::Locked && need > 0 && difficulty >= need)
            SetState(i, FifityBoxState::Unlocked);
    }
}

const char* FiftyBoxSteps::StateName(FifityBoxState state) {
    switch (state) {
    case FifityBoxState::Claimed: return "claimed";
    case FifityBoxState::Unlocked: return "unlocked";
    case FifityBoxState::Claimable: return "claimable";
    case FifityBoxState::Locked: return "locked";
    }
    return "locked";
}
