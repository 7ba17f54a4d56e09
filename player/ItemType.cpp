#include "player/ItemType.h"

#include <cstring>
#include <iterator>

#include "framework/tools/NumberText.h"

namespace ItemIds {
namespace {
struct Member {
    ItemType type;
    const char* name;
};
constexpr Member kMembers[] = {
    {ItemType::None, "None"},
    {ItemType::Coin, "Coin"},
    {ItemType::EnhanceStone, "EnhanceStone"},
    {ItemType::BreakStone, "BreakStone"},
    {ItemType::Stamina, "Stamina"},
    {ItemType::Diamond, "Diamond"},
    {ItemType::Medal, "Medal"},
    {ItemType::AdventureExp, "AdventureExp"},
    {ItemType::ActivityExp, "ActivityExp"},
    {ItemType::Coin2Hours, "Coin2Hours"},
    {ItemType::Coin8Hours, "Coin8Hours"},
    {ItemType::Coin24Hours, "Coin24Hours"},
    {ItemType::EnhanceStone2Hours, "EnhanceStone2Hours"},
    {ItemType::EnhanceStone8Hours, "EnhanceStone8Hours"},
    {ItemType::EnhanceStone24Hours, "EnhanceStone24Hours"},
    {ItemType::AdSkipTicket, "AdSkipTicket"},
    {ItemType::ResolveCoin, "ResolveCoin"},
    {ItemType::GameCoin, "GameCoin"},
    {ItemType::ArenaCoin, "ArenaCoin"},
    {ItemType::ChallengeCoin, "ChallengeCoin"},
    {ItemType::ResonanceCoin, "ResonanceCoin"},
    {ItemType::BlueShard, "BlueShard"},
    {ItemType::PurpleShard, "PurpleShard"},
    {ItemType::PurpleWeaponShard, "PurpleWeaponShard"},
    {ItemType::PurpleArmourShard, "PurpleArmourShard"},
    {ItemType::PurpleHelmetShard, "PurpleHelmetShard"},
    {ItemType::PurpleShoesShard, "PurpleShoesShard"},
    {ItemType::PurpleRingShard, "PurpleRingShard"},
    {ItemType::PurpleNecklaceShard, "PurpleNecklaceShard"},
    {ItemType::PurpleRangedShard, "PurpleRangedShard"},
    {ItemType::PurpleMeleeShard, "PurpleMeleeShard"},
    {ItemType::PurpleSpellShard, "PurpleSpellShard"},
    {ItemType::PurpleGeneralShard, "PurpleGeneralShard"},
    {ItemType::SwordShard, "SwordShard"},
    {ItemType::HammerShard, "HammerShard"},
    {ItemType::DaggerShard, "DaggerShard"},
    {ItemType::BowShard, "BowShard"},
    {ItemType::BombShard, "BombShard"},
    {ItemType::BoomerangShard, "BoomerangShard"},
    {ItemType::StaffShard, "StaffShard"},
    {ItemType::WrenchShard, "WrenchShard"},
    {ItemType::SummonBookShard, "SummonBookShard"},
    {ItemType::RandomBlueShard, "RandomBlueShard"},
    {ItemType::ProfessionPurpleShard, "ProfessionPurpleShard"},
    {ItemType::RandomPurpleShard, "RandomPurpleShard"},
    {ItemType::SwordWishBox, "SwordWishBox"},
    {ItemType::HammerWishBox, "HammerWishBox"},
    {ItemType::DaggerWishBox, "DaggerWishBox"},
    {ItemType::BowWishBox, "BowWishBox"},
    {ItemType::BombWishBox, "BombWishBox"},
    {ItemType::BoomerangWishBox, "BoomerangWishBox"},
    {ItemType::StaffWishBox, "StaffWishBox"},
    {ItemType::WrenchWishBox, "WrenchWishBox"},
    {ItemType::SummonBookWishBox, "SummonBookWishBox"},
    {ItemType::RandomWishBox, "RandomWishBox"},
    {ItemType::SuperWishBottle, "SuperWishBottle"},
    {ItemType::HeroStarStone, "HeroStarStone"},
    {ItemType::HeroBreakStone, "HeroBreakStone"},
    {ItemType::ChestKey, "ChestKey"},
    {ItemType::LimitedChestKey, "LimitedChestKey"},
    {ItemType::ChallengeTicket, "ChallengeTicket"},
    {ItemType::GoldArtifactBox, "GoldArtifactBox"},
    {ItemType::PurpleArtifactBox, "PurpleArtifactBox"},
    {ItemType::BlueArtifactBox, "BlueArtifactBox"},
    {ItemType::ArtifactEnhanceStone, "ArtifactEnhanceStone"},
    {ItemType::ArtifactShard1, "ArtifactShard1"},
    {ItemType::ArtifactShard2, "ArtifactShard2"},
    {ItemType::ArtifactShard3, "ArtifactShard3"},
    {ItemType::ArtifactShard4, "ArtifactShard4"},
    {ItemType::ArtifactShard5, "ArtifactShard5"},
    {ItemType::ArtifactShard6, "ArtifactShard6"},
    {ItemType::ArtifactShard7, "ArtifactShard7"},
    {ItemType::ArtifactShard8, "ArtifactShard8"},
    {ItemType::ChallengeChestBasic, "ChallengeChestBasic"},
    {ItemType::ChallengeChestMiddle, "ChallengeChestMiddle"},
    {ItemType::ChallengeChestAdvanced, "ChallengeChestAdvanced"},
    {ItemType::MythBottle, "MythBottle"},
    {ItemType::LegendBottle, "LegendBottle"},
    {ItemType::SwordLegendBottle, "SwordLegendBottle"},
    {ItemType::HammerLegendBottle, "HammerLegendBottle"},
    {ItemType::BowLegendBottle, "BowLegendBottle"},
    {ItemType::BombLegendBottle, "BombLegendBottle"},
    {ItemType::StaffLegendBottle, "StaffLegendBottle"},
    {ItemType::SwordMythBottle, "SwordMythBottle"},
    {ItemType::HammerMythBottle, "HammerMythBottle"},
    {ItemType::BowMythBottle, "BowMythBottle"},
    {ItemType::BombMythBottle, "BombMythBottle"},
    {ItemType::StaffMythBottle, "StaffMythBottle"},
    {ItemType::VipExp, "VipExp"},
    {ItemType::DroppedMedal, "DroppedMedal"},
    {ItemType::Artifact1, "Artifact1"},
    {ItemType::Artifact2, "Artifact2"},
    {ItemType::Artifact3, "Artifact3"},
    {ItemType::Artifact4, "Artifact4"},
    {ItemType::Artifact5, "Artifact5"},
    {ItemType::Artifact6, "Artifact6"},
    {ItemType::Artifact7, "Artifact7"},
    {ItemType::Artifact8, "Artifact8"},
};
struct Types {
    ItemType values[std::size(kMembers)];
    constexpr Types() : values{} {
        for (size_t i = 0; i < std::size(kMembers); ++i) values[i] = kMembers[i].type;
    }
};
constexpr Types kTypes;
} // namespace

const ItemType* All(int& count) {
    count = static_cast<int>(std::size(kMembers));
    return kTypes.values;
}

const char* NameOf(ItemType t) {
    for (const auto& m : kMembers)
        if (m.type == t) return m.name;
    return "";
}

bool Parse(const char* text, ItemType& out) {
    if (!text || !*text) return false;
    int32_t n = 0;
    if (Vrel::NumberText::ParseInteger(std::string_view(text), n)) {
        out = static_cast<ItemType>(n);
        return true;
    }
    for (const auto& m : kMembers)
        if (std::strcmp(m.name, text) == 0) {
            out = m.type;
            return true;
        }
    return false;
}
} // namespace ItemIds
