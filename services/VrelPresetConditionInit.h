#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Vrel {

// The ready-made variables of the condition language (VrelPresetCondition): the player, pay and
// ads totals, the device, times, versions, remote configuration and cloud notices. Each reads its
// service when a condition is evaluated; nothing is cached here. Registered once, in member order;
// a variable the game registers later under the same name replaces the preset. Main thread only.
class VrelPresetConditionInit {
public:
    // Registers the presets the first time it is called. The condition language calls it through
    // its preset installer (RegisterServerServices sets that up).
    static void Init();

    // The time texts of conditions: exactly "yyyy-MM-dd_HH:mm", read as a wall-clock time of the
    // device's zone (WebTime's offset taken at start), in Unix seconds. Throws std::runtime_error
    // with the condition language's message for any other text.
    static int64_t ConvertTimeText(std::string_view text);
    // Unix seconds written as "yyyy-MM-dd_HH:mm" (UTC; add the zone offset for local time).
    static std::string FormatTimeText(int64_t unixSeconds);
    // The device's zone offset (local minus UTC) of WebTime, in seconds.
    static int64_t TimeZoneOffsetSeconds();
};

} // namespace Vrel
