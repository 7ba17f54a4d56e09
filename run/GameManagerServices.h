#pragma once
#include <string>

class PurchaseOrder;

// The build flags the ranking page depends on.
struct LeaderboardBuildFlags {
    bool disableRanks = false;             // ranks, cloud saves and restores are off
    bool hasGameServerLeaderboard = false; // the ranking is the game server's web page
    bool isIOS = false;
    static LeaderboardBuildFlags Current();
};

// GameManager::ShowLeaderboard for the given build.
void ShowLeaderboardFor(int page, const LeaderboardBuildFlags& build);
// The "PayTime" value of a tracked purchase: scene|account level|endless layer|endless runs|paid
// purchases.
std::string PayTimeText(const PurchaseOrder& order);
