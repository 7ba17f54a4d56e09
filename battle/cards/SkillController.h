#pragma once
#include <cstdint>

#include "battle/cards/SkillInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterBase;
enum class PropType : int32_t;

// Where a card came from: chosen in the run, or given by equipment.
enum class CardSource : int32_t { SelfChosen = 0, Equipment = 1 };

// The holding of one card or prop; also its saved form.
struct SkillInfoData {
    CardSource source = CardSource::SelfChosen;
    int32_t lv = 1;
    int32_t residueNum = 0;
    void Fields(engine::FieldVisitor& v) {
        v("source", source);
        v("lv", lv);
        v("residueNum", residueNum);
    }
    friend bool operator==(const SkillInfoData&, const SkillInfoData&) = default;
};

// A unit's cards and the effect records they and other owners (equipment, stages, star levels)
// put on it; fires each record by its trigger. The unit drives it from its physics step, its
// counted attacks and its arena entry. Main thread only.
class SkillController : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillController";

    engine::Ref<CharacterBase> character;
    // Every live effect record, in the order added.
    SkillInfoList skillTriggerAttributeInfos;
    // Equipment upgrade entries; they strengthen a card's effects when the card is added.
    SkillInfoList strengthenSkillInfos;
    // The unit's cards in the order gained.
    Vrel::ExTools::DicPlus<SkillType, SkillInfoData> curSkillInfos;
    // The unit's props and curses in the order gained (always level 1).
    Vrel::ExTools::DicPlus<PropType, SkillInfoData> curPropInfos;

    // Gains the card at level 1, or raises a held one by a level (keeping its first source). A card
    // at level 2 is not raised further: false (logged), its effects stay.
    bool AddSkill(SkillType skillType, CardSource source);
    // Drops the card with its records, modifiers (own and on the opposing camp) and buffs.
    void RemoveSkill(int skillId);
    // Gains a prop with its own copies of the table's effect records (PropManager.cpp), so trigger
    // counters never pass between holders or runs; a held prop is refused with the tip, false then.
    bool AddProp(PropType type, CardSource source = CardSource::SelfChosen);
    // Drops a prop with its records, modifiers (own and on the opposing camp) and buffs; the hero's
    // icon leaves the HUD strip.
    void RemoveProp(int propId);
    // Registers records; Immediate ones fire at once.
    void AddSkillInfo(const SkillInfoList& skillInfos);
    void AddSkillInfo(const SkillInfoPtr& skillInfo);
    void AddStrengthenSkillInfo(const SkillInfoPtr& strengthenSkillInfo);
    // Fires one record: each modifier goes to the unit, its buffs or the opposing camp.
    void TriggerSkill(const DataStruct::SkillInfo& skillInfo);
    // A persistent extra modifier on the unit; the change of the final value.
    float AddAttribute(SkillAttribute skillAttribute, SkillAttributeType skillAttributeType, float value);
    // After each counted attack of the unit.
    void CheckByAtkCount();
    // When the unit enters the arena.
    void CheckOnBattleBegin();
    // Every physics step, once per condition trigger type with the unit's state for it.
    void CheckPerFixedFrame(SkillTriggerType type, bool curStatus = false);
    // Everything one owner put on the unit: its records, every modifier of it on the unit and on
    // the opposing camp, and its buffs.
    void ClearOwnerEffects(int id, AttributeSource source);

private:
    void StrengthenSkill(int skillId, SkillInfoList& skillInfoList);
    void ClearSkillEffect(int skillId) { ClearOwnerEffects(skillId, AttributeSource::Skill); }
    void SkillChanged();
};
