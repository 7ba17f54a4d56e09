/*
 * Stands local servers in for the game's own and points the game at them. Start works out what the
 * resource server publishes, brings the servers up, and only then redirects the init arguments,
 * the SDK manager and the publisher SDK, so a failed start leaves all three alone.
 * NoServerOfItsOwn answers whether the configured addresses name only reserved hosts. The
 * redirection is process-wide, while the servers belong to the returned object, which must
 * therefore outlive the game's use of them.
 */
#include "app/LocalServers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/platform/PublisherSdk.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/HotFixArchive.h"
#include "services/sdk/SDKManager.h"
#include "standin/StandIns.h"

namespace app {
namespace {

constexpr const char* kPublisherRecord = "publisher-sdk.jsonl";

// The host of a web address, lower case, without user information or port.
std::string HostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    std::string authority = url.substr(start + 3, url.find_first_of("/?#", start + 3) - (start + 3));
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority.substr(0, authority.find(':'));
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return host;
}

// Expects the lower-case host from HostOf. "example" and "api.example" match; "myexample",
// "example.com" and an empty host do not.
bool IsPlaceholderHost(const std::string& host) {
    constexpr std::string_view kReserved = ".example";
    return host == "example" || (host.size() > kReserved.size() &&
                                 host.compare(host.size() - kReserved.size(), kReserved.size(), kReserved) == 0);
}

// The version after the highest of `lines` ("1:1.001") of main version `left`, its patch number
// written as wide as theirs: "1.002".
std::string NextVersionName(const std::vector<std::string>& lines, const Vrel::HotVersion& base) {
    // Starting from the packaged version means an empty list still gives a version newer than the
    // packaged one.
    Vrel::HotVersion highest = base;
    std::string widest = base.VersionName();
    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Takes the text between the first colon and the next one or the line's end: "1:1.001"
        // gives "1.001".
        const Vrel::HotVersion v(line.substr(colon + 1, line.find(':', colon + 1) - colon - 1));
        if (v.LeftVersionNumber() == base.LeftVersionNumber() && v > highest) highest = v;
    }
    const std::string name = highest.VersionName();
    const size_t width = name.find('.') == std::string::npos ? 3 : name.size() - name.find('.') - 1;
    std::string right = std::to_string(highest.RightVersionNumber() + 1);
    // Pads with zeros only: after "1.009" the width is 3 and 10 becomes "010", so the name is
    // "1.010"; after "1.999" the patch "1000" is already wider and stays.
    if (right.size() < width) right.insert(0, width - right.size(), '0');
    return std::to_string(base.LeftVersionNumber()) + "." + right;
}

} // namespace

// With 0 or less only the packaged version is listed; 1 adds the data's patch; 5 adds the patch
// and one archive of up to 4 packaged tables.
standin::ResourceService::Publishing HotfixPublishingFor(int hotfixUpdate, const std::string& dataDir) {
    standin::ResourceService::Publishing publishing;
    auto ini = Vrel::IniReader::ReadFromResource(Vrel::HotFix::kTableVersionResource);
    const std::string packaged = ini ? ini->keyValues["Version"]["Version"].AsString() : std::string();
    const Vrel::HotVersion base(packaged.empty() ? "0.000" : packaged);
    // Without a usable packaged version there is nothing to number from, so the result stays empty
    // whatever the count.
    if (!base.IsAvailable()) return publishing;
    const std::string main = std::to_string(base.LeftVersionNumber());
    publishing.before.push_back(main + ":" + base.VersionName());
    if (hotfixUpdate <= 0) return publishing;
    publishing.publishData = true;
    if (hotfixUpdate == 1) return publishing;

    // One more version of packaged tables, as many as the count asks beyond the data's patch.
    std::vector<std::string> dataLines;
    {
        // A list that cannot be opened yields no lines, and the new version is then numbered from
        // the packaged one alone.
        std::ifstream in(std::filesystem::path(dataDir) / "hotfix" /
                         std::string(standin::ResourceService::kVersionList));
        for (std::string line; std::getline(in, line);) dataLines.push_back(line);
    }
    std::vector<std::filesystem::path> tables;
    std::error_code ec;
    // The error code replaces exceptions: a missing table folder leaves the list empty, and a
    // failing step ends the loop with what was found so far.
    for (std::filesystem::directory_iterator it(engine::Application::dataPath() + "/table", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".json" && it->path().filename().string().rfind("table_", 0) == 0)
            tables.push_back(it->path());
    // Directory order is unspecified; sorting makes the same count pick the same tables on each
    // run.
    std::sort(tables.begin(), tables.end());
    Vrel::HotFixArchive::Files files;
    for (const auto& table : tables) {
        // One of the count is already spent on the data's patch, so a count of 5 stops at 4 files.
        if (static_cast<int>(files.size()) >= hotfixUpdate - 1) break;
        std::ifstream in(table, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.emplace_back(table.filename().string(), text.str());
    }
    const std::string name = NextVersionName(dataLines, base);
    std::string error;
    // The version line and its archive are added together under one name, so a version is listed
    // only when its archive was built. A failure is logged and leaves the data's patch as the only
    // update.
    if (auto bytes = Vrel::HotFixArchive::Pack(files, name, &error)) {
        publishing.after.push_back(main + ":" + name);
        publishing.archives.emplace(name + std::string(standin::ResourceService::kArchiveSuffix), std::move(*bytes));
    } else {
        engine::Log::Warning("stand-in servers: the version " + name + " cannot be built: " + error);
    }
    return publishing;
}

LocalServers::LocalServers(std::unique_ptr<standin::StandIns> standIns) : standIns_(std::move(standIns)) {}

// Defined here because the header only declares StandIns, and unique_ptr needs the full type to
// delete it.
LocalServers::~LocalServers() = default;

std::unique_ptr<LocalServers> LocalServers::Start(const std::string& stateDir, std::string& why, int hotfixUpdate) {
    std::unique_ptr<standin::StandIns> standIns;
    // Covers the publishing work as well as the servers' construction; an exception from either
    // becomes the reason in `why`.
    try {
        const std::string data = StandInDataDir();
        standIns = std::make_unique<standin::StandIns>(
            standin::StandIns::Options{stateDir, data, {}, HotfixPublishingFor(hotfixUpdate, data)});
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    // Problems the servers report about themselves are logged and do not stop the start.
    for (const std::string& problem : standIns->Problems()) engine::Log::Warning("stand-in servers: " + problem);
    const std::string origin = standIns->Origin();
    // The init arguments and the SDK manager hold their addresses separately, so both must be
    // given the origin.
    Vrel::VrelInitArgs::SetServerOrigin(origin);
    SDKManager::SetServerOrigin(origin);
    // The publisher SDK's stand-in keeps what it was told beside the servers' state.
    engine::PublisherSdk::Install(
        std::make_shared<engine::DesktopPublisherSdk>(stateDir + "/" + std::string(kPublisherRecord)));
    engine::Log::Debug("stand-in servers answer on " + engine::UrlForLog(origin) + ", keeping their state in " +
                       stateDir);
    // The constructor is private, which make_unique cannot reach.
    return std::unique_ptr<LocalServers>(new LocalServers(std::move(standIns)));
}

std::string LocalServers::Origin() const { return standIns_->Origin(); }

std::vector<std::pair<std::string, std::string>> ConfiguredServerAddresses() {
    Vrel::VrelInitArgs::Init();
    std::vector<std::pair<std::string, std::string>> found = Vrel::VrelInitArgs::ServerAddresses();
    // When the table does not load or lacks the row, the init arguments' addresses are returned
    // alone.
    if (Vrel::StaticGroup<SDKSettingsInfo>::ReloadFromJsonFile(SDKManager::kSettingsTable, true))
        if (auto row = Vrel::StaticGroup<SDKSettingsInfo>::GetStaticInfoById(SDKManager::kSettingsRowId)) {
            const std::string where = std::string(SDKManager::kSettingsTable) + "." + SDKManager::kSettingsRowId + ".";
            for (const auto& [name, url] :
                 {std::pair{"ArgsServer", row->ArgsServer}, {"HotFixServer", row->HotFixServer}})
                if (engine::IsWebUrl(url)) found.emplace_back(where + name, url);
        }
    return found;
}

// The first host outside the reserved names settles it and is logged; with no addresses at all the
// answer is true.
bool NoServerOfItsOwn() {
    for (const auto& [where, url] : ConfiguredServerAddresses())
        if (!IsPlaceholderHost(HostOf(url))) {
            engine::Log::Debug("stand-in servers not started: " + where + " names a server (" + engine::UrlForLog(url) +
                               ")");
            return false;
        }
    return true;
}

std::string StandInDataDir() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read the search is skipped. The climb looks
    // for the config file itself, so a "standin/data" folder without it is passed over, and it
    // stops before the root folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (std::filesystem::is_regular_file(dir / "standin" / "data" / standin::StandIns::kConfigFile, ec))
                return (dir / "standin" / "data").string();
    // Returned without checking that the folder exists.
    return engine::Application::dataPath() + "/standin";
}

} // namespace app
