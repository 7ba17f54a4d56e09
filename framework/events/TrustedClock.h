#pragma once
#include <cstdint>
#include <functional>

#include "framework/events/ActionEvent.h"

namespace Vrel {

// Trusted wall-clock time for framework code (energy clocks, the Back-key watcher), which cannot
// reach the game's trusted clock itself. The trusted clock installs its readings here in its own
// set-up; until then the device's UTC time stands in and trusted time counts as unavailable.
// Main thread only.
class TrustedClock {
public:
    struct Source {
        // Trusted now (device time before the first server answer), Unix milliseconds.
        std::function<int64_t()> nowUnixMilliseconds;
        // True once a time server has answered.
        std::function<bool()> isWebTimeAvailable;
        // The last stored trusted time, Unix milliseconds; 0 when never stored.
        std::function<int64_t()> lastSavedWebTimestamp;
        // Stores now as the last trusted time; with the flag, only while trusted time is available.
        std::function<void(bool checkWebTimeAvailable)> refreshAndSaveLastWebTimeSave;
    };

    // Replaces the source; empty members keep their stand-in.
    static void Install(Source source);
    static bool IsInstalled();

    static int64_t NowUnixMilliseconds();
    static bool IsWebTimeAvailable();
    static int64_t LastSavedWebTimestamp();
    static void RefreshAndSaveLastWebTimeSave(bool checkWebTimeAvailable);

    // Raised once per process, on the main thread, when the first time-server answer arrives (the
    // trusted clock raises it as its own first-available event, then drops every handler).
    static ActionEvent<>& OnWebTimeFirstBeAvailableEvent();
};

} // namespace Vrel
