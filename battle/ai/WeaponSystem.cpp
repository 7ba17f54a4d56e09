/*
 * Turns a weapon choice into a working hero. ApplyHeroWeapon picks the weapon, and Apply looks for
 * its entry in weaponInfos, replaces the decision component and the state machine on the game
 * object, and copies the entry's skill data to the unit and the new decision component. Apply can
 * also be called directly after curWeapon has been set. The unit's idle and walk clip names come
 * from the weapon's name as well.
 */
#include "battle/ai/WeaponSystem.h"

#include "battle/BattleDataManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

WeaponType WeaponSystem::WeaponOfProfession(int32_t profession) {
    switch (profession) {
    case 101: return WeaponType::Sword;
    case 102: return WeaponType::Hammer;
    case 202: return WeaponType::Bomb;
    case 303: return WeaponType::Staff;
    default: return WeaponType::Bow;
    }
}

const char* WeaponSystem::WeaponName(WeaponType weapon) {
    switch (weapon) {
    case WeaponType::Bow: return "Bow";
    case WeaponType::Bomb: return "Bomb";
    case WeaponType::Sword: return "Sword";
    case WeaponType::Hammer: return "Hammer";
    case WeaponType::Staff: return "Staff";
    }
    // Reached only by a number outside the enumerators, since the switch has no default.
    return "Bow";
}

void WeaponSystem::WeaponInfo::Fields(engine::FieldVisitor& v) {
    v("weapon", weapon);
    v("skillIds", skillIds);
    v("skillWeights", skillWeights);
    v("deathEvent", deathEvent);
    v("skillDistance", skillDistance);
    v("skillCDs", skillCDs);
    v("specialIds", specialIds);
    v("specialSkillDistance", specialSkillDistance);
    v("weaponFindType", weaponFindType);
}

// The hero's template carries the list; copies of it must too.
void WeaponSystem::Fields(engine::FieldVisitor& v) {
    v("curWeapon", curWeapon);
    v("weaponInfos", weaponInfos);
}

void WeaponSystem::ApplyHeroWeapon() {
    curWeapon = CharacterManager::testCharacter ? WeaponType::Staff
                                                : WeaponOfProfession(BattleDataManager::setup.heroProfession);
    Apply();
}

namespace {

// Replaces the state machine M and adds the decision component T. The old machine is destroyed at
// once, so that a lookup by the base class finds the new one; the old decision component must
// already be gone, which Apply sees to.
template <class M, class T> EventTriggerPlayer* Install(engine::GameObject* go) {
    // The machine first: the decision component looks it up when it is made.
    if (auto* old = go->GetComponent<FSMCharacterBase>()) engine::Object::DestroyImmediate(old);
    go->AddComponent<M>();
    return go->AddComponent<T>();
}

void ShowAttackRange(engine::GameObject* go) {
    // A hero without this child is left as it is.
    if (auto* range = go->transform()->Find("CharacterAttackRange")) range->gameObject()->SetActive(true);
}

} // namespace

void WeaponSystem::Apply() {
    character = engine::Ref<CharacterBase>(GetComponent<CharacterBase>());
    // Without a CharacterBase there is nothing to configure, so the components stay untouched.
    if (!character) return;
    CharacterBase& unit = *character;
    engine::GameObject* go = gameObject();
    // Several entries for one weapon: the last decides.
    for (const WeaponInfo& info : weaponInfos) {
        // If no entry matches curWeapon, the loop changes nothing and the earlier components and
        // skill data remain.
        if (info.weapon != curWeapon) continue;
        // Looked up by the base class, so it finds whichever weapon's component was installed
        // before, including the one from an earlier matching entry in this loop.
        if (auto* old = go->GetComponent<EventTriggerBase>()) engine::Object::DestroyImmediate(old);
        EventTriggerPlayer* trigger = nullptr;
        switch (curWeapon) {
        case WeaponType::Bow: trigger = Install<FSMPlayer, EventTriggerBow>(go); break;
        case WeaponType::Bomb: trigger = Install<FSMPlayer, EventTriggerBomb>(go); break;
        case WeaponType::Sword:
            trigger = Install<FSMPlayer, EventTriggerSword>(go);
            ShowAttackRange(go);
            break;
        case WeaponType::Hammer:
            trigger = Install<FSMPlayerHammer, EventTriggerHammer>(go);
            ShowAttackRange(go);
            break;
        case WeaponType::Staff:
            trigger = Install<FSMDoubleStatus, EventTriggerStaff>(go);
            unit.canPickUpanishad = true;
            break;
        // Serves weapon numbers outside the enumerators, which get the plain player component and,
        // through WeaponName, the Bow clips.
        default: trigger = Install<FSMPlayer, EventTriggerPlayer>(go); break;
        }
        // Fetched anew because Install destroyed the machine the unit may still refer to.
        unit.FSM = engine::Ref<FSMCharacterBase>(go->GetComponent<FSMCharacterBase>());
        trigger->findTargetType = info.weaponFindType;
        unit.skillGroup.clear();
        // Each id becomes a group of its own: ids 5 and 8 give two groups, not one group of two.
        for (int id : info.skillIds) unit.skillGroup.push_back({id});
        unit.skillWeights = info.skillWeights;
        unit.skillDistance = info.skillDistance;
        unit.skillCDs = info.skillCDs;
        // Every group is ready from the first moment.
        unit.lastSkillTime.clear();
        // A cooldown of 4 is stored as a last use at -4, so at time 0 the full 4 seconds have
        // already passed. The list stays parallel to skillCDs.
        for (float cd : info.skillCDs) unit.lastSkillTime.push_back(-cd);
        trigger->specialSkillGroup = info.specialIds;
        trigger->specialSkillDistance = info.specialSkillDistance;
        unit.deadEventId = info.deathEvent;
        // Gives names such as "Sword_Idle", so changing a string in WeaponName also changes which
        // clips are asked for.
        unit.idleClip = std::string(WeaponName(curWeapon)) + "_Idle";
        unit.walkClip = std::string(WeaponName(curWeapon)) + "_Walk";
    }
}
