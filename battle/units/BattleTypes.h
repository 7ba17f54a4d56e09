#pragma once
#include <cstdint>

// The small enumerations every battle unit and its neighbours share.
enum class Camp : int32_t { Player = 0, Enemy = 1 };
enum class ElementAttribute : int32_t { None = 0, Poison = 1, Fire = 2, Water = 3, Thunder = 4 };
enum class DamageType : int32_t { Magic = 0, Attack = 1, Trap = 2, Other = 3 };
enum class CharacterTag : int32_t { Player = 0, Other = 1 };
enum class CharacterMoveType : int32_t { Ground = 0, Fly = 1, Hero = 2, Trap = 3 };
enum class ColliderType : int32_t { Character = 0, Barrier = 1, Water = 2 };
enum class MoveMode : int32_t { RandomMove = 0, FollowTarget = 1 };
// Where an effect sits on a unit.
enum class ParticlePosType : int32_t { Foot = 0, Head = 1, Center = 2 };

// Physics layers the unit uses.
namespace UnitLayers {
inline constexpr int kWalls = 9;
inline constexpr int kWater = 4;
inline constexpr int kUnits = 12;
inline constexpr int kCheckWater = 13;
inline constexpr int kCheckBarrier = 14;
// Ray masks of the ground checks.
inline constexpr int kInWallMask = 512;
inline constexpr int kOnWaterMask = 16;
} // namespace UnitLayers
