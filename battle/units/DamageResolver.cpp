// The damage rules: building a hit (GetDamage) and resolving it on the defender (TakeDamage).
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/DamageResolver.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/HitPresentation.h"
#include "battle/units/RoomTally.h"
#include "battle/units/RunMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

// The knock-back buff a counted attack with canBeat gives the defender.
constexpr int kKnockbackBuffId = 27;
// The HUD moment of the controlled hero being hurt.
constexpr int kHeroHurtTimePoint = 19;

// The factor names differ from the element names: Poison reads EarthFactor, Water IceFactor and
// Thunder WindFactor. MaxHp is only a filler for the other elements, so ask HasFactor first, or
// damage would be multiplied by the unit's HP.
SkillAttribute ElementFactor(ElementAttribute element) {
    switch (element) {
    case ElementAttribute::Poison: return A::EarthFactor;
    case ElementAttribute::Fire: return A::FireFactor;
    case ElementAttribute::Water: return A::IceFactor;
    case ElementAttribute::Thunder: return A::WindFactor;
    default: return A::MaxHp;
    }
}

// This list must match the cases of ElementFactor. An element added only here would scale by
// MaxHp; one added only there would have its factor ignored.
bool HasFactor(ElementAttribute e) {
    return e == ElementAttribute::Poison || e == ElementAttribute::Fire || e == ElementAttribute::Water ||
           e == ElementAttribute::Thunder;
}

} // namespace

float DamageInfo::GetScaleByElement(ElementAttribute element, const AttributeValues& attributes) {
    return HasFactor(element) ? attributes[ElementFactor(element)] : 1.0f;
}

void DamageInfo::ChangeDamageElement(ElementAttribute targetElement, const AttributeValues& attributes) {
    if (elementAttribute == targetElement) return;
    const float to = GetScaleByElement(targetElement, attributes);
    const float from = GetScaleByElement(elementAttribute, attributes);
    // The old factor is divided out before the new one applies. With a Fire factor of 2 and a
    // Water factor of 3, r is 1.5 and a Fire hit of 100 becomes a Water hit of 150. percentageMult
    // is scaled alike, since TakeDamage turns it into damage too.
    const float r = from == 0.0f ? to : to / from;
    damage *= r;
    percentageMult *= r;
    // The type has to follow the element because Mitigate picks the physical or the magic defence
    // by it.
    damageType = targetElement == ElementAttribute::None ? DamageType::Attack : DamageType::Magic;
    elementAttribute = targetElement;
}

bool DamageResolver::HeadshotRolled(const CharacterBase* attacker) const {
    // Pointers are only compared, never dereferenced, so an entry whose unit is gone does no harm.
    return std::find(headshotRolled_.begin(), headshotRolled_.end(), attacker) != headshotRolled_.end();
}

// Each call advances the shared gameplay generator, so adding, dropping or reordering rolls
// changes the results of later ones.
float DamageResolver::Roll() { return engine::Random::Gameplay().Range(0.0f, 1.0f); }

DamageInfo DamageResolver::GetDamage(bool hasAtkCountChange, ElementAttribute element) {
    CharacterBase& u = unit_;
    u.RefreshAllAttributes();
    DamageInfo d;
    d.source = engine::Ref<CharacterBase>(&u);
    d.checkCamp = u.GetDamageCamp();
    d.damageCarrier = engine::Ref<engine::Transform>(u.transform());
    d.elementAttribute = element;
    // A counted attack reads the final values, skill, buff and effect damage the skill values.
    const AttributeValues& set = hasAtkCountChange ? u.attributes.Final() : u.attributes.Skill();
    d.damage = set[A::Attack];
    if (hasAtkCountChange) {
        d.canBeat = set[A::KnockbackDistance] > 0;
        d.headshotRate = set[A::Headshot];
        d.hpStealMult = set[A::LifeStealCounted] + set[A::LifeStealAll];
        d.percentageMult = set[A::PercentDamageCounted] + set[A::PercentDamageAll];
        // The attacker's BeforeAtk buffs are not applied here. Their ids travel with the hit, and
        // the defender receives them in GiveHitBuffs.
        if (u.buffSystem)
            for (const auto& b : u.buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::BeforeAtk)))
                d.damageBuffInfos.push_back(b->atkBuffId);
        // The miss is decided when the hit is built, so one DamageInfo carried to several
        // defenders misses or hits them all alike.
        d.isMiss = Roll() > set[A::HitRate];
    } else {
        d.hpStealMult = set[A::LifeStealAll];
        d.percentageMult = set[A::PercentDamageAll];
    }
    d.critMult = set[A::CritMultiplier];
    d.critRate = set[A::CritRate];
    if (HasFactor(element)) {
        // An Attack of 100 with a factor of 1.5 leaves here as 150, and the max-HP share grows by
        // the same factor.
        d.ChangeDamageByMult(set[ElementFactor(element)]);
        d.damageType = DamageType::Magic;
    } else {
        d.damageType = DamageType::Attack;
    }
    // This comes after the element branch so that a trap's hits stay trap damage whatever their
    // element; Mitigate and the dodge check treat that type differently.
    if (u.isTrap) d.damageType = DamageType::Trap;
    d.SetAtkCountChange(hasAtkCountChange);
    // AtkCount ends with a full refresh of its own.
    if (hasAtkCountChange) u.AtkCount();
    // The numbers were copied out of `set` before AtkCount ran, so whatever it changed counts from
    // the next hit.
    return d;
}

// ---- resolving a hit, step by step ----

void DamageResolver::TakeDamage(DamageInfo info) {
    CharacterBase& u = unit_;
    // Dead, unselectable or invincible units drop out before the cost of a refresh. The immunity
    // checks below read final attributes and so must follow it.
    if (Ignored()) return;
    u.RefreshAllAttributes();
    const float now = CharacterBase::Now();
    if (ImmuneOrTooSoon(info, now)) return;
    // A hit absorbed by a shield returns before lastTakeDamageTime_ is set, so it does not start
    // the hurt interval.
    if (u.health.SpendShield()) return;
    // A percentageMult of 0.05 against 2000 max HP adds 100. `info` is a copy, so the sender's hit
    // keeps its own damage for the next defender.
    info.damage += info.percentageMult * u.Final(A::MaxHp);
    // A hit without damage still delivers its buffs, but rolls nothing, costs no HP and is not
    // counted.
    if (info.damage <= 0) {
        GiveHitBuffs(info);
        return;
    }
    // Set before the dodge check, so an avoided hit also starts the hurt interval.
    lastTakeDamageTime_ = now;

    HitOutcome out;
    out.value = info.damage;
    // A miss short-circuits and draws no dodge roll. Trap damage cannot be dodged.
    out.avoided = info.isMiss || (info.damageType != DamageType::Trap && u.Final(A::Dodge) > Roll());
    if (!out.avoided) {
        RollCritHeadshotKill(info, out);
        // When nothing that can change a modifier ran since the refresh above, the HP change
        // refreshes only what follows the HP.
        const bool othersRan = ReflectAndKnockBack(info);
        // Headshots and one-hit kills already carry the defender's whole HP as their value;
        // defence or the hit cap would let the unit survive them.
        if (!out.headshot && !out.kill) Mitigate(info, out);
        LowerHp(info, out, othersRan);
    }
    if (BattleRunMode::InBattleGuide()) FightEvents::Current().Push(fight::GuideHideJoystick{});
    if (out.avoided) {
        DodgeCounter(info);
    } else {
        // Must run before CountStatistics, which clears the first-hit flag this step reads.
        NoteFirstHitHeadshot(out);
        // Counted before the stop for a dead defender: a killing blow is still a hit of the room,
        // and a one-hit kill is by its nature the blow that kills.
        CountStatistics(info, out);
        if (!u.health.IsDead()) AfterHurt(info);
    }
    u.hitPresentation.Show(info, out);
}

bool DamageResolver::Ignored() const {
    const CharacterBase& u = unit_;
    auto* registry = CharacterManager::instance.get();
    if (u.characterCamp == Camp::Player && registry && registry->roleInvincible) return true;
    return u.health.IsDead() || !u.canSelect;
}

bool DamageResolver::ImmuneOrTooSoon(const DamageInfo& info, float now) const {
    const CharacterBase& u = unit_;
    if (u.Final(A::Invincible) > 0) return true;
    if (u.Final(A::ImmuneUncountedDamage) > 0 && !info.atkCountChange) return true;
    // With an interval of 0.5, a hit at 10.0 blocks one at 10.3 and lets one at 10.5 through.
    return now - lastTakeDamageTime_ < u.Final(A::HurtInterval);
}

void DamageResolver::GiveHitBuffs(const DamageInfo& info) const {
    engine::GameObject* carrier = info.damageCarrier ? info.damageCarrier->gameObject() : nullptr;
    for (int id : info.damageBuffInfos) unit_.AddBuff(id, info.source.get(), carrier, false);
}

void DamageResolver::RollCritHeadshotKill(DamageInfo& info, HitOutcome& out) {
    CharacterBase* source = info.source.get();
    out.crit = info.critRate > Roll();
    const float critMult = out.crit ? info.critMult : 1.0f;
    // One headshot roll per attacker per room.
    if (source && !HeadshotRolled(source)) {
        // The attacker is noted before the result is known, so a failed roll uses up its chance
        // too.
        headshotRolled_.push_back(source);
        // A rate of 0.3 against a resistance of 0.1 leaves a chance of 0.2.
        out.headshot = info.headshotRate - unit_.Final(A::HeadshotResist) > Roll();
    }
    // The comparison is strict, so a killRange of 0 can never kill. Life steal is cleared, or the
    // attacker would heal by a share of the victim's whole HP.
    if (Roll() < info.killRange) {
        out.kill = true;
        info.hpStealMult = 0;
    }
    // A headshot replaces the damage and ignores the critical multiplier; otherwise 100 with a
    // multiplier of 2 becomes 200.
    out.value = out.headshot ? unit_.health.Hp() : out.value * critMult;
    if (out.kill) out.value = unit_.health.Hp();
}

bool DamageResolver::ReflectAndKnockBack(const DamageInfo& info) {
    CharacterBase* source = info.source.get();
    // The reflected hit below is uncounted and has no source, so it stops at this check and two
    // reflecting units cannot bounce damage forever.
    if (!info.atkCountChange || !source) return false;
    bool ran = false;
    if (const float ratio = unit_.Final(A::ReflectDamageRatio); ratio > 0) {
        DamageInfo reflect;
        // The base is the incoming damage before critical and defence: a ratio of 0.2 on 150
        // returns 30, however little the defender loses.
        reflect.damage = ratio * info.damage;
        reflect.damageType = DamageType::Other;
        // Counted against the camp it hits: a reflection onto an enemy is a hit dealt, not one
        // more hit taken by the hero's side.
        reflect.checkCamp = source->characterCamp;
        source->damageResolver.TakeDamage(reflect);
        ran = true;
    }
    if (info.canBeat) {
        unit_.AddBuff(kKnockbackBuffId, source, info.damageCarrier ? info.damageCarrier->gameObject() : nullptr, false);
        ran = true;
    }
    return ran;
}

void DamageResolver::Mitigate(const DamageInfo& info, HitOutcome& out) const {
    const CharacterBase& u = unit_;
    const auto F = [&u](A a) { return u.Final(a); };
    float value = out.value;
    float defence = F(A::Defense);
    switch (info.damageType) {
    case DamageType::Trap: defence += F(A::TrapDefense); break;
    case DamageType::Attack: defence += F(A::PhysicalDefense); break;
    case DamageType::Magic: defence += F(A::MagicDefense); break;
    default: break;
    }
    // Penetration removes a share of the defence: 100 damage against a defence of 40 with 0.25
    // penetration leaves 70, and a DamageReduction of 0.2 then makes it 56. The clamp keeps a
    // strong defence from turning the hit into healing.
    value = std::max(0.0f, value - defence * (1 - info.defensePenetration));
    if (info.damageType != DamageType::Trap) value *= 1 - F(A::DamageReduction);
    if (info.damageCarrier) {
        Vector3 dir = info.damageCarrier->position() - u.transform()->position();
        // Height is removed before normalizing, so a carrier above or below does not weaken the
        // front test. A positive dot product means the carrier is in the front half.
        dir.y = 0;
        out.hasCarrier = true;
        out.hitDir = dir.normalized();
        const bool moving = u.FSM && (u.FSM->curStatus == FSMStatus::Move || u.FSM->curStatus == FSMStatus::MoveAtk);
        if (moving && F(A::FrontalReductionWhileMoving) > 0 && info.damageType != DamageType::Trap &&
            Vector3::Dot(out.hitDir, u.transform()->forward()) > 0) {
            out.frontalBlock = true;
            value *= 1 - F(A::FrontalReductionWhileMoving);
        }
    }
    const float cap = F(A::MaxHitShareOfMaxHp) * F(A::MaxHp);
    // A share of 0.3 of 1000 max HP limits one hit to 300. A share of 0 means no limit.
    if (cap > 0) value = std::min(value, cap);
    // A zero threshold means no minor-hit rule: a hit that defence swallowed whole is not one.
    const float minor = F(A::MaxHp) * F(A::MinorHitThreshold);
    // With 1000 max HP and a threshold of 0.02, a hit of 15 drops to 1 while a hit of 21 stays
    // whole.
    if (minor > 0 && value <= minor) {
        value = 1;
        out.minorHit = true;
    }
    out.value = value;
}

void DamageResolver::LowerHp(const DamageInfo& info, HitOutcome& out, bool othersRan) {
    CharacterBase& u = unit_;
    // A hit that lands costs at least 1 HP, even when defence reduced it to nothing. The raised
    // value is written back for the statistics and the presentation.
    const float value = std::max(out.value, 1.0f);
    out.value = value;
    u.health.LoseHp(value, !othersRan);
    CharacterBase* source = info.source.get();
    if (source && info.hpStealMult > 0)
        source->health.ReplyHp(static_cast<int>(std::ceil(value * info.hpStealMult)), ReplyType::Normal);
    if (u.characterCamp == Camp::Player) FightEvents::Current().Push(fight::GuideHeroHurt{});
}

void DamageResolver::DodgeCounter(const DamageInfo& info) const {
    CharacterBase* source = info.source.get();
    // The roll is drawn even when the hit has no source, but the shadow needs the attacker's
    // position to strike at.
    if (Roll() < unit_.Final(A::DodgeShadowCounterChance) && source)
        unit_.SpawnShadowAttack(source->transform()->position(), unit_.Final(A::DodgeShadowCounterFactor));
}

void DamageResolver::NoteFirstHitHeadshot(const HitOutcome& out) const {
    auto* run = BattleDataManager::instance.get();
    if (out.headshot && unit_.characterCamp == Camp::Player && run && run->IsFirstTakeDamage.Value())
        run->IsFirstTakeDamageBeHeadShoot.SetValue(true);
}

void DamageResolver::CountStatistics(const DamageInfo& info, const HitOutcome& out) const {
    const CharacterBase& u = unit_;
    auto* run = BattleDataManager::instance.get();
    RoomTally& room = RoomTally::Current();
    if (info.checkCamp == Camp::Enemy) {
        // A one-hit kill here means damage alone reached the full max HP; headshots and kill rolls
        // are left out because their value is simply the HP that remained.
        if (!out.headshot && !out.kill && out.value >= u.Final(A::MaxHp) && run && u.enemyData)
            run->AddBattleOnceKillNum(static_cast<int32_t>(u.enemyData->type), 1);
        room.hitsDealt[info.elementAttribute] += 1;
    } else if (info.checkCamp == Camp::Player) {
        if (run && run->IsFirstTakeDamage.Value()) run->IsFirstTakeDamage.SetValue(false);
        room.hitsTaken[info.elementAttribute] += 1;
    }
}

void DamageResolver::AfterHurt(const DamageInfo& info) {
    CharacterBase& u = unit_;
    CharacterBase* source = info.source.get();
    GiveHitBuffs(info);
    if (u.buffSystem) {
        for (const auto& b : u.buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::TakeDamage)))
            if (b->onTakeDamage) b->onTakeDamage();
        if (source)
            for (const auto& b : u.buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::TakeDamageToSource)))
                source->AddBuff(b->takeDamageAddToSourceBuffId, &u, u.gameObject(), false);
    }
    if (Roll() < u.Final(A::HurtShadowCounterChance) && source)
        u.SpawnShadowAttack(source->transform()->position(), u.Final(A::HurtShadowCounterFactor));
    // Reached only by a defender that survived a hit which landed, so dodged and deadly hits do
    // not shorten the weapon skill's cooldown.
    u.RefreshWeaponSkillTimer(u.Final(A::WeaponSkillCdCutOnHurt), false, false);
    if (u.takeDamageEventId > 0) u.UseSkill(u.takeDamageEventId);
    auto* registry = CharacterManager::instance.get();
    if (registry && registry->CurrentControllerPalyer.get() == &u)
        FightEvents::Current().Push(fight::GameTimePoint{kHeroHurtTimePoint});
}
