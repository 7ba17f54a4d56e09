/*
 * Makes the state folder, builds the services from their data and routes requests to them. A
 * request is matched by the last part of its path alone, and the first service in the list that
 * serves that name answers; with none, the reply is a 404. Trouble found while loading collects in
 * one shared list, while a state folder that cannot be made ends construction with an exception.
 */
#include "standin/StandIns.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "standin/ConfigService.h"
#include "standin/ResourceService.h"
#include "standin/Service.h"
#include "standin/TimeService.h"
#include "standin/UserDataService.h"
// The analytics tracker and the pay-log server.
#include "standin/PayLogService.h"
#include "standin/TrackerService.h"

namespace standin {
namespace {

// No form the game sends comes near this; a larger body is refused before it is read.
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxLoggedPath = 120;

// A missing file costs one problem line and yields an empty JSON object, so the parser still gets
// valid text.
std::string ReadConfig(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(file.string() + ": cannot be read; the configuration server answers with no data");
        return "{}";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

StandIns::StandIns(Options options) {
    std::error_code ec;
    std::filesystem::create_directories(options.stateDir, ec);
    // The error code tells a failed call from a path that exists but is not a folder; the message
    // uses whichever applies.
    if (ec || !std::filesystem::is_directory(options.stateDir, ec))
        throw std::runtime_error("the stand-ins' folder " + options.stateDir.string() +
                                 " cannot be made: " + (ec ? ec.message() : std::string("not a folder")));
    const std::filesystem::path config = options.dataDir / kConfigFile;
    services_.push_back(std::make_unique<TimeService>());
    services_.push_back(std::make_unique<ConfigService>(
        ConfigService::Parse(ReadConfig(config, problems_), config.filename().string(), problems_)));
    services_.push_back(std::make_unique<UserDataService>(options.stateDir, problems_));
    // The analytics tracker and the pay-log server.
    services_.push_back(std::make_unique<TrackerService>(options.stateDir, problems_));
    services_.push_back(std::make_unique<PayLogService>(options.stateDir, problems_));
    // The table hot fix's resource server.
    services_.push_back(
        std::make_unique<ResourceService>(options.dataDir / "hotfix", std::move(options.hotfix), problems_));

    // Flushing after the line lets a reader on a pipe see it at once.
    auto served = options.served ? std::move(options.served) : [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    server_.SetMaxBodyBytes(kMaxBodyBytes);
    server_.KeepRecords(false);
    // The callback is captured by value because the handler outlives this constructor's locals.
    server_.OnServed([served](const std::string& path, int status) { served(ServedLine(path, status)); });
    // The services are fixed from here on; each request only reads their table of names.
    server_.On("*", "*", [this](const HttpRequestRecord& request) {
        const std::string name = FileName(request.path);
        // Order in the list decides if two services claim one name.
        for (const auto& service : services_)
            if (service->Serves(name)) return service->Answer(name, request);
        return ResultReply(404, 0, "no stand-in serves \"" + name + "\"");
    });
}

StandIns::~StandIns() = default;

std::string StandIns::Origin() const {
    return "http://" + server_.BindAddress() + ":" + std::to_string(server_.port());
}

std::string StandIns::FileName(const std::string& path) {
    // A path ending in a slash gives an empty name; one without a slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StandIns::ServedLine(const std::string& path, int status) {
    std::string shown;
    // Spaces and bytes outside ASCII become '?' too, whether char is signed or not, so the path
    // stays one word in the line. A 130-character path shows its first 120 and then "...".
    for (char c : path.substr(0, kMaxLoggedPath)) shown.push_back(c > 0x20 && c < 0x7f ? c : '?');
    if (path.size() > kMaxLoggedPath) shown += "...";
    return "standin: served " + shown + " " + std::to_string(status);
}

} // namespace standin
