#include "battle/skills/EffectTemplates.h"

#include "battle/skills/BulletTemplates.h"

#include <memory>
#include <string>

#include "battle/skills/ExplosionBase.h"
#include "battle/skills/TriggerCollision.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Effects the game plays by name (a unit's lock mark, its heal, a charge, a split, a shield hit, a
// revive, buff marks) and those the skill scripts name.
constexpr const char* kEffects[] = {
    "Locked",      "ReplyHp",       "Charge01",     "Smoke05",        "HitShield",    "FuHuo_Green", "FuHuo_Yellow",
    "Artifact_06", "Hit_Zhuankuai", "Shadow_Slash", "Drain_Aura",     "Summon_Ring",  "Boss_Roar",   "Charge_Dust",
    "Buff_Fire",   "Buff_ICE",      "Buff_Poison",  "Buff_Speeddown", "Buff_Vertigo", "Invincible",  "SpeedUp"};

// A beam: a box from the origin along +z, as long as the laser length the scripts give it; the laser
// verbs scale it down to where it meets an obstacle.
struct LaserShape {
    const char* name;
    float width;
    float length;
};
constexpr LaserShape kLasers[] = {{"Laser_Red", 1.0f, 16.0f}, {"Laser_Thin", 0.5f, 12.0f}};

std::shared_ptr<GameObject> BuildLaser(const LaserShape& shape) {
    auto root = GameObject::CreateTemplate(shape.name);
    // Carried by a kinematic body, so that it touches static walls as well as units.
    root->setLayer(TriggerCollision::kVolumeLayer);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(shape.width, 2, shape.length));
    box->setCenter(Vector3(0, 0, shape.length * 0.5f));
    box->setIsTrigger(true);
    auto* laser = root->AddComponent<ExplosionBase>();
    laser->useAliveTime = true;
    laser->checkOnStay = true;
    return root;
}

// A dropped medal: a spinning coin with a glow. It has no touch volume: the loot that drops it
// collects it by the hero's distance.
std::shared_ptr<GameObject> BuildMedal() {
    auto t = GameObject::CreateTemplate(kMedalTemplate);
    GameObject* coin = t->AddChild("Coin");
    coin->transform()->setLocalPosition(Vector3(0, 0.4f, 0));
    auto* spin = coin->AddComponent<Rotate>();
    spin->rotate = Vector3(0, 240, 0);
    spin->isLocal = true;
    auto* glow = coin->AddComponent<engine::ParticleSystem>();
    glow->loop = true;
    glow->duration = 1;
    glow->startLifetime = engine::MinMaxFloat(0.3f, 0.5f);
    return t;
}

} // namespace

void RegisterEffectTemplates() {
    for (const char* name : kEffects)
        engine::Resources::RegisterTemplate(std::string("Effect/") + name, [name] { return BuildBurstEffect(name); });
    for (const LaserShape& shape : kLasers)
        engine::Resources::RegisterTemplate(std::string("Explosion/") + shape.name,
                                            [shape] { return BuildLaser(shape); });
    engine::Resources::RegisterTemplate("Item/Medal", [] { return BuildMedal(); });
}
