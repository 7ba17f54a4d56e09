/*
 * Drives single energy clocks by hand: device time stands still until a test moves it, so
 * durations can be checked exactly. The usual path is to make a clock, spend or set its energy,
 * move engine::Clock and call Update directly, since no frames run here. nowEnergy and
 * lastSavedTimestamp hold the visible count and the start of its running unit, with 0 for a
 * standing timer; _we and _wt hold the shadow pair that takes over when trusted time arrives. An
 * EventLog hears only what is sent after its construction, so its place in a test decides what it
 * counts.
 */
#include "framework/EnergyClock.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "tests/framework/EnergyTestSupport.h"

using namespace Vrel;
using namespace Vrel::test;

namespace {

class EnergyClockTest : public EnergyTest {
protected:
    // Maximum 5, one unit a minute, on device time.
    static std::shared_ptr<EnergyClock> Make(double unitSeconds = 60, int max = 5, bool needsWeb = false) {
        return std::make_shared<EnergyClock>(EnergyClockSettings("Stamina", max, unitSeconds, needsWeb));
    }
};

TEST_F(EnergyClockTest, NewClockStandsFullAndSpendingStartsItsTimer) {
    auto clock = Make();
    EXPECT_TRUE(clock->IsEnergyFull());
    EXPECT_EQ(clock->NowEnergy(), 5);
    EXPECT_EQ(clock->lastSavedTimestamp, 0);
    EXPECT_EQ(clock->DurationToNextMilliseconds(), 0);
    EXPECT_EQ(clock->EnergyRateToNext(), 1.0f);

    EventLog log;
    // Cutting 0, or 6 from a clock holding 5, is refused whole: nothing is taken and no event goes
    // out.
    EXPECT_FALSE(clock->CutEnergy(0));
    EXPECT_FALSE(clock->CutEnergy(6));
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_TRUE(clock->CutEnergy(2));
    EXPECT_EQ(clock->NowEnergy(), 3);
    EXPECT_EQ(clock->_we, 3);
    EXPECT_EQ(clock->lastSavedTimestamp, kT0);
    EXPECT_EQ(clock->DurationToNextSeconds(), 60);
    // Two units are missing and none of the running one has passed, so 2 x 60 s = 120 s. The time
    // from zero to the maximum ignores the present energy: 5 x 60 s = 300 s.
    EXPECT_EQ(clock->DurationToMaxSeconds(), 120);
    EXPECT_EQ(clock->DurationFromZeroToMaxMilliseconds(), 300 * kSec);
    EXPECT_EQ(log.Count(), 1u);

    EXPECT_TRUE(clock->CanCutEnergy(3));
    EXPECT_FALSE(clock->CutEnergy(4));
    EXPECT_EQ(clock->NowEnergy(), 3);
    EXPECT_EQ(log.Count(), 1u);
}

// One update adds every unit that is due, carries the part of the running unit and stops the
// clock when it is full.
TEST_F(EnergyClockTest, UpdateAddsDueUnitsAndCarriesTheRest) {
    struct Case {
        int energy;
        int64_t elapsedMs;
        bool changed;
        int energyAfter;
        int64_t timestampAfter; // relative to the start; -1: standing (0)
    };
    // In the first row 150 s holds two whole 60 s units, so 2 becomes 4 and the timestamp moves
    // 120 s, leaving 30 s towards the next unit. The second row reaches the maximum, so its timer
    // stands and the rest is dropped. The last two rows fix the boundary: one millisecond short
    // adds nothing, exactly 60 s adds one.
    const Case cases[] = {
        {2, 150 * kSec, true, 4, 120 * kSec}, {3, 150 * kSec, true, 5, -1},       {3, 600 * kSec, true, 5, -1},
        {4, 60 * kSec - 1, false, 4, 0},      {0, 60 * kSec, true, 1, 60 * kSec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("energy " + std::to_string(c.energy) + ", elapsed " + std::to_string(c.elapsedMs));
        engine::Clock::Set(kT0);
        auto clock = Make();
        clock->nowEnergy = c.energy;
        clock->lastSavedTimestamp = kT0;
        engine::Clock::Set(kT0 + c.elapsedMs);
        EventLog log;
        EXPECT_EQ(clock->Update(true), c.changed);
        EXPECT_EQ(clock->NowEnergy(), c.energyAfter);
        EXPECT_EQ(clock->lastSavedTimestamp, c.timestampAfter < 0 ? 0 : kT0 + c.timestampAfter);
        // Two units gained in one update still send a single event.
        EXPECT_EQ(log.Count(), c.changed ? 1u : 0u);
    }
}

TEST_F(EnergyClockTest, AddingRespectsTheMaximumUnlessForced) {
    struct Case {
        int value;
        bool forced;
        bool added;
        int energyAfter;
    };
    // Each row starts from 3 of 5. Unforced, 3 + 10 stops at 5; forced, it goes on to 13, above
    // the maximum. Force does not make an amount of 0 acceptable.
    const Case cases[] = {{10, false, true, 5}, {10, true, true, 13}, {0, true, false, 3}, {-1, false, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.forced ? " forced" : ""));
        auto clock = Make();
        ASSERT_TRUE(clock->CutEnergy(2));
        EventLog log;
        EXPECT_EQ(clock->AddEnergy(c.value, c.forced), c.added);
        EXPECT_EQ(clock->NowEnergy(), c.energyAfter);
        // Both accepted rows end at or above the maximum, which stops the timer; a refused one
        // must leave the running unit untouched.
        EXPECT_EQ(clock->lastSavedTimestamp, c.added ? 0 : kT0);
        EXPECT_EQ(log.Count(), c.added ? 1u : 0u);
    }
}

TEST_F(EnergyClockTest, BoostClearAndSettingsChangesSendNoEvent) {
    EventLog log;
    auto clock = Make();
    clock->TimeBoost(30); // standing: nothing
    EXPECT_EQ(clock->lastSavedTimestamp, 0);

    clock->CutEnergy(1);
    clock->_wt = kT0;
    // Drops the event of the cut above, so the zero counts below speak for the boost, the clearing
    // and the new settings alone.
    log.events.clear();
    clock->TimeBoost(30);
    // A boost moves both timer starts 30 s into the past instead of adding energy, which leaves 30
    // s of the 60 s unit.
    EXPECT_EQ(clock->lastSavedTimestamp, kT0 - 30 * kSec);
    EXPECT_EQ(clock->_wt, kT0 - 30 * kSec);
    EXPECT_EQ(clock->DurationToNextSeconds(), 30);

    clock->ClearEnergy();
    EXPECT_EQ(clock->NowEnergy(), 0);
    EXPECT_EQ(clock->_we, 0);
    // Clearing restarts the unit at the present time, so the 30 s gained by the boost are lost.
    EXPECT_EQ(clock->lastSavedTimestamp, kT0);
    EXPECT_EQ(log.Count(), 0u);

    // 45 s into a 60 s unit (rate 0.75), then 120 s units: the timestamp goes 90 s back.
    engine::Clock::Set(kT0 + 45 * kSec);
    EXPECT_FLOAT_EQ(clock->EnergyRateToNext(), 0.75f);
    clock->ChangeSettings(120, 5, false);
    EXPECT_EQ(clock->lastSavedTimestamp, kT0 + 45 * kSec - 90 * kSec);
    EXPECT_EQ(clock->Settings().recoveryUnitSeconds, 120);
    EXPECT_EQ(log.Count(), 0u);

    // The first unit after clearing is announced.
    engine::Clock::Set(kT0 + 45 * kSec + 30 * kSec);
    // The 90 s carried over and the 30 s since then make up one whole 120 s unit.
    EXPECT_TRUE(clock->Update(true));
    EXPECT_EQ(clock->NowEnergy(), 1);
    EXPECT_EQ(log.Count(), 1u);

    // A full clock keeps standing; a maximum of 0 keeps the old maximum.
    auto full = Make();
    full->ChangeSettings(120, 0, false);
    EXPECT_EQ(full->lastSavedTimestamp, 0);
    EXPECT_EQ(full->MaxEnergy(), 5);
}

// A unit time of 0 or less (or not a number) regenerates nothing, and no rate divides by zero.
TEST_F(EnergyClockTest, NonPositiveUnitTimeRegeneratesNothing) {
    // NaN compares false with everything and infinity is greater than 0, so a plain "unit <= 0"
    // test would let both through.
    const double units[] = {0.0, -60.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double unit : units) {
        SCOPED_TRACE(unit);
        engine::Clock::Set(kT0);
        auto clock = Make(unit);
        ASSERT_TRUE(clock->CutEnergy(3));
        engine::Clock::Set(kT0 + 86400 * kSec);
        EXPECT_FALSE(clock->Update(true));
        EXPECT_EQ(clock->NowEnergy(), 2);
        // Zero here means there is no unit to wait for, not that the clock is full: it holds 2 of
        // 5.
        EXPECT_EQ(clock->DurationToNextMilliseconds(), 0);
        EXPECT_EQ(clock->DurationToMaxMilliseconds(), 0);
        EXPECT_EQ(clock->DurationFromZeroToMaxMilliseconds(), 0);
        EXPECT_EQ(clock->EnergyRateToNext(), 0.0f);
        EXPECT_EQ(clock->EnergyRateToFull(), 0.0f);
        EXPECT_EQ(clock->WTRateToNext(), 0.0f);
        // A later real unit time starts from now rather than from a broken fraction.
        clock->ChangeSettings(60, 5, false);
        EXPECT_EQ(clock->lastSavedTimestamp, kT0 + 86400 * kSec);
        EXPECT_TRUE(std::isfinite(clock->EnergyRateToFull()));
    }
}

// Switching to the shadow is announced even when the shadow is full.
TEST_F(EnergyClockTest, SwitchToAFullShadowIsAnnounced) {
    FakeWebTime::Install(kT0);
    auto clock = Make();
    clock->CutEnergy(2);
    // The shadow is full and standing while the visible count is 3. Device time does not move
    // either, so the change below can come only from the switch.
    clock->_we = 5;
    clock->_wt = 0;
    EventLog log;
    EXPECT_FALSE(clock->Update(true)); // no trusted time yet: nothing due, no switch
    FakeWebTime::available = true;
    EXPECT_TRUE(clock->Update(true));
    EXPECT_TRUE(clock->IsEnergyFull());
    EXPECT_EQ(clock->lastSavedTimestamp, 0);
    EXPECT_EQ(log.Count(), 1u);
    // The switch happens once; a further update finds nothing to change or announce.
    EXPECT_FALSE(clock->Update(true));
}

TEST_F(EnergyClockTest, ListenerOfOneClockHearsOnlyThatClockWhileItsHolderLives) {
    auto a = Make();
    auto b = std::make_shared<EnergyClock>(EnergyClockSettings("Other", 5, 60, false));
    auto* holder = engine::GameObject::Create("holder");
    int heard = 0;
    a->AddEventListenerTo(holder, [&](const std::shared_ptr<EnergyClock>& c) {
        EXPECT_EQ(c.get(), a.get());
        ++heard;
    });
    // Without filtering by clock, this cut would also reach the listener and heard would end at 2.
    b->CutEnergy(1);
    a->CutEnergy(1);
    EXPECT_EQ(heard, 1);
    engine::Object::DestroyImmediate(holder);
    // The clock still holds 4, so this cut can succeed; the silence comes from the destroyed
    // holder, with no frame needed in between.
    a->CutEnergy(1);
    EXPECT_EQ(heard, 1);
}

} // namespace
