/*
 * Redirects table and asset paths to a country group's folder when a variant exists there. The
 * groups come from the "Country" entries of the table version file; the platform channel, or else
 * the country code, picks one. S() builds this map on first use and registers the table look-ups,
 * while Raw() reaches the same state without starting that set-up. Without a matching group or an
 * existing variant, the path without a country folder is returned.
 */
#include "services/net/CountryControl.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/TableFileSource.h"
#include "services/sdk/HotFix.h"

namespace Vrel {
namespace {

struct State {
    bool initialised = false;
    // Keyed by code; several codes can lead to the same group.
    std::map<std::string, CountryControlSet> sets;
    // Optional replacements for the platform's answers; while one is empty, the platform is asked.
    CountryControl::PlatformFact channel;
    CountryControl::PlatformFact country;
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "CountryControl", [] { CountryControl::ResetForTests(); });
    return state;
}

void Build(State& s) {
    // Cleared before reading, so without a readable version file no group is left and paths get no
    // country folder.
    s.sets.clear();
    std::optional<IniReader> ini;
    // The downloaded version file counts only when the local version came from there; if it cannot
    // be read, the packaged one is used.
    if (HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath)
        ini = IniReader::ReadFromFile(HotFix::CloudUsePath() + HotFix::kTableVersionFile);
    if (!ini) ini = IniReader::ReadFromResource(HotFix::kTableVersionResource);
    if (!ini) return;
    ini->keyValues.ForEachInMap([&](const std::string& section, const ToleranceJsonData& body) {
        if (!body.IsMap()) return true;
        const ToleranceJsonData codes = body["Country"];
        if (codes.HasError()) return true;
        const std::string text = codes.AsString();
        size_t start = 0;
        while (start <= text.size()) {
            // Comma and space both separate. "US, CA" gives "US", an empty piece between the two
            // separators, which is skipped, and "CA".
            size_t end = text.find_first_of(", ", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                std::string code = text.substr(start, end - start);
                // try_emplace keeps the first entry, so a code listed in two sections belongs to
                // the section visited first.
                s.sets.try_emplace(code, CountryControlSet{section, code});
            }
            start = end + 1;
        }
        return true;
    });
}

State& S() {
    State& s = Raw();
    if (!s.initialised) {
        // Set before the work, so a call that comes back into S() during the set-up, for example
        // through the functions registered below, does not start it again.
        s.initialised = true;
        // Tables loaded from now on look for their country variants here.
        TableFileSource::SetCountryPaths(&CountryControl::GetCountryTablePathFromPersistentDataPath,
                                         &CountryControl::GetCountryTablePathFromResource);
        Build(s);
    }
    return s;
}

std::string Upper(std::string text) {
    // The unsigned char matters: toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string PlatformChannel() {
    auto& fact = Raw().channel;
    if (fact) return fact();
    return engine::AndroidClass(engine::DesktopAndroidBridge::kSdkClass).CallStatic<std::string>("getResStringChannel");
}

std::string CountryShortName() {
    auto& fact = Raw().country;
    std::string code =
        fact ? fact()
             : engine::AndroidClass(engine::DesktopAndroidBridge::kSdkClass).CallStatic<std::string>("getCountry");
    // "de" becomes "DE" and an empty answer "US". Codes from the version file are kept as written,
    // so a country has to be listed there in capitals to be found.
    return code.empty() ? std::string("US") : Upper(std::move(code));
}

// A missing country folder is the common case: it is not worth a lookup (or its log line).
bool ResourceExists(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos &&
        !engine::FileSystem::IsDirectory(engine::Application::dataPath() + "/" + path.substr(0, slash)))
        return false;
    return engine::Resources::Resolve(path).has_value();
}

bool HotFixedFileExists(const std::string& relativePath) {
    // A path containing ".." counts as missing, so the look-up does not climb out of the hot-fix
    // folder.
    if (relativePath.find("..") != std::string::npos) return false;
    return engine::FileSystem::IsFile(HotFix::CloudSavePath() + relativePath);
}

// The path without its suffix: the part from the last '.', when that '.' is not the first
// character and comes after the last '/'.
std::string WithoutSuffix(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // "text/item.json" becomes "text/item"; "table/v1.2/item" stays, because its last dot (8) is
    // before its last slash (10); ".json" stays too.
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

} // namespace

void CountryControl::Init() { S(); }

void CountryControl::ReloadCountrySets() { Build(S()); }

const std::map<std::string, CountryControlSet>& CountryControl::countrySets() { return S().sets; }

// The pointer leads into the map and is valid until the sets are rebuilt or reset.
const CountryControlSet* CountryControl::TryGetCountryControlSet() {
    auto& sets = S().sets;
    if (sets.empty()) return nullptr;
    // The channel goes first: when both it and the country code are listed, the channel's group is
    // used.
    if (auto it = sets.find(PlatformChannel()); it != sets.end()) return &it->second;
    if (auto it = sets.find(CountryShortName()); it != sets.end()) return &it->second;
    return nullptr;
}

// With group "eu", "table/item" becomes "table/eu/item", "text/item" becomes "text/eu/item" and
// "item" becomes "eu/item".
std::string CountryControl::ConvertToCountryPath(const std::string& tablePath, const CountryControlSet& countrySet) {
    const std::string folder = countrySet.group + "/";
    if (tablePath.rfind("table/", 0) == 0) return "table/" + folder + tablePath.substr(6);
    const size_t slash = tablePath.find('/');
    if (slash != std::string::npos) return tablePath.substr(0, slash + 1) + folder + tablePath.substr(slash + 1);
    return folder + tablePath;
}

std::string CountryControl::GetCountryTablePathFromResource(const std::string& tablePath) {
    const CountryControlSet* set = TryGetCountryControlSet();
    if (!set) return tablePath;
    std::string variant = ConvertToCountryPath(tablePath, *set);
    return ResourceExists(variant) ? variant : tablePath;
}

std::string CountryControl::GetCountryAssetsPathFromResource(const std::string& assetsPath) {
    // The suffix is gone from the result whether or not a variant was found.
    return GetCountryTablePathFromResource(WithoutSuffix(assetsPath));
}

std::string CountryControl::GetCountryTablePathFromPersistentDataPath(const std::string& tablePath) {
    // "text/item" is looked for as "table/item", and that changed path is returned even when no
    // group matches.
    std::string path = tablePath.rfind("text/", 0) == 0 ? "table/" + tablePath.substr(5) : tablePath;
    const CountryControlSet* set = TryGetCountryControlSet();
    if (!set) return path;
    std::string variant = ConvertToCountryPath(path, *set);
    // ".json" is added for the existence test only; the returned path goes without it.
    return HotFixedFileExists(variant + ".json") ? variant : path;
}

std::string CountryControl::GetCountryAssetsPathFromPersistentDataPath(const std::string& assetsPath) {
    const size_t slash = assetsPath.find('/');
    // The first folder is replaced by "table": "assets/a/b.json" becomes "table/a/b.json", and a
    // bare "b.json" becomes "table/b.json". The suffix stays, so the test below adds none.
    std::string path = slash == std::string::npos ? "table/" + assetsPath : "table" + assetsPath.substr(slash);
    const CountryControlSet* set = TryGetCountryControlSet();
    if (!set) return path;
    std::string variant = ConvertToCountryPath(path, *set);
    return HotFixedFileExists(variant) ? variant : path;
}

void CountryControl::SetPlatformFacts(PlatformFact platformChannel, PlatformFact countryShortName) {
    // Through Raw(), so the replacements can be in place before the first set-up.
    Raw().channel = std::move(platformChannel);
    Raw().country = std::move(countryShortName);
}

void CountryControl::ResetForTests() {
    State& s = Raw();
    // The next use through S() builds the sets again.
    s.initialised = false;
    s.sets.clear();
    s.channel = nullptr;
    s.country = nullptr;
}

} // namespace Vrel
