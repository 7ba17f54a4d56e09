#pragma once
#include <cstdint>
#include <string>

// Every chest kind, by id: the rows of "table/table_box" and the key of the draw counters.
enum class BoxType : int32_t {
    None = 0,
    AdChest = 1,
    BowChest = 2,
    BombChest = 3,
    SwordChest = 4,
    HammerChest = 5,
    MageChest = 6,
    SwordFirstTenDraw = 7,
    AbyssNormalChest = 1001,
    AbyssLuxuryChest = 1002,
    CommonChest = 999999,
    RangedEquipChest = 1000000,
    MeleeEquipChest = 1000001,
    SpellEquipChest = 1000002,
    GeneralEquipChest = 1000003,
    WeaponChest = 1000004,
    HelmetChest = 1000005,
    ArmourChest = 1000006,
    ShoesChest = 1000007,
    RingChest = 1000008,
    NecklaceChest = 1000009,
    FirstCommonTenDraw1 = 1000010,
    FirstCommonTenDraw2 = 1000011,
};

namespace BoxTypes {
constexpr int32_t Id(BoxType t) { return static_cast<int32_t>(t); }
// Every member in declaration order.
const BoxType* All(int& count);
// The member name ("AdChest"); empty for an id that is no member.
const char* NameOf(BoxType t);
// The kind's own text ("广告宝箱"), sent where a chest kind is reported by name and part of its
// sprites' paths; an id that is no member gives its decimal digits.
std::string NameText(BoxType t);
} // namespace BoxTypes
