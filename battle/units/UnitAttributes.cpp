// The unit's attribute values: base values, modifier folding, the battle-state rules and the
// saved extra modifiers.
#include <bitset>
#include <cmath>
#include <map>

#include "battle/BattleDataManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/units/UnitAttributes.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/save/DataCoder.h"

namespace {

using A = SkillAttribute;

// Enemy defaults other than 0 (MaxHp, Attack, MoveSpeed and Headshot come from the row and mode).
void ApplyEnemyDefaults(AttributeValues& v) {
    // Multipliers start at 1 because the caller zeroes the whole set first, and a 0 left here
    // would cancel whatever is multiplied by it.
    v[A::HealBonus] = 1;
    v[A::CritMultiplier] = 2;
    for (A a : {A::IceFactor, A::FireFactor, A::EarthFactor, A::WindFactor, A::HitRate, A::ActionSpeed,
                A::WindElementFactor, A::WaterElementFactor, A::FireElementFactor, A::EarthElementFactor,
                A::ElementSwordSpinFactor, A::ChargeDamageFactor})
        v[a] = 1;
    v[A::BulletSpeed] = 20;
    v[A::HurtInterval] = 0;
    v[A::BulletLifetime] = 5;
    v[A::ElementSwordDamageInterval] = 0.5f;
}

// x / (x + 100), 0 where the sum is 0.
float Share100(float x) {
    // 25 gives 25 / 125 = 0.2 and 100 gives 0.5, so growing input approaches 1 with shrinking
    // gains. Only x = -100 makes the sum 0 and needs the guard below.
    const float d = x + 100.0f;
    return d == 0.0f ? 0.0f : x / d;
}

// The attributes that act at once and are never stored.
bool ActsAtOnce(A a) {
    // These are raw enum positions: renumbering SkillAttribute means changing this list too, or
    // Add() would store an instant attribute or trigger a stored one.
    const int i = static_cast<int>(a);
    return i == 193 || i == 196 || (i >= 204 && i <= 206) || (i >= 221 && i <= 227) || i == 280;
}

} // namespace

// Modifier sums kept between refreshes, all dropped together when one of the compared counts or
// the camp pointer differs. Only store sums are kept; the battle-state rules depend on HP, time
// and distance, so they run again on each refresh.
struct UnitAttributes::FoldCache {
    // The change counts of the unit's, the camp's and unowned stores when it was kept.
    std::uint64_t own = 0, campChanges = 0, unowned = 0;
    // Used for comparison only: a different camp store drops the folds even if its count happens
    // to equal the old one.
    const AttributeStores* camp = nullptr;
    std::bitset<kSkillAttributeCount> valid;
    // Kept folds that are not the empty one; only theirs are in `totals`.
    std::bitset<kSkillAttributeCount> modified;
    // An element is current only while its valid and modified bits are both set; otherwise it may
    // hold sums from an earlier fold.
    std::array<FoldedTotals, kSkillAttributeCount> totals;
};

UnitAttributes::UnitAttributes(CharacterBase& unit) : unit_(unit), cache_(std::make_unique<FoldCache>()) {
    totals_.totals.fill(0.0f);
}

// Defined here because destroying the unique_ptr needs the complete FoldCache, which the header
// only declares.
UnitAttributes::~UnitAttributes() = default;

// Run this before the first refresh. A hero with a map in the setup shares that map, so writes
// through Base() reach its other holders until OwnBaseCopy() is called; any other unit gets a
// fresh one.
void UnitAttributes::InitValues() {
    const auto& hero = BattleDataManager::setup.heroAttributes;
    base_ = unit_.characterCamp == Camp::Player && hero ? hero : std::make_shared<AttributeValues>();
    lastFinal_ = AttributeValues();
    final_ = AttributeValues();
    skill_ = AttributeValues();
    AttributeValues& base = *base_;
    if (unit_.characterCamp == Camp::Enemy && unit_.enemyData) ApplyEnemyBase(base);
    for (A a : CharacterManager::allAttributes()) {
        final_[a] = base[a];
        skill_[a] = base[a];
    }
}

// The order matters: zero, then defaults, then the mode's HP and attack, then the row's overrides,
// which can therefore replace any value set before them, MaxHp and Attack included.
void UnitAttributes::ApplyEnemyBase(AttributeValues& base) const {
    const EnemyTableInfo& row = *unit_.enemyData;
    base.values.fill(0.0f);
    ApplyEnemyDefaults(base);
    float hp = static_cast<float>(row.hp);
    float atk = static_cast<float>(row.atk);
    const FightSetup& setup = BattleDataManager::setup;
    const GameSchemaType mode = setup.schema;
    auto scaled = [&](bool isHp, float rowValue) {
        return rowValue * (isHp ? setup.enemyHpFactor : setup.enemyAtkFactor);
    };
    switch (mode) {
    case GameSchemaType::NormalSchema: break;
    case GameSchemaType::EndlessDeepSchema:
        // The tutorial and traps keep the plain row values. Otherwise enemyModeStat, when set,
        // supplies the finished number and the factors are not used; without it, a row HP of 100
        // and a factor of 1.5 give 150.
        if (!BattleRunMode::InBattleGuide() && !row.isTrap) {
            hp = setup.enemyModeStat ? static_cast<float>(setup.enemyModeStat(row, true)) : scaled(true, hp);
            atk = setup.enemyModeStat ? static_cast<float>(setup.enemyModeStat(row, false)) : scaled(false, atk);
        }
        // Outside the condition above, so traps and tutorial enemies get it too.
        base[A::Headshot] = EndlessEnemyBonus::endLessAddEnemyHeadShoot;
        break;
    // Scales traps as well, unlike the challenge mode below.
    case GameSchemaType::SpecialModeSchema:
        hp = scaled(true, hp);
        atk = scaled(false, atk);
        break;
    case GameSchemaType::ChallengeModeSchma:
        if (!row.isTrap) {
            hp = scaled(true, hp);
            atk = scaled(false, atk);
        }
        break;
    case GameSchemaType::SmallGameModeSchma:
        // Both stay 0 unless the row overrides them.
        hp = 0;
        atk = 0;
        break;
    }
    base[A::MaxHp] = hp;
    base[A::Attack] = atk;
    base[A::MoveSpeed] = static_cast<float>(row.speed);
    // The first override naming an attribute wins.
    std::array<bool, kSkillAttributeCount> overridden{};
    for (const auto& o : row.overrideAttribute) {
        const auto i = static_cast<int32_t>(o.skillAttribute);
        // Out-of-range ids are skipped before they can index the arrays. With two entries for one
        // attribute, 0.2 and then 0.5, the value stays 0.2.
        if (i < 0 || i >= kSkillAttributeCount || overridden[i]) continue;
        overridden[i] = true;
        base[o.skillAttribute] = o.value;
    }
}

// The stores share owner_, whose single change count tells FoldedTotalsOf() when this unit's folds
// are out of date.
void UnitAttributes::InitStores() { stores_ = MakeAttributeStores(owner_); }

// Gives 1 at or below lower, 0 at or above upper and a straight line between. It dereferences the
// unit's target, so callers must check that first.
float UnitAttributes::DistanceShare(float lower, float upper) const {
    const float raw = engine::Vector3::Distance(unit_.transform()->position(), unit_.target->transform()->position());
    float d = raw;
    if (d < lower)
        d = lower;
    else if (d > upper)
        d = upper;
    // Equal bounds leave no range to scale over: at or inside the bound is the full bonus.
    if (upper == lower) return raw <= lower ? 1.0f : 0.0f;
    // With bounds 2 and 10, a distance of 4 gives 1 - 2 / 8 = 0.75.
    return 1.0f - (d - lower) / (upper - lower);
}

// Expects the folded modifiers in totals_ and adds to them before the caller applies the base.
// Both passes read other attributes from final_, even the skill pass, so a result depends on what
// has been refreshed so far.
void UnitAttributes::ApplyRule(SkillAttribute a, bool isSkill, float& factor) {
    CharacterBase& u = unit_;
    auto& t = totals_;
    const auto& f = final_;
    switch (a) {
    case A::Attack: {
        // Rage scales with the missing share of HP; no maximum HP means nothing is missing.
        const float maxHp = f[A::MaxHp];
        const float missing = maxHp == 0.0f ? 0.0f : (maxHp - u.CurHp()) / maxHp;
        // With 50 of 200 HP, 0.75 is missing; Rage 0.4 then multiplies by 0.75 * 0.4 + 1 = 1.3.
        t[SkillAttributeType::PercentOfTotal] *= missing * f[A::Rage] + 1.0f;
        if (f[A::MinimalismThreshold] > 0) {
            // A threshold such as 0.4 rounds to 0, hence the divisor check. With threshold 3 and 7
            // skills, q is 2 by whole division; bonuses 0.1 and 0.05 give 0.1 + 0.05 * 2 + 1 =
            // 1.2.
            const int divisor = static_cast<int>(std::nearbyint(f[A::MinimalismThreshold]));
            const auto* controller = CardManager::GetSkillController(&u);
            const int kinds = controller ? static_cast<int>(controller->curSkillInfos.Count()) : 0;
            const int q = divisor == 0 ? 0 : kinds / divisor;
            t[SkillAttributeType::PercentOfTotal] *=
                f[A::MinimalismAttackBonus] + f[A::MinimalismFinalAttackBonus] * static_cast<float>(q) + 1.0f;
        }
        // Three curse cards at 0.05 each multiply by 1.15.
        if (f[A::AttackPerCurseCard] > 0) {
            const auto curses = CardManager::GetCharacterProp(&u, PropProperty::Curse).size();
            t[SkillAttributeType::PercentOfTotal] *= f[A::AttackPerCurseCard] * static_cast<float>(curses) + 1.0f;
        }
        // The health part keeps the uncapped sum and the cap is applied here: 0.5 gathered under a
        // cap of 0.3 adds 0.3.
        if (const float elite = u.health.AtkByPassRoom(); elite != 0)
            t[SkillAttributeType::PercentOfBase] += std::min(elite, f[A::AttackPerEliteRoomCap]);
        // Only the final value grows while the unit holds its attack; the skill value leaves this
        // out. At a rate of 0.05, 4 time units since the last attack give 0.2, or the maximum if
        // that is lower.
        if (!isSkill)
            t[SkillAttributeType::PercentOfBase] += std::min(
                f[A::IdleAttackGrowthMax], (CharacterBase::Now() - u.lastDoAtkTime) * f[A::IdleAttackGrowthRate]);
        // Flat attack from maximum HP: a share of 0.1 of 200 HP adds 20.
        t[SkillAttributeType::Fixed] += f[A::AttackFromMaxHp] * f[A::MaxHp];
        break;
    }
    case A::Dodge: t[SkillAttributeType::Fixed] += Share100(f[A::Dexterity]); break;
    case A::MoveSpeed:
        // Applies only while the state machine is in one of the two attack states; a unit without
        // a state machine gets nothing.
        if (f[A::MoveSpeedOnAttack] != 0 && u.FSM &&
            (u.FSM->curStatus == FSMStatus::BeAtk || u.FSM->curStatus == FSMStatus::MoveAtk))
            t[SkillAttributeType::Fixed] += f[A::MoveSpeedOnAttack];
        break;
    case A::DamageReduction: t[SkillAttributeType::Fixed] += Share100(f[A::Block]); break;
    case A::AttackSpeed:
        // The target check protects DistanceShare(). The MaxDistance attribute is passed as the
        // lower bound, so the full bonus applies at close range and fades to 0 at MinDistance.
        if (f[A::RangeAttackSpeedMax] != 0 && u.target)
            t[SkillAttributeType::PercentOfBase] +=
                f[A::RangeAttackSpeedMax] *
                DistanceShare(f[A::RangeAttackSpeedMaxDistance], f[A::RangeAttackSpeedMinDistance]);
        break;
    case A::CritRate:
        if (f[A::RangeCritRateMax] != 0 && u.target)
            t[SkillAttributeType::Fixed] +=
                f[A::RangeCritRateMax] * DistanceShare(f[A::RangeCritMaxDistance], f[A::RangeCritMinDistance]);
        break;
    case A::CritMultiplier:
        // Uses the same two distances as the crit rate, so both bonuses fade over one range.
        if (f[A::RangeCritDamageMax] != 0 && u.target)
            t[SkillAttributeType::Fixed] +=
                f[A::RangeCritDamageMax] * DistanceShare(f[A::RangeCritMaxDistance], f[A::RangeCritMinDistance]);
        break;
    // The element cases leave the totals alone and set a factor that multiplies the applied
    // result: 1.5 on a total of 2 gives 3.
    case A::IceFactor: factor = f[A::WaterElementFactor]; break;
    case A::FireFactor: factor = f[A::FireElementFactor]; break;
    case A::EarthFactor: factor = f[A::EarthElementFactor]; break;
    case A::WindFactor: factor = f[A::WindElementFactor]; break;
    case A::Block:
        // Block gained here reaches damage reduction through final_[Block], in the DamageReduction
        // case.
        if (const float elite = u.health.ReduceByPassRoom(); elite != 0)
            t[SkillAttributeType::Fixed] += std::min(elite, f[A::BlockPerEliteRoomCap]);
        break;
    default: break;
    }
}

// Computes one value straight from the stores, without the kept folds, and returns it without
// writing final_ or skill_. It overwrites the scratch totals.
float UnitAttributes::RefreshAttribute(SkillAttribute attribute, bool isSkill) {
    totals_.Clear();
    if (auto it = stores_.dic.find(attribute); it != stores_.dic.end()) it->second.GetTotalValue(totals_, isSkill);
    if (CharacterManager::instance) {
        if (auto* camp = CharacterManager::instance->GetChangeAttributeByCamp(unit_.characterCamp)) {
            if (auto it = camp->dic.find(attribute); it != camp->dic.end()) it->second.GetTotalValue(totals_, isSkill);
        }
    }
    float factor = 1.0f;
    ApplyRule(attribute, isSkill, factor);
    return factor * totals_.Apply((*base_)[attribute]);
}

// Returns the unit's and the camp's summed modifiers for one attribute, folding the stores only
// when no valid copy is kept. The reference may point into the cache, so copy it before anything
// can trigger another fold.
const UnitAttributes::FoldedTotals& UnitAttributes::FoldedTotalsOf(SkillAttribute a) {
    auto* camp = CharacterManager::instance ? CharacterManager::instance->GetChangeAttributeByCamp(unit_.characterCamp)
                                            : nullptr;
    auto& cache = *cache_;
    const auto load = [](const ChangeCharacterAttribute::Owner& o) {
        return o.changes.load(std::memory_order_relaxed);
    };
    const std::uint64_t own = load(*owner_);
    const std::uint64_t unowned = load(ChangeCharacterAttribute::Unowned());
    std::uint64_t campChanges = 0;
    // One store's owner supplies the count for the whole camp; a camp without stores counts as 0.
    if (camp && !camp->dic.empty()) campChanges = load(camp->dic.begin()->second.OwnerState());
    // One difference drops the folds of every attribute, since the counts don't say which one
    // changed. Clearing the valid bits is enough, as the other data is read only behind them.
    if (cache.own != own || cache.campChanges != campChanges || cache.unowned != unowned || cache.camp != camp) {
        cache.own = own;
        cache.campChanges = campChanges;
        cache.unowned = unowned;
        cache.camp = camp;
        cache.valid.reset();
    }
    // Most attributes have no modifier: their kept fold is the empty one, and only the two bit sets
    // are read for them (a refresh of 200 units' dense totals does not stay in cache).
    static const FoldedTotals kEmpty = [] {
        FoldedTotals t;
        t.all.Clear();
        t.skill.Clear();
        return t;
    }();
    const auto i = static_cast<size_t>(a);
    if (cache.valid.test(i)) return cache.modified.test(i) ? cache.totals[i] : kEmpty;
    // Both sets from one fold of the unit's and the camp's stores.
    FoldedTotals folded = kEmpty;
    if (auto it = stores_.dic.find(a); it != stores_.dic.end()) it->second.GetTotalValues(folded.all, folded.skill);
    if (camp)
        if (auto it = camp->dic.find(a); it != camp->dic.end()) it->second.GetTotalValues(folded.all, folded.skill);
    // A fold drops spent entries but changes no sum, so it leaves the counter where it found it.
    cache.valid.set(i);
    // Compared by resulting sums, so modifiers that cancel out, such as +5 and -5 of one type,
    // also count as unmodified.
    const bool modified = folded.all.totals != kEmpty.all.totals || folded.skill.totals != kEmpty.skill.totals;
    cache.modified.set(i, modified);
    if (!modified) return kEmpty;
    cache.totals[i] = folded;
    return cache.totals[i];
}

// Works on copies in totals_, so what the rule adds never gets into the kept fold and can't pile
// up over refreshes.
void UnitAttributes::RefreshPair(SkillAttribute a) {
    const FoldedTotals folded = FoldedTotalsOf(a);
    const float base = (*base_)[a];
    float factor = 1.0f;
    totals_ = folded.all;
    ApplyRule(a, false, factor);
    // Must precede the next write, or the effect call at the end would see no difference between
    // the old and new values.
    lastFinal_[a] = final_[a];
    final_[a] = factor * totals_.Apply(base);
    factor = 1.0f;
    totals_ = folded.skill;
    ApplyRule(a, true, factor);
    skill_[a] = factor * totals_.Apply(base);
    unit_.RefreshAttributeEffect(a, lastFinal_[a], final_[a]);
}

void UnitAttributes::RefreshAll() {
    const auto& order = CharacterManager::allAttributes();
    // Rules read other attributes from final_, so this reverse order decides whether a rule sees a
    // value from this pass or from the previous one. Changing the order can change results.
    for (auto it = order.rbegin(); it != order.rend(); ++it) RefreshPair(*it);
}

// Leaves the computed values as they are: a stored modifier shows only after a refresh.
void UnitAttributes::Add(int addId, AttributeSource attributeSource, SkillTriggerType triggerType,
                         SkillAttribute attribute, SkillAttributeType type, float value, int room,
                         bool dependAtkCountEffect, int atkCount) {
    auto resisted = [&](A resist) {
        const float chance = final_[resist];
        // A chance of 0.3 blocks draws below 0.3; a chance of 0 or less takes no number from the
        // gameplay random stream.
        return chance > 0 && engine::Random::Gameplay().Range(0.0f, 1.0f) < chance;
    };
    // Only slowing buffs can be resisted; speed gains and changes from other sources pass.
    if (attribute == A::MoveSpeed && attributeSource == AttributeSource::Buff && value < 0 &&
        resisted(A::SlowImmuneChance))
        return;
    if (attribute == A::StunValue && attributeSource == AttributeSource::Buff && value > 0 &&
        resisted(A::StunImmuneChance))
        return;
    // Comes before the store lookup, so these attributes take effect without leaving a modifier
    // behind.
    if (ActsAtOnce(attribute)) {
        unit_.TriggerAttribute(attribute, type, value, BattleDataManager::setup.resumed);
        return;
    }
    auto it = stores_.dic.find(attribute);
    if (it == stores_.dic.end()) return; // not an attribute: nothing holds it
    it->second.Add(addId, attributeSource, triggerType, type, value, room, dependAtkCountEffect, atkCount);
}

// Refreshes at once, unlike Add(), and for the hero's camp also writes the save.
void UnitAttributes::AddOtherInfos(SkillAttribute attribute, SkillAttributeType valueType, float value) {
    Store(attribute).AddOtherInfos(valueType, value);
    RefreshAll();
    if (unit_.characterCamp == Camp::Player) SaveOtherInfos();
}

void UnitAttributes::ClearOtherInfos(SkillAttribute attribute) {
    Store(attribute).ClearOtherInfos();
    RefreshAll();
    if (unit_.characterCamp == Camp::Player) SaveOtherInfos();
}

// Neither refreshes nor saves here, so the computed values follow at the next refresh.
void UnitAttributes::SetOtherInfos(SkillAttribute attribute, std::shared_ptr<BaseAttributeList> infos) {
    Store(attribute).SetOtherInfos(std::move(infos));
}

// Writes every attribute's list under one key, so the new dictionary must be complete each time.
// Attributes with empty lists are left out, and entries are copied by value.
void UnitAttributes::SaveOtherInfos() {
    std::map<SkillAttribute, SaveBaseAttributeInfo> saved;
    for (A a : stores_.keys) {
        const auto& list = stores_.dic.at(a).OtherInfos();
        if (list.empty()) continue;
        auto& entry = saved[a];
        for (const auto& e : list) entry.baseAttributeInfos.push_back(*e);
    }
    Vrel::DataCoder::SaveDict("OtherInfos", saved);
}
