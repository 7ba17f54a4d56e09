#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"

// A wish-list entry: one equipment id per slot (saved as "equipIds").
struct EquipList {
    std::vector<int32_t> equipIds = std::vector<int32_t>(6, 0);

    EquipList() = default;
    // The given ids become the entry itself.
    explicit EquipList(std::vector<int32_t> ids) : equipIds(std::move(ids)) {}

    int32_t Count() const { return static_cast<int32_t>(equipIds.size()); }
    int32_t& operator[](size_t slot) { return equipIds.at(slot); }
    int32_t operator[](size_t slot) const { return equipIds.at(slot); }
    bool Contains(int32_t id) const { return std::find(equipIds.begin(), equipIds.end(), id) != equipIds.end(); }

    friend bool operator==(const EquipList&, const EquipList&) = default;
    void Fields(engine::FieldVisitor& v) { v("equipIds", equipIds); }
};
