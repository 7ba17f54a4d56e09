/*
 * Describes one achievement row so that the loader can fill it by column name.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/tables/StaticInfo.h"

namespace Vrel {

// A platform game-service achievement ("table/table_achievements", string ids).
class StaticInfoAchievement : public StaticInfo {
public:
    int32_t type = 0;
    float needValue = 0.0f;
    int32_t needCompare = 0;
    std::string androidID;
    std::string iosID;

    const std::string& CurrentPlatformID() const { return androidID; }

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("needValue", needValue);
        v("needCompare", needCompare);
        v("androidID", androidID);
        v("iosID", iosID);
        // Adds the id last; ColumnCollector then sees an "id" field and does not append one of its
        // own.
        StaticInfo::Fields(v);
    }
};

} // namespace Vrel
