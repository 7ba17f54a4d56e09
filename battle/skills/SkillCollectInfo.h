#pragma once
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"

namespace DataStruct {

// What an element orb carries: its caster's final attribute values at the moment it was dropped
// and the orb's elements. Held and cast orbs of a unit are copies of it.
struct SkillCollectInfo {
    AttributeValues finalCharacterAttributes;
    std::vector<ElementAttribute> _elements;
    bool enable = false;

    const std::vector<ElementAttribute>& elements() const { return _elements; }
    // New containers with the same values; the copy starts disabled.
    SkillCollectInfo Clone() const {
        SkillCollectInfo copy;
        copy.finalCharacterAttributes = finalCharacterAttributes;
        copy._elements = _elements;
        return copy;
    }
};

} // namespace DataStruct
