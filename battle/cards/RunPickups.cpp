/*
 * Flies a touched medal to the hero and finishes the first card's flight. The trigger contact
 * stores the target and starts the motion, and the frame update then eases the medal there and
 * destroys it. For the card flight, Init must supply the callback before the clip's event reaches
 * AniOver, which runs it and returns the object to the pool.
 */
#include "battle/cards/RunPickups.h"

#include "battle/skills/ObjectPool.h"
#include "engine/anim/LineRenderer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/VrelExtend.h"
#include "framework/tools/MusicManager.h"

// ---- the decorative medal ----

void MedealFake::Fields(engine::FieldVisitor& v) {
    v("isStay", isStay);
    v("smoothTime", smoothTime);
}

void MedealFake::OnTriggerEnter(engine::Collider* other) {
    // isStay works as a one-shot latch: it is cleared on the first accepted touch, so a second
    // contact neither replays the sound nor restarts the flight.
    if (!isStay || !other || other->gameObject()->layer() != kUnitLayer) return;
    engine::GameObject* owner = other->gameObject()->parentObject();
    if (!owner || !owner->CompareTag("Player")) return;
    Vrel::MusicManager::PlaySoundMustPlay(kSound);
    isStay = false;
    moving = true;
    targetTra = engine::Ref<engine::Transform>(owner->transform());
}

void MedealFake::Update() {
    if (!moving) return;
    engine::Transform* target = targetTra.get();
    if (!target) {
        // The hero went away: nothing to fly to.
        moving = false;
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Transform* t = transform();
    t->setPosition(
        engine::Mathf::SmoothDamp(t->position(), target->position(), curV, smoothTime, engine::Time::deltaTime()));
    // SmoothDamp only closes in on a target that may itself be moving, so arrival is a distance
    // test, not equality.
    if (engine::Vector3::Distance(t->position(), target->position()) <= kArriveDistance) {
        moving = false;
        engine::Object::Destroy(gameObject());
    }
}

// ---- the first card's flight ----

void FirstGetCardAniScript::Describe(engine::ComponentTypeInfo& info) {
    info.Message("AniOver", &FirstGetCardAniScript::AniOver);
}

void FirstGetCardAniScript::Fields(engine::FieldVisitor& v) { v("delayDestory", delayDestory); }

void FirstGetCardAniScript::Init(std::function<void()> over) { onOver = std::move(over); }

void FirstGetCardAniScript::AniOver() {
    engine::GameObject* go = gameObject();
    try {
        if (onOver) onOver();
        if (auto* trail = go->GetComponentInChildren<engine::TrailRenderer>(true)) trail->Clear();
    } catch (...) {
        // The flight never stays on screen: back to the pool at once, and the fault goes on.
        ObjectPool::Recycle(go);
        throw;
    }
    // The delayed call keeps a Ref, not the raw pointer, so an object destroyed during the delay
    // reads as null and is not recycled.
    engine::Ref<engine::GameObject> flight(go);
    Vrel::VrelExtend::DelayCall(
        this, delayDestory,
        [flight] {
            if (engine::GameObject* g = flight.get()) ObjectPool::Recycle(g);
        },
        false);
}
