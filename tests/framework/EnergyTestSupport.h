#pragma once
// Shared set-up of the energy clock tests: a clean store and registry on the fixed test time, a
// trusted clock the test drives, and a recorder of clock events.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

namespace Vrel::test {

constexpr int64_t kT0 = arpg::test::kTestEpochMs;
constexpr int64_t kSec = 1000;

// Trusted time as a test sets it: device time plus an offset once "a server has answered".
struct FakeWebTime {
    static inline bool available = false;
    static inline int64_t offsetMs = 0;
    static inline int64_t lastSaved = 0;

    static void Install(int64_t lastSavedMs) {
        available = false;
        offsetMs = 0;
        lastSaved = lastSavedMs;
        TrustedClock::Install({
            [] { return engine::Clock::NowMs() + (available ? offsetMs : 0); },
            [] { return available; },
            [] { return lastSaved; },
            [](bool check) {
                if (!check || available) lastSaved = engine::Clock::NowMs() + offsetMs;
            },
        });
    }
};

// Clock events seen on the default bus, as (name, energy) at the time of the event.
struct EventLog {
    std::vector<std::pair<std::string, int>> events;
    std::shared_ptr<EventListener> listener;
    EventLog() {
        listener = EnergyManager::AddEventListenerTo(
            nullptr, [this](const std::shared_ptr<EnergyClock>& c) { events.emplace_back(c->Name(), c->NowEnergy()); });
    }
    ~EventLog() { EventSender::DefaultInstance().Remove(listener); }
    size_t Count() const { return events.size(); }
};

class EnergyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::Set(kT0);
        TrustedClock::Install({}); // device time, no trusted time
        EventSender::DefaultInstance().Remove(EnergyClock::kEnergyKey);
        EnergyManager::ResetForTests();
        DataCoder::RemoveAllKeys();
        DataCoder::ResetForTests();
        PerFrameCallbacker::Instance();
    }

    // A new process on the same save folder: the registry and the store are set up again.
    static void Restart() {
        DataCoder::CheckDirtyToSaveKeys();
        DataCoder::ResetForTests();
        EnergyManager::ResetForTests();
        EnergyManager::Init();
    }

    static void Frames(int n = 1) { arpg::test::RunFrames(n, 0.25f); }
};

} // namespace Vrel::test
