// The bow's and staff's volley and the bow's element power.
#include <cmath>
#include <memory>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillSurround.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

using engine::Vector3;
using A = SkillAttribute;

namespace WeaponVerbs {

namespace {

// A lane count or target count is an attribute value cut toward zero.
int Count(const CharacterBase& unit, A a) { return std::max(0, static_cast<int>(unit.Final(a))); }

// A unit without a WeaponSystem counts as a bow user, so ShotCheckSkill() takes the bow's element
// power branch for it.
WeaponType CurWeapon(const CharacterBase& unit) {
    const auto* w = unit.GetComponent<WeaponSystem>();
    return w ? w->curWeapon : WeaponType::Bow;
}

// The arrow's enchantment by the hit's element: a buff on the hit and the variant of the bullet.
void Enchant(const CharacterBase& unit, DamageInfo& damage, std::string& bulletName) {
    struct Row {
        ElementAttribute element;
        SkillType card;
        A level, equip;
        const char* suffix;
    };
    // One row per element, so a hit gains at most one buff and one suffix. A hit without an
    // element matches no row and keeps its plain bullet name.
    static constexpr Row kRows[] = {
        {ElementAttribute::Poison, SkillType::RangedEarthEnchant, A::BowEarthEnchantLevel, A::BowEarthEnchantEquipLevel,
         "_Ground"},
        {ElementAttribute::Fire, SkillType::RangedFireEnchant, A::BowFireEnchantLevel, A::BowFireEnchantEquipLevel,
         "_Fire"},
        {ElementAttribute::Water, SkillType::RangedWaterEnchant, A::BowWaterEnchantLevel, A::BowWaterEnchantEquipLevel,
         "_Ice"},
        {ElementAttribute::Thunder, SkillType::RangedWindEnchant, A::BowWindEnchantLevel, A::BowWindEnchantEquipLevel,
         "_Wind"},
    };
    for (const Row& r : kRows) {
        // The element is compared first, so the card is searched only for the matching row. A fire
        // hit with the card found turns "Arrow" into "Arrow_Fire" and carries the card's buff.
        int buffId = -1;
        if (r.element != damage.elementAttribute ||
            !SearchCardBuff(unit, static_cast<int>(r.card), r.level, r.equip, buffId))
            continue;
        damage.damageBuffInfos.push_back(buffId);
        bulletName += r.suffix;
    }
}

// A pooled copy of one orbiting ball with the curve it follows. The reference is checked at each
// use, as the copy can disappear during the flight.
struct ThrownBall {
    engine::Ref<engine::GameObject> copy;
    DataStruct::BezierInfo path;
};

} // namespace

// Accepts only a direct child of the unit. Null means that the unit has no orbit, and both element
// powers then do nothing.
engine::Transform* BallHolder(CharacterBase& unit) {
    engine::Transform* t = unit.transform()->Find("RotateBalls");
    return t && t->parent() == unit.transform() ? t : nullptr;
}

void ElementBallPower(const CharacterBase& unit, ElementAttribute element, float& damageScale, int& buffId) {
    struct Row {
        ElementAttribute element;
        A damage, buff;
    };
    static constexpr Row kRows[] = {{ElementAttribute::Poison, A::EarthBallDamage, A::PoisonBallBuffId},
                                    {ElementAttribute::Fire, A::FireBallDamage, A::FireBallBuffId},
                                    {ElementAttribute::Water, A::IceBallDamage, A::IceBallBuffId},
                                    {ElementAttribute::Thunder, A::WindBallDamage, A::WindBallBuffId}};
    // Cleared first, so an element without a row yields scale 0 and buff 0 instead of the caller's
    // old values.
    damageScale = 0;
    buffId = 0;
    for (const Row& r : kRows)
        if (r.element == element) {
            damageScale = unit.Final(r.damage);
            // Ids are stored as float attributes. Rounding keeps 1203.9999 as 1204, where a plain
            // cast would cut it to 1203.
            buffId = static_cast<int>(std::lrint(unit.Final(r.buff)));
        }
}

// Fires the whole volley: front, back, side and diagonal arrows, then one shot per extra target.
// The arrows share one bullet name and one base damage, scaled per direction. The unnamed bool
// parameter is not used.
void ShotCheckSkill(CharacterBase& unit, const std::string& bulletName, bool, float euler, float offsetX, float offsetY,
                    float offsetZ, bool canCheckBarrier, bool canCheckDefault) {
    if (!unit.target) return;
    // The damage is taken before the element power below, whose knockback change and attribute
    // refresh therefore do not enter this record.
    DamageInfo damage = unit.GetDamage(true, ShotVerbs::GetAttackElement(unit));
    damage.ChangeDamageByMult(NormalAttackFactor(unit));
    const WeaponType weapon = CurWeapon(unit);
    if (weapon == WeaponType::Staff)
        unit.CheckElementPowerStaff();
    else if (weapon == WeaponType::Bow)
        CheckElementPowerBow(unit);
    CheckCloseAttack(unit);
    // The chance is a fraction: 0.25 succeeds for rolls below 0.25.
    if (Roll01() < unit.Final(A::MagicBallOnAttackChance)) unit.SpawnUpanishad(true, true);
    std::string name = bulletName;
    // Must run before the first shot, because the fire lambda reads name by reference and damage
    // is the base of each scaled copy.
    Enchant(unit, damage, name);

    // Each arrow gets its own copy: firing writes the carrier into the record.
    auto fire = [&](const DamageInfo& hit, float lane, float angle) {
        DamageInfo d = hit;
        ShotVerbs::FireOrFail(unit, name, d, ShotVerbs::GetPotByOffset(unit, lane + offsetX, offsetY, offsetZ),
                              ShotVerbs::TurnedBy(unit, angle), canCheckBarrier, canCheckDefault);
    };
    auto scaled = [&](A factor) {
        DamageInfo d = damage;
        d.ChangeDamageByMult(unit.Final(factor));
        return d;
    };
    // euler turns only the front arrows; the other directions use fixed angles from the unit's
    // facing.
    for (float lane : Vrel::ExTools::Offset(Count(unit, A::FrontArrow))) fire(damage, lane, euler);
    const DamageInfo back = scaled(A::BackArrowDamage);
    for (float lane : Vrel::ExTools::Offset(Count(unit, A::BackArrow))) fire(back, lane, 180);
    const DamageInfo side = scaled(A::SideArrowDamage);
    // Each lane fires a pair, one to either side, so 2 lanes make 4 arrows.
    for (float lane : Vrel::ExTools::Offset(Count(unit, A::SideArrows))) {
        fire(side, lane, -90);
        fire(side, lane, 90);
    }
    const int diagonals = Count(unit, A::DiagonalArrows);
    const DamageInfo diagonal = scaled(A::DiagonalArrowDamage);
    // Splits the quarter turn evenly in whole degrees: 1 diagonal gives 45, 2 give 30 and 60, 3
    // give 22, 44 and 66. Count() is never negative, so the divisor is at least 1.
    const int step = 90 / (diagonals + 1);
    const std::vector<float> lanes = Vrel::ExTools::Offset(diagonals);
    for (int k = 0; k < diagonals; ++k) {
        const float angle = static_cast<float>((k + 1) * step);
        fire(diagonal, lanes[static_cast<size_t>(k)], -angle);
        fire(diagonal, lanes[static_cast<size_t>(k)], angle);
    }

    // Extra targets: other attackable enemies within the extra range of the normal attack's reach.
    CollectExtraTargets(unit, false, false);
    // Extra shots leave from the middle, without a lane offset.
    const Vector3 start = ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    for (int n = static_cast<int>(std::lrint(unit.Final(A::ExtraTargets))); n > 0; --n) {
        const engine::Ref<CharacterBase> c = DrawExtraTarget(unit);
        // Fewer enemies than allowed extra targets simply ends the volley early.
        if (!c) break;
        const Vector3 aim = c->transform()->position();
        DamageInfo d = damage;
        // The exact aim point goes along with the flat facing, which has lost the height
        // difference.
        ShotVerbs::FireOrFail(unit, name, d, start, FlatFacing(unit, start, aim), canCheckBarrier, canCheckDefault,
                              &aim);
    }
}

// Rebuilds canSelectedEnemy for DrawExtraTarget(). It is cleared first, so with no registry or no
// enemy list the caller finds it empty and not filled from an earlier shot.
void CollectExtraTargets(CharacterBase& unit, bool minusRadius, bool unlimited) {
    unit.canSelectedEnemy.clear();
    const Vector3 from = unit.transform()->position();
    // With an extra range of 3 and a first skill distance of 8, the reach is 11. A unit without
    // skill distances has just the extra range.
    const float reach = unit.Final(A::ExtraAttackRange) + (unit.skillDistance.empty() ? 0 : unit.skillDistance[0].y);
    auto* registry = CharacterManager::instance.get();
    const auto* list = registry ? registry->GetCanAtkCharacter(unit.enemyCamp) : nullptr;
    if (!list) return;
    for (const auto& c : *list) {
        // The current target already gets the main shot.
        if (!c || c == unit.target) continue;
        // Bombs measure to the enemy's edge, arrows to its centre. At distance 12 with radius 1.5
        // and reach 11, a bomb counts 10.5 and accepts the enemy, while an arrow does not.
        const float gap =
            Vector3::Distance(from, c->transform()->position()) - (minusRadius ? c->characterRadius : 0.0f);
        if (unlimited || gap <= reach) unit.canSelectedEnemy.push_back(c);
    }
}

// Draws without replacement, so repeated calls give different enemies until the list is empty and
// an empty reference comes back.
engine::Ref<CharacterBase> DrawExtraTarget(CharacterBase& unit) {
    if (unit.canSelectedEnemy.empty()) return {};
    const int count = static_cast<int>(unit.canSelectedEnemy.size());
    const auto pick = static_cast<size_t>(engine::Random::Gameplay().Range(0, count));
    // Copied out before the erase, which shifts the later entries into this slot.
    const engine::Ref<CharacterBase> c = unit.canSelectedEnemy[pick];
    unit.canSelectedEnemy.erase(unit.canSelectedEnemy.begin() + static_cast<std::ptrdiff_t>(pick));
    return c;
}

// Turns about the vertical only: from (0, 1, 0) to (3, 5, 4) the facing is (0.6, 0, 0.8). When the
// target is straight above, below or on the spot there is no direction, and the unit's own
// rotation is used.
engine::Quaternion FlatFacing(const CharacterBase& unit, const Vector3& from, const Vector3& to) {
    const Vector3 flat(to.x - from.x, 0, to.z - from.z);
    return flat.magnitude() > 0 ? engine::Quaternion::LookRotation(flat.normalized()) : unit.transform()->rotation();
}

// Hides the orbit and sends pooled copies of its balls along curves to the target. One timer moves
// all the copies, and its end returns them and starts the cooldown.
void CheckElementPowerBow(CharacterBase& unit) {
    const float now = CharacterBase::Now();
    const float factor = unit.Final(A::ElementPowerDamageFactor);
    engine::Transform* holder = BallHolder(unit);
    // An inactive holder means that an earlier throw is still flying, so the power cannot overlap
    // itself.
    if (!unit.target || factor <= 0 || now - unit.lastElementPowerTime < unit.Final(A::ElementPowerCd) || !holder ||
        !holder->gameObject()->activeSelf())
        return;
    unit.Store(A::KnockbackDistance).AddTempAttribute(SkillAttributeType::PercentOfTotal, -1);
    unit.RefreshAllAttributes();
    holder->gameObject()->SetActive(false);

    auto* pool = ObjectPool::GetInstance();
    // Shared, because the timer's two callbacks go on using the list after this function has
    // returned.
    auto thrown = std::make_shared<std::vector<ThrownBall>>();
    float longest = 0;
    const Vector3 targetPos = unit.target->transform()->position();
    for (ElementAttribute e : unit.elementBalls.keys) {
        float scale = 0;
        int buff = 0;
        ElementBallPower(unit, e, scale, buff);
        scale *= factor;
        for (const auto& ball : unit.elementBalls.dic.at(e)) {
            if (!ball || !pool) continue;
            engine::Transform* bt = ball->transform();
            engine::GameObject* copy =
                pool->GetObj(ball->gameObject()->name(), bt->position(), bt->rotation(), nullptr);
            if (!copy) continue; // logged by the pool
            auto* s = copy->GetComponent<SkillSurround>();
            // The component is added only when the pooled copy has none, so a reused copy does not
            // collect a second one.
            if (!s) s = copy->AddComponent<SkillSurround>();
            s->runEnable = false;
            s->SetDamageAndInit(&unit, scale, buff, unit.enemyCamp);
            ThrownBall t{engine::Ref<engine::GameObject>(copy), {}};
            t.path.followBezier = false;
            // A random duration per ball spreads the arrivals over a fifth of a second.
            t.path.duration = engine::Random::Gameplay().Range(0.8f, 1.0f);
            t.path.beginPot = copy->transform()->position();
            t.path.controlPot = t.path.beginPot + copy->transform()->forward() * 10.0f;
            // Keeps the ball's starting height above the target: a ball at 1.2 and a target at
            // height 0 end the curve at 1.2.
            t.path.endPot = Vector3(targetPos.x, targetPos.y + t.path.beginPot.y, targetPos.z);
            longest = std::max(longest, t.path.duration);
            thrown->push_back(t);
        }
    }

    auto* map = MapManager::instance.get();
    engine::Object* node = map && map->BulletRecycleNode ? static_cast<engine::Object*>(map->BulletRecycleNode.get())
                                                         : static_cast<engine::Object*>(unit.gameObject());
    auto elapsed = std::make_shared<float>(0.0f);
    // Each copy lives 1.2 times its own duration, so the timer runs for the slowest: 0.95 s gives
    // 1.14 s.
    auto timer = Vrel::ExTools::GetTimer(node, 1.2f * longest);
    // The callback adds fixedDeltaTime per call, so it must run on the fixed step for elapsed to
    // match real flight time.
    timer->SetUpdate(engine::UpdateType::Fixed);
    timer->OnUpdate([thrown, elapsed] {
        auto* p = ObjectPool::GetInstance();
        for (ThrownBall& t : *thrown) {
            engine::GameObject* go = t.copy.get();
            // Recycled copies stay in the list and are recognised by being inactive.
            if (!go || !go->activeSelf()) continue;
            if (*elapsed >= 1.2f * t.path.duration) {
                if (p) p->RecycleObj(go);
                continue;
            }
            // The curve parameter goes past 1 here, up to 1.2, since a copy is recycled only after
            // 1.2 durations.
            const float k = *elapsed / t.path.duration;
            go->transform()->setPosition(
                Vrel::ExTools::CalculateCubicBezierPoint(k, t.path.beginPot, t.path.controlPot, t.path.endPot));
        }
        *elapsed += engine::Time::fixedDeltaTime();
    });
    // Killed or ended, the throw returns every copy and shows the orbit again.
    timer->OnKill(
        [thrown, holderRef = engine::Ref<engine::Transform>(holder), owner = engine::Ref<CharacterBase>(&unit)] {
            auto* p = ObjectPool::GetInstance();
            // Only copies still active are returned, so one recycled during the flight is not
            // handed back twice.
            for (ThrownBall& t : *thrown)
                if (engine::GameObject* go = t.copy.get(); go && go->activeSelf() && p) p->RecycleObj(go);
            if (engine::Transform* h = holderRef.get()) h->gameObject()->SetActive(true);
            // Set at the end of the throw, so the cooldown counts from the orbit's return.
            if (CharacterBase* u = owner.get()) u->lastElementPowerTime = CharacterBase::Now();
        });
}

} // namespace WeaponVerbs
