#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace DataStruct {
class SkillInfo;
}
// The effect records of one artifact rank (what its uses and skills read).
using ArtifactEffects = std::vector<std::shared_ptr<DataStruct::SkillInfo>>;

// The eight artifacts; an artifact's id is its type.
enum class ArtifactType : int32_t {
    None = 0,
    LonginusSpear = 1,
    GenieLamp = 2,
    OathSword = 3,
    MedusaHead = 4,
    SoulBell = 5,
    SunGodRadiance = 6,
    KingsTreasure = 7,
    FountainOfYouth = 8,
};

// The hero's artifact slots.
inline constexpr int kArtifactSlotCount = 2;
