#include "battle/units/AttributeInfo.h"

#include <array>

#include "battle/units/CharacterManager.h"

ChangeCharacterAttribute::ChangeCharacterAttribute() {
    for (int32_t t = 0; t < kSkillTriggerTypeCount; ++t) addValueList.Add(static_cast<SkillTriggerType>(t), {});
}

void ChangeCharacterAttribute::Add(int32_t skillId, AttributeSource attributeSource, SkillTriggerType triggerType,
                                   SkillAttributeType type, float value, int32_t room, bool hasAtkCountLimit,
                                   int32_t atkCount) {
    auto info = std::make_shared<AddAttributeInfo>();
    info->id = skillId;
    info->attributeSource = attributeSource;
    info->valueType = type;
    info->value = value;
    info->roomNum = room;
    info->hasAtkCountlimit = hasAtkCountLimit;
    info->atkCount = atkCount;
    auto it = addValueList.dic.find(triggerType);
    if (it == addValueList.dic.end()) return; // not a trigger type: nothing to keep it in
    it->second.push_back(std::move(info));
}

void ChangeCharacterAttribute::AddTempAttribute(SkillAttributeType valueType, float value) {
    tempValueList.push_back(std::make_shared<BaseAttributeInfo>(valueType, value));
}

void ChangeCharacterAttribute::AddOtherInfos(SkillAttributeType valueType, float value) {
    curOtherInfos->push_back(std::make_shared<BaseAttributeInfo>(valueType, value));
}

bool ChangeCharacterAttribute::RemoveByIdAndSource(int32_t id, AttributeSource attributeSource) {
    for (auto k = addValueList.keys.rbegin(); k != addValueList.keys.rend(); ++k) {
        auto& list = addValueList.dic.at(*k);
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i]->id == id && list[i]->attributeSource == attributeSource) {
                list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                return true;
            }
        }
    }
    return false;
}

void ChangeCharacterAttribute::ClearTriggerAttribute(SkillTriggerType triggerType) {
    auto it = addValueList.dic.find(triggerType);
    if (it != addValueList.dic.end()) it->second.clear();
}

void ChangeCharacterAttribute::GetTotalValue(AttributeTotals& totals, bool isSkillDamage) {
    // The lists by trigger type in key order (the keys are the types in enum order), found in one
    // walk of the map instead of a lookup per type: every unit refreshes every attribute on each hit.
    std::array<InfoList*, kSkillTriggerTypeCount> lists{};
    for (auto& [key, list] : addValueList.dic) {
        const auto index = static_cast<size_t>(key);
        if (index < lists.size() && !list.empty()) lists[index] = &list;
    }
    for (SkillTriggerType key : addValueList.keys) {
        if (isSkillDamage && key != SkillTriggerType::Immediate) continue;
        const auto index = static_cast<size_t>(key);
        if (index >= lists.size() || !lists[index]) continue;
        auto& list = *lists[index];
        for (size_t i = list.size(); i-- > 0;) {
            const auto& e = *list[i];
            if (e.roomNum <= 0) {
                list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                continue;
            }
            if (isSkillDamage && e.attributeSource == AttributeSource::Buff) continue;
            totals.Count(e.valueType, e.value);
        }
    }
    for (const auto& e : tempValueList) totals.Count(e->valueType, e->value);
    for (const auto& e : *curOtherInfos) totals.Count(e->valueType, e->value);
}

void ChangeCharacterAttribute::AtkCount() {
    auto& list = List(SkillTriggerType::EveryXAttacksNextY);
    for (size_t i = list.size(); i-- > 0;) {
        if (!list[i]->hasAtkCountlimit) continue;
        if (--list[i]->atkCount <= 0) list.erase(list.begin() + static_cast<ptrdiff_t>(i));
    }
}

void ChangeCharacterAttribute::RoomCount() {
    for (SkillTriggerType key : addValueList.keys) {
        auto& list = addValueList.dic.at(key);
        for (size_t i = list.size(); i-- > 0;)
            if (--list[i]->roomNum <= 0) list.erase(list.begin() + static_cast<ptrdiff_t>(i));
    }
}

AttributeStores MakeAttributeStores() {
    AttributeStores stores;
    for (SkillAttribute a : CharacterManager::allAttributes()) stores.Add(a, ChangeCharacterAttribute());
    return stores;
}
