/*
 * Gives wall-clock time and zone offset from the system or from fixed values, each switched by its
 * own atomic flag.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace engine {
namespace {
std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMs{0};
std::atomic<bool> g_zoneSet{false};
std::atomic<int> g_zoneMinutes{0};

int SystemZoneMinutes() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds and includes daylight saving: 19800 gives 330 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}
} // namespace

int64_t Clock::NowMs() {
    if (g_fixed) return g_fixedMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
int Clock::TimeZoneOffsetMinutes() { return g_zoneSet ? g_zoneMinutes.load() : SystemZoneMinutes(); }
void Clock::Set(int64_t utcMs) {
    g_fixedMs = utcMs;
    // The flag goes up after the value, so a reader that sees it also finds the new time.
    g_fixed = true;
}
void Clock::Advance(int64_t ms) {
    // A running clock is first frozen at the present, then moved.
    if (!g_fixed) Set(NowMs());
    g_fixedMs += ms;
}
void Clock::SetTimeZoneOffsetMinutes(int minutes) {
    g_zoneMinutes = minutes;
    g_zoneSet = true;
}
void Clock::UseSystem() {
    g_fixed = false;
    g_zoneSet = false;
}
bool Clock::IsFixed() { return g_fixed; }

} // namespace engine
