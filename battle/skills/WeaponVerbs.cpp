/*
 * Turns a unit's card and weapon attributes into changes of its attacks: hit buffs, damage
 * factors, crit bonuses, bomb looks and extra strikes. The damage functions take a DamageInfo by
 * value and return the changed copy, so the result must be used. Buff ids come from a lookup by
 * card, level and equip level, and a card without a match adds nothing. The bomb functions work
 * with the unit's temporary state: one needs a temporary explosion to be present already, the
 * other fills in the split settings.
 */
#include "battle/skills/WeaponVerbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "battle/buffs/BuffManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/BulletInfos.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

using engine::Quaternion;
using engine::Vector3;
using A = SkillAttribute;

namespace WeaponVerbs {

namespace {

// Halves go to the even number in the default rounding mode: 2.5 gives 2.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

void AddCardBuff(const CharacterBase& unit, DamageInfo& damage, SkillType card, A level, A equip) {
    int buffId = -1;
    if (SearchCardBuff(unit, static_cast<int>(card), level, equip, buffId)) damage.damageBuffInfos.push_back(buffId);
}

} // namespace

float Roll01() { return DamageResolver::Roll(); }

// Levels are stored as floats and rounded for the lookup. The id is set to -1 first, so it holds
// no leftover from the caller; rely on it only when the result is true.
bool SearchCardBuff(const CharacterBase& unit, int skillId, A levelAttribute, A equipAttribute, int& buffId) {
    buffId = -1;
    return BuffManager::SearchBuffId(skillId, Nearest(unit.Final(levelAttribute)), Nearest(unit.Final(equipAttribute)),
                                     buffId);
}

// Resolves a physics hit to an enemy. The collider may sit on a child object, so the character is
// searched upwards; finding none is logged as an error, while the unit itself or a wrong tag is
// passed over silently.
CharacterBase* SectorVictim(const CharacterBase& unit, const engine::RaycastHit& hit) {
    if (!hit.collider) return nullptr;
    auto* victim = hit.collider->gameObject()->GetComponentInParent<CharacterBase>();
    if (!victim) {
        engine::Log::Error("请检查" + hit.collider->gameObject()->name() + "的层级");
        return nullptr;
    }
    if (victim == &unit || !victim->gameObject()->CompareTag(unit.enemyTag)) return nullptr;
    return victim;
}

void UseWeaponSkill(CharacterBase& unit) {
    int buffId = -1;
    // The chance is rolled first, and the buff is looked up only if the roll succeeds. This card
    // is searched at a fixed level of 1; only its equip level varies.
    if (unit.Final(A::WeaponSkillInvincibleChance) > Roll01() &&
        BuffManager::SearchBuffId(static_cast<int>(SkillType::GuardianWeapon), 1,
                                  Nearest(unit.Final(A::WeaponSkillInvincibleEquipLevel)), buffId))
        unit.AddBuff(buffId, &unit, unit.gameObject(), false);
    unit.RefreshWeaponSkillTimer(0, true, false);
    if (Roll01() < unit.Final(A::WeaponSkillRefreshOnUseChance)) unit.RefreshWeaponSkillTimer(0, false, true);
}

// The buffs of all matching cards are added whatever the weapon skill is. The skill's own factor
// and the general one then multiply: 0.5 and 0.2 give 1.5 * 1.2 = 1.8. Crit rate and crit damage
// are plain additions.
DamageInfo ResetDamageInfoByWeaponSkill(const CharacterBase& unit, DamageInfo damageInfo, WeaponSkillType type) {
    struct Card {
        SkillType card;
        A level, equip;
    };
    static constexpr Card kCards[] = {
        {SkillType::Deterrence, A::DeterrenceLevel, A::DeterrenceEquipLevel},
        {SkillType::MeleeFireEnchant, A::SwordFireEnchantLevel, A::SwordFireEnchantEquipLevel},
        {SkillType::MeleeWaterEnchant, A::SwordWaterEnchantLevel, A::SwordWaterEnchantEquipLevel},
        {SkillType::MeleeWindEnchant, A::SwordWindEnchantLevel, A::SwordWindEnchantEquipLevel},
        {SkillType::MeleeEarthEnchant, A::SwordEarthEnchantLevel, A::SwordEarthEnchantEquipLevel},
    };
    for (const Card& c : kCards) AddCardBuff(unit, damageInfo, c.card, c.level, c.equip);
    // Indexed by the weapon skill; the element power of the hammer has no factor of its own.
    constexpr A kNone = static_cast<A>(-1);
    // The position in this table is the numeric value of WeaponSkillType, so a change to that
    // enum's order has to be matched here.
    static constexpr A kFactor[] = {A::JumpHackDamage,
                                    A::MoonSlashDamage,
                                    A::ShockwaveDamage,
                                    A::ElementPowerJumpHackDamage,
                                    A::HammerChargeExtraDamageFactor,
                                    kNone,
                                    A::WhirlwindExtraDamageFactor,
                                    A::MightySmashExtraDamageFactor};
    const auto i = static_cast<size_t>(type);
    // A type beyond the table, or a negative one that became huge in the cast, gets no factor of
    // its own but still takes the general bonuses.
    if (i < std::size(kFactor) && kFactor[i] != kNone) damageInfo.ChangeDamageByMult(1 + unit.Final(kFactor[i]));
    damageInfo.ChangeDamageByMult(1 + unit.Final(A::WeaponSkillExtraDamageFactor));
    damageInfo.critRate += unit.Final(A::WeaponSkillExtraCritRate);
    damageInfo.critMult += unit.Final(A::WeaponSkillExtraCritDamage);
    return damageInfo;
}

// The bonuses add up before multiplying: 0.2 plus 0.05 for each of three entries in upanishadRates
// gives 1.35.
float NormalAttackFactor(const CharacterBase& unit) {
    return 1 + unit.Final(A::NormalAttackDamageFactor) +
           unit.Final(A::AttackFactorPerSpell) * static_cast<float>(unit.upanishadRates.size());
}

// Type 1 uses the orb cards and their damage factor; any other value uses the hit cards, which add
// only a buff. The bullet name and blast go out through the references, the damage through the
// return value.
DamageInfo SetBulletAndExplosionBySkill(CharacterBase& unit, DamageInfo damage, int type, std::string& bulletName,
                                        DataStruct::BulletExplosionInfo& explosionInfo) {
    if (unit.tempExplosions.empty())
        throw SkillScript::VerbError("the unit has no temporary explosion to choose a bomb's blast for");
    // A copy of the first temporary explosion serves as the base; the unit's own list is left
    // unchanged. An element without a row below keeps this blast and the "HighBullet" name.
    explosionInfo = unit.tempExplosions.front();
    bulletName = "HighBullet";
    struct Row {
        ElementAttribute element;
        SkillType hitCard;
        A hitLevel, hitEquip;
        SkillType orbCard;
        A orbLevel, orbEquip, orbFactor;
        const char* explosion;
        const char* bullet;
    };
    static constexpr Row kRows[] = {
        {ElementAttribute::Poison, SkillType::RangedEarthEnchant, A::BowEarthEnchantLevel, A::BowEarthEnchantEquipLevel,
         SkillType::EarthJewel, A::EarthOrbSkillLevel, A::EarthOrbEquipLevel, A::EarthOrbExtraDamageFactor,
         "ExplosionBombGround", "Bomb_Ground"},
        {ElementAttribute::Fire, SkillType::RangedFireEnchant, A::BowFireEnchantLevel, A::BowFireEnchantEquipLevel,
         SkillType::FlameJewel, A::FireOrbSkillLevel, A::FireOrbEquipLevel, A::FireOrbExtraDamageFactor,
         "ExplosionBombFire", "Bomb_Fire"},
        {ElementAttribute::Water, SkillType::RangedWaterEnchant, A::BowWaterEnchantLevel, A::BowWaterEnchantEquipLevel,
         SkillType::FrostJewel, A::FrostOrbSkillLevel, A::FrostOrbEquipLevel, A::FrostOrbExtraDamageFactor,
         "ExplosionBombIce", "Bomb_Ice"},
    };
    // Thunder on the hit buffs like the others; from the orb cards it pulls instead of knocking back.
    constexpr int kWhirlwindOrbBuff = 105;
    const ElementAttribute e = damage.elementAttribute;
    if (e == ElementAttribute::Thunder) {
        if (type == 1) {
            damage.damageBuffInfos.push_back(kWhirlwindOrbBuff);
            explosionInfo.explosionName = "ExplosionBombWind";
            bulletName = "Bomb_Wind";
            damage.canBeat = false;
            // The pull range sets the blast size: a range of 7 gives scale 2. This replaces the
            // scale copied from the temporary explosion.
            explosionInfo.scale = unit.Final(A::WhirlwindOrbPullRange) / 3.5f;
            damage.ChangeDamageByMult(1 + unit.Final(A::WhirlwindOrbExtraDamageFactor));
        } else {
            AddCardBuff(unit, damage, SkillType::RangedWindEnchant, A::BowWindEnchantLevel,
                        A::BowWindEnchantEquipLevel);
            explosionInfo.explosionName = "ExplosionBombThunder";
            bulletName = "Bomb_Thunder";
        }
        return damage;
    }
    // Each element has one row, so at most one matches and the loop needs no break.
    for (const Row& r : kRows) {
        if (r.element != e) continue;
        if (type == 1)
            AddCardBuff(unit, damage, r.orbCard, r.orbLevel, r.orbEquip);
        else
            AddCardBuff(unit, damage, r.hitCard, r.hitLevel, r.hitEquip);
        explosionInfo.explosionName = r.explosion;
        bulletName = r.bullet;
        if (type == 1) damage.ChangeDamageByMult(1 + unit.Final(r.orbFactor));
    }
    return damage;
}

// Overwrites the split settings from the current attributes and rolls anew on each call, so one
// bomb may split and the next may not.
void RefreshHighBulletSplitBySkill(CharacterBase& unit) {
    DataStruct::BulletSplitInfo& split = unit.tempBulletSplitInfo;
    split.highBullet = true;
    split.speedScale = 0.3f;
    split.splitCount = Roll01() <= unit.Final(A::BombSplitChance) ? 1 : 0;
    split.splitTime = 100;
    split.damageScale = unit.Final(A::BombSplitDamageFactor);
    split.childrenNum = Nearest(unit.Final(A::BombSplitCount));
}

void CheckCloseAttack(CharacterBase& unit) {
    const float now = CharacterBase::Now();
    // The cooldown must be exceeded, not just reached. A unit without close attack damage leaves
    // here too, and its timer is not touched.
    if (now - unit.lastCloseAttackTime <= unit.closeAttackCd || unit.Final(A::CloseAttackDamage) <= 0) return;
    DamageInfo damage = unit.GetDamage(false, ElementAttribute::None);
    damage.ChangeDamageByMult(unit.Final(A::CloseAttackDamage));
    const Vector3 at = unit.transform()->position() + Vector3(0, 1, 0);
    // The strike is scaled to a quarter of the range, so a range of 6 gives scale 1.5, and it is
    // turned to the unit's facing if an object comes back.
    if (engine::GameObject* blast =
            unit.SummonStrikeimmediately("CloseAttack", at, damage, unit.Final(A::CloseAttackRange) * 0.25f))
        blast->transform()->setRotation(unit.transform()->rotation());
    // The cooldown starts even when no blast object was returned.
    unit.lastCloseAttackTime = now;
}

} // namespace WeaponVerbs
