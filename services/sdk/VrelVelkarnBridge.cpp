/*
 * Builds the ranking page address from the local user's id, the board id and the extra pairs
 * waiting in a shared static map.
 */
#include "services/sdk/VrelVelkarnBridge.h"

#include "engine/core/StateRegistry.h"
#include "services/login/GameLoginManager.h"

namespace {
[[maybe_unused]] const bool kBridgeStateKept = engine::StateRegistry::Add(
    engine::StateLayer::Game, "VrelVelkarnBridge", [] { VrelVelkarnBridge::nextLeaderboardTempOtherArgs.clear(); });
} // namespace

std::optional<std::string> VrelVelkarnBridge::GetLeaderboardLink(const std::string& leaderboardId) {
    auto user = GameLoginManager::LocalUser();
    if (!GameLoginManager::IsLogin() || !user) return std::nullopt;
    std::string link = std::string(kRankingPageBase) + "?gameid=" + kRankingGameId + "&userid=" + user->userID +
                       "&rankid=" + leaderboardId;
    for (const auto& [key, value] : nextLeaderboardTempOtherArgs) link += "&" + key + "=" + value;
    // Cleared only after a link was built; the early return above leaves the pairs in place.
    nextLeaderboardTempOtherArgs.clear();
    return link;
}
