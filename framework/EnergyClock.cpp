/*
 * Regenerates energy over time, one unit per recovery period, and keeps two accounts of it.
 * nowEnergy with lastSavedTimestamp is the account that gets spent and may run on device time; _we
 * with _wt is a shadow that follows web time. Update grants the units that have come due, and when
 * web time is first available it replaces the first account with the shadow. A timestamp marks the
 * start of the running unit, and 0 means that none is running.
 */
#include "framework/EnergyClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "framework/EnergyManager.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"

namespace Vrel {
namespace {

// Longer units never come due in practice; the cap keeps timestamp sums far from overflow.
constexpr double kMaxUnitMilliseconds = 1e15;

// Casting a double outside the int64 range is undefined behaviour, so both ends are cut at 9.2e18,
// just inside the true limit. NaN is tested first because it fails both comparisons and would
// reach the cast.
int64_t SaturateToInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v); // truncates toward zero
}

int32_t SaturateToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t AddSaturated(int64_t a, int64_t b) {
    int64_t out = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

// The unit time in milliseconds as a real number; 0 when the clock regenerates nothing.
double UnitMillisecondsExact(const EnergyClockSettings& settings) {
    const double ms = settings.recoveryUnitSeconds * 1000.0;
    if (!std::isfinite(ms) || ms <= 0) return 0;
    return std::min(ms, kMaxUnitMilliseconds);
}

double SanitizedUnitSeconds(double seconds, const std::string& name) {
    if (std::isfinite(seconds)) return seconds;
    engine::Log::Warning("EnergyClock: clock '" + name +
                         "' was given a unit time that is not a number; it regenerates nothing");
    return 0;
}

// Absent means there is no such key; Unreadable means the key exists but holds no usable clock,
// which is logged while the saved data stays untouched.
enum class ReadResult { Absent, Unreadable, Read };

// Reads the key's record over `record` (members the save does not name keep their values) and
// tells which shadow members the save holds.
ReadResult ReadClockRecord(const std::string& key, OldEnergyClock& record, bool& hasWe, bool& hasWt) {
    engine::OrderedJson json;
    if (!DataCoder::LoadValue(key, json)) {
        if (!DataCoder::HasKey(key)) return ReadResult::Absent;
        engine::Log::Error("EnergyClock: key '" + key + "' holds no readable clock; it is left unread");
        return ReadResult::Unreadable;
    }
    if (!json.is_object()) {
        engine::Log::Error("EnergyClock: key '" + key + "' holds " + std::string(json.type_name()) +
                           " instead of a clock record; it is left unread");
        return ReadResult::Unreadable;
    }
    // Parsing goes into a copy, so a record that fails halfway leaves the caller's values
    // unchanged.
    OldEnergyClock copy = record;
    std::string error;
    if (!engine::FromJson(copy, json, &error)) {
        engine::Log::Error("EnergyClock: key '" + key + "' holds a damaged clock record (" + error +
                           "); it is left unread");
        return ReadResult::Unreadable;
    }
    hasWe = json.contains("_we");
    hasWt = json.contains("_wt");
    record = std::move(copy);
    return ReadResult::Read;
}

// Negative timestamps and energy mean nothing and become 0; a shadow the save does not hold
// starts equal to the clock. A saved negative shadow energy is kept: it is energy spent on
// device time that trusted time has not given yet.
void RepairRecord(OldEnergyClock& r, bool hasWe, bool hasWt) {
    // The clock's own values are repaired first because the shadow may copy them: a saved energy
    // of -4 without _we gives 0 for both.
    if (r.lastSavedTimestamp < 0) r.lastSavedTimestamp = 0;
    if (r.nowEnergy < 0) r.nowEnergy = 0;
    if (!hasWe) r._we = r.nowEnergy;
    if (!hasWt || r._wt < 0) r._wt = r.lastSavedTimestamp;
}

} // namespace

EnergyClock::EnergyClock(const EnergyClockSettings& settings) : clockSettings(settings) {
    clockSettings.recoveryUnitSeconds = SanitizedUnitSeconds(clockSettings.recoveryUnitSeconds, clockSettings.name);
    nowEnergy = _we = clockSettings.maxEnergy;
    lastSavedTimestamp = _wt = 0;
}

bool EnergyClock::IsClockStop() const { return clockSettings.isMustNeedWebTime && !TrustedClock::IsWebTimeAvailable(); }

// A clock that requires web time stands at the last saved web timestamp while web time is missing;
// only the others go on without it.
int64_t EnergyClock::NowChecked() const {
    if (TrustedClock::IsWebTimeAvailable() || !clockSettings.isMustNeedWebTime)
        return TrustedClock::NowUnixMilliseconds();
    return TrustedClock::LastSavedWebTimestamp();
}

int64_t EnergyClock::NowShadow() {
    return TrustedClock::IsWebTimeAvailable() ? TrustedClock::NowUnixMilliseconds()
                                              : TrustedClock::LastSavedWebTimestamp();
}

int64_t EnergyClock::UnitMilliseconds() const { return static_cast<int64_t>(UnitMillisecondsExact(clockSettings)); }

// ---- durations and rates ------------------------------------------------------------------------

int64_t EnergyClock::DurationToNextMilliseconds() {
    if (IsEnergyFull()) return 0;
    const int64_t now = NowChecked();
    // Asking for the duration can start the clock: below the maximum with no unit running, one
    // begins now.
    if (lastSavedTimestamp <= 0) lastSavedTimestamp = now;
    // A current time earlier than the timestamp would give a wait longer than one unit, so the
    // fixed waiting value is returned instead.
    if (now < lastSavedTimestamp && !hasLoadWebTime && clockSettings.isMustNeedWebTime)
        return kWaitingForWebTimeMilliseconds;
    if (UnitMillisecondsExact(clockSettings) <= 0) return 0;
    // Overdue units make the result negative, and Update counts on that: a unit of 1000 started at
    // 10000 gives -1500 at 12500.
    return AddSaturated(AddSaturated(lastSavedTimestamp, UnitMilliseconds()), -now);
}

// The division cuts toward zero: 1999 ms gives 1 s, and 999 ms gives 0 although the unit is not
// yet due.
int32_t EnergyClock::DurationToNextSeconds() { return SaturateToInt32(DurationToNextMilliseconds() / 1000); }

int64_t EnergyClock::DurationToMaxMilliseconds() {
    if (IsEnergyFull()) return 0;
    const int64_t now = NowChecked();
    if (lastSavedTimestamp <= 0) lastSavedTimestamp = now;
    const double unit = UnitMillisecondsExact(clockSettings);
    if (unit <= 0) return 0;
    const double missing = static_cast<double>(clockSettings.maxEnergy) - static_cast<double>(nowEnergy);
    // With 3 of 5 energy, a unit of 60000 ms and 10000 ms passed, this gives 2 * 60000 - 10000 =
    // 110000.
    return AddSaturated(AddSaturated(lastSavedTimestamp, SaturateToInt64(unit * missing)), -now);
}

int32_t EnergyClock::DurationToMaxSeconds() { return SaturateToInt32(DurationToMaxMilliseconds() / 1000); }

int64_t EnergyClock::DurationFromZeroToMaxMilliseconds() const {
    const double unit = UnitMillisecondsExact(clockSettings);
    if (unit <= 0 || clockSettings.maxEnergy <= 0) return 0;
    return SaturateToInt64(unit * static_cast<double>(clockSettings.maxEnergy));
}

float EnergyClock::EnergyRateToNext() {
    if (IsEnergyFull()) return 1.0f;
    const double unit = UnitMillisecondsExact(clockSettings);
    if (unit <= 0) return 0.0f;
    // With 45000 of 60000 ms left this gives 0.25. It is not clamped: an overdue unit that Update
    // has not granted yet gives more than 1.
    return static_cast<float>((unit - static_cast<double>(DurationToNextMilliseconds())) / unit);
}

float EnergyClock::EnergyRateToFull() {
    if (IsEnergyFull()) return 1.0f;
    const double whole = UnitMillisecondsExact(clockSettings) * static_cast<double>(clockSettings.maxEnergy);
    if (whole <= 0) return 0.0f;
    return static_cast<float>((whole - static_cast<double>(DurationToMaxMilliseconds())) / whole);
}

int64_t EnergyClock::WTToNextMilliseconds() {
    if (_we >= clockSettings.maxEnergy) return 0;
    const int64_t now = NowShadow();
    if (_wt == 0) _wt = now;
    return AddSaturated(AddSaturated(_wt, UnitMilliseconds()), -now);
}

float EnergyClock::WTRateToNext() {
    const double unit = UnitMillisecondsExact(clockSettings);
    if (unit <= 0) return 0.0f;
    return static_cast<float>((unit - static_cast<double>(WTToNextMilliseconds())) / unit);
}

// ---- changes ------------------------------------------------------------------------------------

bool EnergyClock::CutEnergy(int32_t value) {
    if (value <= 0 || nowEnergy < value) return false;
    nowEnergy -= value;
    _we = SaturateToInt32(static_cast<int64_t>(_we) - value);
    // Only a clock with no unit running starts one; a clock already regenerating keeps its
    // progress. Going from 7 to 6 with a maximum of 5 starts nothing.
    if (nowEnergy < clockSettings.maxEnergy && lastSavedTimestamp <= 0) {
        lastSavedTimestamp = NowChecked();
        _wt = NowShadow();
    }
    Save();
    SendEnergyEvent();
    return true;
}

bool EnergyClock::AddEnergy(int32_t value, bool forced) {
    const int64_t max = clockSettings.maxEnergy;
    int64_t amount = value;
    int64_t shadowAmount = value;
    if (!forced) {
        // Unforced energy only fills the free room: adding 3 at 4 of 5 gives 1, and at 5 of 5
        // nothing is added and the call returns false. Forced energy may pass the maximum.
        amount = std::min<int64_t>(value, max - nowEnergy);
        shadowAmount = std::min<int64_t>(amount, max - _we);
    }
    if (amount <= 0) return false;
    nowEnergy = SaturateToInt32(nowEnergy + amount);
    // A shadow above the maximum has negative room; skipping that case keeps it from being
    // lowered.
    if (shadowAmount >= 0) _we = SaturateToInt32(_we + shadowAmount);
    if (nowEnergy >= max) lastSavedTimestamp = 0;
    if (_we >= max) _wt = 0;
    Save();
    SendEnergyEvent();
    return true;
}

void EnergyClock::ClearEnergy() {
    // Both accounts start a fresh unit now, so earlier progress is dropped. No event is sent.
    lastSavedTimestamp = NowChecked();
    _wt = NowShadow();
    nowEnergy = _we = 0;
    Save();
}

void EnergyClock::TimeBoost(float boostSeconds) {
    if (lastSavedTimestamp == 0) return;
    const float ms = boostSeconds * 1000.0f;
    const int64_t d = SaturateToInt64(static_cast<double>(ms));
    // Moving the start back makes more time appear to have passed; the energy itself comes with
    // the next Update. With 60 s units and 10 s passed, a boost of 90 s makes 100 s, so Update
    // grants 1 and 40 s remain.
    lastSavedTimestamp = AddSaturated(lastSavedTimestamp, -d);
    // A standing shadow stays standing rather than moving to a time before 1970.
    if (_wt != 0) _wt = AddSaturated(_wt, -d);
    Save();
}

void EnergyClock::ChangeSettings(double recoveryUnitDuration, int32_t maxEnergy, bool isMustNeedWebTime) {
    // Progress is measured before the settings change, since it is a fraction of the old unit. 15
    // s of 60 s is 0.25, so a new unit of 120 s puts the timestamp 30 s back.
    const float r = EnergyRateToNext();
    const double oldUnit = UnitMillisecondsExact(clockSettings);
    const int64_t w = WTToNextMilliseconds();

    clockSettings.recoveryUnitSeconds = SanitizedUnitSeconds(recoveryUnitDuration, clockSettings.name);
    if (maxEnergy > 0) clockSettings.maxEnergy = maxEnergy;
    clockSettings.isMustNeedWebTime = isMustNeedWebTime;
    const double newUnit = UnitMillisecondsExact(clockSettings);

    if (nowEnergy < clockSettings.maxEnergy) {
        // A full clock reports exactly 1 and has no partial unit to carry over, so after a raised
        // maximum it starts from 0.
        const double rr = r == 1.0f ? 0.0 : static_cast<double>(r);
        lastSavedTimestamp = AddSaturated(NowChecked(), -SaturateToInt64(rr * newUnit));
    } else {
        lastSavedTimestamp = 0;
    }
    if (_we < clockSettings.maxEnergy) {
        float s = oldUnit > 0 ? static_cast<float>((oldUnit - static_cast<double>(w)) / oldUnit) : 0.0f;
        if (s >= 1.0f || s < 0.0f) s = 0.0f;
        _wt = AddSaturated(NowShadow(), -SaturateToInt64(static_cast<double>(s) * newUnit));
    } else {
        _wt = 0;
    }
    Save();
}

bool EnergyClock::Update(bool sendEvent) {
    bool switched = false;
    // Happens once after each load. Say device time granted 5 from 0 while the shadow stayed at 0,
    // and 3 were spent: the accounts hold 2 and -3. The switch takes -3, and the code below adds
    // the units due by web time; 5 of them lead back to 2.
    if (!hasLoadWebTime && TrustedClock::IsWebTimeAvailable()) {
        hasLoadWebTime = true;
        lastSavedTimestamp = _wt;
        switched = nowEnergy != _we;
        nowEnergy = _we;
        Save();
    }
    const auto announceSwitch = [&] {
        if (switched && sendEvent) SendEnergyEvent();
        return switched;
    };
    // A switch that filled the clock is a change too.
    if (IsEnergyFull()) return announceSwitch();
    const double unit = UnitMillisecondsExact(clockSettings);
    if (unit <= 0) return announceSwitch();

    const int64_t t = DurationToNextMilliseconds();
    if (t > 0) return announceSwitch();

    const double missing = static_cast<double>(clockSettings.maxEnergy) - static_cast<double>(nowEnergy);
    // For t = -1500 and a unit of 1000 this is trunc(1 + 1.5) = 2: the unit that just ended and
    // one more whole one.
    const double due = std::trunc(1.0 - static_cast<double>(t) / unit);
    const int64_t n = static_cast<int64_t>(std::min(due, missing));
    const int64_t unitMs = UnitMilliseconds();
    const int64_t advance = SaturateToInt64(static_cast<double>(n) * static_cast<double>(unitMs));

    nowEnergy = SaturateToInt32(nowEnergy + n);
    const bool stillBelow = nowEnergy < clockSettings.maxEnergy;
    // The timestamp moves by the granted units, not to the present, so the remainder counts
    // towards the next unit: 10000 + 2000 = 12000, which keeps 500 ms at 12500.
    lastSavedTimestamp = stillBelow ? AddSaturated(lastSavedTimestamp, advance) : 0;
    // Before the switch, units may have been granted on device time, so the shadow does not
    // receive them.
    if (hasLoadWebTime) {
        _we = SaturateToInt32(_we + n);
        _wt = stillBelow ? AddSaturated(_wt, advance) : 0;
    }
    Save();
    if (sendEvent) SendEnergyEvent();
    return true;
}

// ---- save ---------------------------------------------------------------------------------------

bool EnergyClock::LoadFromFile(const std::string& clockName) {
    const std::string oldKey = kOldEnergyKey + clockName;
    if (EnergyManager::NeedDealOldSave() && DataCoder::HasKey(oldKey)) {
        OldEnergyClock old{nowEnergy, lastSavedTimestamp, _we, _wt, clockSettings};
        bool hasWe = false, hasWt = false;
        if (ReadClockRecord(oldKey, old, hasWe, hasWt) == ReadResult::Read) {
            RepairRecord(old, hasWe, hasWt);
            nowEnergy = old.nowEnergy;
            lastSavedTimestamp = old.lastSavedTimestamp;
            _we = old._we;
            _wt = old._wt;
            clockSettings = old.clockSettings;
            // The new form is written before the old key is removed, and an old record that cannot
            // be read stays where it is. The converted clock is then read below like any other
            // save.
            Save();
            DataCoder::RemoveKey(oldKey);
            engine::Log::Info("EnergyClock: clock '" + clockName + "' converted from its earlier save form");
        }
    }

    const std::string key = kEnergyKey + clockName;
    OldEnergyClock record{nowEnergy, lastSavedTimestamp, _we, _wt, clockSettings};
    bool hasWe = false, hasWt = false;
    if (ReadClockRecord(key, record, hasWe, hasWt) != ReadResult::Read) return false;
    RepairRecord(record, hasWe, hasWt);
    if (record.clockSettings.name != clockName) {
        engine::Log::Warning("EnergyClock: key '" + key + "' names its clock '" + record.clockSettings.name +
                             "'; it is read as clock '" + clockName + "'");
        record.clockSettings.name = clockName;
    }
    nowEnergy = record.nowEnergy;
    lastSavedTimestamp = record.lastSavedTimestamp;
    _we = record._we;
    _wt = record._wt;
    clockSettings = std::move(record.clockSettings);
    // With the flag cleared, Update takes over the loaded shadow as soon as web time is available,
    // in this call or a later one.
    hasLoadWebTime = false;
    Update(true);
    return true;
}

void EnergyClock::Save() {
    TrustedClock::RefreshAndSaveLastWebTimeSave(true);
    DataCoder::SaveValue(SaveKey(), *this);
}

void EnergyClock::RemoveSaveFile() { DataCoder::RemoveKey(SaveKey()); }

bool EnergyClock::HasOldClockSave(const std::string& clockName) { return DataCoder::HasKey(kOldEnergyKey + clockName); }

// ---- events -------------------------------------------------------------------------------------

void EnergyClock::SendEnergyEvent() {
    std::shared_ptr<EnergyClock> self = weak_from_this().lock();
    // A clock not held by a shared pointer is passed without ownership, valid during the send.
    if (!self) self = std::shared_ptr<EnergyClock>(std::shared_ptr<void>(), this);
    EventSender::DefaultInstance().Send(kEnergyKey, MakeEventArgs(std::move(self)));
}

std::shared_ptr<EventListener> EnergyClock::AddEventListenerTo(const engine::Object* targetObject, Callback callback) {
    std::weak_ptr<EnergyClock> weakSelf = weak_from_this();
    // Whether the clock is shared is settled at registration. A shared clock is matched through
    // the weak pointer, so a later clock at the same address is not mistaken for it; otherwise the
    // bare address is compared.
    const bool shared = !weakSelf.expired();
    const EnergyClock* rawSelf = this;
    auto listener = std::make_shared<EventListener>(
        targetObject, kEnergyKey,
        [weakSelf, shared, rawSelf, callback = std::move(callback)](GameEvent& e) {
            const auto* clock = e.Arg<std::shared_ptr<EnergyClock>>(0);
            if (!clock || !*clock || !callback) return;
            if (shared) {
                auto self = weakSelf.lock();
                if (!self || self.get() != clock->get()) return;
            } else if (clock->get() != rawSelf) {
                return;
            }
            callback(*clock);
        },
        0);
    EventSender::DefaultInstance().Add(listener);
    return listener;
}

} // namespace Vrel
