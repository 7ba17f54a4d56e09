/*
 * Holds a unit's cards and effect records, and turns game events into modifiers and buffs. Gaining
 * a card fetches the records of its level, merges equipment upgrades into them and registers them.
 * The attack, arena-entry and physics checks scan that one shared list by trigger type and fire
 * through TriggerSkill. Removal finds an owner's work again by its id and source. Upgrades are
 * merged only while a card is being added, so they must be registered before it.
 */
#include "battle/cards/SkillController.h"

#include <cmath>
#include <string>

#include "battle/FightEvents.h"
#include "battle/cards/SkillManager.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// The HUD strip's point for a card gained, raised or removed.
constexpr int kGameTimePointSkillChanged = 8;

} // namespace

void SkillController::SkillChanged() { FightEvents::Current().Push(fight::GameTimePoint{kGameTimePointSkillChanged}); }

// A raise is a full removal followed by a fresh add, so the old level's records, modifiers and
// buffs are gone before the new ones arrive. A first gain gives level 1 and a second gives level
// 2. A third computes 3 and returns false before anything is touched.
bool SkillController::AddSkill(SkillType skillType, CardSource source) {
    const int id = static_cast<int>(skillType);
    int lv = 1;
    if (auto held = curSkillInfos.dic.find(skillType); held != curSkillInfos.dic.end()) {
        lv = held->second.lv + 1;
        // Copied now because RemoveSkill erases the entry that the iterator points to.
        const CardSource first = held->second.source;
        // Level 2 is the top: the card keeps its level-2 effects.
        if (lv > 2) {
            engine::Log::Error("技能等级错误，达到" + std::to_string(lv) + "级,技能:" + SkillTypeName(skillType) +
                               "; the card stays at level 2");
            return false;
        }
        RemoveSkill(id);
        curSkillInfos.Add(skillType, SkillInfoData{first, lv, 0});
        FightEvents::Current().Push(fight::Tracked{"CardsLvUp", std::to_string(id)});
    } else {
        curSkillInfos.Add(skillType, SkillInfoData{source, 1, 0});
        FightEvents::Current().Push(fight::Tracked{"GetCards", std::to_string(id)});
    }
    auto effects = SkillManager::GetSkillEffect(skillType, lv);
    // A level without effects still counts as gained: the holding is already stored.
    if (!effects) return true;
    // Must come before AddSkillInfo: Immediate records fire while being registered and would
    // otherwise apply their values without the upgrades.
    StrengthenSkill(id, *effects);
    AddSkillInfo(*effects);
    SkillChanged();
    return true;
}

void SkillController::RemoveSkill(int skillId) {
    curSkillInfos.Remove(static_cast<SkillType>(skillId));
    ClearSkillEffect(skillId);
    SkillChanged();
}

void SkillController::AddSkillInfo(const SkillInfoList& skillInfos) {
    for (const auto& record : skillInfos) AddSkillInfo(record);
}

void SkillController::AddSkillInfo(const SkillInfoPtr& skillInfo) {
    if (!skillInfo) return;
    skillTriggerAttributeInfos.push_back(skillInfo);
    // The record stays in the list after firing, so ClearOwnerEffects can find it. None of the
    // checks below fires an Immediate record again.
    if (skillInfo->type == SkillTriggerType::Immediate) TriggerSkill(*skillInfo);
}

void SkillController::AddStrengthenSkillInfo(const SkillInfoPtr& strengthenSkillInfo) {
    if (strengthenSkillInfo) strengthenSkillInfos.push_back(strengthenSkillInfo);
}

// Adds each matching upgrade onto the effect it names, where id is the card and index the position
// in this list. Everything is a sum: an upgrade of 0.1 on a value of 0.2 gives 0.3, and two
// upgrades of the same effect add up.
void SkillController::StrengthenSkill(int skillId, SkillInfoList& skillInfoList) {
    for (const auto& up : strengthenSkillInfos) {
        if (up->id != skillId) continue;
        if (up->index < 0 || static_cast<size_t>(up->index) >= skillInfoList.size()) {
            engine::Log::Warning("SkillController: an equipment upgrade of card " + std::to_string(skillId) +
                                 " targets effect " + std::to_string(up->index) + " of " +
                                 std::to_string(skillInfoList.size()) + "; skipped");
            continue;
        }
        auto& target = *skillInfoList[static_cast<size_t>(up->index)];
        target.triggerTime += up->triggerTime;
        target.conditionNum += up->conditionNum;
        target.effectiveNum += up->effectiveNum;
        target.maxEffectNum += up->maxEffectNum;
        // Walks the target's attributes, so an attribute that only the upgrade has is ignored.
        for (SkillAttribute a : target.infos.keys) {
            auto from = up->infos.dic.find(a);
            if (from == up->infos.dic.end()) {
                engine::Log::Warning("SkillController: an equipment upgrade of card " + std::to_string(skillId) +
                                     " has no modifier of attribute " + SkillAttributeName(a) + "; that part skipped");
                continue;
            }
            auto& m = target.infos.dic.at(a);
            m.atkCount += from->second.atkCount;
            m.roomNum += from->second.roomNum;
            m.value += from->second.value;
        }
    }
}

// Sends each modifier by its target first, then by its value type, so an enemy modifier goes to
// the registry even if its type is AddBuffToSelf. The unit is refreshed once, after the last
// modifier. Without a unit nothing happens.
void SkillController::TriggerSkill(const DataStruct::SkillInfo& skillInfo) {
    CharacterBase* unit = character.get();
    if (!unit) return;
    for (SkillAttribute a : skillInfo.infos.keys) {
        const AddAttributeInfo& m = skillInfo.infos.dic.at(a);
        if (m.target == SkillAttrubeTarget::Enemy) {
            if (auto* registry = CharacterManager::instance.get())
                registry->AddAttributeBySkill(unit, skillInfo.id, a, m.valueType, m.attributeSource, m.roomNum,
                                              m.hasAtkCountlimit, m.value, m.atkCount);
        } else if (m.valueType == SkillAttributeType::AddBuffToSelf) {
            // The buff id travels in a float field, so it is rounded, not cut: 11.999 gives 12,
            // where a plain cast would give 11.
            const int buffId = static_cast<int>(std::nearbyint(m.value));
            if (auto buff = unit->AddBuff(buffId, unit, unit->gameObject(), false))
                CharacterBase::BindBuffById(*buff, m.id, skillInfo.attributeSource);
        } else {
            unit->AddCharacterAttribute(skillInfo.id, skillInfo.attributeSource, skillInfo.type, a, m.valueType,
                                        m.value, m.roomNum, m.hasAtkCountlimit, m.atkCount);
        }
    }
    unit->RefreshAllAttributes();
}

// Measures the effect as a difference of final values: if the modifier takes the final value from
// 100 to 120, the result is 20, whatever was passed in. Without a unit it is 0.
float SkillController::AddAttribute(SkillAttribute skillAttribute, SkillAttributeType skillAttributeType, float value) {
    CharacterBase* unit = character.get();
    if (!unit) return 0.0f;
    const float before = unit->Final(skillAttribute);
    unit->AddOtherInfos(skillAttribute, skillAttributeType, value);
    return unit->Final(skillAttribute) - before;
}

void SkillController::CheckByAtkCount() {
    // By index: a firing may add or drop records.
    for (size_t i = 0; i < skillTriggerAttributeInfos.size(); ++i) {
        // This copy of the shared pointer keeps the record alive while it fires, even if the
        // firing drops it from the list.
        const SkillInfoPtr record = skillTriggerAttributeInfos[i];
        switch (record->type) {
        case SkillTriggerType::EveryXAttacksNextY:
        case SkillTriggerType::PerAttackUntilMove:
        case SkillTriggerType::EachAttack:
        case SkillTriggerType::EachAttackUntilStop:
            if (record->AtkCount()) TriggerSkill(*record);
            break;
        default: break;
        }
    }
}

void SkillController::CheckOnBattleBegin() {
    for (size_t i = 0; i < skillTriggerAttributeInfos.size(); ++i) {
        const SkillInfoPtr record = skillTriggerAttributeInfos[i];
        if (record->type == SkillTriggerType::BattleStart) TriggerSkill(*record);
    }
}

// Reacts to changes of the state, not to the state itself. For InWall and OnWater, ten steps of
// true fire once, on the first, and the next false takes the modifiers off again.
void SkillController::CheckPerFixedFrame(SkillTriggerType type, bool curStatus) {
    CharacterBase* unit = character.get();
    for (size_t i = 0; i < skillTriggerAttributeInfos.size(); ++i) {
        const SkillInfoPtr record = skillTriggerAttributeInfos[i];
        if (record->type != type) continue;
        switch (type) {
        case SkillTriggerType::InWall:
        case SkillTriggerType::OnWater: {
            const TriggerStatus status = record->SetCurStatus(curStatus);
            if (status == TriggerStatus::Add) {
                TriggerSkill(*record);
            } else if (status == TriggerStatus::Remove && unit) {
                unit->ClearAttributeByTrigger(type);
                unit->RefreshAllAttributes();
            }
            break;
        }
        case SkillTriggerType::IdleLongerThanX: {
            // The reset precedes the tick so that this same step already measures the restarted
            // time and can report Remove.
            if (!curStatus) record->ResetTimer();
            const TriggerStatus status = record->TimeTick(engine::Time::fixedDeltaTime());
            if (status == TriggerStatus::Add)
                TriggerSkill(*record);
            else if (status == TriggerStatus::Remove)
                if (unit) unit->ClearAttributeBySkillId(record->id, record->attributeSource);
            break;
        }
        case SkillTriggerType::PerAttackUntilMove:
        case SkillTriggerType::EachAttackUntilStop:
            // These types fire from CheckByAtkCount; this branch only ends the streak. When the
            // state falls, the effect count starts over along with the modifiers, so a record that
            // had reached its maximum can fire again.
            if (record->SetCurStatus(curStatus) == TriggerStatus::Remove) {
                record->ResetCurEffectCount();
                if (unit) {
                    unit->ClearAttributeByTrigger(type);
                    unit->RefreshAllAttributes();
                }
            }
            break;
        default: break;
        }
    }
}

void SkillController::ClearOwnerEffects(int id, AttributeSource source) {
    // The records go even when there is no unit. Both id and source must match, since a card and a
    // piece of equipment may share a number.
    std::erase_if(skillTriggerAttributeInfos,
                  [&](const SkillInfoPtr& r) { return r->id == id && r->attributeSource == source; });
    CharacterBase* unit = character.get();
    if (!unit) return;
    unit->ClearAttributeBySkillId(id, source);
    if (auto* registry = CharacterManager::instance.get()) registry->RemoveSkill(unit, source, id);
    unit->ClearBuffBySkillId(id, source);
}
