#pragma once
#include <functional>
#include <map>
#include <string>

namespace Vrel {

// One country code (or channel name) of a section of the table-version file; the section's name
// is the folder of that section's tables.
struct CountryControlSet {
    std::string group;
    std::string country;
};

// Per-country variants of tables and data files: "table/table_item" resolves to
// "table/JP/table_item" for the group JP whenever such a file exists. The sets come from the
// "Country" keys of the table-version file (hot-fixed copy first); the channel and the country
// are read at each lookup. Main thread only.
class CountryControl {
public:
    // Makes sure the set-up (the sets read once) has run.
    static void Init();
    // Rebuilds the sets from the table-version file; the hot-fix calls it after a run.
    static void ReloadCountrySets();
    // Country code or channel name -> set; the first section that names a code keeps it.
    static const std::map<std::string, CountryControlSet>& countrySets();

    // The set of the platform channel, else of the upper-case country code, else null (valid
    // until the sets are rebuilt).
    static const CountryControlSet* TryGetCountryControlSet();
    // The group and '/' inserted right after a leading "table/", else after the first '/', else at the start.
    static std::string ConvertToCountryPath(const std::string& tablePath, const CountryControlSet& countrySet);

    // The variant of a packaged path (no suffix) when a set applies and that resource exists;
    // otherwise the path unchanged.
    static std::string GetCountryTablePathFromResource(const std::string& tablePath);
    // The same for a path with a suffix; the result never carries the suffix.
    static std::string GetCountryAssetsPathFromResource(const std::string& assetsPath);
    // A leading "text/" read as "table/"; then the variant when a set applies and the hot-fix
    // folder holds it with ".json" appended; otherwise the (rewritten) path.
    static std::string GetCountryTablePathFromPersistentDataPath(const std::string& tablePath);
    // The first folder replaced by "table" ("table/" put in front of a path without '/'), suffix
    // kept; then the variant when a set applies and the hot-fix folder holds it; otherwise that path.
    static std::string GetCountryAssetsPathFromPersistentDataPath(const std::string& assetsPath);

    // Where the platform channel and the device's country code come from. The SDK bridge installs
    // its own at its set-up; until then they are asked of the Android side (an empty country
    // reads as "US", codes are upper-cased).
    using PlatformFact = std::function<std::string()>;
    static void SetPlatformFacts(PlatformFact platformChannel, PlatformFact countryShortName);

    // Forgets the sets and the installed facts, as in a new process (the sets are read again on next use).
    static void ResetForTests();
};

} // namespace Vrel
