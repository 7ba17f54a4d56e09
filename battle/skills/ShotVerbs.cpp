/*
 * Runs the attack verbs of a unit's script. Some verbs only prepare: they append aim points to
 * targetPots, or write the element, curve, follow, split and wait settings kept on the unit. The
 * firing verbs come after them, take damage with the current nextSkillElement and send bullets
 * through FireOrFail, so the order of verbs in a script matters. RangeAttack skips bullets and
 * strikes what a fan of rays meets. A verb that cannot do its work either throws VerbError or
 * returns quietly, and which one differs from verb to verb. The element functions at the end roll
 * a hit's element from the unit's final attributes.
 */
#include "battle/skills/ShotVerbs.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "battle/skills/BulletBase.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using engine::Quaternion;
using engine::Vector3;
using A = SkillAttribute;

namespace ShotVerbs {

namespace {

// A random arena tile of `status` (3: any) within `radius` of `centre`; false when none lies that close.
bool RandomTileWithin(const Vector3& centre, float radius, int status, Vector3& out) {
    auto* map = MapManager::instance.get();
    if (!map) return false;
    const auto near = map->GetRandomFloorByRange(centre, radius, status);
    if (near.empty()) return false;
    const int n = static_cast<int>(near.size());
    // Scales a 0 to 1 draw to an index: with 4 tiles, 0.6 gives 2. The min covers a draw of
    // exactly 1, which would give 4, one past the end.
    const int i = std::min(n - 1, static_cast<int>(engine::Random::Gameplay().value() * static_cast<float>(n)));
    const Vector3 p = near[static_cast<size_t>(i)]->transform()->position();
    // The tile's own height is dropped, so points made from tiles lie at y 0.
    out = Vector3(p.x, 0, p.z);
    return true;
}

const CharacterBase* Reference(const CharacterBase& unit, int targetType) {
    // Type 0 can still give null when the unit has no target, and an unknown type gives null too,
    // so callers must test the result.
    if (targetType == 0) return unit.target.get();
    return targetType == 1 ? &unit : nullptr;
}

// The bullet turns to look at the aim point taken at its own height.
void FaceAim(BulletBase& bullet, const Vector3& aim) {
    engine::Transform* t = bullet.transform();
    // Using the bullet's own height keeps its flight level; aiming at the real point would tilt it
    // up or down.
    t->LookAt(Vector3(aim.x, t->position().y, aim.z));
}

} // namespace

BulletBase& FireOrFail(CharacterBase& unit, const std::string& bulletName, DamageInfo& damage, const Vector3& pos,
                       const Quaternion& rotation, bool canCheckBarrier, bool canCheckDefault,
                       const Vector3* targetPos) {
    // The optional receives a copy of the point, so the caller's pointer only has to stay valid
    // during this call.
    BulletBase* bullet = unit.Fire(bulletName, damage, pos, rotation, canCheckBarrier, canCheckDefault,
                                   targetPos ? std::optional<Vector3>(*targetPos) : std::nullopt);
    if (!bullet) throw SkillScript::VerbError("no bullet '" + bulletName + "' in the object pool");
    return *bullet;
}

void Shot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float euler, float offsetX, float offsetY,
          float offsetZ, bool canCheckBarrier, bool canCheckDefault) {
    // Damage, element, position and facing are all read at the moment of the call. For the delayed
    // shots of ShotOverTime that is when each one fires, not when it was scheduled.
    DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    FireOrFail(unit, bulletName, damage, GetPotByOffset(unit, offsetX, offsetY, offsetZ), TurnedBy(unit, euler),
               canCheckBarrier, canCheckDefault);
}

void ShotOverTime(CharacterBase& unit, const std::string& bulletName, bool atkCount, int bulletNum, float minEuler,
                  float maxEuler, float interval, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                  bool canCheckDefault) {
    auto& random = engine::Random::Gameplay();
    for (int i = 0; i < bulletNum; ++i) {
        // Drawn while scheduling and stored with the shot; only the turn is fixed now. With an
        // interval of 0.2, three shots come at 0.2, 0.4 and 0.6, so none leaves at once. The
        // callback copies its arguments, as they are gone when it runs, but refers to the unit
        // itself, which must still exist then.
        const float euler = random.Range(minEuler, maxEuler);
        // A shot that fails later has no key to end: it is logged and the others still come.
        unit.AddTimePot(
            static_cast<float>(i + 1) * interval,
            [&unit, bulletName, atkCount, euler, offsetX, offsetY, offsetZ, canCheckBarrier, canCheckDefault] {
                try {
                    Shot(unit, bulletName, atkCount, euler, offsetX, offsetY, offsetZ, canCheckBarrier,
                         canCheckDefault);
                } catch (const std::exception& e) {
                    engine::Log::Error("ShotOverTime on '" + unit.gameObject()->name() + "': " + e.what());
                }
            },
            1.0f);
    }
}

void SectorShot(CharacterBase& unit, const std::string& bulletName, int bulletNum, float minEuler, float maxEuler,
                float offsetX, float offsetY, float offsetZ, bool canCheckBarrier, bool canCheckDefault) {
    // Stands before the count check, so the attack is counted even with no bullets, and just once
    // however many fly.
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    if (bulletNum <= 0) return;
    const Vector3 pos = GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    for (int i = 0; i < bulletNum; ++i) {
        // Both ends are included: 5 bullets from -30 to 30 step by 15 and fly at -30, -15, 0, 15
        // and 30. A single bullet needs its own case, since bulletNum - 1 would divide by zero.
        const float euler =
            bulletNum == 1
                ? (minEuler + maxEuler) * 0.5f
                : (maxEuler - minEuler) / static_cast<float>(bulletNum - 1) * static_cast<float>(i) + minEuler;
        // FireOrFail takes the damage by non-const reference; a fresh copy keeps a change made for
        // one bullet from reaching the next.
        DamageInfo copy = damage;
        FireOrFail(unit, bulletName, copy, pos, TurnedBy(unit, euler), canCheckBarrier, canCheckDefault);
    }
}

void ShotBulletsToAllTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float offsetX,
                               float offsetY, float offsetZ, bool canCheckBarrier, bool canCheckDefault) {
    const DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    const Vector3 pos = GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    const Quaternion rotation = unit.transform()->rotation();
    // Loops over a copy, so a change to the unit's list during firing cannot invalidate the loop.
    // The list itself is not cleared here.
    const auto pots = unit.targetPots;
    for (const Vector3& aim : pots) {
        DamageInfo copy = damage;
        // All bullets start with the unit's rotation and are turned afterwards, because FaceAim
        // needs the height of the bullet already placed.
        FaceAim(FireOrFail(unit, bulletName, copy, pos, rotation, canCheckBarrier, canCheckDefault, &aim), aim);
    }
}

namespace {

void HighShots(CharacterBase& unit, const std::string& bulletName, bool atkCount, float height,
               const std::vector<Vector3>& aims, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
               bool canCheckDefault) {
    const DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    // Must precede the shots, as it leaves the arc's settings on the unit. Only the Y control
    // distance is used, set to the height; the others and the duration are 0.
    DrawBulletBezier(unit, 0, 0, height, 0);
    const Vector3 pos = GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    const Quaternion rotation = unit.transform()->rotation();
    for (const Vector3& aim : aims) {
        DamageInfo copy = damage;
        // Launched from inside the thrower's reach: the arc cannot hit for its first moments.
        FireOrFail(unit, bulletName, copy, pos, rotation, canCheckBarrier, canCheckDefault, &aim).checkTime = 0.3f;
    }
}

} // namespace

void ShotHightBulletsToAllTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float height,
                                    float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                                    bool canCheckDefault) {
    const auto pots = unit.targetPots;
    HighShots(unit, bulletName, atkCount, height, pots, offsetX, offsetY, offsetZ, canCheckBarrier, canCheckDefault);
}

void ShotHightBulletToTargetPot(CharacterBase& unit, const std::string& bulletName, bool atkCount, float height,
                                int index, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                                bool canCheckDefault) {
    // The negative test comes first because the cast would turn -1 into a huge number. With 3 aim
    // points the valid indexes are 0 to 2.
    if (index < 0 || static_cast<size_t>(index) >= unit.targetPots.size())
        throw SkillScript::VerbError("ShotHightBulletToTargetPot: aim point " + std::to_string(index) + " of " +
                                     std::to_string(unit.targetPots.size()));
    HighShots(unit, bulletName, atkCount, height, {unit.targetPots[static_cast<size_t>(index)]}, offsetX, offsetY,
              offsetZ, canCheckBarrier, canCheckDefault);
}

void SaveFloorPotAroundTarget(CharacterBase& unit, int num, int targetType, int findType, float radius) {
    const CharacterBase* ref = Reference(unit, targetType);
    if (!ref) return;
    const Vector3 centre = ref->transform()->position();
    for (int i = 0; i < num; ++i) {
        Vector3 pot;
        // findType 0 asks for tiles of status 0 and findType 1 for tiles of any status. Any other
        // value, or no tile in reach, falls back to the unit's own position, so `num` points are
        // added whenever a reference exists and later indexes stay valid.
        if ((findType != 0 && findType != 1) || !RandomTileWithin(centre, radius, findType == 0 ? 0 : 3, pot))
            pot = unit.transform()->position();
        unit.targetPots.push_back(pot);
    }
}

void DrawBulletBezier(CharacterBase& unit, float controlPotDis, float duration, float controlPotDisY,
                      float controlPotDisX) {
    // Without a target the curve settings stay as they were. Mind the argument order:
    // controlPotDis is the Z distance, then come the duration, Y and X.
    if (!unit.target) return;
    unit.RefreshAllAttributes();
    auto& curve = unit.tempBezierInfo;
    curve.duration = duration;
    curve.controlPotDisZ = controlPotDis;
    curve.controlPotDisY = controlPotDisY;
    curve.controlPotDisX = controlPotDisX;
    curve.followBezier = true;
}

void AddTempBulletFollow(CharacterBase& unit, float rotateSpeed, bool followTarget) {
    CharacterBase* target = unit.target.get();
    // Thrown before anything is written, so a failed verb leaves the follow settings untouched.
    if (!target) throw SkillScript::VerbError("AddTempBulletFollow: the unit has no target");
    auto& follow = unit.tempBulletFollowInfo;
    follow.isFollow = true;
    follow.rotateSpeed = rotateSpeed;
    // A snapshot of where the target stands now; the live transform is stored only when
    // followTarget is set.
    follow.targetPos = target->transform()->position();
    if (followTarget) follow.target = engine::Ref<engine::Transform>(target->transform());
}

void AddTempBulletSplit(CharacterBase& unit, int childrenNum, bool highBullet, float damageScale, int splitCount,
                        float speedScale, float splitTime) {
    auto& split = unit.tempBulletSplitInfo;
    split.childrenNum = childrenNum;
    split.highBullet = highBullet;
    split.damageScale = damageScale;
    split.splitCount = splitCount;
    split.speedScale = speedScale;
    split.splitTime = splitTime;
}

void AddTempBulletWaitInfo(CharacterBase& unit, float timeToWait, float waitTime) {
    auto& wait = unit.tempBulletWaitInfo;
    wait.enable = true;
    wait.timeToWait = timeToWait;
    wait.waitTime = waitTime;
}

void SetBaseBulletSpeed(CharacterBase& unit, float value) {
    // Changes the unit's base attribute, not a setting for one shot, and nothing here puts the old
    // speed back. The refresh has to follow the write so that values derived from the base take it
    // in.
    unit.attributes.Base()[A::BulletSpeed] = value;
    unit.RefreshAllAttributes();
}

Vector3 GetPotByOffset(const CharacterBase& unit, float offsetX, float offsetY, float offsetZ) {
    const engine::Transform* t = unit.transform();
    // For an unturned unit at (10, 0, 4), offsets 1, 2, 3 give (11, 2, 7). The offsets are not
    // multiplied by the unit's scale.
    return t->position() + t->right() * offsetX + t->up() * offsetY + t->forward() * offsetZ;
}

Quaternion TurnedBy(const CharacterBase& unit, float euler) {
    return unit.transform()->rotation() * Quaternion::Euler(0, euler, 0);
}

void SetSkillElement(CharacterBase& unit, int id) {
    // Checked before the cast, which would accept any number and store an element that does not
    // exist.
    if (id < static_cast<int>(ElementAttribute::None) || id > static_cast<int>(ElementAttribute::Thunder))
        throw SkillScript::VerbError("SetSkillElement: " + std::to_string(id) + " is no element (0 to 4)");
    unit.nextSkillElement = static_cast<ElementAttribute>(id);
}

void SetLookAtTarget(CharacterBase& unit, bool value) { unit.lookTarget = value; }

void SavePotAroundTarget(CharacterBase& unit, int num, bool hasTargetPot, float maxRadius, float minRadius,
                         int chooseType) {
    CharacterBase* target = unit.target.get();
    if (!target) return;
    const Vector3 centre = target->transform()->position();
    int left = num;
    // The target's own point counts toward `num`: with 3 asked for, it takes the first place and
    // two random points follow.
    if (hasTargetPot && left > 0) {
        unit.targetPots.push_back(centre);
        --left;
    }
    auto& random = engine::Random::Gameplay();
    for (; left > 0; --left) {
        // Every point draws its own radius. In the signature the maximum comes before the minimum.
        const float r = random.Range(minRadius, maxRadius);
        if (chooseType != 4) {
            Vector3 tile;
            // Points appended before the failure stay in the list: if the third search finds
            // nothing, the first two remain.
            if (!RandomTileWithin(centre, r, chooseType, tile))
                throw SkillScript::VerbError("SavePotAroundTarget: no arena tile within " + SkillScript::TextOf(r) +
                                             " of the target");
            unit.targetPots.push_back(tile);
            continue;
        }
        const float angle = random.Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
        // Type 4 ignores tiles and picks a free point on the level. The radius is scaled by a
        // second draw, so minRadius limits r and not the final distance: r = 3 with a draw of 0.5
        // lands 1.5 from the target.
        const float len = r * random.value();
        unit.targetPots.push_back(centre + Vector3(std::cos(angle), 0, std::sin(angle)) * len);
    }
}

void SavePotByTargetAndOffset(CharacterBase& unit, int targetType, bool useTargetDir, float offsetX, float offsetY,
                              float offsetZ) {
    const CharacterBase* ref = targetType == 0 ? unit.target.get() : targetType == 1 ? &unit : nullptr;
    if (!ref) return;
    const engine::Transform* t = ref->transform();
    // Chooses between the reference's axes and the world's. For a reference facing along world x,
    // an offsetZ of 2 moves the point 2 along x with useTargetDir, and 2 along world z without it.
    const Vector3 offset = useTargetDir ? t->right() * offsetX + t->up() * offsetY + t->forward() * offsetZ
                                        : Vector3(offsetX, offsetY, offsetZ);
    unit.targetPots.push_back(t->position() + offset);
}

std::vector<engine::RaycastHit> FirstHitPerUnit(std::vector<engine::RaycastHit> hits) {
    // Lives outside the lambda, which refers to it, because remove_if may copy its predicate and
    // all copies must share one set.
    std::unordered_set<const CharacterBase*> struck;
    const auto repeat = [&struck](const engine::RaycastHit& hit) {
        const auto* owner = hit.collider ? hit.collider->gameObject()->GetComponentInParent<CharacterBase>() : nullptr;
        // insert reports false for a unit seen before, which marks the hit for removal. Hits on
        // unit A, a wall, A again and B become A, wall, B: the order is kept, and "first" means
        // first in the list, not nearest.
        return owner && !struck.insert(owner).second;
    };
    hits.erase(std::remove_if(hits.begin(), hits.end(), repeat), hits.end());
    return hits;
}

void RangeAttack(CharacterBase& unit, bool atkCount, float euler, float castRange, float length, float offsetX,
                 float offsetY, float offsetZ, int layerMask, const std::string& hitParticle) {
    const Vector3 origin = GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    // The extra ray keeps the count at 1 or more: a castRange of 0 still casts one, and 60 casts
    // 46.
    const int rays = static_cast<int>(std::nearbyint(castRange * 0.75f)) + 1;
    // Only the reach grows with the unit: a length of 3 at scale 1.5 reaches 4.5, while the
    // offsets stay as given.
    const auto hits = FirstHitPerUnit(Vrel::ExTools::GetResultsBySectorRayCast(
        origin, TurnedBy(unit, euler), castRange, rays, length * unit.modelInfo.curScale, layerMask));
    // Taken once for the whole fan, even when nothing was hit, and shared by all victims.
    const DamageInfo damage = unit.GetDamage(atkCount, unit.nextSkillElement);
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        auto* victim = hit.collider->gameObject()->GetComponentInParent<CharacterBase>();
        if (!victim || victim == &unit || !victim->gameObject()->CompareTag(unit.enemyTag)) continue;
        if (!hitParticle.empty())
            if (engine::GameObject* fx = ParticleManager::PlayParticle(hitParticle))
                fx->transform()->setPosition(hit.point);
        victim->TakeDamage(damage);
    }
}

ElementAttribute GetAttackElement(const CharacterBase& unit) {
    auto& random = engine::Random::Gameplay();
    const float ice = unit.Final(A::IceOnHitChance);
    // The test above zero matters because a draw of exactly 0 would otherwise let a chance of 0
    // win.
    if (ice > 0 && ice >= random.Range(0.0f, 1.0f)) return ElementAttribute::Water;
    float rest = 1 - ice;
    const float earth = unit.Final(A::EarthOnHitChance);
    // Draws only from what the earlier element left, so each attribute keeps its face value. With
    // ice 0.2 and earth 0.4, this step is reached 80% of the time and then wins 0.4 of 0.8, which
    // is 40% overall.
    if (earth > 0 && earth >= random.Range(0.0f, rest)) return ElementAttribute::Poison;
    rest -= earth;
    const float wind = unit.Final(A::WindOnHitChance);
    if (wind > 0 && wind >= random.Range(0.0f, rest)) return ElementAttribute::Thunder;
    rest -= wind;
    const float fire = unit.Final(A::FireOnHitChance);
    if (fire > 0 && fire >= random.Range(0.0f, rest)) return ElementAttribute::Fire;
    return ElementAttribute::None;
}

ElementAttribute GetAttackElement(const CharacterBase& unit, int& type) {
    struct Entry {
        A chance;
        ElementAttribute element;
        int type;
    };
    // The order of the rows is the order of the rolls. The array and both counted loops below use
    // a fixed 8, so a new row means changing those as well.
    static constexpr Entry kEntries[] = {
        {A::IceOnHitChance, ElementAttribute::Water, 0},       {A::EarthOnHitChance, ElementAttribute::Poison, 0},
        {A::WindOnHitChance, ElementAttribute::Thunder, 0},    {A::FireOnHitChance, ElementAttribute::Fire, 0},
        {A::FrostOrbChance, ElementAttribute::Water, 1},       {A::EarthOrbChance, ElementAttribute::Poison, 1},
        {A::WhirlwindOrbChance, ElementAttribute::Thunder, 1}, {A::FireOrbChance, ElementAttribute::Fire, 1}};
    float chances[8];
    float sum = 0;
    int positive = 0;
    for (int i = 0; i < 8; ++i) {
        chances[i] = unit.Final(kEntries[i].chance);
        if (chances[i] > 0) {
            sum += chances[i];
            ++positive;
        }
    }
    // Over the cap, the positive chances lose their proportions and share 0.8 equally: 0.6 and 0.3
    // sum to 0.9 and become 0.4 each. About a fifth of the rolls then still end with no element.
    if (sum >= 0.8f)
        for (float& c : chances)
            if (c > 0) c = 0.8f / static_cast<float>(positive);
    auto& random = engine::Random::Gameplay();
    float budget = 1;
    for (int i = 0; i < 8; ++i) {
        if (chances[i] <= 0) continue;
        if (chances[i] >= random.Range(0.0f, budget)) {
            type = kEntries[i].type;
            return kEntries[i].element;
        }
        // A miss shrinks the range of the next draw. With two chances of 0.4, the second is
        // reached 60% of the time and wins 0.4 of 0.6, so it also comes out at 40%.
        budget -= chances[i];
    }
    type = 0;
    return ElementAttribute::None;
}

ElementAttribute GetAttackElementBall(const CharacterBase& unit, int& type) {
    const std::pair<A, ElementAttribute> orbs[] = {{A::FrostOrbChance, ElementAttribute::Water},
                                                   {A::EarthOrbChance, ElementAttribute::Poison},
                                                   {A::WhirlwindOrbChance, ElementAttribute::Thunder},
                                                   {A::FireOrbChance, ElementAttribute::Fire}};
    float sum = 0;
    // The range starts at the sum instead of 1, which makes the chances weights. Frost 0.1 and
    // fire 0.3 give frost a quarter of the rolls and fire the rest, although both are small.
    for (const auto& [chance, element] : orbs) sum += unit.Final(chance);
    auto& random = engine::Random::Gameplay();
    for (const auto& [chance, element] : orbs) {
        const float c = unit.Final(chance);
        if (c > 0 && c >= random.Range(0.0f, sum)) {
            type = 1;
            return element;
        }
        // Takes off the weight just passed over, so the last orb with a positive chance faces a
        // range about as wide as its own weight and in effect wins.
        sum -= c;
    }
    type = 0;
    return ElementAttribute::None;
}

} // namespace ShotVerbs
