#pragma once
#include <memory>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "engine/core/Component.h"

class AdditionInfo;
class CharacterBase;
namespace engine {
class GameObject;
}

// A unit's list of running buffs. What is here is what the unit core calls; the buff table, the
// periodic ticks and the attribute changes of each buff come with the buff system's own work.
class BuffSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "BuffSystem";

    std::vector<std::shared_ptr<AdditionInfo>> buffs;

    // The applied instance; none for an id of 0 or below.
    std::shared_ptr<AdditionInfo> AddBuff(int buffId, CharacterBase* source, engine::GameObject* sourceObj,
                                          bool atkEndClear);
    // The running buffs that react at that point (3, 4, 5); none for the other points.
    std::vector<std::shared_ptr<AdditionInfo>> GetBuffListByPoint(int point) const;
    // Stops the buffs added to last only until the attack ends.
    void ResetTempBuffs();
    void StopBuffById(int buffId);
    // Stops every buff bound to that skill id and source.
    void StopBuffBySkillId(int skillId, AttributeSource sourceType);
    // One counted attack: attack-limited buffs count down and end at 0.
    void AtkCount();
    // One room passed: room-limited buffs count down and end at 0.
    void RoomCount();
};
