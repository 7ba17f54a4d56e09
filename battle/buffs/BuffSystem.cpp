#include "battle/buffs/BuffSystem.h"

#include <algorithm>

#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"

std::shared_ptr<AdditionInfo> BuffSystem::AddBuff(int buffId, CharacterBase* source, engine::GameObject* sourceObj,
                                                  bool atkEndClear) {
    if (buffId <= 0) return nullptr;
    auto info = std::make_shared<AdditionInfo>();
    info->id = buffId;
    info->source = engine::Ref<CharacterBase>(source);
    info->sourceObj = engine::Ref<engine::GameObject>(sourceObj);
    info->atkEndClear = atkEndClear;
    if (source) {
        info->finalCharacterAttributes = source->finalCharacterAttributes;
        info->skillCharacterAttributes = source->skillCharacterAttributes;
    }
    buffs.push_back(info);
    return info;
}

void BuffSystem::ResetTempBuffs() {
    std::erase_if(buffs, [](const std::shared_ptr<AdditionInfo>& b) { return b->atkEndClear; });
}

void BuffSystem::StopBuffById(int buffId) {
    std::erase_if(buffs, [&](const std::shared_ptr<AdditionInfo>& b) { return b->id == buffId; });
}

void BuffSystem::StopBuffBySkillId(int skillId, AttributeSource sourceType) {
    std::erase_if(buffs, [&](const std::shared_ptr<AdditionInfo>& b) {
        return b->sourceId == skillId && b->sourceType == sourceType;
    });
}

void BuffSystem::AtkCount() {
    std::erase_if(buffs,
                  [](const std::shared_ptr<AdditionInfo>& b) { return b->hasAtkCountLimt && --b->atkCount <= 0; });
}

void BuffSystem::RoomCount() {
    // A buff without a room limit (0) runs until stopped.
    std::erase_if(buffs, [](const std::shared_ptr<AdditionInfo>& b) { return b->roomNum > 0 && --b->roomNum <= 0; });
}

std::vector<std::shared_ptr<AdditionInfo>> BuffSystem::GetBuffListByPoint(int point) const {
    std::vector<std::shared_ptr<AdditionInfo>> list;
    if (point < static_cast<int>(BuffPoint::TakeDamage) || point > static_cast<int>(BuffPoint::BeforeAtk)) return list;
    for (const auto& b : buffs)
        if (b && static_cast<int>(b->buffPoint) == point) list.push_back(b);
    return list;
}
