#pragma once
// The registry of energy clocks: every clock by name, saved per name, updated once per frame on
// the scheduler's per-frame event. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnergyClock.h"

namespace engine {
class Object;
}

namespace Vrel {

class EventListener;

class EnergyManager {
public:
    // The save key of the list of clock names.
    static constexpr const char* saveKey = "_EGM";
    // Set once the one-time check for clocks of the earlier save form has run.
    static constexpr const char* kHasDealOldSaveKey = "_EGM_HDOS";

    // Makes the static set-up run: per-frame update, trusted-time watch, clocks loaded.
    static void Init();

    // A new name: a full clock, saved and registered. An existing name: that clock, its settings
    // changed (keeping the running fraction) only when forced and different.
    static std::shared_ptr<EnergyClock> AddClock(const EnergyClockSettings& settings, bool forcedChangeSettings);
    // Null when no clock has that name.
    static std::shared_ptr<EnergyClock> GetClock(const std::string& clockName);
    // In order of registration.
    static const std::vector<std::shared_ptr<EnergyClock>>& AllClocks();
    static void RemoveClock(const std::string& clockName, bool removeSave);
    static void ClearClocks(bool removeSave);
    // Reads every clock named in the saved list; registered clocks are read again over their
    // fields, others are registered when their save reads. Clocks not in the list stay as they are.
    static void ReloadClocks(bool clearCurrentClocks);
    // After the whole save was replaced.
    static void ReloadNeededSave();
    // A listener of "_ECN" with that holder, called for every clock's change.
    static std::shared_ptr<EventListener> AddEventListenerTo(const engine::Object* targetObject,
                                                             EnergyClock::Callback callback);

    // Writes / removes the name list.
    static void Save();
    static void RemoveSaveFile();
    // Every clock once, last registered first.
    static void Update();
    // Trusted time has arrived (the trusted clock's first-available event, subscribed at the
    // set-up): clocks read again and switched to their shadow, then the handler leaves the event.
    // Runs once per process.
    static void OnWebTimeFirstBeAvailable();

    // Set only while the first clock of a reload is read and an old save form must be converted.
    static bool NeedDealOldSave();
    static bool HasDealOldSave();

    // Back to the state before the set-up, saves untouched (a new process, for tests).
    static void ResetForTests();
};

} // namespace Vrel
