// The unit's attribute values: base values, modifier folding, the battle-state rules and the
// saved extra modifiers.
#include <cmath>
#include <map>

#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/save/DataCoder.h"
#include "heroes/RoleManager.h"
#include "run/GameManager.h"

namespace {

using A = SkillAttribute;

// Enemy defaults other than 0 (MaxHp, Attack, MoveSpeed and Headshot come from the row and mode).
void ApplyEnemyDefaults(AttributeValues& v) {
    // The caller has just filled the table with 0, so an attribute not named here stays 0. Row
    // values, mode values and overrides are written afterwards and replace what is set here.
    v[A::HealBonus] = 1;
    v[A::CritMultiplier] = 2;
    // These are multipliers, so 1 is neutral. Percent modifiers scale the base, and a base of 0
    // would keep a factor at 0 however many were added.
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
    // Diminishing return: 50 gives 0.333, 100 gives 0.5 and 300 gives 0.75, so from 0 upwards the
    // share nears 1 but does not reach it. The test keeps x = -100 from dividing by zero.
    const float d = x + 100.0f;
    return d == 0.0f ? 0.0f : x / d;
}

// The attributes that act at once and are never stored.
bool ActsAtOnce(A a) {
    // The test is on the enum's numeric values, so renumbering SkillAttribute silently changes
    // which modifiers bypass the stores.
    const int i = static_cast<int>(a);
    return i == 193 || i == 196 || (i >= 204 && i <= 206) || (i >= 221 && i <= 227) || i == 280;
}

} // namespace

// Only base values are set here; modifiers come later through the stores. The hero shares
// RoleManager's table, while an enemy gets a table of its own, because it is filled and rewritten
// below and must not touch the hero's.
void CharacterBase::InitCharacterAttributes() {
    if (characterCamp == Camp::Player) {
        baseCharacterAttributes = RoleManager::Instance().finalAttributes;
    } else {
        baseCharacterAttributes = std::make_shared<AttributeValues>();
    }
    lastFinalCharacterAttributes = AttributeValues();
    finalCharacterAttributes = AttributeValues();
    skillCharacterAttributes = AttributeValues();
    AttributeValues& base = *baseCharacterAttributes;
    if (characterCamp == Camp::Enemy && enemyData) {
        const EnemyTableInfo& row = *enemyData;
        base.values.fill(0.0f);
        ApplyEnemyDefaults(base);
        float hp = static_cast<float>(row.hp);
        float atk = static_cast<float>(row.atk);
        const GameSchemaType mode = GameManager::gameSchemaType;
        // Without an enemyModeStat hook the row's value passes through unchanged. With one, the
        // hook works from the row itself and rowValue is ignored.
        auto scaled = [&](bool isHp, float rowValue) {
            return enemyModeStat ? enemyModeStat(row, mode, isHp) : rowValue;
        };
        switch (mode) {
        case GameSchemaType::NormalSchema: break;
        case GameSchemaType::EndlessDeepSchema:
            // Traps and enemies of the battle guide keep the row's HP and attack, but the headshot
            // value after this block applies to them as well.
            if (!BattleRunMode::InBattleGuide() && !row.isTrap) {
                hp = scaled(true, hp);
                atk = scaled(false, atk);
            }
            base[A::Headshot] = EndlessEnemyBonus::endLessAddEnemyHeadShoot;
            break;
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
            // Both start at 0 in this mode, yet an override in the row can still give them a
            // value, since the override loop runs after the switch.
            hp = 0;
            atk = 0;
            break;
        }
        base[A::MaxHp] = hp;
        base[A::Attack] = atk;
        base[A::MoveSpeed] = static_cast<float>(row.speed);
        // The first override naming an attribute wins.
        std::array<bool, kSkillAttributeCount> overridden{};
        // Overrides come last so that they beat the defaults, the mode scaling and the row's own
        // columns. Two MaxHp entries of 500 and 900 leave 500. An attribute outside the table is
        // skipped, as it would index past both arrays.
        for (const auto& o : row.overrideAttribute) {
            const auto i = static_cast<int32_t>(o.skillAttribute);
            if (i < 0 || i >= kSkillAttributeCount || overridden[i]) continue;
            overridden[i] = true;
            base[o.skillAttribute] = o.value;
        }
        CopyEnemyAiData();
    }
    // With no modifier folded yet, both value sets equal the base. They need these start values
    // because the rules in ApplyAttributeRule read other attributes' final values.
    for (A a : CharacterManager::allAttributes()) {
        finalCharacterAttributes[a] = base[a];
        skillCharacterAttributes[a] = base[a];
    }
}

// Needs enemyData to be set. The lists are copied, so the unit can change its own without touching
// the shared row.
void CharacterBase::CopyEnemyAiData() {
    const EnemyTableInfo& row = *enemyData;
    skillGroup = row.skillGroup;
    skillWeights = row.skillWeight;
    skillDistance = row.skillDistance;
    atkStatusCD = row.atkStatusCD;
    skillCDs = row.skillCD;
    const float now = Now();
    // Sized by the skill groups and not by the cooldown lists; a cooldown missing from a shorter
    // list counts as 0 in the loop.
    lastSkillTime.assign(row.skillGroup.size(), now);
    for (size_t i = 0; i < lastSkillTime.size(); ++i) {
        const float cd = i < row.skillCD.size() ? row.skillCD[i] : 0.0f;
        const float ini = i < row.skillIniCD.size() ? row.skillIniCD[i] : 0.0f;
        // Back-dates the last use so the initial cooldown is what remains. At now = 100 with a
        // cooldown of 8 and an initial one of 3 this stores 95, and 8 seconds after that is 103, 3
        // seconds from now.
        lastSkillTime[i] = now - cd + ini;
    }
    beginEventId = row.beginEventId;
    deadEventId = row.deadEventId;
    moveModes = row.moveModels;
    moveModelWeights = row.moveModelWeights;
    moveModelDistance = row.moveModelDistance;
    isTrap = row.isTrap;
}

void CharacterBase::InitChangeCharacterAttributes() {
    // All stores count their changes on the one attributeOwner, which lets FoldedTotalsOf check a
    // single counter for the whole unit. Earlier stores are replaced together with their
    // modifiers.
    changeCharacterAttributes = MakeAttributeStores(attributeOwner);
}

void CharacterBase::InitAttributeEffect() {
    // The old value is passed as 0, so each effect sees the whole starting value as its change.
    for (A a : CharacterManager::allAttributes()) RefreshAttributeEffect(a, 0.0f, finalCharacterAttributes[a]);
}

// Dereferences target without a test; the rules that call it check target first.
float CharacterBase::DistanceShare(float lower, float upper) const {
    const float raw = engine::Vector3::Distance(transform()->position(), target->transform()->position());
    float d = raw;
    if (d < lower)
        d = lower;
    else if (d > upper)
        d = upper;
    // Equal bounds leave no range to scale over: at or inside the bound is the full bonus.
    if (upper == lower) return raw <= lower ? 1.0f : 0.0f;
    // Falls in a straight line from 1 at the lower bound to 0 at the upper. With bounds 2 and 10,
    // a distance of 4 gives 1 - 2/8 = 0.75.
    return 1.0f - (d - lower) / (upper - lower);
}

// Adds the parts that depend on battle state to totalValue, so it must run after the fold and
// before GetValue. It reads other attributes' final values as their latest refresh left them, for
// the skill value too.
void CharacterBase::ApplyAttributeRule(SkillAttribute a, bool isSkill, float& factor) {
    auto& t = totalValue;
    const auto& f = finalCharacterAttributes;
    switch (a) {
    case A::Attack: {
        // Rage scales with the missing share of HP; no maximum HP means nothing is missing.
        const float maxHp = f[A::MaxHp];
        // With 200 maximum HP, 50 left and a Rage of 0.4, the missing share is 0.75 and attack is
        // multiplied by 1.3.
        const float missing = maxHp == 0.0f ? 0.0f : (maxHp - CurHp()) / maxHp;
        t[SkillAttributeType::PercentOfTotal] *= missing * f[A::Rage] + 1.0f;
        if (f[A::MinimalismThreshold] > 0) {
            // The threshold is rounded to a whole number, and one that rounds to 0 must not
            // divide. Integer division counts full steps: threshold 3 with 7 kinds gives 2, so
            // bonuses of 0.1 and 0.05 multiply attack by 1.2.
            const int divisor = static_cast<int>(std::nearbyint(f[A::MinimalismThreshold]));
            const auto* controller = CardManager::GetSkillController(this);
            const int kinds = controller ? static_cast<int>(controller->curSkillInfos.Count()) : 0;
            const int q = divisor == 0 ? 0 : kinds / divisor;
            t[SkillAttributeType::PercentOfTotal] *=
                f[A::MinimalismAttackBonus] + f[A::MinimalismFinalAttackBonus] * static_cast<float>(q) + 1.0f;
        }
        if (f[A::AttackPerCurseCard] > 0) {
            // Three curse cards at 0.05 each multiply attack by 1.15.
            const auto curses = CardManager::GetCharacterProp(this, PropProperty::Curse).size();
            t[SkillAttributeType::PercentOfTotal] *= f[A::AttackPerCurseCard] * static_cast<float>(curses) + 1.0f;
        }
        // The attribute is a cap on the bonus: while it is 0, a positive elite bonus adds nothing.
        if (const float elite = health.AtkByPassRoom(); elite != 0)
            t[SkillAttributeType::PercentOfBase] += std::min(elite, f[A::AttackPerEliteRoomCap]);
        // Grows with the time since lastDoAtkTime, which AtkEnd stamps: 4 seconds at 0.05 gives
        // 0.2, cut to 0.15 if that is the maximum. The skill value leaves it out.
        if (!isSkill)
            t[SkillAttributeType::PercentOfBase] +=
                std::min(f[A::IdleAttackGrowthMax], (Now() - lastDoAtkTime) * f[A::IdleAttackGrowthRate]);
        // As a fixed part it escapes the percent-of-base bonus but is still multiplied by the
        // percent-of-total one.
        t[SkillAttributeType::Fixed] += f[A::AttackFromMaxHp] * f[A::MaxHp];
        break;
    }
    case A::Dodge: t[SkillAttributeType::Fixed] += Share100(f[A::Dexterity]); break;
    case A::MoveSpeed:
        // The state is sampled at refresh time, so entering or leaving an attack shows in the
        // speed only once MoveSpeed is refreshed again.
        if (f[A::MoveSpeedOnAttack] != 0 && FSM &&
            (FSM->curStatus == FSMStatus::BeAtk || FSM->curStatus == FSMStatus::MoveAtk))
            t[SkillAttributeType::Fixed] += f[A::MoveSpeedOnAttack];
        break;
    case A::DamageReduction: t[SkillAttributeType::Fixed] += Share100(f[A::Block]); break;
    case A::AttackSpeed:
        if (f[A::RangeAttackSpeedMax] != 0 && target)
            t[SkillAttributeType::PercentOfBase] +=
                f[A::RangeAttackSpeedMax] *
                DistanceShare(f[A::RangeAttackSpeedMaxDistance], f[A::RangeAttackSpeedMinDistance]);
        break;
    case A::CritRate:
        if (f[A::RangeCritRateMax] != 0 && target)
            t[SkillAttributeType::Fixed] +=
                f[A::RangeCritRateMax] * DistanceShare(f[A::RangeCritMaxDistance], f[A::RangeCritMinDistance]);
        break;
    case A::CritMultiplier:
        if (f[A::RangeCritDamageMax] != 0 && target)
            t[SkillAttributeType::Fixed] +=
                f[A::RangeCritDamageMax] * DistanceShare(f[A::RangeCritMaxDistance], f[A::RangeCritMinDistance]);
        break;
    // The element's factor is applied outside the fold, so it scales the modified value: a folded
    // 1.2 with a water factor of 1.5 gives 1.8.
    case A::IceFactor: factor = f[A::WaterElementFactor]; break;
    case A::FireFactor: factor = f[A::FireElementFactor]; break;
    case A::EarthFactor: factor = f[A::EarthElementFactor]; break;
    case A::WindFactor: factor = f[A::WindElementFactor]; break;
    case A::Block:
        if (const float elite = health.ReduceByPassRoom(); elite != 0)
            t[SkillAttributeType::Fixed] += std::min(elite, f[A::BlockPerEliteRoomCap]);
        break;
    default: break;
    }
}

// Computes one value from scratch without the fold cache and returns it without storing it. The
// totals are a shared member that the folds add to, so they have to be cleared first.
float CharacterBase::RefreshAttribute(SkillAttribute attribute, bool isSkill) {
    ClearTotalValue();
    if (auto it = changeCharacterAttributes.dic.find(attribute); it != changeCharacterAttributes.dic.end())
        it->second.GetTotalValue(totalValue, isSkill);
    // The camp's modifiers are folded on top of the unit's into the same totals; without a manager
    // only the unit's count.
    if (CharacterManager::instance) {
        if (auto* camp = CharacterManager::instance->GetChangeAttributeByCamp(characterCamp)) {
            if (auto it = camp->dic.find(attribute); it != camp->dic.end())
                it->second.GetTotalValue(totalValue, isSkill);
        }
    }
    float factor = 1.0f;
    ApplyAttributeRule(attribute, isSkill, factor);
    return factor * GetValue((*baseCharacterAttributes)[attribute]);
}

// The reference points into the cache or at the shared empty fold, and a later call may overwrite
// the cached entry, so copy it if it must last.
const CharacterBase::FoldedTotals& CharacterBase::FoldedTotalsOf(SkillAttribute a) {
    auto* camp = CharacterManager::instance ? CharacterManager::instance->GetChangeAttributeByCamp(characterCamp)
                                            : nullptr;
    auto& cache = *foldCache;
    const auto load = [](const ChangeCharacterAttribute::Owner& o) { return o.changes.load(std::memory_order_relaxed); };
    const std::uint64_t own = load(*attributeOwner);
    // Stores without an owner all share this one counter, so a change to one of them anywhere
    // makes every unit fold again.
    const std::uint64_t unowned = load(ChangeCharacterAttribute::Unowned());
    std::uint64_t campChanges = 0;
    // The first store speaks for the whole camp because a camp's stores share one owner. The 0 for
    // no camp stores differs from a new counter, which starts at 1.
    if (camp && !camp->dic.empty()) campChanges = load(camp->dic.begin()->second.OwnerState());
    // The camp pointer is compared too, since two camps may hold the same count. Clearing the
    // valid bits is enough: old totals are not read while their bit is off.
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
    if (auto it = changeCharacterAttributes.dic.find(a); it != changeCharacterAttributes.dic.end())
        it->second.GetTotalValues(folded.all, folded.skill);
    if (camp)
        if (auto it = camp->dic.find(a); it != camp->dic.end()) it->second.GetTotalValues(folded.all, folded.skill);
    // A fold drops spent entries but changes no sum, so it leaves the counter where it found it.
    cache.valid.set(i);
    // Exact comparison is fine here: modifiers that cancel out, such as +5 and -5 fixed, leave the
    // same sums as none at all.
    const bool modified = folded.all.totals != kEmpty.all.totals || folded.skill.totals != kEmpty.skill.totals;
    cache.modified.set(i, modified);
    if (!modified) return kEmpty;
    cache.totals[i] = folded;
    return cache.totals[i];
}

// Only the fold is cached. The rules run on every call because HP, time and distance change
// without advancing a counter, and each pass starts from a fresh copy since the rule writes into
// totalValue.
void CharacterBase::RefreshAttributePair(SkillAttribute a) {
    const FoldedTotals folded = FoldedTotalsOf(a);
    const AttributeTotals& all = folded.all;
    const AttributeTotals& skill = folded.skill;
    const float base = (*baseCharacterAttributes)[a];
    float factor = 1.0f;
    totalValue = all;
    ApplyAttributeRule(a, false, factor);
    // Kept before the overwrite, so RefreshAttributeEffect gets both the old and the new value.
    lastFinalCharacterAttributes[a] = finalCharacterAttributes[a];
    finalCharacterAttributes[a] = factor * GetValue(base);
    factor = 1.0f;
    totalValue = skill;
    ApplyAttributeRule(a, true, factor);
    skillCharacterAttributes[a] = factor * GetValue(base);
    RefreshAttributeEffect(a, lastFinalCharacterAttributes[a], finalCharacterAttributes[a]);
}

void CharacterBase::RefreshAllAttributes() {
    const auto& order = CharacterManager::allAttributes();
    // The reverse order matters: a rule reading an attribute later in the list sees its new value,
    // while one reading an earlier attribute sees the value of the previous refresh.
    for (auto it = order.rbegin(); it != order.rend(); ++it) RefreshAttributePair(*it);
}

void CharacterBase::RefreshHpAttributes() {
    // Attack is the one value whose rule reads the current HP (rage).
    RefreshAttributePair(A::Attack);
}

// Adds the modifier without refreshing, so the final values do not move until the next refresh.
void CharacterBase::AddCharacterAttribute(int addId, AttributeSource attributeSource, SkillTriggerType triggerType,
                                          SkillAttribute attribute, SkillAttributeType type, float value, int room,
                                          bool dependAtkCountEffect, int atkCount) {
    auto resisted = [&](A resist) {
        const float chance = Final(resist);
        // A chance of 0.3 resists about three in ten. At 0 nothing is drawn, which leaves the
        // gameplay random sequence as it was.
        return chance > 0 && engine::Random::Gameplay().Range(0.0f, 1.0f) < chance;
    };
    if (attribute == A::MoveSpeed && attributeSource == AttributeSource::Buff && value < 0 &&
        resisted(A::SlowImmuneChance))
        return;
    if (attribute == A::StunValue && attributeSource == AttributeSource::Buff && value > 0 &&
        resisted(A::StunImmuneChance))
        return;
    if (ActsAtOnce(attribute)) {
        // Takes effect now and is not stored, so the room, trigger and attack limits passed in
        // play no part.
        TriggerAttribute(attribute, type, value, GameManager::isReConnect);
        return;
    }
    auto it = changeCharacterAttributes.dic.find(attribute);
    if (it == changeCharacterAttributes.dic.end()) return; // not an attribute: nothing holds it
    it->second.Add(addId, attributeSource, triggerType, type, value, room, dependAtkCountEffect, atkCount);
}

void CharacterBase::AddOtherInfos(SkillAttribute skillAttribute, SkillAttributeType valueType, float value) {
    Store(skillAttribute).AddOtherInfos(valueType, value);
    // Refreshes everything because other attributes' rules may read the changed one.
    RefreshAllAttributes();
    if (characterCamp == Camp::Player) SaveOtherInfos();
}

void CharacterBase::ClearOtherInfos(SkillAttribute skillAttribute) {
    Store(skillAttribute).ClearOtherInfos();
    RefreshAllAttributes();
    if (characterCamp == Camp::Player) SaveOtherInfos();
}

void CharacterBase::SetChangeCharacterAttributes(SkillAttribute skillAttribute,
                                                 std::shared_ptr<BaseAttributeList> infos) {
    // Neither refreshes nor saves, unlike AddOtherInfos; the caller must refresh before the list
    // shows in the values.
    Store(skillAttribute).SetOtherInfos(std::move(infos));
}

void CharacterBase::SaveOtherInfos() {
    std::map<SkillAttribute, SaveBaseAttributeInfo> saved;
    for (A a : changeCharacterAttributes.keys) {
        const auto& list = changeCharacterAttributes.dic.at(a).OtherInfos();
        // Attributes without extras are left out, and the map is saved even when empty, so a
        // cleared modifier is written out as gone.
        if (list.empty()) continue;
        auto& entry = saved[a];
        for (const auto& e : list) entry.baseAttributeInfos.push_back(*e);
    }
    Vrel::DataCoder::SaveDict("OtherInfos", saved);
}
