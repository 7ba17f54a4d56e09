#pragma once
#include <cstdint>
#include <vector>

#include "framework/tables/StaticInfo.h"

// One row of "table/table_endless": one endless layer. The row id is the layer.
class EndLessStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_endless";

    // The recommended hero power of the layer, and the least power that may start it.
    int32_t power = 0;
    int32_t powerLimit = 0;
    // Hundreds step of the arena's spawn groups on this layer.
    int32_t difficultIndex = 0;
    // Inclusive bounds of the random tens step of the spawn groups.
    std::vector<int32_t> range;

    void Fields(engine::FieldVisitor& v);
    // Refuses a row whose range is not two ascending numbers.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
};
