#pragma once
#include <string>

#include "engine/core/Component.h"

class CharacterBase;
namespace engine {
class GameObject;
}

// Counts the uses of a pooled warning, so a fade or hook left over from an earlier use never
// returns the object once another attack has taken it again.
class WarningUse : public engine::Component {
public:
    static constexpr const char* kTypeName = "WarningUse";
    int use = 0;
    void OnEnable() override { ++use; }
};

// The floor warning templates "Effect/WarningCircle", "Effect/WarningSector", "Effect/WarningLine"
// and "Effect/WarningRing".
void RegisterWarningTemplates();

// The script verbs that announce an attack on the floor (a warning is only a picture: it deals no
// damage and starts nothing), the guard that breaks an attack off by distance, and the aim points
// that need no target. Warnings listed in the unit's `warningObjs` vanish when the attack ends.
namespace WarningVerbs {

void PlayWarnningByPotIndex(CharacterBase& unit, int index, const std::string& particleName, float warnningTime);
// A fan of half-angle `angle` degrees and radius `length`.
void PlaySectorWarnning(CharacterBase& unit, const std::string& particleName, float warnningTime, float angle,
                        float length, float euler, bool hasParent, float offsetX, float offsetY, float offsetZ);
engine::GameObject* DrawLineWarning(CharacterBase& unit, const std::string& particleName, float warnningTime,
                                    float length, float width, float euler, bool hasParent, float offsetX,
                                    float offsetY, float offsetZ);
// A ring whose band fills from its inner edge to its outer edge in `warningTime`.
void DrawRingWarning(CharacterBase& unit, const std::string& warningName, float radius, float width, float warningTime,
                     bool atkEndStop, bool bindSelf, float offsetX, float offsetY, float offsetZ);
// A strip from the unit to its target, stretched every frame until `warnningTime` has passed.
void DrawLinkWarning(CharacterBase& unit, const std::string& particleName, float warnningTime, float width,
                     float offsetX, float offsetY, float offsetZ);
// For `duration` seconds the attack ends once the target is gone or leaves [minDis, maxDis].
void GuidanceByDistance(CharacterBase& unit, float duration, float minDis, float maxDis);
void SavePotByCoordinate(CharacterBase& unit, float x, float y, float z);
void SavePotRoundSelf(CharacterBase& unit, int num, float length);
// A corner tile of the arena: 0 first row first tile, 1 first row last, 2 last row first, 3 last
// row last; the origin for any other type.
void SaveSpecialPot(CharacterBase& unit, int type);
void LookAtPot(CharacterBase& unit, int potIndex);

} // namespace WarningVerbs
