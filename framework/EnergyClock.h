#pragma once
// A named counter that regenerates over time, saved per name and announced on the default event
// bus when its energy changes. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/FieldVisitor.h"

namespace engine {
class Object;
}

namespace Vrel {

class EventListener;
class EnergyManager;

struct EnergyClockSettings {
    std::string name;
    int32_t maxEnergy = 0;
    // Seconds per unit of energy; 0, less or not a number: the clock regenerates nothing.
    double recoveryUnitSeconds = 0;
    // The clock counts only on trusted time.
    bool isMustNeedWebTime = false;

    EnergyClockSettings() = default;
    EnergyClockSettings(std::string clockName, int32_t maxEnergy, double recoveryUnitSeconds, bool isMustNeedWebTime)
        : name(std::move(clockName)), maxEnergy(maxEnergy), recoveryUnitSeconds(recoveryUnitSeconds),
          isMustNeedWebTime(isMustNeedWebTime) {}

    bool operator==(const EnergyClockSettings&) const = default;

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("maxEnergy", maxEnergy);
        v("recoveryUnitSeconds", recoveryUnitSeconds);
        v("isMustNeedWebTime", isMustNeedWebTime);
    }
};

// The record of the earlier save form ("_ECE" + name); converted once per installation.
struct OldEnergyClock {
    int32_t nowEnergy = 0;
    int64_t lastSavedTimestamp = 0;
    int32_t _we = 0;
    int64_t _wt = 0;
    EnergyClockSettings clockSettings;

    void Fields(engine::FieldVisitor& v) {
        v("nowEnergy", nowEnergy);
        v("lastSavedTimestamp", lastSavedTimestamp);
        v("_we", _we);
        v("_wt", _wt);
        v("clockSettings", clockSettings);
    }
};

// Time: trusted time through TrustedClock (the game's trusted clock installs it; device time
// until then). Before trusted time is available a clock may count on device time; beside that
// it keeps a shadow energy and timestamp (`_we`, `_wt`) that only advance on trusted time, and
// it falls back to them when trusted time first arrives.
//
// Clocks are shared objects (std::make_shared): the change event carries the clock as a
// std::shared_ptr<EnergyClock>.
class EnergyClock : public std::enable_shared_from_this<EnergyClock> {
public:
    using Callback = std::function<void(const std::shared_ptr<EnergyClock>&)>;

    // The event bus name of clock changes, and the prefix of a clock's save key.
    static constexpr const char* kEnergyKey = "_ECN";
    // The prefix of the earlier save form.
    static constexpr const char* kOldEnergyKey = "_ECE";
    static std::string EnergyKey() { return kEnergyKey; }
    // Shown as the time to the next unit while a clock that needs trusted time waits for it.
    static constexpr int64_t kWaitingForWebTimeMilliseconds = 1000;

    // Before loading: empty settings, no energy.
    EnergyClock() = default;
    // Starts full and standing.
    explicit EnergyClock(const EnergyClockSettings& settings);

    int32_t NowEnergy() const { return nowEnergy; }
    int32_t MaxEnergy() const { return clockSettings.maxEnergy; }
    const std::string& Name() const { return clockSettings.name; }
    EnergyClockSettings Settings() const { return clockSettings; }
    bool IsEnergyFull() const { return nowEnergy >= clockSettings.maxEnergy; }
    // Needs trusted time and has none.
    bool IsClockStop() const;

    // Time to the next unit; 0 when full or when the clock regenerates nothing, 0 or less when a
    // unit is due. Starts the timer of a clock below its maximum that stands.
    int64_t DurationToNextMilliseconds();
    int32_t DurationToNextSeconds();
    int64_t DurationToMaxMilliseconds();
    int32_t DurationToMaxSeconds();
    int64_t DurationFromZeroToMaxMilliseconds() const;
    // 1 when full; 0 when the clock regenerates nothing.
    float EnergyRateToNext();
    float EnergyRateToFull();

    bool CanCutEnergy(int32_t value) const { return nowEnergy >= value; }
    // False (nothing changes) for a value of 0 or less or more than the energy. Sends the event.
    bool CutEnergy(int32_t value);
    // Unless forced, adds at most up to the maximum. False when nothing is added. Sends the event.
    bool AddEnergy(int32_t value, bool forced);
    // To 0, timers started. No event.
    void ClearEnergy();
    // Moves the running timers back by the seconds; nothing on a standing clock. No event: the
    // next update adds what is due.
    void TimeBoost(float boostSeconds);
    // Keeps the fraction of the running unit. A maximum of 0 or less keeps the old maximum. No event.
    void ChangeSettings(double recoveryUnitDuration, int32_t maxEnergy, bool isMustNeedWebTime);
    // Not saved by itself.
    void SetLastSavedTimestamp(int64_t milliseconds) { lastSavedTimestamp = milliseconds; }

    // Switches to trusted time when it has arrived, then adds the units that are due. True when
    // the energy changed.
    bool Update(bool sendEvent);
    // Reads the clock's save over its fields, repairs it and updates. False (fields unchanged)
    // when the save is missing or unreadable.
    bool LoadFromFile(const std::string& clockName);
    void Save();
    void RemoveSaveFile();
    void SendEnergyEvent();
    // A listener of "_ECN" with that holder, called only for this clock.
    std::shared_ptr<EventListener> AddEventListenerTo(const engine::Object* targetObject, Callback callback);

    static bool HasOldClockSave(const std::string& clockName);

    // Shadow arithmetic (internal; visible for tests).
    int64_t WTToNextMilliseconds();
    float WTRateToNext();

    // Saved fields, in this order.
    int32_t nowEnergy = 0;
    // Unix ms from which the next unit is counted; 0: the clock stands.
    int64_t lastSavedTimestamp = 0;
    int32_t _we = 0;
    int64_t _wt = 0;
    EnergyClockSettings clockSettings;
    // Not saved: set once the clock has switched to trusted time since it was last loaded.
    bool hasLoadWebTime = false;

    void Fields(engine::FieldVisitor& v) {
        v("nowEnergy", nowEnergy);
        v("lastSavedTimestamp", lastSavedTimestamp);
        v("_we", _we);
        v("_wt", _wt);
        v("clockSettings", clockSettings);
    }

private:
    // Now for the energy and its timestamp: the last saved trusted time while a clock that needs
    // trusted time has none.
    int64_t NowChecked() const;
    // Now for the shadow: trusted time, else the last saved trusted time.
    static int64_t NowShadow();
    // The unit time in whole milliseconds; 0 when the clock regenerates nothing.
    int64_t UnitMilliseconds() const;
    std::string SaveKey() const { return kEnergyKey + clockSettings.name; }
};

} // namespace Vrel
