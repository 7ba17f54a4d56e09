/*
 * Holds the energy clocks both in a map by name and in a list in registration order, the two
 * sharing the same objects. The first call that goes through S() subscribes to the per-frame and
 * trusted-time events and loads the saved clocks, so even a lookup can read saves. After that the
 * per-frame event drives Update. Only the list of names is written here: each clock writes its own
 * record, and a reload follows the names to those records.
 */
#include "framework/EnergyManager.h"

#include <exception>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"

namespace Vrel {
namespace {

// Read by the clocks while they load; kept apart from the registry so that reading it never runs
// the registry's set-up.
bool g_needDealOldSave = false;

struct State {
    bool setUp = false;
    std::unordered_map<std::string, std::shared_ptr<EnergyClock>> energyClocks;
    std::vector<std::shared_ptr<EnergyClock>> energyClocksList;
    std::unique_ptr<AutoSaveValue<bool>> hasDealOldSave;
    // For both handler ids, 0 means not subscribed.
    ActionEvent<>::HandlerId perFrameHandler = 0;
    ActionEvent<>::HandlerId webTimeHandler = 0;
    // Whether the arrival of trusted time was already dealt with.
    bool webTimeHandled = false;
};

State& Raw() {
    static State state;
    // Registers the reset once, on first access. The reset goes through Raw, not S, so resetting
    // never starts a set-up.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
        engine::StateLayer::Framework, "Vrel::EnergyManager", [] { EnergyManager::ResetForTests(); });
    return state;
}

void SetUp(State& s);

// The set-up runs once, on first use; calls made from inside it see the registry as it stands.
State& S() {
    State& s = Raw();
    if (!s.setUp) {
        // Set before SetUp runs, because SetUp calls ReloadClocks, which comes back through S();
        // set afterwards, it would recurse without end.
        s.setUp = true;
        SetUp(s);
    }
    return s;
}

void SetUp(State& s) {
    s.energyClocks.clear();
    s.energyClocksList.clear();
    s.hasDealOldSave = std::make_unique<AutoSaveValue<bool>>(EnergyManager::kHasDealOldSaveKey, false);
    s.webTimeHandled = false;
    // Trusted time that arrived before the set-up needs no handler: each clock switches to it in
    // its own update.
    s.webTimeHandler =
        TrustedClock::OnWebTimeFirstBeAvailableEvent().Add([] { EnergyManager::OnWebTimeFirstBeAvailable(); });
    s.perFrameHandler = PerFrameCallbacker::PerFrameEvent().Add([] { EnergyManager::Update(); });
    // Comes last because ReloadClocks dereferences hasDealOldSave.
    EnergyManager::ReloadClocks(false);
}

// Callers look the name up first: registering a name twice would replace the map entry but leave
// the earlier clock in the list, still updated.
void Register(State& s, const std::string& name, std::shared_ptr<EnergyClock> clock) {
    s.energyClocks[name] = clock;
    s.energyClocksList.push_back(std::move(clock));
}

} // namespace

void EnergyManager::Init() { S(); }

std::shared_ptr<EnergyClock> EnergyManager::AddClock(const EnergyClockSettings& settings, bool forcedChangeSettings) {
    State& s = S();
    auto it = s.energyClocks.find(settings.name);
    if (it == s.energyClocks.end()) {
        auto clock = std::make_shared<EnergyClock>(settings);
        // The clock's record is written before the list that names it.
        clock->Save();
        Register(s, settings.name, clock);
        Save();
        return clock;
    }
    std::shared_ptr<EnergyClock> clock = it->second;
    // Unforced, the caller may get other settings than it asked for: a clock with maximum 5
    // requested with 10 comes back still at 5.
    if (forcedChangeSettings && clock->Settings() != settings)
        clock->ChangeSettings(settings.recoveryUnitSeconds, settings.maxEnergy, settings.isMustNeedWebTime);
    return clock;
}

std::shared_ptr<EnergyClock> EnergyManager::GetClock(const std::string& clockName) {
    State& s = S();
    auto it = s.energyClocks.find(clockName);
    return it == s.energyClocks.end() ? nullptr : it->second;
}

// This is the live list, so adding or removing a clock invalidates iterators into it.
const std::vector<std::shared_ptr<EnergyClock>>& EnergyManager::AllClocks() { return S().energyClocksList; }

void EnergyManager::RemoveClock(const std::string& clockName, bool removeSave) {
    State& s = S();
    auto it = s.energyClocks.find(clockName);
    if (it == s.energyClocks.end()) return;
    // This copy keeps the clock alive after both containers drop it, for RemoveSaveFile and for a
    // clockName that refers to the clock's own name.
    std::shared_ptr<EnergyClock> clock = it->second;
    s.energyClocks.erase(it);
    std::erase_if(s.energyClocksList,
                  [&](const std::shared_ptr<EnergyClock>& c) { return c == clock || c->Name() == clockName; });
    // With the save kept, the stored list still holds the name, so a reload before the next Save()
    // brings the clock back.
    if (removeSave) {
        clock->RemoveSaveFile();
        Save();
    }
}

void EnergyManager::ClearClocks(bool removeSave) {
    State& s = S();
    if (removeSave) {
        // Must precede the clearing below, since the list is what leads to the records.
        for (const auto& clock : s.energyClocksList) clock->RemoveSaveFile();
        RemoveSaveFile();
    }
    s.energyClocks.clear();
    s.energyClocksList.clear();
}

void EnergyManager::ReloadClocks(bool clearCurrentClocks) {
    State& s = S();
    if (clearCurrentClocks) ClearClocks(false);
    auto names = DataCoder::LoadList<std::string>(saveKey);
    // With no names the old-form check stays pending until a reload finds some.
    if (!names || names->empty()) return;
    for (size_t i = 0; i < names->size(); ++i) {
        const std::string name = (*names)[i];
        // Looks at the first name alone and is marked done whatever it finds, so later reloads
        // skip it unless the flag is read again.
        if (i == 0 && !s.hasDealOldSave->Value()) {
            g_needDealOldSave = EnergyClock::HasOldClockSave(name);
            s.hasDealOldSave->SetValue(true);
        }
        auto it = s.energyClocks.find(name);
        if (it != s.energyClocks.end()) {
            std::shared_ptr<EnergyClock> clock = it->second;
            // Loads in place, so pointers already handed out see the new values. A failed load
            // leaves the fields as they were. A name listed twice also ends up here instead of
            // being registered again.
            clock->LoadFromFile(name);
        } else {
            auto clock = std::make_shared<EnergyClock>();
            if (clock->LoadFromFile(name)) Register(s, name, std::move(clock));
        }
        if (i == 0) g_needDealOldSave = false;
    }
}

void EnergyManager::ReloadNeededSave() {
    // The new save decides again whether its clocks still need converting.
    S().hasDealOldSave->Reload(false);
    ReloadClocks(false);
}

std::shared_ptr<EventListener> EnergyManager::AddEventListenerTo(const engine::Object* targetObject,
                                                                 EnergyClock::Callback callback) {
    // All clocks announce under one event name, so no filter by name is needed; the clock is
    // argument 0 of the event.
    auto listener = std::make_shared<EventListener>(
        targetObject, EnergyClock::kEnergyKey,
        [callback = std::move(callback)](GameEvent& e) {
            const auto* clock = e.Arg<std::shared_ptr<EnergyClock>>(0);
            if (clock && *clock && callback) callback(*clock);
        },
        0);
    EventSender::DefaultInstance().Add(listener);
    return listener;
}

// Names come from the registered clocks, so one whose record failed to load drops out of the list
// at the next save.
void EnergyManager::Save() {
    std::vector<std::string> names;
    const auto& list = S().energyClocksList;
    names.reserve(list.size());
    for (const auto& clock : list) names.push_back(clock->Name());
    DataCoder::SaveList(saveKey, names);
}

void EnergyManager::RemoveSaveFile() { DataCoder::RemoveKey(saveKey); }

void EnergyManager::Update() {
    auto& list = S().energyClocksList;
    // Runs backwards so that a listener removing the current clock doesn't make the loop skip
    // another: after removing index 2 of 3, indexes 1 and 0 are still to come. An empty list ends
    // before the first pass.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue; // a listener removed clocks meanwhile
        std::shared_ptr<EnergyClock> clock = list[i];
        // Caught per clock, so one that throws doesn't keep the rest from updating.
        try {
            clock->Update(true);
        } catch (const std::exception& e) {
            engine::Log::Exception("EnergyManager: updating clock '" + clock->Name() + "' threw: " + e.what());
        }
    }
}

void EnergyManager::OnWebTimeFirstBeAvailable() {
    State& s = S();
    if (s.webTimeHandled) return;
    // Set before Update sends events, so a call made from a listener returns at once.
    s.webTimeHandled = true;
    ReloadClocks(false);
    Update();
    if (s.webTimeHandler != 0) TrustedClock::OnWebTimeFirstBeAvailableEvent().Remove(s.webTimeHandler);
    s.webTimeHandler = 0;
}

bool EnergyManager::NeedDealOldSave() { return g_needDealOldSave; }

bool EnergyManager::HasDealOldSave() { return S().hasDealOldSave->Value(); }

void EnergyManager::ResetForTests() {
    State& s = Raw();
    // Without removing the handlers, the next set-up would subscribe a second time and clocks
    // would update twice a frame.
    if (s.perFrameHandler != 0) PerFrameCallbacker::PerFrameEvent().Remove(s.perFrameHandler);
    s.perFrameHandler = 0;
    if (s.webTimeHandler != 0) TrustedClock::OnWebTimeFirstBeAvailableEvent().Remove(s.webTimeHandler);
    s.webTimeHandler = 0;
    s.energyClocks.clear();
    s.energyClocksList.clear();
    s.hasDealOldSave.reset();
    s.webTimeHandled = false;
    s.setUp = false;
    g_needDealOldSave = false;
}

} // namespace Vrel
