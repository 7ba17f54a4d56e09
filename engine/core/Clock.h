#pragma once
#include <cstdint>

namespace engine {

// The one seam for wall-clock time. Nothing else reads the system clock; tests set it.
class Clock {
public:
    // Device time now, UTC milliseconds since the Unix epoch.
    static int64_t NowMs();
    // Local time-zone offset from UTC in minutes (east positive).
    static int TimeZoneOffsetMinutes();
    // Device local time now, milliseconds since the epoch shifted by the time-zone offset.
    static int64_t LocalNowMs() { return NowMs() + static_cast<int64_t>(TimeZoneOffsetMinutes()) * 60000; }

    // Fixes the clock at a time (ms); it then moves only by Advance or Set.
    static void Set(int64_t utcMs);
    static void Advance(int64_t ms);
    static void SetTimeZoneOffsetMinutes(int minutes);
    // Back to the system clock and the system's time zone.
    static void UseSystem();
    static bool IsFixed();
};

} // namespace engine
