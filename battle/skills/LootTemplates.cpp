#include "battle/skills/PickUp.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace {

// A dropped medal: a spinning coin with a glow. It has no touch volume: the loot that drops it
// collects it by the hero's distance.
std::shared_ptr<engine::GameObject> BuildMedal() {
    auto t = engine::GameObject::CreateTemplate(kMedalTemplate);
    engine::GameObject* coin = t->AddChild("Coin");
    coin->transform()->setLocalPosition(engine::Vector3(0, 0.4f, 0));
    auto* spin = coin->AddComponent<Rotate>();
    spin->rotate = engine::Vector3(0, 240, 0);
    spin->isLocal = true;
    auto* glow = coin->AddComponent<engine::ParticleSystem>();
    glow->loop = true;
    glow->duration = 1;
    glow->startLifetime = engine::MinMaxFloat(0.3f, 0.5f);
    return t;
}

} // namespace

void RegisterLootTemplates() { engine::Resources::RegisterTemplate("Item/Medal", [] { return BuildMedal(); }); }
