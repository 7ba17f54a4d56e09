/*
 * Puts two start options into effect: a clock set to a chosen moment and a gift of items. Each has
 * a parser, which returns a value or else nothing with the reason in `why`, and a starter, which
 * takes the parsed value and works through an engine hook. The starters keep their state in
 * statics that the hooks read, so a repeated call replaces that state and reuses a hook that is
 * still installed. The date helpers convert between calendar dates and day counts for ParseClock
 * and LocalTimeText.
 */
#include "app/StartOptions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/HeadlessTaps.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "framework/save/DataCoder.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"

namespace app {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Integer division rounds toward zero, so years below 0 are shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // That date has era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // Undoes DaysFromCivil step by step. Day 0 gives era 4, yoe 369 and doy 306, then mp 10, which
    // is January; the last line adds the year back to reach 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Exactly `digits` decimal digits at `at`.
bool Digits(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

bool ParsePositive(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole piece, so "3x" and an overflowing value fail. Zero and
    // negative numbers pass; ParseGive tests the count itself.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

struct ClockState {
    SetClock start;
    double elapsedSeconds = 0;
    engine::HookId hook = 0;
};

ClockState& Clock() {
    // One state for the whole process; the hook captures nothing and reaches it through this call.
    static ClockState state;
    return state;
}

} // namespace

std::optional<SetClock> ParseClock(std::string_view text, std::string& why) {
    // 2024-03-04T04:59:40 then +08:00 or nothing
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, so that the fixed positions after it can be read.
    const bool shape = text.size() >= 19 && Digits(text, 0, 4, year) && text[4] == '-' && Digits(text, 5, 2, month) &&
                       text[7] == '-' && Digits(text, 8, 2, day) && text[10] == 'T' && Digits(text, 11, 2, hour) &&
                       text[13] == ':' && Digits(text, 14, 2, minute) && text[16] == ':' && Digits(text, 17, 2, second);
    // Stays 0 when no zone is given, and the time is then taken as UTC.
    int zone = 0;
    bool zoneShape = text.size() == 19;
    if (shape && text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':') {
        int zh = 0, zm = 0;
        if (Digits(text, 20, 2, zh) && Digits(text, 23, 2, zm)) {
            if (zh > 14 || zm > 59 || (zh == 14 && zm > 0)) {
                why = "the zone is outside -14:00 to +14:00";
                return std::nullopt;
            }
            // The sign covers the minutes too: -03:30 becomes -210.
            zone = (zh * 60 + zm) * (text[19] == '-' ? -1 : 1);
            zoneShape = true;
        }
    }
    if (!shape || !zoneShape) {
        why = "give the local time as YYYY-MM-DDTHH:MM:SS, optionally with the zone +HH:MM or -HH:MM";
        return std::nullopt;
    }
    if (year < 1971 || year > 9998) {
        why = "the year is outside 1971 to 9998";
        return std::nullopt;
    }
    // The month is tested before DaysInMonth uses it as an index.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        why = "there is no such day";
        return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        why = "there is no such time of day";
        return std::nullopt;
    }
    const int64_t localSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // The zone is taken off to reach UTC: 04:59:40 at +08:00 loses 480 * 60 = 28800 seconds and
    // becomes 20:59:40 of the day before.
    return SetClock{(localSeconds - zone * 60LL) * 1000, zone};
}

std::string LocalTimeText(int64_t utcMs, int zoneMinutes) {
    // Rounds down for times before 1970 as well: -1 ms is second -1, then day -1 and second 86399
    // of that day, so 23:59:59 in UTC.
    const int64_t local = utcMs / 1000 - (utcMs % 1000 < 0) + zoneMinutes * 60LL;
    const int64_t days = local / 86400 - (local % 86400 < 0);
    const int64_t inDay = local - days * 86400;
    int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // The sign is printed apart, so the hours and minutes are taken from the size alone.
    const int zone = zoneMinutes < 0 ? -zoneMinutes : zoneMinutes;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld %c%02d:%02d", static_cast<long long>(y), m,
                  d, static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                  static_cast<long long>(inDay % 60), zoneMinutes < 0 ? '-' : '+', zone / 60, zone % 60);
    return text;
}

void StartSetClock(const SetClock& clock) {
    ClockState& state = Clock();
    state.start = clock;
    state.elapsedSeconds = 0;
    engine::Clock::Set(clock.utcMs);
    engine::Clock::SetTimeZoneOffsetMinutes(clock.zoneMinutes);
    // A hook already installed picks up the new start from the shared state; a second one would
    // add each frame's time twice.
    if (state.hook && engine::Engine::HasHook(state.hook)) return;
    // First in the frame, before anything reads the time. The clock is set from the sum of the
    // steps, so that rounding to milliseconds never drifts.
    state.hook = engine::Engine::AddHook(
        engine::FramePhase::Input,
        [] {
            ClockState& s = Clock();
            s.elapsedSeconds += engine::Time::unscaledDeltaTime();
            // At 60 frames a second, adding steps rounded to 17 ms would make 1020 ms of each
            // second; rounding the sum gives 1000.
            engine::Clock::Set(s.start.utcMs + std::llround(s.elapsedSeconds * 1000.0));
        },
        INT_MIN);
}

std::optional<std::vector<ItemGrant>> ParseGive(std::string_view text, std::string& why) {
    std::vector<ItemGrant> grants;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // An empty text or a trailing comma yields an empty piece, which has no colon and is
        // refused, so a returned list holds at least one grant.
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const size_t colon = piece.find(':');
        ItemGrant grant;
        if (colon == std::string_view::npos || !ParsePositive(piece.substr(0, colon), grant.item) ||
            !ParsePositive(piece.substr(colon + 1), grant.count)) {
            why.assign(1, '\'').append(piece).append("' is not ITEM:COUNT (give ITEM:COUNT,ITEM:COUNT,...)");
            return std::nullopt;
        }
        const ItemType type = static_cast<ItemType>(grant.item);
        // An empty name marks a number that is no known item.
        if (type == ItemType::None || !*ItemIds::NameOf(type)) {
            why = "there is no item " + std::to_string(grant.item);
            return std::nullopt;
        }
        if (grant.count <= 0) {
            why = "the count of item " + std::to_string(grant.item) + " must be above 0";
            return std::nullopt;
        }
        grants.push_back(grant);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return grants;
}

void GiveOnFirstMainPage(std::vector<ItemGrant> grants) {
    static std::vector<ItemGrant> pending;
    static engine::HookId hook = 0;
    pending = std::move(grants);
    // A new list replaces one still waiting, and an empty list cancels it.
    if (pending.empty() || (hook && engine::Engine::HasHook(hook))) return;
    hook = engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] {
        UserDataManager* profile = UserDataManager::instance();
        // Tried again at the end of each frame until the profile exists and the main page is
        // found.
        if (pending.empty() || !profile || !taps::MainPage()) return;
        {
            Vrel::DataCoder::Group together;
            for (const ItemGrant& g : pending) {
                const ItemType type = static_cast<ItemType>(g.item);
                // Kept in a variable so that the item is added before GetItemNum is read for the
                // printed line. A refused grant is reported but not tried again, since the list is
                // cleared afterwards.
                const bool granted = profile->AddUserItem(type, g.count, false);
                std::printf("give: %d of item %d (%s)%s, now %d held (frame %d)\n", g.count, g.item,
                            ItemIds::NameOf(type), granted ? "" : " refused", profile->GetItemNum(type),
                            engine::Time::frameCount());
            }
        }
        pending.clear(); // the hook stays, idle: hooks are not removed while they run
    });
}

} // namespace app
