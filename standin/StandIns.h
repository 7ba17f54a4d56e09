#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/HttpServer.h"
#include "standin/ResourceService.h"

namespace standin {

class Service;

// The game's servers stood in for on this machine: one HTTP server on 127.0.0.1 (a port the
// system picks) answering for the time sources, the configuration server, the user-data server,
// the analytics tracker and the pay-log server, each by its fixed file names. Its data is read once, at start, from
// `dataDir`
// ("config.json"); whatever it keeps goes into `stateDir` and nowhere else. Every request is told
// to `served` as "standin: served <path> <status>".
class StandIns {
public:
    static constexpr const char* kConfigFile = "config.json";

    struct Options {
        std::filesystem::path stateDir;
        std::filesystem::path dataDir;
        // Called on the server's threads; null prints to stdout.
        std::function<void(const std::string& line)> served;
        // What the hot-fix resource server publishes of its data ("hotfix" in dataDir) and beside it.
        ResourceService::Publishing hotfix;
    };

    // Throws std::runtime_error when the state folder cannot be made or no port can be bound.
    explicit StandIns(Options options);
    ~StandIns();
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    // "http://127.0.0.1:<port>": the base every overridden address is pointed at.
    std::string Origin() const;
    HttpServer& server() { return server_; }
    // What was wrong in the data or the kept state, one line each (left out, never fatal).
    const std::vector<std::string>& Problems() const { return problems_; }

    // The line told for one request; the path is cut and stripped of control bytes.
    static std::string ServedLine(const std::string& path, int status);
    // The last part of a path: "a/b/c.json" gives "c.json".
    static std::string FileName(const std::string& path);

private:
    std::vector<std::string> problems_;
    std::vector<std::unique_ptr<Service>> services_;
    // Last, so it stops before the services it calls go.
    HttpServer server_;
};

} // namespace standin
