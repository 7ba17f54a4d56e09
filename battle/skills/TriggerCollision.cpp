/*
 * Turns the physics callbacks of a damage volume into at most one handler call per contact event.
 * The three trigger callbacks have a switch each and meet in CheckCollider, which drops early
 * contacts and then picks CheckDefault, CheckCharacter or CheckBarrier, implemented by the
 * subclasses. Awake also sets the global layer matrix, so a pair of layers ignored there does not
 * reach these callbacks.
 */
#include "battle/skills/TriggerCollision.h"

#include "battle/units/CharacterBase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void TriggerCollision::Describe(engine::ComponentTypeInfo& info) { info.Inherits<PersonalTimer>(); }

void TriggerCollision::Fields(engine::FieldVisitor& v) {
    v("checkBarrier", checkBarrier);
    v("checkDefault", checkDefault);
    v("checkCharacterCamp", checkCharacterCamp);
    v("checkOnEnter", checkOnEnter);
    v("checkOnStay", checkOnStay);
    v("checkOnExit", checkOnExit);
    v("spawnTime", spawnTime);
    v("checkTime", checkTime);
}

void TriggerCollision::Awake() {
    PersonalTimer::Awake();
    SetUpLayerMatrix();
}

void TriggerCollision::SetUpLayerMatrix() {
    for (int layer : {kVolumeLayer, UnitLayers::kWater, UnitLayers::kCheckWater, UnitLayers::kCheckBarrier})
        if (!engine::Physics::GetIgnoreLayerCollision(kVolumeLayer, layer))
            engine::Physics::IgnoreLayerCollision(kVolumeLayer, layer);
}

void TriggerCollision::OnTriggerEnter(engine::Collider* other) {
    if (checkOnEnter) CheckCollider(other);
}

void TriggerCollision::OnTriggerStay(engine::Collider* other) {
    if (checkOnStay) CheckCollider(other);
}

void TriggerCollision::OnTriggerExit(engine::Collider* other) {
    if (checkOnExit) CheckCollider(other);
}

std::string_view TriggerCollision::CampTag(Camp camp) { return camp == Camp::Player ? "Player" : "Enemy"; }

CharacterBase* TriggerCollision::CharacterOf(const engine::Collider* other) {
    // The collider may sit on a child object, so the unit is searched for upwards through the
    // parents.
    return other ? other->gameObject()->GetComponentInParent<CharacterBase>() : nullptr;
}

void TriggerCollision::CheckCollider(engine::Collider* other) {
    if (!other) return;
    // With spawnTime 10 and checkTime 0.5, a contact at 10.4 is dropped and one at 10.5 counts. A
    // dropped enter is not kept for later; a collider still touching is tested again only through
    // checkOnStay.
    if (engine::Time::time() - spawnTime < checkTime) return;
    engine::GameObject* go = other->gameObject();
    switch (go->layer()) {
    case kDefaultLayer:
        if (checkDefault) CheckDefault(other);
        break;
    case kCharacterLayer:
        if (CharacterBase::IsColliderOfTagged(other, CampTag(checkCharacterCamp))) CheckCharacter(other);
        break;
    case kBarrierLayer:
        if (checkBarrier) CheckBarrier(other);
        break;
    default: break;
    }
}
