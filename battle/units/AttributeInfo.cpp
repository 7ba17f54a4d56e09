/*
 * Keeps the modifiers of one attribute and folds them into totals. Entries sit in one list per
 * trigger type, beside temporary values and a list of other infos that several stores may share.
 * Entries leave by id, by trigger type, or when their attacks or rooms run out, and a change that
 * can alter a sum calls Changed(). The owner's `mayCountAttacks` flag lets a unit skip its stores
 * on an attack, so it must be raised whenever a limited entry may have arrived.
 */
#include "battle/units/AttributeInfo.h"

#include <array>
#include <cstddef>

#include "battle/units/CharacterManager.h"

namespace {

// The value becomes an array index, so anything outside the known range, negatives included, has
// to be turned away first.
bool IsTriggerType(SkillTriggerType t) {
    const auto i = static_cast<int32_t>(t);
    return i >= 0 && i < kSkillTriggerTypeCount;
}

// Drops the entries whose rooms ran out, walking from the last; hands the others to `count`.
template <class Count> void FoldList(ChangeCharacterAttribute::InfoList& list, Count&& count) {
    // Going backwards, an erase shifts only entries already visited, so none is skipped. A dropped
    // entry was never counted, so no sum changes.
    for (size_t i = list.size(); i-- > 0;) {
        const auto& e = *list[i];
        if (e.roomNum <= 0) {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        count(e);
    }
}

} // namespace

// The lists are copied but their entries are shared pointers, so a countdown made through one copy
// shows in the other. The list of other infos is shared whole.
ChangeCharacterAttribute::ChangeCharacterAttribute(const ChangeCharacterAttribute& other)
    : addValueList(other.addValueList),
      tempValueList(other.tempValueList),
      curOtherInfos(other.curOtherInfos),
      owner_(other.owner_) {
    Changed();
    MayCountAttacks();
}

// Takes over the contents but keeps its own owner, which is then told of the change and of limited
// entries that may have come along.
ChangeCharacterAttribute& ChangeCharacterAttribute::operator=(const ChangeCharacterAttribute& other) {
    if (this == &other) return *this;
    addValueList = other.addValueList;
    tempValueList = other.tempValueList;
    curOtherInfos = other.curOtherInfos;
    Changed();
    MayCountAttacks();
    return *this;
}

void ChangeCharacterAttribute::SetOwner(std::shared_ptr<Owner> owner) {
    owner_ = std::move(owner);
    Changed();
    MayCountAttacks();
}

// Looks only in the list AtkCount() counts down; an attack limit under another trigger type has no
// effect.
bool ChangeCharacterAttribute::CountsAttacks() const {
    for (const auto& e : addValueList[static_cast<size_t>(SkillTriggerType::EveryXAttacksNextY)])
        if (e->hasAtkCountlimit) return true;
    return false;
}

// Adds without merging, so repeated calls with the same id stack. `room` must be at least 1 for
// the entry to count: 1 lasts until the next RoomCount().
void ChangeCharacterAttribute::Add(int32_t skillId, AttributeSource attributeSource, SkillTriggerType triggerType,
                                   SkillAttributeType type, float value, int32_t room, bool hasAtkCountLimit,
                                   int32_t atkCount) {
    if (!IsTriggerType(triggerType)) return; // not a trigger type: nothing to keep it in
    auto info = std::make_shared<AddAttributeInfo>();
    info->id = skillId;
    info->attributeSource = attributeSource;
    info->valueType = type;
    info->value = value;
    info->roomNum = room;
    info->hasAtkCountlimit = hasAtkCountLimit;
    info->atkCount = atkCount;
    addValueList[static_cast<size_t>(triggerType)].push_back(std::move(info));
    Changed();
    if (triggerType == SkillTriggerType::EveryXAttacksNextY && hasAtkCountLimit)
        OwnerState().mayCountAttacks.store(true, std::memory_order_relaxed);
}

void ChangeCharacterAttribute::AddTempAttribute(SkillAttributeType valueType, float value) {
    tempValueList.push_back(std::make_shared<BaseAttributeInfo>(valueType, value));
    Changed();
}

void ChangeCharacterAttribute::ClearTempAttribute() {
    if (tempValueList.empty()) return;
    tempValueList.clear();
    Changed();
}

void ChangeCharacterAttribute::AddOtherInfos(SkillAttributeType valueType, float value) {
    curOtherInfos->push_back(std::make_shared<BaseAttributeInfo>(valueType, value));
    Changed();
}

void ChangeCharacterAttribute::ClearOtherInfos() {
    if (curOtherInfos->empty()) return;
    curOtherInfos->clear();
    Changed();
}

// Takes the caller's list itself, not a copy. Null becomes a fresh empty list, because the other
// methods dereference it unchecked.
void ChangeCharacterAttribute::SetOtherInfos(std::shared_ptr<BaseAttributeList> infos) {
    curOtherInfos = infos ? std::move(infos) : std::make_shared<BaseAttributeList>();
    Changed();
}

// Removes a single entry, the last one in the last list that matches, and returns whether it found
// one. A caller that wants all of them repeats the call until it is false.
bool ChangeCharacterAttribute::RemoveByIdAndSource(int32_t id, AttributeSource attributeSource) {
    for (auto k = addValueList.rbegin(); k != addValueList.rend(); ++k) {
        auto& list = *k;
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i]->id == id && list[i]->attributeSource == attributeSource) {
                list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                Changed();
                return true;
            }
        }
    }
    return false;
}

void ChangeCharacterAttribute::ClearTriggerAttribute(SkillTriggerType triggerType) {
    if (!IsTriggerType(triggerType)) return;
    auto& list = addValueList[static_cast<size_t>(triggerType)];
    if (list.empty()) return;
    list.clear();
    Changed();
}

// Adds to `totals` without resetting them. Given fixed values of 10 from an immediate skill, 5
// from an immediate buff, 3 under another trigger and 2 temporary, the full total is 20 and the
// skill total 12.
void ChangeCharacterAttribute::GetTotalValue(AttributeTotals& totals, bool isSkillDamage) {
    for (size_t k = 0; k < addValueList.size(); ++k) {
        // The skill value counts only unconditional modifiers.
        if (isSkillDamage && k != static_cast<size_t>(SkillTriggerType::Immediate)) continue;
        FoldList(addValueList[k], [&](const AddAttributeInfo& e) {
            if (isSkillDamage && e.attributeSource == AttributeSource::Buff) return;
            totals.Count(e.valueType, e.value);
        });
    }
    for (const auto& e : tempValueList) totals.Count(e->valueType, e->value);
    for (const auto& e : *curOtherInfos) totals.Count(e->valueType, e->value);
}

void ChangeCharacterAttribute::GetTotalValues(AttributeTotals& all, AttributeTotals& skill) {
    // Every unit refreshes every attribute of both sets on each hit: one walk serves both. Most
    // stores hold nothing, so that is found first.
    bool any = !tempValueList.empty() || !curOtherInfos->empty();
    for (const auto& list : addValueList) any |= !list.empty();
    if (!any) return;
    for (size_t k = 0; k < addValueList.size(); ++k) {
        // Must apply the same rule as GetTotalValue(): `all` matches its full form and `skill` its
        // skill-damage form.
        const bool counted = k == static_cast<size_t>(SkillTriggerType::Immediate);
        FoldList(addValueList[k], [&](const AddAttributeInfo& e) {
            all.Count(e.valueType, e.value);
            if (counted && e.attributeSource != AttributeSource::Buff) skill.Count(e.valueType, e.value);
        });
    }
    for (const auto& e : tempValueList) {
        all.Count(e->valueType, e->value);
        skill.Count(e->valueType, e->value);
    }
    for (const auto& e : *curOtherInfos) {
        all.Count(e->valueType, e->value);
        skill.Count(e->valueType, e->value);
    }
}

void ChangeCharacterAttribute::AtkCount() {
    // Only an erased entry changes a fold; the countdown itself is not summed.
    auto& list = addValueList[static_cast<size_t>(SkillTriggerType::EveryXAttacksNextY)];
    for (size_t i = list.size(); i-- > 0;) {
        if (!list[i]->hasAtkCountlimit) continue;
        // With a count of 2 the entry survives the first attack and goes at the second. Entries
        // without a limit are passed over above.
        if (--list[i]->atkCount <= 0) {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            Changed();
        }
    }
}

// Rooms count down for every trigger type, with or without an attack limit, so a limited entry
// ends at whichever runs out first.
void ChangeCharacterAttribute::RoomCount() {
    for (auto& list : addValueList)
        for (size_t i = list.size(); i-- > 0;)
            if (--list[i]->roomNum <= 0) {
                list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                Changed();
            }
}

// Creates a store for each attribute up front, even if it stays empty, so that walks over the keys
// find one. Owners are set on the stored objects after insertion; without an owner they stay
// unattached.
AttributeStores MakeAttributeStores(std::shared_ptr<ChangeCharacterAttribute::Owner> owner) {
    AttributeStores stores;
    for (SkillAttribute a : CharacterManager::allAttributes()) stores.Add(a, ChangeCharacterAttribute());
    if (owner)
        for (auto& [a, store] : stores.dic) store.SetOwner(owner);
    return stores;
}
