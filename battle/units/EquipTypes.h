#pragma once
// The equipment enumerations, read by the fight and the equipment alike. Their numbers are written
// in tables and saves: never renumber.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class EquipData;

// Slots of the equipped set; the saved set of a hero holds one uuid per part, index part - 1.
enum class EquipPart : int32_t { Weapon = 1, Helmet = 2, Armor = 3, Shoes = 4, Ring = 5, Necklace = 6 };
inline constexpr int32_t kEquipPartCount = 6;
// A set of worn items by part; an empty part holds null.
using EquippedMap = std::map<EquipPart, std::shared_ptr<EquipData>>;

// What the display shows of a worn item, from its table row: the model names ("|" between them;
// "-" names none), the hand of a weapon (1 left, 2 right, 3 both) and its profession.
struct WornPiece {
    std::string modelName;
    int32_t weaponPos = 0;
    int32_t profession = 0;
};
// The worn pieces by part; a part without an item holds an empty piece. The equipment builds it.
using WornLook = std::map<EquipPart, WornPiece>;

// Decides the start rank and the rank cap of an item.
enum class EquipQuality : int32_t { Green = 1, Blue = 2, Purple = 3 };

enum class EquipSuit : int32_t { General = 0, MeleeSuit = 1, RangedSuit = 2, SpellSuit = 3 };

// Who may use an item. The hundreds digit is the class (1 melee, 2 ranged, 3 spell) and
// p / 100 * 100 the class's general value.
enum class EquipProfession : int32_t {
    General = 0,
    MeleeGeneral = 100,
    Sword = 101,
    Hammer = 102,
    Dagger = 103,
    RangedGeneral = 200,
    Bow = 201,
    Bomb = 202,
    Boomerang = 203,
    SpellGeneral = 300,
    SpellBook = 301,
    FairyWand = 302,
    MagicWand = 303,
};

// Awakening materials: of the same equipment id, or of the same part.
enum class MaterialType : int32_t { SameKind = 1, SameClass = 2 };

// A link frame's state; a saved 0 means the frame was never set.
enum class EquipLinkFrameState : int32_t { Linked = 1, Open = 2, Cooling = 3, NotOpen = 4 };

// The sort choice of the equipment screens.
enum class PackageSortType : int32_t { ByPart = 0, ByRank = 1, ByLevel = 2 };
// What a list is for; only Awaken changes the sort weights.
enum class SortType : int32_t { Normal = 1, Awaken = 2, Resolve = 3, Reset = 4, Link = 5 };

// One codex attribute slot of an equipment row.
enum class EquipActivatedAttributeState : int32_t { CannotActivate = 0, CanActivate = 1, Activated = 2 };

// Awakening ranks; each raises the level cap by 20.
enum class EquipRank : int32_t {
    Green = 0,
    Blue = 1,
    BluePlus = 2,
    Purple = 3,
    PurplePlus = 4,
    Gold = 5,
    GoldPlus = 6,
    Red = 7,
    RedPlus = 8,
    White = 9,
    WhiteOne = 10,
    WhiteTwo = 11,
    WhiteThree = 12,
    WhiteFour = 13,
    WhiteFive = 14,
};
inline constexpr int32_t kEquipRankCount = 15;

// A hero: the number of the specific EquipProfession of its weapon. Kept a plain int because saved
// lists hold it; the nine heroes are named below.
using RoleProfession = int;
namespace RoleProfessions {
inline constexpr RoleProfession Sword = 101;
inline constexpr RoleProfession Hammer = 102;
inline constexpr RoleProfession Dagger = 103;
inline constexpr RoleProfession Bow = 201;
inline constexpr RoleProfession Bomb = 202;
inline constexpr RoleProfession Boomerang = 203;
inline constexpr RoleProfession SpellBook = 301;
inline constexpr RoleProfession FairyWand = 302;
inline constexpr RoleProfession MagicWand = 303;
inline constexpr RoleProfession All[] = {Sword, Hammer, Dagger, Bow, Bomb, Boomerang, SpellBook, FairyWand, MagicWand};
} // namespace RoleProfessions
