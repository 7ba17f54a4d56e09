// The damage pipeline: building a hit (GetDamage) and resolving it on the defender (TakeDamage).
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "run/RoomEventManager.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

// The roll hook, when set, replaces the gameplay generator, so outcomes can be driven from
// outside. It has to keep the same 0 to 1 range, because the results are compared directly with
// rates.
float Roll() { return CharacterBase::roll ? CharacterBase::roll() : engine::Random::Gameplay().Range(0.0f, 1.0f); }

// The default branch returns MaxHp merely to return something. Both callers ask HasFactor first,
// so that value is not used as a factor.
SkillAttribute ElementFactor(ElementAttribute element) {
    switch (element) {
    case ElementAttribute::Poison: return A::EarthFactor;
    case ElementAttribute::Fire: return A::FireFactor;
    case ElementAttribute::Water: return A::IceFactor;
    case ElementAttribute::Thunder: return A::WindFactor;
    default: return A::MaxHp;
    }
}

// Must list the same elements as the switch in ElementFactor. An element added here alone would
// scale damage by MaxHp.
bool HasFactor(ElementAttribute e) {
    return e == ElementAttribute::Poison || e == ElementAttribute::Fire || e == ElementAttribute::Water ||
           e == ElementAttribute::Thunder;
}

// Units without table data sound like a body. A null result means silence, and TakeDamage tests
// for it.
const char* HitSound(const CharacterBase& unit) {
    if (!unit.enemyData) return "Sound/hit_body";
    switch (unit.enemyData->beHit) {
    case 0: return "Sound/hit_body";
    case 1: return "Sound/hit_stone";
    case 2: return "Sound/hit_metal";
    case 3: return "Sound/hit_wood";
    default: return nullptr;
    }
}

} // namespace

float DamageInfo::GetScaleByElement(ElementAttribute element, const AttributeValues& attributes) {
    return HasFactor(element) ? attributes[ElementFactor(element)] : 1.0f;
}

// Swaps one element's factor for another's on damage that is already scaled. With Fire at 1.25 and
// Water at 1.5, a Fire hit of 125 is multiplied by 1.5 / 1.25 = 1.2 and becomes 150. A zero old
// factor cannot be divided out, so the new factor is applied alone.
void DamageInfo::ChangeDamageElement(ElementAttribute targetElement, const AttributeValues& attributes) {
    if (elementAttribute == targetElement) return;
    const float to = GetScaleByElement(targetElement, attributes);
    const float from = GetScaleByElement(elementAttribute, attributes);
    const float r = from == 0.0f ? to : to / from;
    damage *= r;
    percentageMult *= r;
    damageType = targetElement == ElementAttribute::None ? DamageType::Attack : DamageType::Magic;
    elementAttribute = targetElement;
}

// Builds a hit from the attacker's refreshed attributes. A counted hit reads the final set and
// also carries knockback, headshot, buffs and a miss roll; an uncounted one reads the skill set
// and takes just the shares meant for all damage.
DamageInfo CharacterBase::GetDamage(bool hasAtkCountChange, ElementAttribute element) {
    RefreshAllAttributes();
    DamageInfo d;
    d.source = engine::Ref<CharacterBase>(this);
    d.checkCamp = GetDamageCamp();
    d.damageCarrier = engine::Ref<engine::Transform>(transform());
    d.elementAttribute = element;
    // This is a reference, not a copy, so every value must be read before AtkCount refreshes the
    // attributes at the end.
    const AttributeValues& set = hasAtkCountChange ? finalCharacterAttributes : skillCharacterAttributes;
    if (hasAtkCountChange) {
        d.damage = set[A::Attack];
        d.canBeat = set[A::KnockbackDistance] > 0;
        d.headshotRate = set[A::Headshot];
        d.hpStealMult = set[A::LifeStealCounted] + set[A::LifeStealAll];
        d.percentageMult = set[A::PercentDamageCounted] + set[A::PercentDamageAll];
        // Only the ids are collected here. TakeDamage adds these buffs to the defender once the
        // hit is resolved.
        if (buffSystem)
            for (const auto& b : buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::BeforeAtk)))
                d.damageBuffInfos.push_back(b->atkBuffId);
        // The miss is decided when the hit is built, so every target that receives this DamageInfo
        // shares the same result.
        d.isMiss = Roll() > set[A::HitRate];
    } else {
        d.damage = set[A::Attack];
        d.hpStealMult = set[A::LifeStealAll];
        d.percentageMult = set[A::PercentDamageAll];
    }
    d.critMult = set[A::CritMultiplier];
    d.critRate = set[A::CritRate];
    if (HasFactor(element)) {
        d.ChangeDamageByMult(set[ElementFactor(element)]);
        d.damageType = DamageType::Magic;
    } else {
        d.damageType = DamageType::Attack;
    }
    // Comes after the element choice because a trap's hit stays a Trap hit whatever its element,
    // and TakeDamage picks dodge and defense rules by type.
    if (isTrap) d.damageType = DamageType::Trap;
    d.SetAtkCountChange(hasAtkCountChange);
    // AtkCount ends with a full refresh of its own.
    if (hasAtkCountChange) AtkCount();
    return d;
}

// Resolves one hit in a fixed order: immunities, shield, percentage damage, avoidance, crit and
// headshot, defenses, HP change, text, statistics, then reactions. The info is a copy, so the
// edits below do not reach the attacker's DamageInfo.
void CharacterBase::TakeDamage(DamageInfo info) {
    auto* registry = CharacterManager::instance.get();
    if (characterCamp == Camp::Player && registry && registry->roleInvincible) return;
    if (isDead || !canSelect) return;
    RefreshAllAttributes();
    const auto F = [this](A a) { return Final(a); };
    if (F(A::Invincible) > 0) return;
    if (F(A::ImmuneUncountedDamage) > 0 && !info.atkCountChange) return;
    const float now = Now();
    // Hits inside the interval are dropped whole. With an interval of 0.5 and a hit at 10.0, one
    // at 10.25 is ignored and one at 10.5 counts. Shielded and zero-damage hits return before the
    // time is stored, so they do not open the interval; a dodged hit does.
    if (now - lastTakeDamageTime < F(A::HurtInterval)) return;
    // One charge absorbs the entire hit, including its buffs, whatever its size.
    if (curShieldNum >= 1) {
        AddShieldNum(-1);
        return;
    }
    CharacterBase* source = info.source.get();
    engine::GameObject* carrierObj = info.damageCarrier ? info.damageCarrier->gameObject() : nullptr;
    // The percentage part is based on the defender's maximum HP: 50 damage with a share of 0.1
    // against 1000 MaxHp becomes 150.
    info.damage += info.percentageMult * F(A::MaxHp);
    // A hit without damage still delivers its buffs, but shows no text and is not counted for the
    // room.
    if (info.damage <= 0) {
        for (int id : info.damageBuffInfos) AddBuff(id, source, carrierObj, false);
        return;
    }
    lastTakeDamageTime = now;
    float value = info.damage;

    // Traps cannot be dodged, though isMiss still applies to them. The short circuit means no roll
    // is drawn for a miss or a trap, which matters when the roll hook supplies a fixed sequence.
    const bool avoided = info.isMiss || (info.damageType != DamageType::Trap && F(A::Dodge) > Roll());
    bool crit = false, headshot = false, kill = false;
    if (!avoided) {
        // Whether anything since the refresh above could have changed a modifier: when not, the
        // HP change below refreshes only what follows the HP.
        bool othersRan = false;
        crit = info.critRate > Roll();
        const float critMult = crit ? info.critMult : 1.0f;
        // Each attacker gets one headshot check against this defender, on its first hit that is
        // not avoided. The attacker is recorded before the roll, so a failed check is used up too.
        // A rate of 0.3 against a resistance of 0.1 leaves a chance of 0.2.
        if (source && std::find(hasCheckHeadShot.begin(), hasCheckHeadShot.end(), source) == hasCheckHeadShot.end()) {
            hasCheckHeadShot.push_back(source);
            headshot = info.headshotRate - F(A::HeadshotResist) > Roll();
        }
        // A one-hit kill takes all current HP and gives no life steal.
        if (Roll() < info.killRange) {
            kill = true;
            info.hpStealMult = 0;
        }
        value = headshot ? curHp : value * critMult;
        if (kill) value = curHp;

        if (info.atkCountChange && source) {
            // The reflected amount comes from the damage before crit and defense: a ratio of 0.2
            // on 150 returns 30. The reflected hit is given no source, and this block requires
            // one, so it does not bounce back again.
            if (F(A::ReflectDamageRatio) > 0) {
                DamageInfo reflect;
                reflect.damage = F(A::ReflectDamageRatio) * info.damage;
                reflect.damageType = DamageType::Other;
                // Counted against the camp it hits, not always as a hit on the hero's side.
                reflect.checkCamp = source->characterCamp;
                source->TakeDamage(reflect);
                othersRan = true;
            }
            if (info.canBeat) {
                AddBuff(27, source, carrierObj, false);
                othersRan = true;
            }
        }
        if (info.playHitSound)
            if (const char* sound = HitSound(*this)) PlaySoundOnce(sound);

        // Headshots and one-hit kills skip all defenses, the cap and the minor-hit rule.
        if (!headshot && !kill) {
            float d = F(A::Defense);
            switch (info.damageType) {
            case DamageType::Trap: d += F(A::TrapDefense); break;
            case DamageType::Attack: d += F(A::PhysicalDefense); break;
            case DamageType::Magic: d += F(A::MagicDefense); break;
            default: break;
            }
            // Penetration reduces the summed defense, and the percentage reduction follows. For
            // 100 Attack damage, defenses of 20 + 10 and a penetration of 0.5 leave 85, and a
            // reduction of 0.2 then leaves 68.
            value = std::max(0.0f, value - d * (1 - info.defensePenetration));
            if (info.damageType != DamageType::Trap) value *= 1 - F(A::DamageReduction);
            if (info.damageCarrier) {
                Vector3 dir = info.damageCarrier->position() - transform()->position();
                dir.y = 0;
                dir = dir.normalized();
                const bool moving = FSM && (FSM->curStatus == FSMStatus::Move || FSM->curStatus == FSMStatus::MoveAtk);
                const Vector3 fwd = transform()->forward();
                // The direction was flattened to the ground plane, so a positive dot product means
                // the carrier is in the front half, regardless of height.
                if (moving && F(A::FrontalReductionWhileMoving) > 0 && info.damageType != DamageType::Trap &&
                    Vector3::Dot(dir, fwd) > 0) {
                    if (auto* fx = ParticleManager::PlayParticle("HitShield")) {
                        fx->transform()->setPosition(transform()->position() + fwd * 2.0f + Vector3::up() * 2.0f);
                        fx->transform()->setRotation(transform()->rotation());
                    }
                    value *= 1 - F(A::FrontalReductionWhileMoving);
                }
                if (characterCamp == Camp::Player)
                    if (auto* fx = ParticleManager::PlayParticle("Hit_Player", transform())) {
                        fx->transform()->setLocalPosition(Vector3(0, 1, 0));
                        if (dir.sqrMagnitude() > 0) fx->transform()->setRotation(engine::Quaternion::LookRotation(dir));
                    }
            }
            // Limits a single hit to a share of MaxHp, for example 0.3 of 1000 = 300. A zero share
            // means no cap.
            const float cap = F(A::MaxHitShareOfMaxHp) * F(A::MaxHp);
            if (cap > 0) value = std::min(value, cap);
            // A zero threshold means no minor-hit rule, not "every blocked hit blinks".
            const float minor = F(A::MaxHp) * F(A::MinorHitThreshold);
            if (minor > 0 && value <= minor) {
                value = 1;
                if (battleCalls.hudItemStatus) {
                    battleCalls.hudItemStatus(138, 1);
                    othersRan = true;
                }
            }
        }
        // A hit that lands costs at least 1 HP, even when defense absorbs it completely.
        value = std::max(value, 1.0f);
        const int hp = static_cast<int>(std::lrint(curHp - value));
        if (othersRan)
            SetCurHp(hp);
        else
            SetCurHpAfterRefresh(hp);
        // Life steal uses the damage after defense, rounded up: 85 at 0.1 requests 9 HP, before
        // the attacker's own healing bonus.
        if (source && info.hpStealMult > 0)
            source->ReplyHp(static_cast<int>(std::ceil(value * info.hpStealMult)), ReplyType::Normal);
        if (characterCamp == Camp::Player && battleCalls.guideFirstTakeDamage) battleCalls.guideFirstTakeDamage();
    }
    if (BattleRunMode::InBattleGuide() && battleCalls.guideHideJoystick) battleCalls.guideHideJoystick();

    DamageTxtInfo txt;
    txt.num = static_cast<int32_t>(value);
    auto* run = BattleDataManager::instance.get();
    if (avoided) {
        txt.type = HpDamageType::Dodge;
        if (Roll() < F(A::DodgeShadowCounterChance) && source)
            SpawnShadowAttack(source->transform()->position(), F(A::DodgeShadowCounterFactor));
    } else if (headshot || kill) {
        txt.type = HpDamageType::Headshot;
        // Has to run before the room counting below, which clears IsFirstTakeDamage.
        if (headshot && characterCamp == Camp::Player && run && run->IsFirstTakeDamage.Value())
            run->IsFirstTakeDamageBeHeadShoot.SetValue(true);
    } else {
        // Relies on the enum layout: each elemental text type sits 5 above its ElementAttribute
        // value, so element value 1 maps to text type 6. Reordering either enum breaks this.
        txt.type = info.elementAttribute == ElementAttribute::None
                       ? HpDamageType::Normal
                       : static_cast<HpDamageType>(static_cast<int>(info.elementAttribute) + 5);
    }
    txt.effect = crit ? 1 : 0;
    ShowHpTxt(txt);
    if (!avoided && characterCamp == Camp::Enemy) StrikeEffect(1);

    if (info.atkCountChange) {
        if (crit) {
            Shake(1);
            ShakeCamera(0);
        } else if (txt.type == HpDamageType::Headshot) {
            Shake(2);
            ShakeCamera(0);
        }
    }
    if (avoided) return;
    // Counted before the stop for a dead defender: a killing blow is still a hit of the room, and
    // a one-hit kill is by its nature the blow that kills.
    auto& room = RoomEventManager::Instance();
    if (info.checkCamp == Camp::Enemy) {
        // A once-kill needs a normal hit worth the full MaxHp after defense, so finishing off a
        // wounded enemy with a smaller hit does not count.
        if (!headshot && !kill && value >= F(A::MaxHp) && run && enemyData)
            run->AddBattleOnceKillNum(static_cast<int32_t>(enemyData->type), 1);
        room.oneRoomCauseDamageCounts[info.elementAttribute] += 1;
    } else if (info.checkCamp == Camp::Player) {
        if (run && run->IsFirstTakeDamage.Value()) run->IsFirstTakeDamage.SetValue(false);
        room.oneRoomTakeDamageCounts[info.elementAttribute] += 1;
    }
    // The HP change above may have run Dead. A dead defender gets no buffs and makes no
    // counterattack, while one that spent a revive charge there is alive and carries on.
    if (isDead) return;

    for (int id : info.damageBuffInfos) AddBuff(id, source, carrierObj, false);
    if (buffSystem) {
        for (const auto& b : buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::TakeDamage)))
            if (b->onTakeDamage) b->onTakeDamage();
        if (source)
            for (const auto& b : buffSystem->GetBuffListByPoint(static_cast<int>(BuffPoint::TakeDamageToSource)))
                source->AddBuff(b->takeDamageAddToSourceBuffId, this, gameObject(), false);
    }
    if (Roll() < F(A::HurtShadowCounterChance) && source)
        SpawnShadowAttack(source->transform()->position(), F(A::HurtShadowCounterFactor));
    RefreshWeaponSkillTimer(F(A::WeaponSkillCdCutOnHurt), false, false);
    if (takeDamageEventId > 0) UseSkill(takeDamageEventId);
    if (registry && registry->CurrentControllerPalyer.get() == this && battleCalls.hudGameTimePoint)
        battleCalls.hudGameTimePoint(19);
}
