#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/cards/SkillController.h"
#include "battle/cards/SkillInfo.h"
#include "battle/units/AttributeInfo.h"
#include "engine/core/Ref.h"
#include "framework/save/AutoSaveList.h"

class CharacterBase;

// Prop properties: a relic or a curse.
enum class PropProperty : int32_t { Gain = 1, Curse = 2 };
enum class PropType : int32_t;

// One saved prop of the run: the prop and its holding.
struct SavedProp : SkillInfoData {
    int32_t type = 0;
    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        SkillInfoData::Fields(v);
    }
};

// The run's cards and props per unit. Main thread only.
class CardManager {
public:
    // Each registered unit's skill controller (a component on the unit's object).
    static inline std::unordered_map<const CharacterBase*, engine::Ref<SkillController>> CharacterSkillList;

    // The unit's controller, reusing one already on its object, registered for the unit.
    static SkillController* AddCharacterSkillController(CharacterBase* unit);
    static SkillController* GetSkillController(const CharacterBase* unit);
    static void RemoveCharacterSkillController(const CharacterBase* unit);
    static void ClearCharacterSkillController() { CharacterSkillList.clear(); }
    // Adds the card to the controlled hero and sends "GetSkill"; false (logged) without a
    // controlled hero or for a skill type of 0 or less.
    static bool AddSkill(SkillType skillType, CardSource source);
    // The controlled hero's level of the card; 0 when not held or without a hero.
    static int GetSkillLv(SkillType type);
    // ---- the hero's props and the run's cards (CardManagerRun.cpp) ----
    // The run's saved props in order of gain.
    static inline Vrel::AutoSaveList<SavedProp> curPropLists{"curPropLists"};
    // Every card the hero gained in this run, removed ones included.
    static inline Vrel::AutoSaveList<int32_t> havedSkillList{"havedSkillList"};
    // Gains a prop for the hero: a curse is resisted by a curse shield unless the run resumes
    // (breakEffect); saved, with the curse bonus and the gain animation unless breakEffect. False
    // when nothing was gained (resisted, held already, no row or no hero).
    static bool AddProp(PropType type, CardSource skillSource = CardSource::SelfChosen, bool breakEffect = false);
    static bool AddProp(CharacterBase* unit, PropType type, CardSource source = CardSource::SelfChosen);
    static void RemoveProp(PropType type);
    static void RemoveProp(CharacterBase* unit, PropType type);
    static bool GetPlayerIsHaveProp(PropType propType);
    // The hero's (or the unit's) props in order of gain, all or of one property.
    static std::vector<PropType> GetCharacterProp();
    static std::vector<PropType> GetCharacterProp(PropProperty property);
    static std::vector<PropType> GetCharacterProp(const CharacterBase* unit);
    static std::vector<PropType> GetCharacterProp(const CharacterBase* unit, PropProperty property);
    // The prop's price after the hero's shop discount.
    static int GetCurrentPrice(PropType propType);
    // A new run: the saved props and the gained-card record start empty (each saved).
    static void Init();
    // Records a card as gained in this run (once).
    static void RecordGainedSkill(SkillType type);
    static bool HavedSkill(SkillType type);
    // The hero's cards without the equipment ones, latest gain first.
    static Vrel::ExTools::DicPlus<SkillType, SkillInfoData> GetSkillRemoveEquipSkill();
    // Removes the card from the hero, with the lost-card tip when asked.
    static void RemoveSkill(SkillType type, bool showRemoveTxt = true);
    static void RemoveSkill(CharacterBase* unit, SkillType type);

private:
    static void SavePropList(CharacterBase& hero);
};
