#pragma once
#include <string>

// Day-based counts per text key on trusted time (WebTime::NowUnixLocalDays): the distinct days a
// key was logged on, with its first and last day, and a per-day counter that starts from 0 every
// local day. Daily limits and activity statistics stand on it; each caller owns its keys. All
// state lives in the save store and is written right after each change. Main thread only.
class DayImpression {
public:
    // The analytics facade's start-game key.
    static constexpr const char* startGameSaveKey = "_ET_1";

    static constexpr const char* kFirstImpressionKey = "_DIM_F";
    static constexpr const char* kLastImpressionKey = "_DIM_L";
    static constexpr const char* kTotalImpressionsKey = "_DIM_TN";
    // Followed by the day number in decimal.
    static constexpr const char* kSubImpressionsKeyPrefix = "_DIM_SN";
    // Older names, read once and migrated.
    static constexpr const char* kOldTotalImpressionsKey = "_DIM_T";
    static constexpr const char* kOldSubImpressionsKeyPrefix = "_DIM_S";

    // Runs the class set-up, which loads everything from the save store.
    static void Init();
    // (Re)loads every map; with resetSaveFirst the held values are cleared first (after a save
    // replace).
    static void ReloadNeededSave(bool resetSaveFirst);
    // Clears the maps in memory, drops today's per-day map and forgets its day.
    static void ResetNeededSave();

    // Records today for the key; false when today (or a later day) is already recorded.
    static bool LogTodayImpression(const std::string& impressionType);
    // 0 when the key's last day is today or later; else the distinct days + 1.
    static int GetTodayNextImpressionIndex(const std::string& impressionType);
    // Distinct days logged; 0 for a key never logged.
    static int GetDayImpressionsCount(const std::string& impressionType);
    // today - first day + 1 (never below 0); 0 for a key never logged.
    static int GetDaysSinceFirstImpression(const std::string& impressionType);
    // Overwrites the key's record; a count of 0 or less removes it.
    static void ResetDayImpression(const std::string& impressionType, int firstImpressionDay, int impressionCount,
                                   bool includeToday);
    // The key's first or last logged day; 0 when never logged.
    static int GetFirstImpressionDay(const std::string& impressionType);
    static int GetLastImpressionDay(const std::string& impressionType);

    // Today's count of the key; 0 when absent.
    static int GetTodaySubImpressions(const std::string& impressionType);
    // Switches to today's per-day map when the day changed since it was loaded.
    static void RefreshTodaySubImpressions();
    // Adds count (may be negative) to today's count and saves; 0 does nothing.
    static void GainTodaySubImpressionCount(const std::string& impressionType, int count);
    // Sets today's count to 0 and saves, when it is not 0 already.
    static void ClearTodaySubImpressionCount(const std::string& impressionType);

    // Until the next local midnight; never below 0.
    static int GetToTomorrowLeftMilliseconds();
    static int GetToTomorrowLeftSeconds();
};
