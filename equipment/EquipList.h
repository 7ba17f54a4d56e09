#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"

// Six equipment ids, one per part, as a wish-list group holds them.
struct EquipList {
    std::vector<int32_t> equipIds = std::vector<int32_t>(6, 0);

    EquipList() = default;
    explicit EquipList(std::vector<int32_t> ids) : equipIds(std::move(ids)) {}
    void Fields(engine::FieldVisitor& v) { v("equipIds", equipIds); }
};
