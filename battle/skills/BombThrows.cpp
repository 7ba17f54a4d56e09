// The bomb hero's throws, its element power, the attack's carried explosions and the salvo hold.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "battle/cards/SkillInfo.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSurround.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

using engine::Quaternion;
using engine::Vector3;
using A = SkillAttribute;

namespace WeaponVerbs {

namespace {

// Used as each bomb's checkTime. FlightStep() does not end a bullet for ground height or age
// before that time, so a bomb starting at or below height 0 still gets 0.2 s of flight.
constexpr float kBombGraceTime = 0.2f;

void Throw(CharacterBase& unit, const std::string& bulletName, const DamageInfo& damage, const Vector3& from,
           const Vector3& to) {
    // Firing writes into the record it is given, so each bomb works on a copy and the caller can
    // reuse its own for the next one.
    DamageInfo d = damage;
    ShotVerbs::FireOrFail(unit, bulletName, d, from, FlatFacing(unit, from, to), false, true, &to).checkTime =
        kBombGraceTime;
}

// The verbs read tempExplosions.front(), which is undefined on an empty list, so they call this
// before building a ScriptBlast.
void RequireTempExplosion(const CharacterBase& unit, const char* verb) {
    if (unit.tempExplosions.empty())
        throw SkillScript::VerbError(std::string(verb) +
                                     ": the unit has no temporary explosion (AddTempExplosion comes first)");
}

// A name of an element ("Fire") or its number ("2"); false for anything else.
bool ParseElement(const std::string& text, ElementAttribute& out) {
    // The position in the table is the enum's number, so the order must match ElementAttribute.
    // "Fire" and "2" both give 2, while "fire" or "02" match nothing and leave out untouched.
    static constexpr const char* kNames[] = {"None", "Poison", "Fire", "Water", "Thunder"};
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (text == kNames[i] || text == std::to_string(i)) {
            out = static_cast<ElementAttribute>(i);
            return true;
        }
    return false;
}

// Every bomb is dressed from the script's own explosion: a verb writes each bomb's blast over it
// only while that bomb is fired and puts the script's record back after it.
class ScriptBlast {
public:
    // Needs a non-empty list, because the front entry is copied here, before a verb writes over
    // it.
    explicit ScriptBlast(CharacterBase& unit) : unit_(unit), own_(unit.tempExplosions.front()) {}
    ScriptBlast(const ScriptBlast&) = delete;
    ScriptBlast& operator=(const ScriptBlast&) = delete;
    // Runs on every way out of the verb, an exception included, so a bomb's blast does not stay
    // behind in the script's record.
    ~ScriptBlast() { Restore(); }
    void Restore() {
        if (!unit_.tempExplosions.empty()) unit_.tempExplosions.front() = own_;
    }

private:
    CharacterBase& unit_;
    // A copy and not a reference: the entry it came from is overwritten for each throw.
    const DataStruct::BulletExplosionInfo own_;
};

// The name is looked up in the explosion pool when the bomb ends. None and unlisted elements share
// the default blast.
const char* BallBlast(ElementAttribute e) {
    switch (e) {
    case ElementAttribute::Poison: return "ExplosionBombGround";
    case ElementAttribute::Fire: return "ExplosionBombFire";
    case ElementAttribute::Water: return "ExplosionBombIce";
    case ElementAttribute::Thunder: return "ExplosionBombThunder";
    default: return "ExplosionBombNone";
    }
}

} // namespace

// Appends one record to the unit's list. The element is parsed first, so a bad name throws and
// leaves the list as it was. The throws here dress only the front entry; later ones stay as the
// script set them.
void AddTempExplosion(CharacterBase& unit, const std::string& explosion, float damageScale, const std::string& element,
                      float scale, float aliveTime, float damageCD) {
    DataStruct::BulletExplosionInfo info;
    if (!ParseElement(element, info.element))
        throw SkillScript::VerbError("AddTempExplosion: '" + element + "' is no element");
    info.scale = scale;
    info.explosionName = explosion;
    info.damageScale = damageScale;
    info.aliveTime = aliveTime;
    info.damageCD = damageCD;
    unit.tempExplosions.push_back(info);
}

// Throws one bomb at the target and one at each drawn extra target, all with the same damage,
// bullet name and blast. Without a target it returns before the explosion check, so a missing
// explosion is reported only when there is something to shoot at.
void ShotBombCheckSkill(CharacterBase& unit, const std::string& bulletName, float height, float offsetX, float offsetY,
                        float offsetZ) {
    if (!unit.target) return;
    RequireTempExplosion(unit, "ShotBombCheckSkill");
    const bool salvo = unit.Final(A::FullSalvoFlag) == 1;
    int type = 0;
    const ElementAttribute element = ShotVerbs::GetAttackElement(unit, type);
    // Taken before CheckElementPowerBomb(), which changes the knockback attribute and refreshes
    // the unit. This record is built from the attributes as they stood before that.
    DamageInfo damage = unit.GetDamage(true, element);
    if (salvo) damage.ChangeDamageByMult(unit.Final(A::FullSalvoDamageFactor));
    CheckElementPowerBomb(unit);
    CheckCloseAttack(unit);
    // Must be constructed before the front entry is overwritten below, and must live until the
    // last throw.
    const ScriptBlast own(unit);
    std::string name = bulletName;
    DataStruct::BulletExplosionInfo blast;
    damage = SetBulletAndExplosionBySkill(unit, damage, type, name, blast);
    unit.tempExplosions.front() = blast;

    // Extra targets: every other attackable enemy under a full salvo, else those within reach.
    CollectExtraTargets(unit, true, salvo);
    ShotVerbs::DrawBulletBezier(unit, 0, 0, height, 0);
    // Run again before every throw, so each bomb starts from freshly set split data. Type 1 bombs
    // get a count of 0 and do not split.
    auto split = [&] {
        if (type == 1)
            unit.tempBulletSplitInfo.splitCount = 0;
        else
            RefreshHighBulletSplitBySkill(unit);
    };
    split();
    const Vector3 from = ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    Throw(unit, name, damage, from, unit.target->transform()->position());
    // Rounds to the nearest whole number, so 1.9999 counts as 2. The loop also stops when
    // candidates run out: with 3 extra targets allowed and 2 enemies collected, 2 more bombs fly.
    for (int n = static_cast<int>(std::lrint(unit.Final(A::ExtraTargets))); n > 0 && !unit.canSelectedEnemy.empty();
         --n) {
        split();
        // Drawing removes the enemy from the list, so no one gets two bombs of the same volley.
        const engine::Ref<CharacterBase> c = DrawExtraTarget(unit);
        Throw(unit, name, damage, from, c->transform()->position());
    }
}

// Needs no target: num bombs land at random spots around the unit. With euler 60 and radii 2 and
// 5, each lands 2 to 5 units from the unit's position, at a turn between -60 and 60 degrees.
void SectRandomAreaShotBombCheckSkill(CharacterBase& unit, int num, float euler, float minRadius, float maxRadius,
                                      float height, float offsetX, float offsetY, float offsetZ) {
    RequireTempExplosion(unit, "SectRandomAreaShotBombCheckSkill");
    // Built without an element, since each bomb draws its own in the loop.
    DamageInfo damage = unit.GetDamage(true, ElementAttribute::None);
    if (unit.Final(A::SoreLoserFlag) == 1) damage.ChangeDamageByMult(unit.Final(A::SoreLoserDamageFactor));
    CheckElementPowerBomb(unit);
    CheckCloseAttack(unit);
    ShotVerbs::DrawBulletBezier(unit, 0, 0, height, 0);
    unit.tempBulletSplitInfo.splitCount = 0;
    const Vector3 from = ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    auto& random = engine::Random::Gameplay();
    ScriptBlast own(unit);
    for (int i = 0; i < num; ++i) {
        // The blast is worked out from the front entry, so the script's record must be back in
        // place first. Otherwise the second bomb would build on the first one's blast.
        own.Restore();
        int type = 0;
        // A fresh copy per bomb keeps one bomb's element and damage changes from adding up in the
        // next.
        DamageInfo d = damage;
        d.ChangeDamageElement(ShotVerbs::GetAttackElementBall(unit, type), unit.attributes.Final());
        std::string name;
        DataStruct::BulletExplosionInfo blast;
        d = SetBulletAndExplosionBySkill(unit, d, type, name, blast);
        unit.tempExplosions.front() = blast;
        const Vector3 dir = ShotVerbs::TurnedBy(unit, random.Range(-euler, euler)) * Vector3(0, 0, 1);
        const Vector3 land = unit.transform()->position() + dir * random.Range(minRadius, maxRadius);
        Throw(unit, name, d, from, land);
    }
}

// Throws the orbiting balls at the target as bombs, when the power is ready. The hidden holder
// marks a throw in progress, so a second one cannot start until the timer shows it again.
void CheckElementPowerBomb(CharacterBase& unit) {
    const float now = CharacterBase::Now();
    const float factor = unit.Final(A::ElementPowerDamageFactor);
    engine::Transform* holder = BallHolder(unit);
    if (!unit.target || unit.elementBalls.keys.empty() || !holder || !holder->gameObject()->activeSelf() ||
        factor <= 0 || now - unit.lastElementPowerTime < unit.Final(A::ElementPowerCd))
        return;
    holder->gameObject()->SetActive(false);
    const Vector3 targetPos = unit.target->transform()->position();
    auto* map = MapManager::instance.get();
    engine::Object* node = map && map->BulletRecycleNode ? static_cast<engine::Object*>(map->BulletRecycleNode.get())
                                                         : static_cast<engine::Object*>(unit.gameObject());
    // The bombs fly at speed 20, so distance / 20 is their flight time: 30 units give 1.5 s before
    // the orbit reappears.
    auto timer = Vrel::ExTools::GetTimer(node, Vector3::Distance(unit.transform()->position(), targetPos) / 20);
    // The cooldown starts when the timer ends, not at the throw. Unit and holder may be gone by
    // then, so both are held by reference and checked separately.
    timer->OnKill([holderRef = engine::Ref<engine::Transform>(holder), owner = engine::Ref<CharacterBase>(&unit)] {
        if (engine::Transform* h = holderRef.get()) h->gameObject()->SetActive(true);
        if (CharacterBase* u = owner.get()) u->lastElementPowerTime = CharacterBase::Now();
    });
    // Must precede the GetDamage() calls below, so that the balls' damage is computed from the
    // refreshed attributes.
    unit.Store(A::KnockbackDistance).AddTempAttribute(SkillAttributeType::PercentOfTotal, -1);
    unit.RefreshAllAttributes();

    for (ElementAttribute e : unit.elementBalls.keys) {
        float scale = 0;
        int buff = 0;
        ElementBallPower(unit, e, scale, buff);
        DamageInfo damage = unit.GetDamage(false, e);
        // The ball's own scale times the power's factor: 0.4 with 1.5 gives 0.6 of the unit's
        // damage.
        damage.ChangeDamageByMult(scale * factor);
        damage.damageBuffInfos = {buff};
        // at() throws for a missing key, so each element in keys must have its entry in dic.
        for (const auto& ball : unit.elementBalls.dic.at(e)) {
            if (!ball) continue;
            engine::Transform* bt = ball->transform();
            BulletBase* b =
                BulletBase::TakeFromPool(ball->gameObject()->name() + "Bullet", bt->position(), bt->rotation());
            if (!b) continue; // logged by the pool
            b->liveTime = 10;
            b->checkBarrier = false;
            b->checkDefault = true;
            b->speed = 20;
            b->targetPot = targetPos;
            // A fresh curve record lets Init() work out duration and forward reach from the
            // distance; only the arc height is set here.
            b->bezierInfo = {};
            b->bezierInfo.followBezier = true;
            b->bezierInfo.controlPotDisY = 15;
            DataStruct::BulletExplosionInfo blast;
            blast.explosionName = BallBlast(e);
            // BulletBase::Disable() arms the blast with damageInfo as stored and does not read
            // damageScale.
            blast.damageScale = 0;
            blast.damageInfo = damage;
            blast.damageInfo.damageCarrier = engine::Ref<engine::Transform>(b->transform());
            b->tempExplosions.push_back(blast);
            // It hurts only through its blast.
            DamageInfo own = blast.damageInfo;
            own.ChangeDamageByMult(0);
            // Speed, target and curve must be set before this call, because Init() reads them to
            // lay out the path.
            b->SetDamageAndInit(own);
            b->checkTime = kBombGraceTime;
        }
    }
}

// Type 0 works on the full salvo flag and its card, type 1 on the sore loser pair; other values do
// nothing. A flag that is not currently above 0 is left alone.
void DelayToNextWhenInShot(CharacterBase& unit, int type) {
    if (type != 0 && type != 1) return;
    const A flag = type == 0 ? A::FullSalvoFlag : A::SoreLoserFlag;
    const SkillType card = type == 0 ? SkillType::FullSalvo : SkillType::SoreLoser;
    if (unit.Final(flag) <= 0) return;
    unit.AddCharacterAttribute(static_cast<int>(card), AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY,
                               flag, SkillAttributeType::Fixed, 1, 1, true, 2);
}

} // namespace WeaponVerbs
