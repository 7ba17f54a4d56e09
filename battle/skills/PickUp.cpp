/*
 * Runs an orb from Init to its return to the pool. Update starts the fade once the duration has
 * passed, and CheckCharacter hands the contents to a unit that touches the orb; both ways end in
 * Recycle. Since the pool reuses the object, the life counter tells one use from the next.
 */
#include "battle/skills/PickUp.h"

#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

void SkillCollect::Describe(engine::ComponentTypeInfo& info) { info.Inherits<TriggerCollision>(); }

void SkillCollect::Fields(engine::FieldVisitor& v) {
    TriggerCollision::Fields(v);
    v("_duration", _duration);
}

void SkillCollect::Init(CharacterBase* sourceCharacter, std::vector<ElementAttribute> elements, float duration) {
    ++life_;
    fading_ = false;
    info._elements = std::move(elements);
    _duration = duration;
    spawnTime = engine::Time::time();
    Vrel::ExTools::PlayParticles(gameObject(), 1);
    info.finalCharacterAttributes = {};
    // Without a caster the orb still works, with its elements and an empty attribute snapshot.
    if (!sourceCharacter) return;
    for (SkillAttribute a : CharacterManager::allAttributes())
        info.finalCharacterAttributes[a] = sourceCharacter->GetAttributesValue(a, true);
}

void SkillCollect::Update() {
    PersonalTimer::Update();
    // The flag lets the fade start once; without it each later update would ask for the stop
    // again.
    if (fading_ || engine::Time::time() - spawnTime <= _duration) return;
    fading_ = true;
    // Say the fade begins in life 5. A touch during it raises the count to 6 and the next Init to
    // 7, so the late callback compares 7 with 5 and does nothing.
    const unsigned life = life_;
    engine::Ref<SkillCollect> self(this);
    Vrel::ExTools::StopParticles(
        gameObject(),
        [self, life] {
            if (auto* orb = self.get(); orb && orb->life_ == life) orb->Recycle();
        },
        true);
}

void SkillCollect::CheckCharacter(engine::Collider* collider) {
    if (!collider || !gameObject()->activeInHierarchy()) return;
    auto* unit = CharacterOf(collider);
    if (!unit || !unit->canPickUpanishad) return;
    // Returned first: a pick-up that spawns orbs may take this very object from the pool again.
    DataStruct::SkillCollectInfo picked = info.Clone();
    Recycle();
    unit->PickUp(std::move(picked));
}

void SkillCollect::Recycle() {
    ++life_;
    fading_ = false;
    // During shutdown or outside an arena either manager may be missing; without a pool the orb is
    // only switched off.
    if (auto* map = MapManager::instance.get()) map->RemoveUpanishad(this);
    if (auto* pool = ObjectPool::instance.get())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}
