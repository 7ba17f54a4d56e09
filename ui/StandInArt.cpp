/*
 * Walks the game tables and registers a placeholder sprite for the picture paths they name, each
 * at the size given for its kind. The tables are loaded first, since an unloaded one would have no
 * rows to walk, and the count is logged last so that it includes the paths registered here.
 */
#include "ui/StandInArt.h"

#include <string>

#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "run/SettlementItem.h"

namespace {

// The sizes the screens show these pictures at.
constexpr engine::Vector2 kIcon{128, 128};
constexpr engine::Vector2 kCardIcon{150, 150};
constexpr engine::Vector2 kJobIcon{170, 170};

// An empty icon cell is skipped before pathOf runs; for an item the path would otherwise be the
// bare icon folder.
template <class Row, class PathOf> void RegisterRows(engine::Vector2 size, PathOf pathOf) {
    for (const auto& [id, row] : Vrel::StaticGroup<Row>::Infos())
        if (row && !row->icon.empty()) engine::Sprite::RegisterStandIn(pathOf(*row), size);
}

} // namespace

void RegisterNamedArtStandIns() {
    // Each table is checked on its own, so one that was loaded earlier is not read a second time.
    if (!Vrel::StaticGroup<ItemTaleData>::HasReloaded())
        Vrel::StaticGroup<ItemTaleData>::ReloadFromJsonFile(ItemManager::kTableItem);
    if (!Vrel::StaticGroup<EquipInfo>::HasReloaded()) EquipManager::LoadTables();
    if (!Vrel::StaticGroup<SkillTableInfo>::HasReloaded()) SkillManager::LoadTables();
    if (!Vrel::StaticGroup<PropTableInfo>::HasReloaded()) PropManager::LoadTable();
    if (!Vrel::StaticGroup<ProfessionInfo>::HasReloaded()) ProfessionManager::Reload();

    RegisterRows<ItemTaleData>(kIcon, [](const ItemTaleData& r) { return ItemTaleData::kIconFolder + r.icon; });
    RegisterRows<EquipInfo>(kIcon, [](const EquipInfo& r) { return r.Icon(); });
    RegisterRows<SkillEffectInfo>(kIcon, [](const SkillEffectInfo& r) { return r.Icon(); });
    RegisterRows<SkillTableInfo>(kCardIcon, [](const SkillTableInfo& r) { return r.Icon(); });
    RegisterRows<PropTableInfo>(kCardIcon, [](const PropTableInfo& r) { return r.Icon(); });
    RegisterRows<ProfessionInfo>(kIcon, [](const ProfessionInfo& r) { return r.IconPath(); });
    // These paths come from the profession and a look number, not from the icon cell, so a row
    // with an empty icon still registers its kJobIconLooks pictures.
    for (const auto& [id, row] : Vrel::StaticGroup<ProfessionInfo>::Infos())
        for (int look = 0; look < ProfessionInfo::kJobIconLooks; ++look)
            if (row) engine::Sprite::RegisterStandIn(ProfessionInfo::JobIconPath(row->profession, look), kJobIcon);
    // These paths are constants of SettlementItem, so the table walks above do not go through
    // them.
    for (const char* path : {SettlementItem::kPropChoiceIcon, SettlementItem::kSkillChoiceIcon,
                             SettlementItem::kRemoveCurseIcon, SettlementItem::kAnyCardIcon})
        engine::Sprite::RegisterStandIn(path, kIcon);

    const int standIns = engine::Sprite::StandInCount();
    engine::Log::Info("art: " + std::to_string(standIns) +
                      " pictures have no image file yet and are drawn as stand-ins");
}
