#pragma once
#include <cstdint>
#include <vector>

#include "battle/ai/EventTriggerBase.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;

enum class WeaponType : int32_t { Bow = 0, Bomb = 1, Sword = 2, Hammer = 3, Staff = 4 };

// The hero's set-up by weapon: installs the state machine and decision component of the equipped
// weapon and copies the weapon's skill data onto the unit.
class WeaponSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "WeaponSystem";
    struct WeaponInfo {
        WeaponType weapon = WeaponType::Bow;
        std::vector<int> skillIds;
        std::vector<int> skillWeights;
        int deathEvent = 1;
        std::vector<engine::Vector2> skillDistance;
        std::vector<float> skillCDs;
        std::vector<int> specialIds;
        std::vector<engine::Vector2> specialSkillDistance;
        FindTargetType weaponFindType = FindTargetType::minDistance;

        void Fields(engine::FieldVisitor& v);
    };

    WeaponType curWeapon = WeaponType::Bow;
    engine::Ref<CharacterBase> character;
    std::vector<WeaponInfo> weaponInfos;

    // The weapon of an equipped weapon's profession: 101 sword, 102 hammer, 202 bomb, 303 staff,
    // any other the bow.
    static WeaponType WeaponOfProfession(int32_t profession);
    static const char* WeaponName(WeaponType weapon);

    void Fields(engine::FieldVisitor& v) override;
    // The hero's set-up: the weapon of the fight's profession (the staff for the test hero), applied.
    void ApplyHeroWeapon();
    void Apply();
};
