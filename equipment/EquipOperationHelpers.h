#pragma once
// Small view and item helpers shared by the operation screen's files.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipPackViews.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"

namespace equip_ops {

// The same owned item (copies of one record share its uuid).
inline bool SameItem(const std::shared_ptr<EquipData>& a, const std::shared_ptr<EquipData>& b) {
    return a && b && (a == b || (a->uuid != 0 && a->uuid == b->uuid));
}
inline bool Holds(const EquipDataList& list, const std::shared_ptr<EquipData>& item) {
    return std::any_of(list.begin(), list.end(), [&](const auto& x) { return SameItem(x, item); });
}
// A copy of the item at another rank (through the rank setter), for showing only.
inline std::shared_ptr<EquipData> CopyAtRank(const std::shared_ptr<EquipData>& item, int32_t rank) {
    if (!item) return nullptr;
    auto copy = std::static_pointer_cast<EquipData>(item->Clone());
    if (copy) copy->SetEquipRank(rank);
    return copy;
}

} // namespace equip_ops
