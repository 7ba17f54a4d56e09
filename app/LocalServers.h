#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/ResourceService.h"

namespace standin {
class StandIns;
}

namespace app {

// The game's servers stood in for on this machine, for as long as this object lives: started
// before the framework, with every server address of the init arguments and of the SDK settings
// row pointed at them (only scheme, host and port change).
class LocalServers {
public:
    // Starts them with their state in `stateDir`; null, with the reason in `why`, when they cannot
    // start (the addresses then stay as they are). The resource server lists the packaged table
    // version; with `hotfixUpdate` N > 0 it publishes newer versions changing N tables in all: its
    // data's patch, then (N > 1) one more of N - 1 packaged tables (at most all of them).
    static std::unique_ptr<LocalServers> Start(const std::string& stateDir, std::string& why, int hotfixUpdate = 0);
    ~LocalServers();

    // "http://127.0.0.1:<port>".
    std::string Origin() const;

private:
    explicit LocalServers(std::unique_ptr<standin::StandIns> standIns);
    std::unique_ptr<standin::StandIns> standIns_;
};

// Every server address the game is set up with, as "where" and the address: the init arguments'
// and the SDK settings row's (read from the table, as the SDK bridge will read it).
std::vector<std::pair<std::string, std::string>> ConfiguredServerAddresses();
// True unless one of those addresses names a server of its own: a host outside the reserved
// ".example" names, which never resolve. Only then does the game start the stand-ins unasked.
bool NoServerOfItsOwn();
// The stand-ins' data: "standin/data" next to the executable or in a folder above it (a source
// tree), else "standin" in the game's assets.
std::string StandInDataDir();
// What the resource server publishes for `hotfixUpdate` (see Start), from the stand-ins' data in
// `dataDir` and the packaged tables.
standin::ResourceService::Publishing HotfixPublishingFor(int hotfixUpdate, const std::string& dataDir);

} // namespace app
