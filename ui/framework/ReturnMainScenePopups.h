#pragma once
#include <cstdint>
#include <functional>
#include <vector>

enum class UIPanelType : int32_t;

// What the pop-ups on return to the main scene read of features other subsystems build (gift
// pages, new heroes, the tutorial, the run's hand-over flags), filled by the main scene's
// MainScenePopupSources::Wire. An unset member answers "nothing due" (no gift, no new hero).
struct ReturnMainSceneSources {
    // Ids of the limited-time gifts open for a gift type and a showing place.
    std::function<std::vector<int32_t>(int32_t giftType, int32_t place)> timeLimitOpeningGifts;
    // The number of cloud gift packs marked for pop-up.
    std::function<int32_t()> popUpCloudPackCount;
    // Professions unlocked, not yet revealed and not looked at in a run, in profession order.
    std::function<std::vector<int32_t>()> newProfessions;
    // Starts a tutorial step (the tutorial's GuideManager).
    std::function<void(int32_t step)> setGuideStep;
    // A tutorial step was recorded as entered; unset: none was.
    std::function<bool(int32_t step)> isGuideStepEntered;
    // The hero star-up feature is open; unset: closed.
    std::function<bool()> isOpenRoleUp;
    // Opens a pop-up panel and initialises it with its arguments; false when it could not open.
    // Unset: the panel is opened through the UI manager without arguments.
    std::function<bool(UIPanelType type, const std::vector<int32_t>& args)> openPopup;
    bool isGoOpenUnlockRole = false;
    int32_t tryoutGiftIdx = 0;
    int32_t channelType = 0;
};

namespace ReturnMainScenePopups {
inline ReturnMainSceneSources sources;
// Tutorial steps the guidance starts.
inline constexpr int32_t kStepOffline = 116, kStepSignIn = 126, kStepBuildings = 108, kStepStarUp = 125;
inline constexpr int32_t kIndexRating = 0, kIndexOffer = 1, kIndexGuidance = 10000;
// Opens a panel with its arguments through `sources.openPopup` (else by type through the UI
// manager); logs under `who` and answers false when it could not open.
bool Open(UIPanelType type, const std::vector<int32_t>& args, const char* who);
} // namespace ReturnMainScenePopups
