#include "framework/EnergyManager.h"

#include <nlohmann/json.hpp>

#include "engine/io/JsonFwd.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using namespace Vrel::test;

namespace {

const EnergyClockSettings kStamina("Stamina", 5, 60, false);

std::vector<std::string> SavedNames() {
    auto names = DataCoder::LoadList<std::string>(EnergyManager::saveKey);
    return names ? *names : std::vector<std::string>{"<none>"};
}

engine::OrderedJson Settings(const std::string& name, bool needsWeb = false) {
    return {{"name", name}, {"maxEnergy", 5}, {"recoveryUnitSeconds", 60.0}, {"isMustNeedWebTime", needsWeb}};
}

class EnergyManagerTest : public EnergyTest {};

TEST_F(EnergyManagerTest, ClocksRegenerateOverFramesAndAnnounceEachChange) {
    EnergyManager::Init();
    auto clock = EnergyManager::AddClock(kStamina, true);
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->IsEnergyFull());
    EXPECT_EQ(EnergyManager::GetClock("Stamina"), clock);
    EXPECT_EQ(EnergyManager::GetClock("Nope"), nullptr);
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"Stamina"});
    ASSERT_TRUE(clock->CutEnergy(3));

    EventLog log;
    engine::Clock::Advance(59 * kSec);
    Frames(3);
    EXPECT_EQ(clock->NowEnergy(), 2);
    EXPECT_EQ(log.Count(), 0u);

    engine::Clock::Advance(1 * kSec);
    Frames(1);
    EXPECT_EQ(clock->NowEnergy(), 3);
    engine::Clock::Advance(150 * kSec);
    Frames(3);
    EXPECT_EQ(clock->NowEnergy(), 5);
    EXPECT_EQ(clock->lastSavedTimestamp, 0);
    EXPECT_EQ(log.events, (std::vector<std::pair<std::string, int>>{{"Stamina", 3}, {"Stamina", 5}}));

    // The owner registering again: equal settings change nothing; a new unit time keeps the
    // running fraction.
    clock->CutEnergy(1);
    engine::Clock::Advance(45 * kSec);
    const int64_t started = clock->lastSavedTimestamp;
    EXPECT_EQ(EnergyManager::AddClock(kStamina, true), clock);
    EXPECT_EQ(clock->lastSavedTimestamp, started);
    EXPECT_EQ(EnergyManager::AddClock(EnergyClockSettings("Stamina", 5, 120, false), false)->Settings(), kStamina);
    EnergyManager::AddClock(EnergyClockSettings("Stamina", 5, 120, false), true);
    EXPECT_EQ(clock->lastSavedTimestamp, engine::Clock::NowMs() - 90 * kSec);
    EXPECT_EQ(EnergyManager::AllClocks().size(), 1u);
}

TEST_F(EnergyManagerTest, ClocksKeepCountingAcrossARestart) {
    EnergyManager::Init();
    EnergyManager::AddClock(kStamina, true)->CutEnergy(3); // 2 of 5 from T0
    EnergyManager::AddClock(EnergyClockSettings("FreeBox", 1, 300, false), true)->CutEnergy(1);

    EventLog log;
    engine::Clock::Advance(150 * kSec); // the game is not running
    Restart();

    auto stamina = EnergyManager::GetClock("Stamina");
    ASSERT_TRUE(stamina);
    EXPECT_EQ(stamina->NowEnergy(), 4);
    EXPECT_EQ(stamina->DurationToNextSeconds(), 30);
    auto box = EnergyManager::GetClock("FreeBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->NowEnergy(), 0);
    EXPECT_EQ(box->DurationToNextSeconds(), 150);
    ASSERT_EQ(EnergyManager::AllClocks().size(), 2u);
    EXPECT_EQ(EnergyManager::AllClocks()[0], stamina); // registration order kept
    EXPECT_EQ(log.events, (std::vector<std::pair<std::string, int>>{{"Stamina", 4}}));

    // The owner's start-up registration finds the loaded clock as it is.
    EXPECT_EQ(EnergyManager::AddClock(kStamina, true), stamina);
    EXPECT_EQ(stamina->NowEnergy(), 4);

    engine::Clock::Advance(150 * kSec);
    Frames(1);
    EXPECT_TRUE(stamina->IsEnergyFull());
    EXPECT_TRUE(box->IsEnergyFull());
}

// Loading repairs what it can, tells a missing shadow by its missing member and leaves a damaged
// record unread with a message naming its key.
TEST_F(EnergyManagerTest, LoadingRepairsSavesAndSkipsDamagedOnes) {
    auto record = [](const std::string& name) {
        return engine::OrderedJson{{"nowEnergy", 2}, {"lastSavedTimestamp", kT0}, {"clockSettings", Settings(name)}};
    };
    auto noShadow = record("NoShadow");
    auto owing = record("Owing");
    owing["_we"] = -3;
    owing["_wt"] = kT0 - 10 * kSec;
    auto negative = record("Negative");
    negative["nowEnergy"] = -4;
    negative["lastSavedTimestamp"] = -5;
    auto broken = record("Broken");
    broken["nowEnergy"] = "lots";
    for (const auto& [name, json] : {std::pair{"NoShadow", noShadow}, std::pair{"Owing", owing},
                                     std::pair{"Negative", negative}, std::pair{"Broken", broken}})
        DataCoder::SaveValue(std::string(EnergyClock::kEnergyKey) + name, json);
    DataCoder::SaveList(EnergyManager::saveKey,
                        std::vector<std::string>{"NoShadow", "Owing", "Negative", "Broken", "Missing"});

    LogCatcher logs;
    EnergyManager::Init();

    auto a = EnergyManager::GetClock("NoShadow");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->_we, 2);
    EXPECT_EQ(a->_wt, kT0);
    auto b = EnergyManager::GetClock("Owing");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->_we, -3); // energy spent ahead of trusted time stays owed
    EXPECT_EQ(b->_wt, kT0 - 10 * kSec);
    auto c = EnergyManager::GetClock("Negative");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->NowEnergy(), 0);
    EXPECT_EQ(c->_we, 0);
    EXPECT_EQ(c->DurationToNextSeconds(), 60); // counts from now

    EXPECT_EQ(EnergyManager::GetClock("Broken"), nullptr);
    EXPECT_EQ(EnergyManager::GetClock("Missing"), nullptr);
    EXPECT_TRUE(logs.HasError("_ECNBroken"));
    EXPECT_EQ(EnergyManager::AllClocks().size(), 3u);
    // Its owner makes it anew, full.
    EXPECT_TRUE(EnergyManager::AddClock(EnergyClockSettings("Broken", 5, 60, false), true)->IsEnergyFull());
}

TEST_F(EnergyManagerTest, EarlierSaveFormIsConvertedOncePerInstallation) {
    const std::string oldKey = std::string(EnergyClock::kOldEnergyKey) + "Legacy";
    const std::string newKey = std::string(EnergyClock::kEnergyKey) + "Legacy";
    DataCoder::SaveValue(
        oldKey,
        engine::OrderedJson{{"nowEnergy", 1}, {"lastSavedTimestamp", kT0}, {"clockSettings", Settings("Legacy")}});
    DataCoder::SaveList(EnergyManager::saveKey, std::vector<std::string>{"Legacy"});

    EnergyManager::Init();
    auto clock = EnergyManager::GetClock("Legacy");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->NowEnergy(), 1);
    EXPECT_EQ(clock->_we, 1);
    EXPECT_FALSE(DataCoder::HasKey(oldKey));
    EXPECT_TRUE(DataCoder::HasKey(newKey));
    EXPECT_TRUE(EnergyManager::HasDealOldSave());

    // A stray old record later is not read again.
    DataCoder::SaveValue(
        oldKey,
        engine::OrderedJson{{"nowEnergy", 4}, {"lastSavedTimestamp", kT0}, {"clockSettings", Settings("Legacy")}});
    Restart();
    EXPECT_EQ(EnergyManager::GetClock("Legacy")->NowEnergy(), 1);
    EXPECT_TRUE(DataCoder::HasKey(oldKey));
}

TEST_F(EnergyManagerTest, RemovingAndClearingClocks) {
    EnergyManager::Init();
    EnergyManager::AddClock(EnergyClockSettings("A", 1, 60, false), true);
    EnergyManager::AddClock(EnergyClockSettings("B", 1, 60, false), true);
    EnergyManager::RemoveClock("Nope", true);
    EnergyManager::RemoveClock("A", true);
    EXPECT_FALSE(DataCoder::HasKey("_ECNA"));
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(EnergyManager::AllClocks().size(), 1u);

    // Without its save removed a clock comes back at the next reload.
    EnergyManager::RemoveClock("B", false);
    EXPECT_EQ(EnergyManager::GetClock("B"), nullptr);
    EnergyManager::ReloadClocks(false);
    EXPECT_TRUE(EnergyManager::GetClock("B"));

    EnergyManager::ClearClocks(true);
    EXPECT_TRUE(EnergyManager::AllClocks().empty());
    EXPECT_FALSE(DataCoder::HasKey("_ECNB"));
    EXPECT_FALSE(DataCoder::HasKey(EnergyManager::saveKey));
}

TEST_F(EnergyManagerTest, ReplacedSaveIsReadIntoTheRegisteredClocks) {
    EnergyManager::Init();
    auto clock = EnergyManager::AddClock(kStamina, true);
    DataCoder::SaveValue("_ECNStamina", engine::OrderedJson{{"nowEnergy", 1},
                                                            {"lastSavedTimestamp", kT0},
                                                            {"_we", 1},
                                                            {"_wt", kT0},
                                                            {"clockSettings", Settings("Stamina")}});
    EnergyManager::ReloadNeededSave();
    EXPECT_EQ(EnergyManager::GetClock("Stamina"), clock);
    EXPECT_EQ(clock->NowEnergy(), 1);
}

// ---- trusted time -------------------------------------------------------------------------------

TEST_F(EnergyManagerTest, ClockThatNeedsTrustedTimeWaitsForIt) {
    FakeWebTime::Install(kT0);
    EnergyManager::Init();
    auto clock = EnergyManager::AddClock(EnergyClockSettings("Daily", 5, 60, true), true);
    ASSERT_TRUE(clock->CutEnergy(2));
    EXPECT_TRUE(clock->IsClockStop());
    EXPECT_EQ(clock->lastSavedTimestamp, kT0);

    EventLog log;
    engine::Clock::Advance(600 * kSec); // device time alone does not count
    Frames(3);
    EXPECT_EQ(clock->NowEnergy(), 3);
    EXPECT_EQ(log.Count(), 0u);
    clock->SetLastSavedTimestamp(kT0 + 5 * kSec); // a timer begun after the last trusted time
    EXPECT_EQ(clock->DurationToNextMilliseconds(), EnergyClock::kWaitingForWebTimeMilliseconds);

    // A time server answers (10 minutes have truly passed) and the trusted clock raises its event:
    // the registry switches at once and leaves the event; the frames after do not switch again.
    FakeWebTime::available = true;
    ASSERT_EQ(TrustedClock::OnWebTimeFirstBeAvailableEvent().Count(), 1u);
    TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("test");
    EXPECT_TRUE(clock->IsEnergyFull());
    EXPECT_EQ(TrustedClock::OnWebTimeFirstBeAvailableEvent().Count(), 0u);
    Frames(2);
    EXPECT_FALSE(clock->IsClockStop());
    EXPECT_TRUE(clock->IsEnergyFull());
    EXPECT_EQ(clock->_we, 5);
    EXPECT_EQ(log.events, (std::vector<std::pair<std::string, int>>{{"Daily", 5}}));
}

// Device time ran ahead of trusted time: when trusted time arrives the clock drops what it counted
// on device time, continues from its shadow, saves and announces it.
TEST_F(EnergyManagerTest, ArrivingTrustedTimeFallsBackToTheShadow) {
    FakeWebTime::Install(kT0);
    EnergyManager::Init();
    auto clock = EnergyManager::AddClock(kStamina, true);
    ASSERT_TRUE(clock->CutEnergy(3)); // 2 of 5; shadow timer at the last trusted time
    engine::Clock::Advance(120 * kSec);
    Frames(1);
    ASSERT_EQ(clock->NowEnergy(), 4);
    EXPECT_EQ(clock->_we, 2);

    EventLog log;
    FakeWebTime::offsetMs = -60 * kSec; // the device clock was a minute fast
    FakeWebTime::available = true;
    Frames(1);
    EXPECT_EQ(clock->NowEnergy(), 3);
    EXPECT_EQ(clock->_we, 3);
    EXPECT_EQ(clock->lastSavedTimestamp, kT0 + 60 * kSec);
    EXPECT_EQ(clock->_wt, kT0 + 60 * kSec);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), (std::pair<std::string, int>{"Stamina", 3}));

    // What was saved is the trusted count.
    Restart();
    EXPECT_EQ(EnergyManager::GetClock("Stamina")->NowEnergy(), 3);
}

} // namespace
