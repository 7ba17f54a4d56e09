#include "app/LocalServers.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/platform/PublisherSdk.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/VrelInitArgs.h"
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

bool IsPlaceholderHost(const std::string& host) {
    constexpr std::string_view kReserved = ".example";
    return host == "example" || (host.size() > kReserved.size() &&
                                 host.compare(host.size() - kReserved.size(), kReserved.size(), kReserved) == 0);
}

} // namespace

LocalServers::LocalServers(std::unique_ptr<standin::StandIns> standIns) : standIns_(std::move(standIns)) {}

LocalServers::~LocalServers() = default;

std::unique_ptr<LocalServers> LocalServers::Start(const std::string& stateDir, std::string& why) {
    std::unique_ptr<standin::StandIns> standIns;
    try {
        standIns = std::make_unique<standin::StandIns>(standin::StandIns::Options{stateDir, StandInDataDir(), {}});
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    for (const std::string& problem : standIns->Problems()) engine::Log::Warning("stand-in servers: " + problem);
    const std::string origin = standIns->Origin();
    Vrel::VrelInitArgs::SetServerOrigin(origin);
    SDKManager::SetServerOrigin(origin);
    // The publisher SDK's stand-in keeps what it was told beside the servers' state.
    engine::PublisherSdk::Install(
        std::make_shared<engine::DesktopPublisherSdk>(stateDir + "/" + std::string(kPublisherRecord)));
    engine::Log::Debug("stand-in servers answer on " + engine::UrlForLog(origin) + ", keeping their state in " +
                       stateDir);
    return std::unique_ptr<LocalServers>(new LocalServers(std::move(standIns)));
}

std::string LocalServers::Origin() const { return standIns_->Origin(); }

std::vector<std::pair<std::string, std::string>> ConfiguredServerAddresses() {
    Vrel::VrelInitArgs::Init();
    std::vector<std::pair<std::string, std::string>> found = Vrel::VrelInitArgs::ServerAddresses();
    if (Vrel::StaticGroup<SDKSettingsInfo>::ReloadFromJsonFile(SDKManager::kSettingsTable, true))
        if (auto row = Vrel::StaticGroup<SDKSettingsInfo>::GetStaticInfoById(SDKManager::kSettingsRowId)) {
            const std::string where = std::string(SDKManager::kSettingsTable) + "." + SDKManager::kSettingsRowId + ".";
            for (const auto& [name, url] :
                 {std::pair{"ArgsServer", row->ArgsServer}, {"HotFixServer", row->HotFixServer}})
                if (engine::IsWebUrl(url)) found.emplace_back(where + name, url);
        }
    return found;
}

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
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (std::filesystem::is_regular_file(dir / "standin" / "data" / standin::StandIns::kConfigFile, ec))
                return (dir / "standin" / "data").string();
    return engine::Application::dataPath() + "/standin";
}

} // namespace app
