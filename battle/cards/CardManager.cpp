/*
 * Handles gaining cards, finding each unit's SkillController, and the saved card state of the run.
 * Gains for the controlled hero go through the short AddSkill, which calls the per-unit one and
 * announces the card only after that succeeds. The per-unit AddSkill gets or makes the controller,
 * and only for the hero does it also record and save. State is static and shared by the whole run,
 * so a reset hook at the end restores it.
 */
#include "battle/cards/CardManager.h"

#include "battle/FightEvents.h"

#include <string>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"

namespace {

CharacterBase* ControlledHero() {
    CharacterManager* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

} // namespace

bool CardManager::AddSkill(SkillType skillType, CardSource source) {
    CharacterBase* hero = ControlledHero();
    const int type = static_cast<int>(skillType);
    if (!hero || type <= 0) {
        engine::Log::Error("CardManager: card " + std::to_string(type) +
                           (hero ? " is no skill type; not added" : " has no controlled hero to go to; not added"));
        return false;
    }
    // A card already at level 2 is refused by the controller; nothing else follows then.
    if (!AddSkill(hero, skillType, source)) return false;
    // The codex lists every card the player has ever gained.
    FightEvents::Current().Push(fight::CodexGained{fight::CodexGained::Card, type});
    Vrel::VrelExtend::SendEvent(nullptr, "GetSkill", Vrel::EventArgs{skillType});
    return true;
}

bool CardManager::AddSkill(CharacterBase* unit, SkillType skillType, CardSource source) {
    // The controller is created and registered here even if the card is then refused.
    SkillController* controller = AddCharacterSkillController(unit);
    if (!controller || !controller->AddSkill(skillType, source)) return false;
    // The run's record and save are the hero's; another unit's cards live with the unit.
    if (unit != ControlledHero()) return true;
    RecordGainedSkill(skillType);
    SaveSkillList(unit);
    return true;
}

void CardManager::RecordCollected(Vrel::AutoSaveHashSet<int32_t>& collected, int32_t type) {
    // The set is edited in place, so it needs an explicit Save, and a missing set is created
    // through SetValue. With {3, 5} stored, adding 5 writes nothing and adding 7 saves.
    const auto& set = collected.Value();
    if (!set)
        collected.SetValue(std::unordered_set<int32_t>{type});
    else if (set->insert(type).second)
        collected.Save();
}

void CardManager::SaveSkillList(const CharacterBase* unit) {
    // Replaying saved cards on resume would otherwise overwrite the list with a partial one: after
    // the first of three cards it would hold just one.
    if (restoringCards || !unit || unit != ControlledHero()) return;
    const SkillController* controller = GetSkillController(unit);
    curSkillList.SetValue(controller ? SavedHolding::List(controller->curSkillInfos) : std::vector<SavedHolding>{});
}

int CardManager::GetSkillLv(SkillType type) {
    CharacterBase* hero = ControlledHero();
    const SkillController* controller = hero ? GetSkillController(hero) : nullptr;
    if (!controller) return 0;
    auto it = controller->curSkillInfos.dic.find(type);
    return it == controller->curSkillInfos.dic.end() ? 0 : it->second.lv;
}

SkillController* CardManager::AddCharacterSkillController(CharacterBase* unit) {
    if (!unit) return nullptr;
    // Creates an empty entry for a new unit. The same path refills an entry whose controller is
    // gone, reusing a component on the object before adding another.
    auto& slot = CharacterSkillList[unit];
    if (!slot) {
        engine::GameObject* go = unit->gameObject();
        SkillController* controller = go->GetComponent<SkillController>();
        if (!controller) controller = go->AddComponent<SkillController>();
        slot = engine::Ref<SkillController>(controller);
    }
    slot->character = engine::Ref<CharacterBase>(unit);
    return slot.get();
}

SkillController* CardManager::GetSkillController(const CharacterBase* unit) {
    // Uses find, so that asking about an unregistered unit does not add an entry.
    auto it = CharacterSkillList.find(unit);
    return it == CharacterSkillList.end() ? nullptr : it->second.get();
}

// Drops only the registration. The component stays on the object, and AddCharacterSkillController
// would pick it up again with its cards.
void CardManager::RemoveCharacterSkillController(const CharacterBase* unit) { CharacterSkillList.erase(unit); }

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept = engine::StateRegistry::Add(
    engine::StateLayer::Game, "CardManager run cards",
    [] {
        // The keys must match the ones in the class declaration, or the lists would be stored
        // under other names after a reset.
        CardManager::CharacterSkillList.clear();
        CardManager::curPropLists = Vrel::AutoSaveList<SavedHolding>{"curPropLists"};
        CardManager::havedSkillList = Vrel::AutoSaveList<int32_t>{"havedSkillList"};
        CardManager::curSkillList = Vrel::AutoSaveList<SavedHolding>{"curSkillList"};
        CardManager::pendingReward = {};
    },
    true);
} // namespace
