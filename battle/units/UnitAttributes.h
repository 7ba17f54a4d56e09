#pragma once
#include <memory>

#include "battle/units/AttributeInfo.h"

class CharacterBase;

// The attribute store of one unit: the base values, the modifier stores, and the three computed
// value sets (final: every modifier; skill: only unconditional, non-buff ones; the final values
// before the last refresh). The computed sets change only through a refresh (or SetFinal, for an
// effect that caps a value), the stores only through their own operations, so the folded totals
// kept per attribute stay valid until a store of the unit, its camp or no owner changes.
class UnitAttributes {
public:
    explicit UnitAttributes(CharacterBase& unit);
    ~UnitAttributes();
    UnitAttributes(const UnitAttributes&) = delete;
    UnitAttributes& operator=(const UnitAttributes&) = delete;

    const AttributeValues& Final() const { return final_; }
    const AttributeValues& Skill() const { return skill_; }
    const AttributeValues& LastFinal() const { return lastFinal_; }
    float Final(SkillAttribute a) const { return final_[a]; }
    // Base values are inputs: the enemy row, the hero manager's map, skill scripts write them.
    AttributeValues& Base() { return *base_; }
    const AttributeValues& Base() const { return *base_; }
    const std::shared_ptr<AttributeValues>& BaseShared() const { return base_; }
    // The unit takes its own copy of the base map (the hero shares the hero manager's).
    void OwnBaseCopy() { base_ = std::make_shared<AttributeValues>(*base_); }
    // A final value written back until the next refresh recomputes it.
    void SetFinal(SkillAttribute a, float value) { final_[a] = value; }
    // The base and both computed values at once, as set-up leaves them before the first refresh.
    void SetBaseAndValues(SkillAttribute a, float value) { (*base_)[a] = final_[a] = skill_[a] = value; }

    AttributeStores& Stores() { return stores_; }
    ChangeCharacterAttribute& Store(SkillAttribute a) { return stores_.dic.at(a); }
    ChangeCharacterAttribute::Owner& StoreOwner() { return *owner_; }
    // The scratch totals of one computation.
    AttributeTotals& Totals() { return totals_; }

    // Set-up: the base map (the hero's is the hero manager's map itself; an enemy's from its row
    // and the mode) and the computed sets equal to it; then one empty store per attribute.
    void InitValues();
    void InitStores();

    float RefreshAttribute(SkillAttribute attribute, bool isSkill);
    void RefreshAll();
    // One attribute's final and skill values, and its effect when the final one changed.
    void RefreshPair(SkillAttribute attribute);

    void Add(int id, AttributeSource attributeSource, SkillTriggerType triggerType, SkillAttribute attribute,
             SkillAttributeType type, float value, int room, bool dependAtkCountEffect, int atkCount);
    void AddOtherInfos(SkillAttribute attribute, SkillAttributeType valueType, float value);
    void ClearOtherInfos(SkillAttribute attribute);
    void SetOtherInfos(SkillAttribute attribute, std::shared_ptr<BaseAttributeList> infos);
    void SaveOtherInfos();

private:
    struct FoldedTotals {
        AttributeTotals all, skill;
    };
    struct FoldCache;
    const FoldedTotals& FoldedTotalsOf(SkillAttribute a);
    // The battle-state rule of one attribute over the totals; may set the element factor.
    void ApplyRule(SkillAttribute a, bool isSkill, float& factor);
    float DistanceShare(float lower, float upper) const;
    void ApplyEnemyBase(AttributeValues& base) const;

    CharacterBase& unit_;
    std::shared_ptr<AttributeValues> base_ = std::make_shared<AttributeValues>();
    AttributeValues lastFinal_, final_, skill_;
    AttributeStores stores_;
    AttributeTotals totals_;
    // What this unit's stores share (their change count).
    std::shared_ptr<ChangeCharacterAttribute::Owner> owner_ = std::make_shared<ChangeCharacterAttribute::Owner>();
    std::unique_ptr<FoldCache> cache_;
};
