// The element spells a staff casts from the orb released in the current attack. Strength and
// counts come from the orb's own attribute copy, bonuses of the moment from the caster.
#include <cmath>

#include "battle/skills/BulletBase.h"
#include "battle/skills/ChainLightning.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "map/arena/MapManager.h"

using A = SkillAttribute;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// Counts and buff ids are stored as floats, and a plain cast would turn 2.9999 into 2.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

// The spell's base hit: the caster's hit of that element, the fire orb's crit bonus while it
// lasts, the spell bonus, then the orb's own factor.
DamageInfo CharacterBase::SpellDamage(ElementAttribute element, float orbFactor) {
    DamageInfo d = GetDamage(true, element);
    // The counter is only tested here, so computing a spell's damage does not use up the bonus.
    if (upanishadCritNum > 0) {
        d.critRate += Final(A::FireBallSpellCritRate);
        d.critMult += Final(A::FireBallSpellCritMultiplier);
    }
    // The two factors multiply: a spell bonus of 0.5 with an orb factor of 2 gives three times the
    // base hit.
    d.ChangeDamageByMult(1 + Final(A::SpellExtraDamageFactor));
    d.ChangeDamageByMult(orbFactor);
    return d;
}

void CharacterBase::PlayReleaseEffect(const char* name) {
    PlayParticle(name, true, 0, 0, 0, 0, false, 0, 0, -1, false, 1);
}

void CharacterBase::UpanishadFire(const std::string& bulletName, const std::string& subBulletName,
                                  const std::string& explosionName, float height, float euler, float fallSpeed) {
    CharacterBase* aim = target.get();
    // Without a target or an enabled orb the spell ends here, before any effect is played.
    if (!aim || !lockUpanishad.enable) return;
    const auto& O = lockUpanishad.finalCharacterAttributes;
    const int count = RoundEven(O[A::FireSpellMeteorCount]);
    if (count <= 0) return;

    // The target gets the first meteor. The rest go to other enemies drawn without repeats, so a
    // count of 5 with two other enemies gives three meteors.
    std::vector<Vector3> points{aim->transform()->position()};
    std::vector<CharacterBase*> others;
    if (auto* registry = CharacterManager::instance.get())
        if (const auto* list = registry->GetCanAtkCharacter(enemyCamp))
            for (const auto& u : *list)
                if (u && u.get() != aim) others.push_back(u.get());
    auto& rng = engine::Random::Gameplay();
    for (int n = 1; n < count && !others.empty(); ++n) {
        const int i = rng.Range(0, static_cast<int>(others.size()));
        points.push_back(others[static_cast<size_t>(i)]->transform()->position());
        others.erase(others.begin() + i);
    }

    // The factor is 1 because meteor and spread shots each scale this same base by their own
    // value; the spread does not inherit the meteor's factor.
    const DamageInfo d = SpellDamage(ElementAttribute::Fire, 1);
    DamageInfo meteor = d;
    meteor.ChangeDamageByMult(O[A::FireSpellMeteorDamage]);
    const float spread = O[A::FireSpellSpreadDamage];
    DamageInfo spreadHit = d;
    spreadHit.ChangeDamageByMult(spread);
    engine::Ref<CharacterBase> self(this);
    // With height 10 and euler 0 the cosine is 1, so the meteor starts 10 up and 10 along x from
    // its point and falls at 45 degrees.
    for (const Vector3& p : points) {
        // The cosine is of the angle in radians, along the world's x axis.
        const Vector3 start = p + Vector3(0, height, 0) + Vector3(1, 0, 0) * (std::cos(euler) * height);
        DataStruct::BulletExplosionInfo blast;
        blast.scale = 1;
        blast.explosionName = explosionName;
        blast.damageScale = 1;
        blast.element = ElementAttribute::Fire;
        tempExplosions.push_back(blast);
        DamageInfo hit = meteor;
        BulletBase* bullet = Fire(bulletName, hit, start, Quaternion::LookRotation(p - start), false, true,
                                  Vector3(start.x, 0, start.z));
        // Cleared after every shot, even one that produced no bullet, so the blast entries do not
        // pile up from meteor to meteor.
        ClearTempExplosion();
        if (!bullet) continue;
        bullet->speed = fallSpeed;
        // A fall of 14 units at speed 20 takes 0.7 seconds and sets checkTime to 0.5. With no
        // positive speed the division is skipped and the bullet keeps its own checkTime.
        if (fallSpeed > 0) bullet->checkTime = Vector3::Distance(start, p) / fallSpeed - 0.2f;
        if (spread <= 0) continue;
        engine::Ref<BulletBase> meteorRef(bullet);
        // This runs when the meteor is disabled, by which time the caster may be gone, so both are
        // held by Ref and checked. The spread damage is a copy made at cast time.
        bullet->AddOnDisable([self, meteorRef, subBulletName, spreadHit] {
            CharacterBase* caster = self.get();
            BulletBase* ended = meteorRef.get();
            if (!caster || !ended) return;
            Vector3 from = ended->transform()->position();
            from.y = 1;
            // Eight shots at 0, 45 and so on up to 315 degrees, all level because the start height
            // is fixed at 1.
            for (int k = 0; k < 8; ++k) {
                DamageInfo h = spreadHit;
                BulletBase* sub = caster->Fire(subBulletName, h, from, Quaternion::Euler(0, 45.0f * k, 0), true, true);
                if (!sub) continue;
                sub->speed = 10;
                sub->penetrate = {1000, 0, 1};
            }
        });
    }
    PlayReleaseEffect("Release_Fire");
}

void CharacterBase::UpanishadIce(const std::string& bulletName, float shotDelay, float offsetY) {
    if (!target || !lockUpanishad.enable) return;
    const auto& O = lockUpanishad.finalCharacterAttributes;
    const int num = RoundEven(O[A::IceSpellSpikeCount]);
    if (num <= 0) return;
    DamageInfo spike = SpellDamage(ElementAttribute::Water, O[A::IceSpellSpikeDamage]);
    // Added once per cast, ahead of the waves and independent of how many there are.
    AddBuff(RoundEven(O[A::IceSpellReductionBuffId]), this, gameObject(), false);
    const int waves = RoundEven(O[A::IceSpellSpreadWaves]);
    const bool passWalls = O[A::IceSpellBulletsPassWalls] > 0;
    // With a delay of 0.3, three waves are set for 0, 0.3 and 0.6 seconds. Damage, spike count and
    // the wall rule are fixed at cast time, but position and facing are read as each wave fires,
    // so the waves follow a moving caster.
    for (int w = 0; w < waves; ++w)
        AddTimePot(w * shotDelay, [this, bulletName, offsetY, num, spike, passWalls] {
            const Vector3 from = transform()->position() + Vector3(0, offsetY, 0);
            const Quaternion facing = transform()->rotation();
            for (int i = 0; i < num; ++i) {
                DamageInfo hit = spike;
                // Six spikes stand 60 degrees apart, the first straight ahead. The early return on
                // num <= 0 keeps this division valid.
                const float turn = 360.0f / static_cast<float>(num) * static_cast<float>(i);
                if (BulletBase* b = Fire(bulletName, hit, from, facing * Quaternion::Euler(0, turn, 0), true, true))
                    b->checkBarrier = !passWalls;
            }
        });
    PlayReleaseEffect("Release_Ice");
}

void CharacterBase::UpanishadGround(const std::string& bulletName, float radius, float shotDelay) {
    if (!target || !lockUpanishad.enable) return;
    const auto& O = lockUpanishad.finalCharacterAttributes;
    const int col = RoundEven(O[A::EarthSpellBlastCount]);
    if (col <= 0) return;
    DamageInfo blast = SpellDamage(ElementAttribute::Poison, O[A::EarthSpellBlastDamage]);
    blast.damageBuffInfos.push_back(RoundEven(O[A::EarthSpellVulnerableBuffId]));

    // Origin and axes are taken once, so later rows keep to the original line even if the caster
    // moves or turns.
    const Vector3 o = transform()->position();
    const Vector3 z = transform()->forward();
    const Vector3 x = transform()->right();
    engine::RaycastHit wall;
    auto* map = MapManager::instance.get();
    // The distance to the wall decides how many rows there are. Without a positive radius, an
    // arena node or a wall hit no blasts are queued, though the release effect still plays.
    if (radius > 0 && map && map->BulletRecycleNode &&
        engine::Physics::Raycast(o + Vector3(0, 2, 0), z, wall, 1000, 1)) {
        // Measured flat, ignoring height. A wall 10 away with radius 2 gives 5 rows, and k runs
        // from 1 to 4, so blasts land at 2, 4, 6 and 8.
        const int rows =
            RoundEven(Vector3::Distance(Vector3(o.x, 0, o.z), Vector3(wall.point.x, 0, wall.point.z)) / radius);
        // Belongs to the arena, not to the attack: the rows march on after the attack ends.
        auto seq = engine::Tweens::NewSequence();
        engine::Ref<CharacterBase> self(this);
        // An even number of columns has no middle one, so the whole row shifts by half a radius to
        // stay centred.
        const float half = col % 2 == 0 ? radius * 0.5f : 0.0f;
        for (int k = 1; k < rows; ++k) {
            seq->AppendInterval(shotDelay);
            seq->AppendCallback([self, bulletName, blast, o, z, x, radius, half, col, k] {
                CharacterBase* caster = self.get();
                if (!caster) return;
                for (int i = 0; i < col; ++i) {
                    // Columns alternate around the middle. Three columns give sides 0, -1, 1; four
                    // give 0, -1, 1, -2, which with the half shift lie at 0.5, -0.5, 1.5 and -1.5
                    // radii.
                    const int side = i % 2 == 1 ? -(i + 1) / 2 : i / 2;
                    const Vector3 at = o + z * (radius * k) + x * (half + radius * side);
                    caster->SummonStrikeimmediately(bulletName, at, blast, 1, -1, -1);
                }
            });
        }
        seq->SetTarget(map->BulletRecycleNode->transform());
    }
    PlayReleaseEffect("Release_Land");
}

void CharacterBase::UpanishadWind(const std::string& lineName, int lineNum, float offsetX, float offsetY,
                                  float offsetZ) {
    CharacterBase* aim = target.get();
    if (!aim || !lockUpanishad.enable) return;
    const auto& O = lockUpanishad.finalCharacterAttributes;
    const int jumps = RoundEven(O[A::WindSpellChainMaxJumps]);
    if (jumps <= 0) return;
    DamageInfo chain = SpellDamage(ElementAttribute::Thunder, O[A::WindSpellChainDamage]);
    chain.damageBuffInfos.push_back(RoundEven(O[A::WindSpellStunBuffId]));
    const Vector3 from = ShotVerbs::GetPotByOffset(*this, offsetX, offsetY, offsetZ);
    // These bolts only draw the link from caster to target. Without a pool they are missing, but
    // the chain below still strikes.
    if (auto* pool = ObjectPool::instance.get())
        for (int i = 0; i < lineNum; ++i)
            if (engine::GameObject* go =
                    pool->GetObj(lineName, transform()->position(), Quaternion::identity(), nullptr))
                if (auto* bolt = go->GetComponent<UVChainLightning>()) {
                    bolt->startPos = from;
                    bolt->target = engine::Ref<engine::Transform>(aim->transform());
                    bolt->duration = 0.5f;
                }
    // The list starts empty for each cast, so units struck by an earlier chain do not carry over.
    std::vector<CharacterBase*> struck;
    aim->JumpThunder(chain, struck, lineName, O[A::WindSpellChainRange], aim->characterCamp, jumps, 1, true);
    PlayReleaseEffect("Release_Wind");
}
