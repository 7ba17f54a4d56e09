/*
 * Describes one leaderboard row so that the loader can match table cells to its fields.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/tables/StaticInfo.h"

namespace Vrel {

// A platform game-service leaderboard ("table/table_leaderboards", string ids).
class StaticInfoLeaderboard : public StaticInfo {
public:
    int32_t type = 0;
    bool sort = false;
    std::string androidID;
    std::string iosID;

    const std::string& CurrentPlatformID() const { return androidID; }

    void Fields(engine::FieldVisitor& v) {
        // These names must equal the JSON member names, since FindCell compares them exactly.
        v("type", type);
        v("sort", sort);
        v("androidID", androidID);
        v("iosID", iosID);
        StaticInfo::Fields(v);
    }
};

} // namespace Vrel
