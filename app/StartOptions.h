#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A device clock set by the run's options.
struct SetClock {
    int64_t utcMs = 0;
    int zoneMinutes = 0; // east positive
};

// "YYYY-MM-DDTHH:MM:SS" in local time, optionally followed by the zone "+HH:MM" or "-HH:MM"
// (+00:00 when none); none, with the reason in `why`, for anything else.
std::optional<SetClock> ParseClock(std::string_view text, std::string& why);
// "2024-03-04 04:59:40 +08:00": that instant as local time of the zone.
std::string LocalTimeText(int64_t utcMs, int zoneMinutes);
// Sets the device clock and its zone, and from the next frame on moves it by every frame's step,
// so that the game's clocks and a stand-in time server read the same time as the frames pass.
void StartSetClock(const SetClock& clock);

struct ItemGrant {
    int item = 0;
    int count = 0;
};

// "5:2000,401:12": items by id and a count above 0; every id must be an item kind of the game.
// None, with the reason in `why`, for anything else.
std::optional<std::vector<ItemGrant>> ParseGive(std::string_view text, std::string& why);
// Grants the items on the first frame the main page shows, and prints each.
void GiveOnFirstMainPage(std::vector<ItemGrant> grants);

} // namespace app
