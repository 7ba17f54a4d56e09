#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/StateRegistry.h"
#include "framework/tables/DynamicInfo.h"

namespace Vrel {

// Saved records that point at an owned item by uuid (a link frame's equipment) reach it through
// a lookup its owner installs at its own set-up: the owners live above the framework.
class DynamicInfoLinks {
public:
    using UuidLookup = std::function<std::shared_ptr<DynamicInfo<>>(int32_t uuid)>;

    static void SetEquipDataByUuid(UuidLookup lookup) { EquipLookup() = std::move(lookup); }
    // The owned equipment record with that uuid; null when there is none or no owner installed a lookup.
    static std::shared_ptr<DynamicInfo<>> GetEquipDataByUuid(int32_t uuid) {
        auto& lookup = EquipLookup();
        return lookup ? lookup(uuid) : nullptr;
    }

private:
    static UuidLookup& EquipLookup() {
        static UuidLookup lookup;
        [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(
            engine::StateLayer::Framework, "Vrel::DynamicInfoLinks equipment lookup", lookup);
        return lookup;
    }
};

} // namespace Vrel
