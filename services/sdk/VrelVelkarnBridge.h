#pragma once
#include <map>
#include <optional>
#include <string>

// The publisher's account bridge, as far as the ranking page needs it: the page address of a
// board for the logged-in account. Main thread only.
class VrelVelkarnBridge {
public:
    // The publisher's ranking page and this game's id there.
    static constexpr const char* kRankingPageBase = "https://rank.velkarn-games.net/ranking/index";
    static constexpr const char* kRankingGameId = "10417";

    // Extra "&key=value" pairs of the next ranking page address only (cleared once it is built).
    static inline std::map<std::string, std::string> nextLeaderboardTempOtherArgs;

    // The ranking page address of a board (empty id: every board) for the logged-in account; none
    // while no account is logged in (the extra pairs then wait for the next call).
    static std::optional<std::string> GetLeaderboardLink(const std::string& leaderboardId);
};
