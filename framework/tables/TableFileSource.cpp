/*
 * Chooses which copy of a table to read and parses the packaged ones. The installed readers live
 * in one shared Sources object reached through S(), and an empty reader gives the default answer:
 * not in use, no hot-fixed copy, or the path unchanged. ReadBestCopy works out the country paths
 * first, since they decide which copies are tried and in what order.
 */
#include "framework/tables/TableFileSource.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"

namespace Vrel {
namespace {

struct Sources {
    TableFileSource::HotFixInUse inUse;
    TableFileSource::HotFixJsonReader readHotFixed;
    TableFileSource::CountryPath countryFromPersistent;
    TableFileSource::CountryPath countryFromResource;
};

Sources& S() {
    static Sources sources;
    // Runs once, on the first call to S(), and registers the reset that clears the readers.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
        engine::StateLayer::Framework, "Vrel::TableFileSource", [] { TableFileSource::ResetForTests(); });
    return sources;
}

bool ReadHotFixed(const std::string& path, engine::OrderedJson& out) {
    auto& reader = S().readHotFixed;
    if (!reader) return false;
    // An exception derived from std::exception counts as a missing copy, so ReadBestCopy can still
    // fall back to the packaged one.
    try {
        return reader(path, out);
    } catch (const std::exception& e) {
        engine::Log::Error("StaticGroup: reading the hot-fixed copy of \"" + path + "\" failed: " + e.what());
        return false;
    }
}

} // namespace

void TableFileSource::SetHotFixReaders(HotFixInUse isHotFixedTablesInUse, HotFixJsonReader readHotFixedJson) {
    S().inUse = std::move(isHotFixedTablesInUse);
    S().readHotFixed = std::move(readHotFixedJson);
}

void TableFileSource::SetCountryPaths(CountryPath fromPersistentDataPath, CountryPath fromResource) {
    S().countryFromPersistent = std::move(fromPersistentDataPath);
    S().countryFromResource = std::move(fromResource);
}

void TableFileSource::ResetForTests() { S() = Sources{}; }

bool TableFileSource::IsHotFixedTablesInUse() { return S().inUse && S().inUse(); }

std::string TableFileSource::GetCountryTablePathFromPersistentDataPath(const std::string& tablePath) {
    return S().countryFromPersistent ? S().countryFromPersistent(tablePath) : tablePath;
}

std::string TableFileSource::GetCountryTablePathFromResource(const std::string& tablePath) {
    return S().countryFromResource ? S().countryFromResource(tablePath) : tablePath;
}

bool TableFileSource::ReadPackaged(const std::string& filePathWithNoSuffix, engine::OrderedJson& out) {
    // Clears what a failed hot-fixed read may have left in out.
    out = engine::OrderedJson();
    auto text = DataCoder::GetStringFromAssetsResources(filePathWithNoSuffix);
    // A missing resource is not logged here; only text that fails to parse is.
    if (!text) return false;
    std::string error;
    auto parsed = engine::Json::Parse(*text, &error);
    if (!parsed) {
        engine::Log::Error("StaticGroup: table \"" + filePathWithNoSuffix + "\" is not valid JSON (" + error + ")");
        return false;
    }
    out = std::move(*parsed);
    return true;
}

bool TableFileSource::ReadBestCopy(const std::string& path, bool localOnly, engine::OrderedJson& out,
                                   std::string& readFrom) {
    auto packaged = [&](const std::string& p) {
        // Set before the read, so after a fallback it names the packaged copy, and after a failure
        // the last one tried.
        readFrom = p;
        return ReadPackaged(p, out);
    };
    auto hotFixed = [&](const std::string& p) {
        readFrom = "hot-fixed " + p;
        return ReadHotFixed(p, out);
    };
    if (!localOnly && IsHotFixedTablesInUse()) {
        const std::string countryHotFixed = GetCountryTablePathFromPersistentDataPath(path);
        if (countryHotFixed != path) {
            // A country-specific table falls back to its packaged copy, never to the plain hot-fixed one.
            return hotFixed(countryHotFixed) || packaged(GetCountryTablePathFromResource(path));
        }
        const std::string countryPackaged = GetCountryTablePathFromResource(path);
        // A packaged country copy wins over the plain hot-fixed one. If it cannot be read the call
        // fails: with "a" mapped to "a_x", neither copy of "a" is tried.
        if (countryPackaged != path) return packaged(countryPackaged);
        return hotFixed(path) || packaged(path);
    }
    return packaged(GetCountryTablePathFromResource(path));
}

} // namespace Vrel
