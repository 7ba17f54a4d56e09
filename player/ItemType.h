#pragma once
#include <cstdint>
#include <string>

// Every item the player can own, by id. The ids fall in numeric ranges that callers test
// (shards 201..299, artifact shards 513..599, whole artifacts 90001..99999).
enum class ItemType : int32_t {
    None = 0,
    Coin = 1,
    IntensifyStone = 2,
    BreakthroughStone = 3,
    Energy = 4,
    Diamond = 5,
    Medal = 6,
    AdventureExp = 7,
    ActivityExp = 8,
    CoinPack2h = 9,
    CoinPack8h = 10,
    CoinPack24h = 11,
    IntensifyStonePack2h = 12,
    IntensifyStonePack8h = 13,
    IntensifyStonePack24h = 14,
    AdTicket = 15,
    ResolveCoin = 16,
    GameCoin = 17,
    ArenaCoin = 18,
    ChallengeCoin = 19,
    ResonanceCoin = 20,
    BlueFragment = 201,
    PurpleFragment = 202,
    PurpleWeaponFragment = 203,
    PurpleArmourFragment = 204,
    PurpleHelmetFragment = 205,
    PurpleShoesFragment = 206,
    PurpleRingFragment = 207,
    PurpleNecklaceFragment = 208,
    PurpleRangedFragment = 209,
    PurpleMeleeFragment = 210,
    PurpleSpellFragment = 211,
    PurpleGeneralFragment = 212,
    SwordFragment = 213,
    HammerFragment = 214,
    DaggerFragment = 215,
    BowFragment = 216,
    BombFragment = 217,
    BoomerangFragment = 218,
    StaffFragment = 219,
    WrenchFragment = 220,
    SummonBookFragment = 221,
    SpecialBlueFragmentRandom = 222,
    SpecialPurpleFragmentIdentified = 223,
    SpecialPurpleFragmentRandom = 224,
    SwordWishBox = 301,
    HammerWishBox = 302,
    DaggerWishBox = 303,
    BowWishBox = 304,
    BombWishBox = 305,
    BoomerangWishBox = 306,
    StaffWishBox = 307,
    WrenchWishBox = 308,
    SummonBookWishBox = 309,
    SpecialWishBoxRandom = 310,
    SuperWishBottle = 311,
    HeroStarStone = 312,
    HeroBreakStone = 313,
    ChestKey = 401,
    LimitedChestKey = 402,
    ChallengeTicket = 403,
    GoldArtifactFragment = 501,
    PurpleArtifactFragment = 502,
    BlueArtifactFragment = 503,
    ArtifactIntensifyStone = 504,
    LonginusLanceFragment = 513,
    MagicLampFragment = 514,
    OathSwordFragment = 515,
    DoomSceptreFragment = 516,
    SoulBellFragment = 517,
    SunGodRadianceFragment = 518,
    KingsTreasureFragment = 519,
    FountainOfYouthFragment = 520,
    BasicChallengeChest = 601,
    IntermediateChallengeChest = 602,
    AdvancedChallengeChest = 603,
    MythicBottle = 701,
    LegendBottle = 702,
    SwordLegendBottle = 703,
    HammerLegendBottle = 704,
    BowLegendBottle = 705,
    BombLegendBottle = 706,
    StaffLegendBottle = 707,
    SwordMythicBottle = 708,
    HammerMythicBottle = 709,
    BowMythicBottle = 710,
    BombMythicBottle = 711,
    StaffMythicBottle = 712,
    VipExp = 999,
    DroppedMedal = 10000,
    LonginusLance = 90001,
    MagicLamp = 90002,
    OathSword = 90003,
    DoomSceptre = 90004,
    SoulBell = 90005,
    SunGodRadiance = 90006,
    KingsTreasure = 90007,
    FountainOfYouth = 90008,
};

namespace ItemIds {
constexpr int32_t kShardFirst = 201, kShardLast = 299;
constexpr int32_t kArtifactShardBase = 512, kArtifactShardFirst = 513, kArtifactShardLast = 599;
constexpr int32_t kArtifactBase = 90000, kArtifactFirst = 90001, kArtifactLast = 99999;

constexpr int32_t Id(ItemType t) { return static_cast<int32_t>(t); }
constexpr bool InRange(ItemType t, int32_t first, int32_t last) { return Id(t) >= first && Id(t) <= last; }

// Every member in declaration order.
const ItemType* All(int& count);
// The member name ("Coin"); empty for an id that is no member.
const char* NameOf(ItemType t);
// The kind's own text ("金币"), sent wherever an item kind is reported by name; an id that is no
// member gives its decimal digits.
std::string NameText(ItemType t);
// A member name or a decimal id; false when it is neither.
bool Parse(const char* text, ItemType& out);
} // namespace ItemIds
