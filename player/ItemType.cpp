/*
 * Answers questions about item kinds from one table that ties each id to a code name and a display
 * text. The lookups scan that table from the top, so a new kind has to be entered here as well as
 * in the enum. A second array, filled from the table at compile time, holds just the ids for code
 * that wants to walk them. Nothing here changes at run time, and the returned pointers refer to
 * static data that the caller must not free.
 */
#include "player/ItemType.h"

#include <cstring>
#include <iterator>

#include "framework/tools/NumberText.h"

namespace ItemIds {
namespace {
// The two strings have different uses: Parse matches name and NameOf returns it, while NameText
// gives out text. Parse does not look at text, so "金币" is not accepted as input.
struct Member {
    ItemType type;
    const char* name;
    const char* text;
};
// The rows stand in the enum's order, and All hands them out that way. A kind left out here would
// still compile, but NameOf would give an empty string, NameText its digits, Parse would reject
// its name and All would skip it. The scans stop at the first match, so a second row with the same
// id would never be reached by NameOf or NameText.
constexpr Member kMembers[] = {
    {ItemType::None, "None", "None"},
    {ItemType::Coin, "Coin", "金币"},
    {ItemType::IntensifyStone, "IntensifyStone", "强化石"},
    {ItemType::BreakthroughStone, "BreakthroughStone", "突破石"},
    {ItemType::Energy, "Energy", "体力"},
    {ItemType::Diamond, "Diamond", "钻石"},
    {ItemType::Medal, "Medal", "奖牌"},
    {ItemType::AdventureExp, "AdventureExp", "冒险经验"},
    {ItemType::ActivityExp, "ActivityExp", "活跃经验"},
    {ItemType::CoinPack2h, "CoinPack2h", "是2小时金币"},
    {ItemType::CoinPack8h, "CoinPack8h", "是8小时金币"},
    {ItemType::CoinPack24h, "CoinPack24h", "是24小时金币"},
    {ItemType::IntensifyStonePack2h, "IntensifyStonePack2h", "是2小时强化石"},
    {ItemType::IntensifyStonePack8h, "IntensifyStonePack8h", "是8小时强化石"},
    {ItemType::IntensifyStonePack24h, "IntensifyStonePack24h", "是24小时强化石"},
    {ItemType::AdTicket, "AdTicket", "观影券"},
    {ItemType::ResolveCoin, "ResolveCoin", "分解币"},
    {ItemType::GameCoin, "GameCoin", "游戏币"},
    {ItemType::ArenaCoin, "ArenaCoin", "竞技币"},
    {ItemType::ChallengeCoin, "ChallengeCoin", "挑战币"},
    {ItemType::ResonanceCoin, "ResonanceCoin", "共鸣币"},
    {ItemType::BlueFragment, "BlueFragment", "蓝色碎片"},
    {ItemType::PurpleFragment, "PurpleFragment", "紫色碎片"},
    {ItemType::PurpleWeaponFragment, "PurpleWeaponFragment", "紫色武器碎片"},
    {ItemType::PurpleArmourFragment, "PurpleArmourFragment", "紫色衣服碎片"},
    {ItemType::PurpleHelmetFragment, "PurpleHelmetFragment", "紫色头盔碎片"},
    {ItemType::PurpleShoesFragment, "PurpleShoesFragment", "紫色鞋子碎片"},
    {ItemType::PurpleRingFragment, "PurpleRingFragment", "紫色戒指碎片"},
    {ItemType::PurpleNecklaceFragment, "PurpleNecklaceFragment", "紫色项链碎片"},
    {ItemType::PurpleRangedFragment, "PurpleRangedFragment", "紫色远程碎片"},
    {ItemType::PurpleMeleeFragment, "PurpleMeleeFragment", "紫色近程碎片"},
    {ItemType::PurpleSpellFragment, "PurpleSpellFragment", "紫色法术碎片"},
    {ItemType::PurpleGeneralFragment, "PurpleGeneralFragment", "紫色通用碎片"},
    {ItemType::SwordFragment, "SwordFragment", "剑士碎片"},
    {ItemType::HammerFragment, "HammerFragment", "巨锤碎片"},
    {ItemType::DaggerFragment, "DaggerFragment", "匕首碎片"},
    {ItemType::BowFragment, "BowFragment", "弓箭碎片"},
    {ItemType::BombFragment, "BombFragment", "炸弹碎片"},
    {ItemType::BoomerangFragment, "BoomerangFragment", "回旋镖碎片"},
    {ItemType::StaffFragment, "StaffFragment", "法杖碎片"},
    {ItemType::WrenchFragment, "WrenchFragment", "扳手碎片"},
    {ItemType::SummonBookFragment, "SummonBookFragment", "召唤书碎片"},
    {ItemType::SpecialBlueFragmentRandom, "SpecialBlueFragmentRandom", "特殊蓝色碎片随机"},
    {ItemType::SpecialPurpleFragmentIdentified, "SpecialPurpleFragmentIdentified", "特殊紫色碎片1识别"},
    {ItemType::SpecialPurpleFragmentRandom, "SpecialPurpleFragmentRandom", "特殊紫色碎片2随机"},
    {ItemType::SwordWishBox, "SwordWishBox", "剑士心愿宝箱"},
    {ItemType::HammerWishBox, "HammerWishBox", "巨锤心愿宝箱"},
    {ItemType::DaggerWishBox, "DaggerWishBox", "匕首心愿宝箱"},
    {ItemType::BowWishBox, "BowWishBox", "弓箭心愿宝箱"},
    {ItemType::BombWishBox, "BombWishBox", "炸弹心愿宝箱"},
    {ItemType::BoomerangWishBox, "BoomerangWishBox", "回旋镖心愿宝箱"},
    {ItemType::StaffWishBox, "StaffWishBox", "法杖心愿宝箱"},
    {ItemType::WrenchWishBox, "WrenchWishBox", "扳手心愿宝箱"},
    {ItemType::SummonBookWishBox, "SummonBookWishBox", "召唤书心愿宝箱"},
    {ItemType::SpecialWishBoxRandom, "SpecialWishBoxRandom", "特殊心愿宝箱获得时随机"},
    {ItemType::SuperWishBottle, "SuperWishBottle", "超级许愿瓶"},
    {ItemType::HeroStarStone, "HeroStarStone", "角色升星石"},
    {ItemType::HeroBreakStone, "HeroBreakStone", "角色突破石"},
    {ItemType::ChestKey, "ChestKey", "宝箱钥匙"},
    {ItemType::LimitedChestKey, "LimitedChestKey", "限定宝箱钥匙"},
    {ItemType::ChallengeTicket, "ChallengeTicket", "挑战模式门票"},
    {ItemType::GoldArtifactFragment, "GoldArtifactFragment", "金色神器碎片"},
    {ItemType::PurpleArtifactFragment, "PurpleArtifactFragment", "紫色神器碎片"},
    {ItemType::BlueArtifactFragment, "BlueArtifactFragment", "蓝色神器碎片"},
    {ItemType::ArtifactIntensifyStone, "ArtifactIntensifyStone", "神器强化石"},
    {ItemType::LonginusLanceFragment, "LonginusLanceFragment", "朗基努斯之枪碎片"},
    {ItemType::MagicLampFragment, "MagicLampFragment", "阿拉灯神灯碎片"},
    {ItemType::OathSwordFragment, "OathSwordFragment", "誓约之剑碎片"},
    {ItemType::DoomSceptreFragment, "DoomSceptreFragment", "末日权杖碎片"},
    {ItemType::SoulBellFragment, "SoulBellFragment", "摄魂铃碎片"},
    {ItemType::SunGodRadianceFragment, "SunGodRadianceFragment", "太阳神的光芒碎片"},
    {ItemType::KingsTreasureFragment, "KingsTreasureFragment", "王之宝藏碎片"},
    {ItemType::FountainOfYouthFragment, "FountainOfYouthFragment", "不老泉水碎片"},
    {ItemType::BasicChallengeChest, "BasicChallengeChest", "初级挑战宝箱"},
    {ItemType::IntermediateChallengeChest, "IntermediateChallengeChest", "中级挑战宝箱"},
    {ItemType::AdvancedChallengeChest, "AdvancedChallengeChest", "高级挑战宝箱"},
    {ItemType::MythicBottle, "MythicBottle", "神话魔瓶"},
    {ItemType::LegendBottle, "LegendBottle", "传说魔瓶"},
    {ItemType::SwordLegendBottle, "SwordLegendBottle", "剑士传说魔瓶"},
    {ItemType::HammerLegendBottle, "HammerLegendBottle", "巨锤传说魔瓶"},
    {ItemType::BowLegendBottle, "BowLegendBottle", "弓箭传说魔瓶"},
    {ItemType::BombLegendBottle, "BombLegendBottle", "炸弹传说魔瓶"},
    {ItemType::StaffLegendBottle, "StaffLegendBottle", "法杖传说魔瓶"},
    {ItemType::SwordMythicBottle, "SwordMythicBottle", "剑士神话魔瓶"},
    {ItemType::HammerMythicBottle, "HammerMythicBottle", "巨锤神话魔瓶"},
    {ItemType::BowMythicBottle, "BowMythicBottle", "弓箭神话魔瓶"},
    {ItemType::BombMythicBottle, "BombMythicBottle", "炸弹神话魔瓶"},
    {ItemType::StaffMythicBottle, "StaffMythicBottle", "法杖神话魔瓶"},
    {ItemType::VipExp, "VipExp", "VIP经验"},
    {ItemType::DroppedMedal, "DroppedMedal", "掉落的奖牌"},
    {ItemType::LonginusLance, "LonginusLance", "朗基努斯之枪"},
    {ItemType::MagicLamp, "MagicLamp", "阿拉灯神灯"},
    {ItemType::OathSword, "OathSword", "誓约之剑"},
    {ItemType::DoomSceptre, "DoomSceptre", "末日权杖"},
    {ItemType::SoulBell, "SoulBell", "摄魂铃"},
    {ItemType::SunGodRadiance, "SunGodRadiance", "太阳神的光芒"},
    {ItemType::KingsTreasure, "KingsTreasure", "王之宝藏"},
    {ItemType::FountainOfYouth, "FountainOfYouth", "不老泉水"},
};
// All must return a pointer to ids that lie side by side, which kMembers cannot give because its
// rows mix ids with strings. The size comes from kMembers, so this array grows with the table.
struct Types {
    ItemType values[std::size(kMembers)];
    // The empty braces are needed: before C++20 a constexpr constructor has to initialise every
    // member, and filling the array in the loop does not count.
    constexpr Types() : values{} {
        for (size_t i = 0; i < std::size(kMembers); ++i) values[i] = kMembers[i].type;
    }
};
constexpr Types kTypes;
} // namespace

const ItemType* All(int& count) {
    // The count includes the None row, so a caller that wants real items has to skip the first
    // entry.
    count = static_cast<int>(std::size(kMembers));
    return kTypes.values;
}

const char* NameOf(ItemType t) {
    for (const auto& m : kMembers)
        if (m.type == t) return m.name;
    // An unknown id yields an empty string and never null, so the result can go straight into a
    // std::string.
    return "";
}

std::string NameText(ItemType t) {
    for (const auto& m : kMembers)
        if (m.type == t) return m.text;
    // An id outside the table still gives readable output: 777 comes back as "777".
    return std::to_string(Id(t));
}

bool Parse(const char* text, ItemType& out) {
    // Null and empty text are rejected before either reading is tried. Whenever the result is
    // false, out keeps its old value.
    if (!text || !*text) return false;
    int32_t n = 0;
    if (Vrel::NumberText::ParseInteger(std::string_view(text), n)) {
        // A number is taken without a look at the table, so "3" gives BreakthroughStone and "777"
        // gives an ItemType that matches no member. The cast is well defined because the enum has
        // int32_t as its fixed underlying type. Callers that need a known kind can test NameOf for
        // an empty string.
        out = static_cast<ItemType>(n);
        return true;
    }
    // The match is exact and case-sensitive: "Coin" gives id 1, "coin" fails.
    for (const auto& m : kMembers)
        if (std::strcmp(m.name, text) == 0) {
            out = m.type;
            return true;
        }
    return false;
}
} // namespace ItemIds
