#pragma once
#include <cstdint>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "battle/view/HPController.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;
namespace engine {
class Transform;
}

enum class ReplyType : int32_t { Normal = 0, Rest = 1 };

// One hit: built by the attacker, carried by a bullet, explosion, contact or buff, resolved by the
// defender. A value: copies never share state.
struct DamageInfo {
    float damage = 0.0f;
    float critMult = 0.0f;
    float critRate = 0.0f;
    float headshotRate = 0.0f;
    ElementAttribute elementAttribute = ElementAttribute::None;
    Camp checkCamp = Camp::Player;
    engine::Ref<CharacterBase> source;
    engine::Ref<engine::Transform> damageCarrier;
    int32_t sourceType = 0;
    bool atkCountChange = false;
    bool isMiss = false;
    DamageType damageType = DamageType::Magic;
    std::vector<int32_t> damageBuffInfos;
    float defensePenetration = 0.0f;
    bool canBeat = false;
    float hpStealMult = 0.0f;
    float killRange = 0.0f;
    float percentageMult = 0.0f;
    bool playHitSound = false;

    bool AtkCountChange() const { return atkCountChange; }
    // A counted attack also plays the defender's hit sound.
    void SetAtkCountChange(bool value) {
        atkCountChange = value;
        if (value) playHitSound = true;
    }
    void ChangeDamageByMult(float mult) {
        damage *= mult;
        percentageMult *= mult;
    }
    // The element's factor in the map; 1 for None.
    static float GetScaleByElement(ElementAttribute element, const AttributeValues& attributes);
    // Converts the hit to another element. A current scale of 0 cannot be divided out: the target
    // element's scale is used alone then.
    void ChangeDamageElement(ElementAttribute targetElement, const AttributeValues& attributes);
};

// What the rules made of one hit, for its presentation.
struct HitOutcome {
    bool avoided = false;
    bool crit = false;
    bool headshot = false;
    bool kill = false;
    // Dealt to the HP (after every cut), or the incoming damage when avoided.
    float value = 0.0f;
    // The defender's frontal block cut the hit while it moved.
    bool frontalBlock = false;
    // The minor-hit rule cut the hit to 1.
    bool minorHit = false;
    // From the defender towards the carrier, flat; zero without a carrier.
    bool hasCarrier = false;
    engine::Vector3 hitDir{};
};
