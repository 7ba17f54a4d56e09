/*
 * Builds the templates of bullets, explosions, orbiting blades and burst effects in code, from
 * small constant tables. Each table row goes through one builder, which assembles a root object
 * with its collider and behaviour component. RegisterBulletTemplates ties the two together: it
 * hands the resource system one factory per name, under a prefix such as "Bullet/" or "Skill/",
 * and the builder runs when that factory is called. The tables fix only shape, looks and a few
 * defaults; a bullet's speed, damage and split counts come from the firing unit at launch.
 */
#include "battle/skills/BulletTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/skills/BulletBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/SkillSurround.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// One row of the bullet table. Both strings are borrowed pointers, so whoever fills a row must
// keep the text alive until the build is done; rows that leave out tumble get 0 and do not spin.
struct BulletShape {
    const char* name;
    float radius;      // a sphere, or a box of this half width when length > 0
    float length;      // box length along the flight
    float trailTime;   // 0: no trail
    const char* child; // template of split and wall children
    float tumble = 0;  // degrees per second the "Effect" child turns about its right axis while flying
};

// Each child names a row of this table, so a split can find its template. Many bullets name
// themselves and BombChild does too, which lets later generations reuse the same template; the
// split count, not this table, ends the chain.
constexpr BulletShape kBullets[] = {
    {"Arrow", 0.15f, 0.8f, 0.15f, "Arrow"},
    {"EnemyBullet", 0.25f, 0, 0, "EnemyBullet"},
    {"Bomb", 0.3f, 0, 0, "BombChild", 540},
    {"BombChild", 0.25f, 0, 0, "BombChild", 540},
    {"HighBullet", 0.3f, 0, 0, "BombChild", 540},
    {"Bomb_Ground", 0.3f, 0, 0, "BombChild", 540},
    {"Bomb_Fire", 0.3f, 0, 0, "BombChild", 540},
    {"Bomb_Ice", 0.3f, 0, 0, "BombChild", 540},
    {"Bomb_Thunder", 0.3f, 0, 0, "BombChild", 540},
    {"Bomb_Wind", 0.3f, 0, 0, "BombChild", 540},
    {"GroundBallBullet", 0.3f, 0, 0.2f, "GroundBallBullet"},
    {"FireBallBullet", 0.3f, 0, 0.2f, "FireBallBullet"},
    {"IceBallBullet", 0.3f, 0, 0.2f, "IceBallBullet"},
    {"WindBallBullet", 0.3f, 0, 0.2f, "WindBallBullet"},
    {"Bullet_Fire", 0.3f, 0, 0.2f, "Bullet_Fire"},
    {"MagicBall", 0.3f, 0, 0.2f, "MagicBall"},
    {"MoonLightBullet", 0.6f, 0, 0.2f, "MoonLightBullet"},
    {"LightBullet", 0.15f, 1.2f, 0.15f, "LightBullet"},
    {"ShockwaveBullet", 0.8f, 0, 0, "ShockwaveBullet"},
    {"GroundSwordBullet", 0.3f, 1.5f, 0.1f, "GroundSwordBullet"},
    {"FireSwordBullet", 0.3f, 1.5f, 0.1f, "FireSwordBullet"},
    {"WaterSwordBullet", 0.3f, 1.5f, 0.1f, "WaterSwordBullet"},
    {"WindSwordBullet", 0.3f, 1.5f, 0.1f, "WindSwordBullet"},
};

// The hero's shots come in one variant per element enchantment.
constexpr const char* kEnchanted[] = {"Arrow", "MagicBall"};
// Appended to each base name, giving eight more bullets such as "Arrow_Fire" and "MagicBall_Ice".
constexpr const char* kEnchantSuffixes[] = {"_Ground", "_Fire", "_Ice", "_Wind"};

// These names are lookup keys exactly as spelled. They share one builder and differ in nothing but
// the name.
constexpr const char* kExplosions[] = {"DeathBmob",           "DeathIce",          "ExplosionBombNone",
                                       "ExplosionBombFire",   "ExplosionBombIce",  "ExplosionBombThunder",
                                       "ExplosionBombGround", "ExplosionBombWind", "CloseAttack"};

// A trigger volume carried by a kinematic body, so that it touches static walls as well as units.
void AddVolumeBody(GameObject* root) {
    root->setLayer(TriggerCollision::kVolumeLayer);
    auto* body = root->AddComponent<engine::Rigidbody>();
    // Kinematic, so the flight or orbit code alone decides where the volume goes and contacts do
    // not push it off course.
    body->setIsKinematic(true);
    body->setUseGravity(false);
}

// Settings without a column in the row keep the defaults of BulletBase, so a fresh template has
// speed 0 and no split, bounce or pierce until a launch fills them in.
std::shared_ptr<GameObject> BuildBullet(const BulletShape& shape) {
    auto root = GameObject::CreateTemplate(shape.name);
    AddVolumeBody(root.get());
    if (shape.length > 0) {
        auto* box = root->AddComponent<engine::BoxCollider>();
        // The size takes full widths while the row holds a half width, hence the doubling: Arrow
        // with 0.15 and 0.8 becomes a box of 0.3 x 0.3 x 0.8, long along the facing.
        box->setSize(Vector3(shape.radius * 2, shape.radius * 2, shape.length));
        box->setIsTrigger(true);
    } else {
        auto* sphere = root->AddComponent<engine::SphereCollider>();
        sphere->setRadius(shape.radius);
        sphere->setIsTrigger(true);
    }
    auto* effect = root->AddChild("Effect");
    if (shape.tumble != 0) {
        // The spin sits on the child, not the root: turning the root would also turn the flight
        // direction and the collider. At 540 degrees per second a bomb makes one and a half turns
        // each second.
        auto* spin = effect->AddComponent<Rotate>();
        spin->rotate = Vector3(shape.tumble, 0, 0);
        spin->isLocal = true;
    }
    if (shape.trailTime > 0) {
        auto* trail = root->AddChild("Trail")->AddComponent<engine::TrailRenderer>();
        trail->time = shape.trailTime;
    }
    auto* bullet = root->AddComponent<BulletBase>();
    // Copied into a std::string, so the bullet does not depend on the row's pointer after the
    // build.
    bullet->splitBulletName = shape.child;
    return root;
}

std::shared_ptr<GameObject> BuildExplosion(const char* name) {
    auto root = GameObject::CreateTemplate(name);
    AddVolumeBody(root.get());
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->setRadius(2.5f);
    sphere->setIsTrigger(true);
    auto* explosion = root->AddComponent<ExplosionBase>();
    explosion->useAliveTime = true;
    explosion->checkOnStay = true;
    return root;
}

// Four of these names match the hit enumerators used in kBlades.
constexpr const char* kEffects[] = {"Hit_Player", "Hit_Fire_01", "Hit_ICE", "Hit_Land", "Hit_Wind"};

// The hero's orbiting element balls and swords. Balls pull in while the hero walks so they stay
// near it in crowds; swords sweep wider while it stands.
struct BladeShape {
    const char* name;
    bool sword; // a long box along the facing, else a ball
    PrefabTypes::EffectType hit;
};

constexpr BladeShape kBlades[] = {
    {"FireBall", false, PrefabTypes::EffectType::Hit_Fire_01}, {"IceBall", false, PrefabTypes::EffectType::Hit_ICE},
    {"GroundBall", false, PrefabTypes::EffectType::Hit_Land},  {"WindBall", false, PrefabTypes::EffectType::Hit_Wind},
    {"FireSword", true, PrefabTypes::EffectType::Hit_Fire_01}, {"WaterSword", true, PrefabTypes::EffectType::Hit_ICE},
    {"GroundSword", true, PrefabTypes::EffectType::Hit_Land},  {"WindSword", true, PrefabTypes::EffectType::Hit_Wind},
};

// Swords and balls differ in collider and orbit settings only; body, child objects and trail are
// the same.
std::shared_ptr<GameObject> BuildBlade(const BladeShape& shape) {
    auto root = GameObject::CreateTemplate(shape.name);
    AddVolumeBody(root.get());
    if (shape.sword) {
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(0.3f, 0.6f, 1.6f));
        box->setIsTrigger(true);
    } else {
        auto* sphere = root->AddComponent<engine::SphereCollider>();
        sphere->setRadius(0.5f);
        sphere->setIsTrigger(true);
    }
    root->AddChild("Effect");
    root->AddChild("Trail")->AddComponent<engine::TrailRenderer>()->time = 0.2f;
    auto* blade = root->AddComponent<SkillSurround>();
    // A unit the blade keeps touching is hurt again once the interval has passed.
    blade->checkOnStay = true;
    blade->hitEffect = shape.hit;
    using S = FSMStatus;
    // The second number is the reach: balls go from 3 standing to 2.2 walking, swords from 3.5 to
    // 2.5. Both vectors are spelled out because a braced list cannot be an operand of a
    // conditional expression.
    blade->skillStatusInfos = shape.sword ? std::vector<SkillStatusInfo>{{S::Idle, 3.5f, 6}, {S::Move, 2.5f, 6}}
                                          : std::vector<SkillStatusInfo>{{S::Idle, 3, 4}, {S::Move, 2.2f, 4}};
    return root;
}

} // namespace

// A one-shot burst; the particle manager recycles it when it ends.
std::shared_ptr<engine::GameObject> BuildBurstEffect(const char* name) {
    auto root = engine::GameObject::CreateTemplate(name);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    // Must not loop: the manager recycles the burst when it ends, and a looping one would never
    // end.
    ps->loop = false;
    ps->duration = 0.4f;
    ps->startLifetime = engine::MinMaxFloat(0.2f, 0.4f);
    return root;
}

void RegisterBulletTemplates() {
    // The row is captured by value, so the factory holds its own copy; the pointers inside lead to
    // string literals, which live as long as the program.
    for (const BulletShape& shape : kBullets)
        engine::Resources::RegisterTemplate(std::string("Bullet/") + shape.name,
                                            [shape] { return BuildBullet(shape); });
    for (const char* base : kEnchanted)
        for (const char* suffix : kEnchantSuffixes)
            for (const BulletShape& shape : kBullets) {
                // Compares the text, not the pointers. A base name without a row in kBullets
                // registers no variants and gives no error.
                if (std::string(shape.name) != base) continue;
                const std::string name = std::string(base) + suffix;
                // The name is captured as a string because the local one dies with this loop pass.
                // The pointers set below lead into the factory's own copy, which lasts through the
                // build.
                engine::Resources::RegisterTemplate("Bullet/" + name, [shape, name] {
                    BulletShape variant = shape;
                    variant.name = name.c_str();
                    // A variant splits into itself, so children of "Arrow_Fire" keep the
                    // enchantment instead of falling back to the plain "Arrow" of the base row.
                    variant.child = variant.name;
                    return BuildBullet(variant);
                });
            }
    for (const char* name : kExplosions)
        engine::Resources::RegisterTemplate(std::string("Explosion/") + name, [name] { return BuildExplosion(name); });
    for (const BladeShape& shape : kBlades)
        engine::Resources::RegisterTemplate(std::string("Skill/") + shape.name, [shape] { return BuildBlade(shape); });
    for (const char* name : kEffects)
        engine::Resources::RegisterTemplate(std::string("Effect/") + name, [name] { return BuildBurstEffect(name); });
}
