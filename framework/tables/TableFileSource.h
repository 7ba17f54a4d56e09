#pragma once
#include <functional>
#include <string>

#include "engine/io/JsonFwd.h"

namespace Vrel {

// Where a table's text comes from. The framework only knows the packaged copies; the hot-fix and
// per-country services live above it and install their readers here at their own set-up. Until
// they do, the hot-fixed tables count as not in use and no path has a country variant.
class TableFileSource {
public:
    // Whether the local table version came from the patch folder (the hot-fixed tables are in use).
    using HotFixInUse = std::function<bool()>;
    // The hot-fixed copy of a path (without suffix) parsed as JSON; false when missing or unreadable.
    using HotFixJsonReader = std::function<bool(const std::string& filePathWithNoSuffix, engine::OrderedJson& out)>;
    // The country variant of a path, or the path itself when there is none.
    using CountryPath = std::function<std::string(const std::string& tablePath)>;

    static void SetHotFixReaders(HotFixInUse isHotFixedTablesInUse, HotFixJsonReader readHotFixedJson);
    static void SetCountryPaths(CountryPath fromPersistentDataPath, CountryPath fromResource);
    // Back to the packaged-only defaults.
    static void ResetForTests();

    static bool IsHotFixedTablesInUse();
    static std::string GetCountryTablePathFromPersistentDataPath(const std::string& tablePath);
    static std::string GetCountryTablePathFromResource(const std::string& tablePath);

    // Reads the best copy of a table: with the hot-fixed tables in use, the country-specific
    // hot-fixed copy (falling back to the packaged copy, country-specific first), else the
    // country-specific packaged copy, else the plain hot-fixed copy (falling back to the plain
    // packaged one); otherwise (or with localOnly) the packaged copy, country-specific first.
    // False when no copy could be read; `readFrom` names the copy that was read, for messages.
    // A packaged copy that exists but does not parse is logged.
    static bool ReadBestCopy(const std::string& filePathWithNoSuffix, bool localOnly, engine::OrderedJson& out,
                             std::string& readFrom);
    // The packaged copy only, exactly at that path.
    static bool ReadPackaged(const std::string& filePathWithNoSuffix, engine::OrderedJson& out);
};

} // namespace Vrel
