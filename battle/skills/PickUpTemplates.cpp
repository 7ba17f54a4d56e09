/*
 * Registers a builder under a resource path for each orb and effect template, so that other code
 * can ask for them by name. The orb builder makes a trigger volume with the pick-up component and
 * a glow on a child object; the effect builder makes a single particle system that loops or plays
 * once.
 */
#include "battle/skills/PickUp.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"

namespace {

// A lying orb: a touch volume about the size of a unit's foot print and a looping glow.
std::shared_ptr<engine::GameObject> BuildOrb(const std::string& name) {
    auto t = engine::GameObject::CreateTemplate(name);
    t->setLayer(TriggerCollision::kVolumeLayer);
    auto* touch = t->AddComponent<engine::SphereCollider>();
    // As a trigger the volume reports touches without blocking movement.
    touch->setIsTrigger(true);
    touch->setRadius(0.6f);
    // Collected by the hero's side only.
    t->AddComponent<SkillCollect>()->checkCharacterCamp = Camp::Player;
    auto* glow = t->AddChild("Glow")->AddComponent<engine::ParticleSystem>();
    // The glow has no end of its own; it lasts until the orb fades or is recycled.
    glow->loop = true;
    glow->duration = 1;
    glow->startLifetime = engine::MinMaxFloat(0.4f, 0.6f);
    return t;
}

// Held-orb effects loop until faded; release effects play once and return by themselves.
std::shared_ptr<engine::GameObject> BuildEffect(const std::string& name, bool loop) {
    auto t = engine::GameObject::CreateTemplate(name);
    auto* ps = t->AddComponent<engine::ParticleSystem>();
    // This flag is the only difference between the held-orb effects and the release effects.
    ps->loop = loop;
    ps->duration = 1;
    ps->startLifetime = engine::MinMaxFloat(0.3f, 0.5f);
    return t;
}

} // namespace

void RegisterUpanishadTemplates() {
    // The part after the underscore becomes the template's own name as well as the end of its
    // path. Each builder keeps its own string copy of it, so it does not depend on the loop
    // variable.
    for (const char* name :
         {"Upanishad_Ground", "Upanishad_Fire", "Upanishad_Ice", "Upanishad_Wind", "Upanishad_Chaos"})
        engine::Resources::RegisterTemplate(std::string("Skill/") + name,
                                            [n = std::string(name)] { return BuildOrb(n); });
    // The earth element is spelled "Land" in the effect names but "Ground" in the orb names, so
    // one name cannot be built from the other by changing the prefix.
    for (const char* name : {"Wand_LockLand", "Wand_LockFire", "Wand_LockIce", "Wand_LockWind", "Wand_LockChaos"})
        engine::Resources::RegisterTemplate(std::string("Effect/") + name,
                                            [n = std::string(name)] { return BuildEffect(n, true); });
    // This list has four entries: there is no release effect for Chaos here.
    for (const char* name : {"Release_Land", "Release_Fire", "Release_Ice", "Release_Wind"})
        engine::Resources::RegisterTemplate(std::string("Effect/") + name,
                                            [n = std::string(name)] { return BuildEffect(n, false); });
}
