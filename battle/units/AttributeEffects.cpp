// What an attribute does beyond being a number: the immediate attributes act once when added, and
// some final values push themselves into the unit's parts (mover, animators, colliders, HUD) the
// moment they change, so a changed attribute takes effect without waiting for a reader.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/MoveBase.h"
#include "battle/buffs/BuffManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/view/HPController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/VrelExtend.h"

using A = SkillAttribute;
using T = SkillAttributeType;

namespace {

// Nearest integer, halves to the even one.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

// %g drops trailing zeros, so 15.0 shows as "15" and 12.5 as "12.5"; std::to_string would print
// six decimals for both.
std::string FormatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The skill whose buff gives the short invincibility after a hit.
constexpr int kIntervalInvincibleSkill = 13;

} // namespace

// One-shot attributes: the value is spent here as a grant, a heal or a card draw, and any
// attribute without a case does nothing. Counts use the rounded `n`, while heals and medal shares
// start from the raw `value`, since a fraction such as 0.3 would round to 0 first.
void CharacterBase::TriggerAttribute(SkillAttribute attribute, SkillAttributeType type, float value, bool isReConnect) {
    // A resumed run restores these results from the run data; acting again would grant them twice.
    if (isReConnect) return;
    const int n = Nearest(value);
    switch (attribute) {
    case A::GainWaitForWorkCharges: AddWaitForWorkAddAtk(n); break;
    case A::GainShields: AddShieldNum(n); break;
    case A::GainCurseResists:
        if (BattleDataManager::instance) {
            auto& resist = BattleDataManager::instance->ResistCursedNum;
            resist.SetValue(resist.Value() + n);
        }
        break;
    case A::GainPasses: AddPass(n); break;
    case A::GainRaids: AddRaid(n); break;
    // A fixed value is the HP itself; the percent types are fractions of maximum HP. With 0.25, a
    // base maximum of 200 heals 50 and a final maximum of 300 heals 75. Another type returns
    // without healing.
    case A::HealNow: {
        float amount = 0.0f;
        switch (type) {
        case T::Fixed: amount = value; break;
        case T::PercentOfBase: amount = value * GetBaseValue(A::MaxHp); break;
        case T::PercentOfTotal: amount = value * Final(A::MaxHp); break;
        default: return;
        }
        ReplyHp(Nearest(amount), ReplyType::Normal);
        break;
    }
    case A::GainRandomCurse: CardManager::GetRandomProps(0, n); break;
    case A::UpgradeSkillCard: CardManager::UpdateRandomSkillCards(n); break;
    case A::GainRandomProp: CardManager::GetRandomProps(n, 0); break;
    case A::GainMedalsNow: {
        if (!BattleDataManager::instance) break;
        int medals = 0;
        // The percent form is a share of the medals held now: 0.1 with 250 held gives 25. Other
        // types grant nothing.
        if (type == T::Fixed)
            medals = n;
        else if (type == T::PercentOfTotal)
            medals = Nearest(static_cast<float>(BattleDataManager::instance->BattleMedal.Value()) * value);
        else
            break;
        BattleDataManager::instance->AddUserMedal(medals, true);
        break;
    }
    case A::ExtraPhilosopherStoneRevive: AddResurgenceCount(n); break;
    case A::PickSkillCards: CardManager::GetRandomSelectSkill(n); break;
    case A::LethalGuardBuffCharges: AddSaveLifeCount(n); break;
    default: break;
    }
}

// Rebuilds every skill's cooldown from the table row and restarts its wait, so progress made
// towards the next use is lost. `percent` is a signed change: -0.2 turns 10 seconds into 8. Lists
// shorter than `skillGroup` count as 0 for the missing skills.
void CharacterBase::RefreshEnemySkillCDs(float percent) {
    if (!enemyData) return;
    const EnemyTableInfo& row = *enemyData;
    const float now = Now();
    std::vector<float> cds(row.skillGroup.size(), 0.0f);
    std::vector<float> last(row.skillGroup.size(), now);
    for (size_t i = 0; i < cds.size(); ++i) {
        const float cd = i < row.skillCD.size() ? row.skillCD[i] : 0.0f;
        const float ini = i < row.skillIniCD.size() ? row.skillIniCD[i] : 0.0f;
        cds[i] = (percent + 1.0f) * cd;
        // Backdates the last use so that only the initial wait remains. With a cooldown of 8 and
        // an initial 3, the last use lies 5 seconds back, leaving 3 to go.
        last[i] = now - cds[i] + ini;
    }
    skillCDs = std::move(cds);
    lastSkillTime = std::move(last);
}

void CharacterBase::RefreshAtkTime() {
    // Never a zero speed (a frozen animation); a cap of 0 or less is no cap.
    float speed = Final(A::AttackSpeed);
    // Done before the cap, so the fallback speed is capped too. A speed of 2.5 under a cap of 2
    // gives 0.5 seconds per attack.
    if (speed <= 0) speed = 1.0f;
    const float cap = Final(A::AttackSpeedCap);
    if (cap > 0) speed = std::min(speed, cap);
    atkTime = 1.0f / speed;
}

// Pushes one changed final value into the parts that depend on it. Several branches read Final()
// rather than `newValue`, and the reduction cap overwrites the stored result, so the new value
// must already be stored when this runs. An unchanged value stops at once, which keeps buffs and
// cooldowns from restarting on every refresh.
void CharacterBase::RefreshAttributeEffect(SkillAttribute attribute, float oldValue, float newValue) {
    if (oldValue == newValue) return;
    // The three cooldown attributes differ only in the enemy type they address; a unit of another
    // camp or type ignores the change.
    auto enemyCds = [&](EnemyType type) {
        if (characterCamp == Camp::Enemy && enemyData && enemyData->type == type) RefreshEnemySkillCDs(newValue);
    };
    // A weight of 0 or less removes the element from the map instead of leaving an entry that
    // can't be drawn.
    auto orbWeight = [&](ElementAttribute e) {
        if (newValue <= 0)
            upanishadRates.erase(e);
        else
            upanishadRates[e] = newValue;
    };
    // Passing is a count, not a flag: the collider stays off while the value is above 0 and
    // returns when it drops to 0. A unit without that collider is left alone.
    auto colliderOn = [&](ColliderType type, float pass) {
        if (auto it = colliders.dic.find(type); it != colliders.dic.end() && it->second)
            it->second->setEnabled(pass <= 0);
    };
    const int i = static_cast<int>(attribute);
    switch (attribute) {
    // A higher maximum also grants the difference as current HP, while a lower one only cuts what
    // no longer fits. From 100 to 120 a unit at 50 HP goes to 70; from 100 to 80 a unit at 90
    // drops to 80 and one at 50 keeps 50.
    case A::MaxHp:
        if (newValue > oldValue)
            SetCurHp(Nearest(newValue - oldValue + CurHp()));
        else if (newValue < CurHp())
            SetCurHp(Nearest(newValue));
        return;
    case A::MoveSpeed:
        if (mover) {
            mover->SyncSpeedSource();
            mover->RefreshSpeed();
        }
        return;
    // Writes the capped figure back over the final value: 0.9 under a cap of 0.75 is stored as
    // 0.75. A cap of 0 or less leaves it as computed.
    case A::DamageReduction:
        if (Final(A::DamageReductionCap) > 0)
            attributes.SetFinal(A::DamageReduction, std::min(newValue, Final(A::DamageReductionCap)));
        return;
    case A::AttackSpeed:
    case A::AttackSpeedCap: RefreshAtkTime(); return;
    case A::IceBallDamage:
    case A::FireBallDamage:
    case A::EarthBallDamage:
    case A::WindBallDamage: RefreshElementBall(); return;
    case A::PassWalls: colliderOn(ColliderType::Barrier, Final(A::PassWalls)); return;
    case A::PassWater: colliderOn(ColliderType::Water, Final(A::PassWater)); return;
    case A::FixedPosition:
        if (rig) rig->setIsKinematic(newValue > 0);
        return;
    case A::ShopDiscount: Vrel::VrelExtend::SendEvent(this, "GetDiscount"); return;
    case A::ActionSpeed: RefreshAnimSpeed(); return;
    // The attribute and element names differ here and in the sword, weight and pet cases: ice is
    // Water, wind is Thunder, and earth or poison is Poison.
    case A::FireBallBuffId: RefreshElementBallDamage(ElementAttribute::Fire); return;
    case A::IceBallBuffId: RefreshElementBallDamage(ElementAttribute::Water); return;
    case A::PoisonBallBuffId: RefreshElementBallDamage(ElementAttribute::Poison); return;
    case A::WindBallBuffId: RefreshElementBallDamage(ElementAttribute::Thunder); return;
    // The HUD entry shows only while the unit has a cooldown above 0; the timer is refreshed even
    // for a unit without a HUD.
    case A::WeaponSkillCd:
        if (hpController && hpController->weaponSkillGo) hpController->weaponSkillGo->SetActive(newValue > 0);
        RefreshWeaponSkillTimer(0, false, true);
        return;
    case A::IntervalInvincibleLevel:
    case A::IntervalInvincibleEquipLevel: {
        // The old buff goes first, since either level may select another row and both buffs would
        // otherwise run together. If no row matches, the unit is left without one.
        // ClearBuffsOfSkill is used because ClearBuffBySkillId would also start a full attribute
        // refresh from within this one.
        ClearBuffsOfSkill(kIntervalInvincibleSkill, AttributeSource::Skill);
        int buffId = -1;
        if (!BuffManager::SearchBuffId(kIntervalInvincibleSkill, Nearest(Final(A::IntervalInvincibleLevel)),
                                       Nearest(Final(A::IntervalInvincibleEquipLevel)), buffId))
            return;
        // Binding uses the same skill id and source as the clear above, which ties the buff to the
        // key the next level change clears by.
        if (auto buff = AddBuff(buffId, this, gameObject(), false))
            BindBuffById(*buff, kIntervalInvincibleSkill, AttributeSource::Skill);
        return;
    }
    case A::FireSwordDamage:
    case A::WaterSwordDamage:
    case A::WindSwordDamage:
    case A::EarthSwordDamage: RefreshElementSword(); return;
    case A::FireSwordBuffId: RefreshElementSwordDamage(ElementAttribute::Fire); return;
    case A::WaterSwordBuffId: RefreshElementSwordDamage(ElementAttribute::Water); return;
    case A::WindSwordBuffId: RefreshElementSwordDamage(ElementAttribute::Thunder); return;
    case A::EarthSwordBuffId: RefreshElementSwordDamage(ElementAttribute::Poison); return;
    case A::NormalEnemySkillCdPercent: enemyCds(EnemyType::Normal); return;
    case A::EliteEnemySkillCdPercent: enemyCds(EnemyType::Elite); return;
    case A::BossEnemySkillCdPercent: enemyCds(EnemyType::Boss); return;
    case A::FireBallWeight: orbWeight(ElementAttribute::Fire); return;
    case A::WaterBallWeight: orbWeight(ElementAttribute::Water); return;
    case A::WindBallWeight: orbWeight(ElementAttribute::Thunder); return;
    case A::EarthBallWeight: orbWeight(ElementAttribute::Poison); return;
    case A::WhetstoneMark:
        // The HUD shows ten times the value as a percentage: 1.5 is sent as "15" with "%".
        FightEvents::Current().Push(fight::HudItemValue{132, FormatNumber(newValue * 10.0f), "%", false, true});
        return;
    case A::CurseBladeHpMark:
        FightEvents::Current().Push(fight::HudItemValue{
            126, std::to_string(Nearest(Final(A::HpPerCurseGained) * newValue * 100.0f)), "%", false, true});
        return;
    case A::ElementSwordSpinFactor: RefreshSwordRotateSpeed(); return;
    case A::ElementSwordDamageInterval: RefreshSwordDamageCD(); return;
    default: break;
    }
    // The four pets' attributes come in rows of four: fire, water, wind, earth.
    if (i >= 260 && i <= 275) {
        static constexpr ElementAttribute kPets[] = {ElementAttribute::Fire, ElementAttribute::Water,
                                                     ElementAttribute::Thunder, ElementAttribute::Poison};
        // The position within a row picks the pet: 267 gives 7 % 4 = 3, Poison, and 268 starts the
        // next row at Fire. This relies on the enum keeping these 16 values consecutive and in
        // that order.
        RefrshSkillPet(kPets[(i - 260) % 4]);
    }
}

// Counts one attack: buffs first, then the attribute entries, then the cards. The refresh comes
// last so that the final values reflect whatever expired or was added on the way.
void CharacterBase::AtkCount() {
    if (buffSystem) buffSystem->AtkCount();
    // Most units hold no attack-limited entry: their 388 stores are not walked for nothing.
    if (attributes.StoreOwner().mayCountAttacks.load(std::memory_order_relaxed)) {
        bool left = false;
        for (A a : attributes.Stores().keys) {
            auto& store = attributes.Stores().dic.at(a);
            store.AtkCount();
            // Checked after the store's own countdown, so an entry that just ran out doesn't keep
            // the flag up. The flag falls only when no store holds a limited entry.
            left = left || store.CountsAttacks();
        }
        if (!left) attributes.StoreOwner().mayCountAttacks.store(false, std::memory_order_relaxed);
    }
    // Runs after the countdown and the flag reset, so a limited entry added here keeps its full
    // count for later attacks and raises the flag again.
    if (auto* cards = CardManager::GetSkillController(this)) cards->CheckByAtkCount();
    RefreshAllAttributes();
}

// Ends one room for buffs and for every attribute entry. It doesn't refresh, so final values still
// include expired entries until the next refresh.
void CharacterBase::RoomCount() {
    if (buffSystem) buffSystem->RoomCount();
    for (A a : attributes.Stores().keys) attributes.Stores().dic.at(a).RoomCount();
}

void CharacterBase::ClearAttributeByTrigger(SkillTriggerType triggerType) {
    // No refresh here: the values follow at the unit's next full refresh (every hit refreshes).
    for (A a : attributes.Stores().keys) attributes.Stores().dic.at(a).ClearTriggerAttribute(triggerType);
}

// Removes what one skill or buff added, matched by id and source together, since the same id may
// occur under another source. The single refresh waits until all stores are done.
void CharacterBase::ClearAttributeBySkillId(int skillId, AttributeSource attributeSource) {
    // Every entry: repeated firings of one effect stack several in one attribute.
    for (A a : attributes.Stores().keys)
        while (attributes.Stores().dic.at(a).RemoveByIdAndSource(skillId, attributeSource)) {}
    RefreshAllAttributes();
}

// Stops the buffs without recomputing attributes; ClearBuffBySkillId is the form that also
// refreshes.
void CharacterBase::ClearBuffsOfSkill(int skillId, AttributeSource attributeSource) {
    if (buffSystem) buffSystem->StopBuffBySkillId(skillId, attributeSource);
}

void CharacterBase::ClearBuffBySkillId(int skillId, AttributeSource attributeSource) {
    ClearBuffsOfSkill(skillId, attributeSource);
    RefreshAllAttributes();
}
