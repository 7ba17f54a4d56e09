/*
 * Gives a unit life taken from others and places summons and strikes around it. Absorb hits every
 * enemy in range and sends a pooled heart back from each, which heals only on arrival;
 * AbsorbFromTarget and SacrifaceAllMate heal on the spot. A heart needs its owner set after it
 * leaves the pool and before its first update, otherwise it goes straight back unspent. Heals from
 * a hit are worked out from the damage sent, and the summons and circle strikes are passed on to
 * StrikeVerbs.
 */
#include "battle/skills/DrainVerbs.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tables/StaticGroup.h"

using engine::GameObject;
using engine::Vector3;
using SkillScript::VerbError;
using A = SkillAttribute;

namespace {

// Halves go away from zero, so 2.5 becomes 3 where a plain cast would give 2.
int Rounded(float v) { return static_cast<int>(std::lround(v)); }

// The attackable units of a camp, copied: a hit may kill and unlist one while the walk runs.
std::vector<engine::Ref<CharacterBase>> AttackableOf(Camp camp) {
    // Without a registry or a list for the camp the result is empty, and the callers' loops simply
    // do nothing.
    auto* registry = CharacterManager::instance.get();
    const auto* list = registry ? registry->GetCanAtkCharacter(camp) : nullptr;
    return list ? *list : std::vector<engine::Ref<CharacterBase>>{};
}

} // namespace

void DrainHeart::OnEnable() {
    owner = {};
    heal = 0;
}

void DrainHeart::Update() {
    CharacterBase* unit = owner.get();
    if (!unit) {
        ObjectPool::Recycle(gameObject());
        return;
    }
    engine::Transform* t = transform();
    const Vector3 here = t->position();
    Vector3 to = unit->transform()->position();
    // The heart flies level at its own height, so distance and arrival are measured on the ground
    // plane alone.
    to.y = here.y;
    const float d = Vector3::Distance(here, to);
    if (d < 1) {
        // Returned first: the heal may end the drainer's life events, which must find the heart spent.
        const int amount = heal;
        owner = {};
        ObjectPool::Recycle(gameObject());
        unit->ReplyHp(amount, ReplyType::Normal);
        return;
    }
    t->LookAt(to);
    // The step never exceeds the distance left. At 0.02 seconds it is 0.26, but a frame of 0.5
    // seconds would give 6.5 and shoot past an owner 3 away.
    t->setPosition(here + t->forward() * std::min(kSpeed * engine::Time::deltaTime(), d));
}

void RegisterDrainTemplates() {
    engine::Resources::RegisterTemplate("Effect/Heart", [] {
        auto t = GameObject::CreateTemplate("Heart");
        t->AddComponent<DrainHeart>();
        return t;
    });
}

// damageBaseType picks the base: 1 takes the attack value, 0 the maximum HP, and other values keep
// what GetDamage returned. The scale is then applied to whichever was chosen.
void CharacterBase::Absorb(const std::string& heartName, float range, float damageScale, int damageBaseType) {
    if (range <= 0) return;
    DamageInfo damage = GetDamage(false, ElementAttribute::None);
    if (damageBaseType == 1)
        damage.damage = Final(A::Attack);
    else if (damageBaseType == 0)
        damage.damage = Final(A::MaxHp);
    damage.ChangeDamageByMult(damageScale);
    // The heal is the hit as dealt, whatever the struck unit's defence makes of it.
    const int heal = Rounded(damage.damage);
    const Vector3 at = transform()->position();
    auto* pool = ObjectPool::GetInstance();
    for (const auto& ref : AttackableOf(enemyCamp)) {
        CharacterBase* other = ref.get();
        // The limit is exclusive: an enemy at exactly range is spared.
        if (!other || Vector3::Distance(other->transform()->position(), at) >= range) continue;
        // The place is read and the heart fetched before the hit, which may kill the enemy.
        Vector3 from = other->transform()->position();
        from.y = 1;
        GameObject* heart = pool ? pool->GetObj(heartName, from, engine::Quaternion::identity(), nullptr) : nullptr;
        other->TakeDamage(damage);
        DrainHeart* flyer = heart ? heart->GetComponent<DrainHeart>() : nullptr;
        // The hit has already landed, so a missing heart costs only the heal. An object that came
        // without the heart component is handed back to the pool.
        if (!flyer) {
            engine::Log::Error("Absorb on '" + gameObject()->name() + "': no heart '" + heartName +
                               "' in the object pool; the drain heals nothing");
            if (heart) ObjectPool::Recycle(heart);
            continue;
        }
        flyer->owner = engine::Ref<CharacterBase>(this);
        flyer->heal = heal;
    }
}

namespace DrainVerbs {

// Hits the target and heals at once: damage 50 with absorbScale 0.3 gives back 15, and a scale of
// zero or less gives nothing. A missing effect is only remembered and reported at the end, so the
// exception does not cost the unit its heal.
void AbsorbFromTarget(CharacterBase& unit, bool hasAtkChange, const std::string& hitParticleName, float absorbScale) {
    CharacterBase* target = unit.target.get();
    if (!target) return;
    const DamageInfo damage = unit.GetDamage(hasAtkChange, unit.nextSkillElement);
    const Vector3 at = target->transform()->position() + Vector3(0, 1, 0);
    target->TakeDamage(damage);
    bool missing = false;
    if (!hitParticleName.empty()) {
        if (GameObject* fx = ParticleManager::PlayParticle(hitParticleName))
            fx->transform()->setPosition(at);
        else
            missing = true;
    }
    if (absorbScale > 0) unit.ReplyHp(Rounded(damage.damage * absorbScale), ReplyType::Normal);
    if (missing) throw VerbError("AbsorbFromTarget: no effect '" + hitParticleName + "'");
}

void SetTempSummonSacrificeMonster(CharacterBase& unit, bool value) { unit.summonSacrificeMonster = value; }

void SummonByIndex(CharacterBase& unit, int index, float warnningTime) {
    auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(unit.id);
    // Rows that are missing or whose first event number is not 2 are passed over silently; only a
    // row of the right kind with too few numbers is an error.
    if (!row || row->eventInfo.empty() || row->eventInfo[0] != 2) return;
    if (row->eventInfo.size() < 3)
        throw VerbError("SummonByIndex: the summon event of enemy row " + std::to_string(unit.id) +
                        " has fewer than 3 numbers");
    StrikeVerbs::SummonByPos(unit, *row, StrikeVerbs::PotAt(unit, index, "SummonByIndex"), warnningTime);
}

// The unit itself is left out. With 500 maximum HP, 3 victims and a scale of 0.1 it heals 150;
// without victims the heal is 0.
void SacrifaceAllMate(CharacterBase& unit, float replyHpScale) {
    int victims = 0;
    for (const auto& ref : AttackableOf(unit.characterCamp)) {
        CharacterBase* mate = ref.get();
        if (!mate || mate == &unit || !mate->canSacrifice) continue;
        mate->Dead(true, false);
        ++victims;
    }
    unit.ReplyHp(Rounded(unit.Final(A::MaxHp) * static_cast<float>(victims) * replyHpScale), ReplyType::Normal);
}

void SummonStrikeRoundSelf(CharacterBase& unit, int num, float length, const std::string& explosionName,
                           const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                           float damageCD) {
    const Vector3 at = unit.transform()->position();
    const Vector3 forward = unit.transform()->forward();
    for (int i = 0; i < num; ++i) {
        // Four strikes stand at 0, 90, 180 and 270 degrees from the facing. With num 0 the loop
        // body does not run, so the division is never reached.
        const float turn = 360.0f / static_cast<float>(num) * static_cast<float>(i);
        const Vector3 point = at + engine::Quaternion::AngleAxis(turn, Vector3::up()) * forward * length;
        StrikeVerbs::SummonStrikeByPot(unit, explosionName, point, warnningEffect, warnningTime, scale, aliveTime,
                                       damageCD);
    }
}

} // namespace DrainVerbs
