/*
 * Keeps one constant table that ties each chest kind to its member name and display text, and
 * answers the list and name lookups from it. Both lookups scan the table from the top and differ
 * only in what they return for an id without a row.
 */
#include "meta/chests/BoxType.h"

#include <iterator>

namespace BoxTypes {
namespace {
struct Member {
    BoxType type;
    const char* name;
    const char* text;
};
// A new kind needs a row here as well as in the enum, placed in declaration order, because All
// hands out the kinds in row order.
constexpr Member kMembers[] = {
    {BoxType::None, "None", "None"},
    {BoxType::AdChest, "AdChest", "广告宝箱"},
    {BoxType::BowChest, "BowChest", "弓箭宝箱"},
    {BoxType::BombChest, "BombChest", "炸弹宝箱"},
    {BoxType::SwordChest, "SwordChest", "剑士宝箱"},
    {BoxType::HammerChest, "HammerChest", "锤子宝箱"},
    {BoxType::MageChest, "MageChest", "法师宝箱"},
    {BoxType::SwordFirstTenDraw, "SwordFirstTenDraw", "剑士首次十连抽"},
    {BoxType::AbyssNormalChest, "AbyssNormalChest", "深渊普通宝箱"},
    {BoxType::AbyssLuxuryChest, "AbyssLuxuryChest", "深渊豪华宝箱"},
    {BoxType::CommonChest, "CommonChest", "普通宝箱"},
    {BoxType::RangedEquipChest, "RangedEquipChest", "远程装备宝箱"},
    {BoxType::MeleeEquipChest, "MeleeEquipChest", "近战装备宝箱"},
    {BoxType::SpellEquipChest, "SpellEquipChest", "法术装备宝箱"},
    {BoxType::GeneralEquipChest, "GeneralEquipChest", "通用装备宝箱"},
    {BoxType::WeaponChest, "WeaponChest", "武器宝箱"},
    {BoxType::HelmetChest, "HelmetChest", "头盔宝箱"},
    {BoxType::ArmourChest, "ArmourChest", "防具宝箱"},
    {BoxType::ShoesChest, "ShoesChest", "鞋子宝箱"},
    {BoxType::RingChest, "RingChest", "戒指宝箱"},
    {BoxType::NecklaceChest, "NecklaceChest", "项链宝箱"},
    {BoxType::FirstCommonTenDraw1, "FirstCommonTenDraw1", "首次普通10连宝箱1"},
    {BoxType::FirstCommonTenDraw2, "FirstCommonTenDraw2", "首次普通10连宝箱2"},
};
// Copies the type column into a plain array at compile time, so All can return a pointer to static
// data that callers needn't free.
struct Types {
    BoxType values[std::size(kMembers)];
    constexpr Types() : values{} {
        for (size_t i = 0; i < std::size(kMembers); ++i) values[i] = kMembers[i].type;
    }
};
constexpr Types kTypes;
} // namespace

const BoxType* All(int& count) {
    count = static_cast<int>(std::size(kMembers));
    return kTypes.values;
}

const char* NameOf(BoxType t) {
    for (const auto& m : kMembers)
        if (m.type == t) return m.name;
    return "";
}

std::string NameText(BoxType t) {
    for (const auto& m : kMembers)
        if (m.type == t) return m.text;
    // An id such as 42, which has no row, gives "42".
    return std::to_string(Id(t));
}
} // namespace BoxTypes
