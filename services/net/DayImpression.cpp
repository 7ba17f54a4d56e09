#include "services/net/DayImpression.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "services/net/WebTime.h"

namespace {

using DayMap = std::unordered_map<std::string, int>;

struct State {
    DayMap dayPointFirstImpression;
    DayMap dayPointLastImpression;
    DayMap daysTotalImpressionsNew;
    DayMap oneDaySubImpressionsNew;
    int dayPointLastSubImpressions = 0;
};

void Reload(State& s, bool resetSaveFirst);

State& S() {
    static engine::SetUpOnUse<State> st(engine::StateLayer::Game, "DayImpression", [](State& s) { Reload(s, false); });
    return st.Get();
}

int Today() { return WebTime::NowUnixLocalDays(); }

std::string SubKey(const char* prefix, int day) { return prefix + std::to_string(day); }

bool Save(const char* key, const DayMap& map) { return Vrel::DataCoder::SaveDict(key, map); }

// A stored map that is missing or does not parse leaves `into` as it is.
bool LoadInto(const std::string& key, DayMap& into) {
    auto loaded = Vrel::DataCoder::LoadDict<std::string, int>(key);
    if (!loaded) return false;
    into = std::move(*loaded);
    return true;
}

int Find(const DayMap& map, const std::string& key, int fallback = 0) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

void Reset(State& s) {
    s.dayPointFirstImpression.clear();
    s.dayPointLastImpression.clear();
    s.daysTotalImpressionsNew.clear();
    s.oneDaySubImpressionsNew.clear();
    s.dayPointLastSubImpressions = 0;
}

void LoadTodaySubImpressions(State& s) {
    const int today = Today();
    s.dayPointLastSubImpressions = today;
    const std::string oldKey = SubKey(DayImpression::kOldSubImpressionsKeyPrefix, today);
    const std::string key = SubKey(DayImpression::kSubImpressionsKeyPrefix, today);
    if (auto old = Vrel::DataCoder::LoadDict<std::string, int>(oldKey)) {
        s.oneDaySubImpressionsNew = std::move(*old);
        if (Vrel::DataCoder::SaveDict(key, s.oneDaySubImpressionsNew)) Vrel::DataCoder::RemoveKey(oldKey);
        return;
    }
    s.oneDaySubImpressionsNew.clear();
    LoadInto(key, s.oneDaySubImpressionsNew);
}

void Reload(State& s, bool resetSaveFirst) {
    if (resetSaveFirst) Reset(s);
    LoadInto(DayImpression::kLastImpressionKey, s.dayPointLastImpression);
    LoadInto(DayImpression::kFirstImpressionKey, s.dayPointFirstImpression);
    if (auto old = Vrel::DataCoder::LoadDict<std::string, int>(DayImpression::kOldTotalImpressionsKey)) {
        for (const auto& [key, count] : *old) s.daysTotalImpressionsNew[key] += count;
        // The older key goes only once its counts are safe under the new one.
        if (Save(DayImpression::kTotalImpressionsKey, s.daysTotalImpressionsNew))
            Vrel::DataCoder::RemoveKey(DayImpression::kOldTotalImpressionsKey);
    } else {
        LoadInto(DayImpression::kTotalImpressionsKey, s.daysTotalImpressionsNew);
    }
    LoadTodaySubImpressions(s);
}

void RefreshSub(State& s) {
    if (Today() != s.dayPointLastSubImpressions) LoadTodaySubImpressions(s);
}

bool SaveSub(State& s) {
    return Vrel::DataCoder::SaveDict(SubKey(DayImpression::kSubImpressionsKeyPrefix, s.dayPointLastSubImpressions),
                                     s.oneDaySubImpressionsNew);
}

} // namespace

void DayImpression::Init() { S(); }

void DayImpression::ReloadNeededSave(bool resetSaveFirst) { Reload(S(), resetSaveFirst); }

void DayImpression::ResetNeededSave() { Reset(S()); }

bool DayImpression::LogTodayImpression(const std::string& impressionType) {
    auto& s = S();
    const int today = Today();
    if (!s.dayPointFirstImpression.contains(impressionType)) {
        s.dayPointFirstImpression[impressionType] = today;
        Save(kFirstImpressionKey, s.dayPointFirstImpression);
    }
    auto last = s.dayPointLastImpression.find(impressionType);
    if (last != s.dayPointLastImpression.end() && last->second >= today) return false;
    s.dayPointLastImpression[impressionType] = today;
    s.daysTotalImpressionsNew[impressionType] += 1;
    Save(kLastImpressionKey, s.dayPointLastImpression);
    Save(kTotalImpressionsKey, s.daysTotalImpressionsNew);
    return true;
}

int DayImpression::GetTodayNextImpressionIndex(const std::string& impressionType) {
    auto& s = S();
    auto last = s.dayPointLastImpression.find(impressionType);
    if (last != s.dayPointLastImpression.end() && last->second >= Today()) return 0;
    return Find(s.daysTotalImpressionsNew, impressionType) + 1;
}

int DayImpression::GetDayImpressionsCount(const std::string& impressionType) {
    return Find(S().daysTotalImpressionsNew, impressionType);
}

int DayImpression::GetDaysSinceFirstImpression(const std::string& impressionType) {
    auto& s = S();
    auto first = s.dayPointFirstImpression.find(impressionType);
    if (first == s.dayPointFirstImpression.end()) return 0;
    const int days = Today() - first->second + 1;
    return days < 0 ? 0 : days;
}

void DayImpression::ResetDayImpression(const std::string& impressionType, int firstImpressionDay, int impressionCount,
                                       bool includeToday) {
    auto& s = S();
    if (impressionCount <= 0) {
        s.dayPointFirstImpression.erase(impressionType);
        s.daysTotalImpressionsNew.erase(impressionType);
        s.dayPointLastImpression.erase(impressionType);
        Save(kFirstImpressionKey, s.dayPointFirstImpression);
        Save(kTotalImpressionsKey, s.daysTotalImpressionsNew);
        Save(kLastImpressionKey, s.dayPointLastImpression);
        return;
    }
    s.dayPointFirstImpression[impressionType] = firstImpressionDay;
    Save(kFirstImpressionKey, s.dayPointFirstImpression);
    s.daysTotalImpressionsNew[impressionType] = impressionCount;
    Save(kTotalImpressionsKey, s.daysTotalImpressionsNew);
    s.dayPointLastImpression[impressionType] = includeToday ? Today() : firstImpressionDay;
    Save(kLastImpressionKey, s.dayPointLastImpression);
}

int DayImpression::GetFirstImpressionDay(const std::string& impressionType) {
    return Find(S().dayPointFirstImpression, impressionType);
}

int DayImpression::GetLastImpressionDay(const std::string& impressionType) {
    return Find(S().dayPointLastImpression, impressionType);
}

int DayImpression::GetTodaySubImpressions(const std::string& impressionType) {
    auto& s = S();
    RefreshSub(s);
    return Find(s.oneDaySubImpressionsNew, impressionType);
}

void DayImpression::RefreshTodaySubImpressions() { RefreshSub(S()); }

void DayImpression::GainTodaySubImpressionCount(const std::string& impressionType, int count) {
    if (count == 0) return;
    auto& s = S();
    RefreshSub(s);
    s.oneDaySubImpressionsNew[impressionType] += count;
    SaveSub(s);
}

void DayImpression::ClearTodaySubImpressionCount(const std::string& impressionType) {
    auto& s = S();
    RefreshSub(s);
    auto it = s.oneDaySubImpressionsNew.find(impressionType);
    if (it == s.oneDaySubImpressionsNew.end() || it->second == 0) return;
    it->second = 0;
    SaveSub(s);
}

int DayImpression::GetToTomorrowLeftMilliseconds() {
    const int64_t tomorrow = (static_cast<int64_t>(Today()) + 1) * 86400000LL;
    const int64_t localNowMs = WebTime::NowUnixMilliseconds() +
                               std::chrono::duration_cast<std::chrono::milliseconds>(WebTime::timeZoneSpan()).count();
    const int64_t left = tomorrow - localNowMs;
    return left < 1 ? 0 : static_cast<int>(left);
}

int DayImpression::GetToTomorrowLeftSeconds() { return GetToTomorrowLeftMilliseconds() / 1000; }
