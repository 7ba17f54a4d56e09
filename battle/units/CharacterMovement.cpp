// The unit's animation, effects, sounds and model measurement: the small operations through
// which the state machine and skill scripts act on the animators and effects.
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "battle/FightEvents.h"
#include "battle/ai/MoveBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/view/BattleCamera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "framework/tools/MusicManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Null is accepted because callers pass references whose objects may be gone. The particle
// systems, inactive ones included, are stopped before the object goes back to the pool. Without a
// pool it is only deactivated, so it leaves the scene but is not released.
void StopEffect(GameObject* fx) {
    if (!fx) return;
    for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop();
    if (auto* pool = ObjectPool::GetInstance())
        pool->RecycleObj(fx);
    else
        fx->SetActive(false);
}

// A carried explosion fades out first; once its particles end it loses its hooks and goes back.
void StopExplosionObject(GameObject* fx) {
    // Without an ExplosionBase there is no fade to wait for, so the object takes the plain
    // StopEffect path. A null `fx` ends there too.
    auto* explosion = fx ? fx->GetComponent<ExplosionBase>() : nullptr;
    if (!explosion) {
        StopEffect(fx);
        return;
    }
    // The fade ends later, when the caller may already have dropped its list entry and the object
    // may be destroyed. The callback therefore holds a Ref and checks it instead of keeping the
    // raw pointer.
    engine::Ref<ExplosionBase> ref(explosion);
    explosion->Disable([ref] {
        auto* e = ref.get();
        if (!e) return;
        // Both hooks are cleared before recycling, or the next user of the pooled object would
        // inherit callbacks bound to this explosion.
        e->ClearUpdateEvent();
        e->ClearLateUpdateEvent();
        ObjectPool::Recycle(e->gameObject());
    });
}

} // namespace

// ---- animation ----

void CharacterBase::SetBaseAnimSpeed(float value) {
    baseAnimSpeed = value;
    // The parameter gets the reciprocal of the base speed: 2 gives 0.5, so a layer that multiplies
    // by it stays at its normal pace while the animator runs twice as fast. Zero has no
    // reciprocal, so the parameter then keeps its last value.
    if (notSyncOtherLayer && anim && value != 0) anim->SetFloat("ScendLayerSpeed", 1.0f / value);
    RefreshAnimSpeed();
}

// The two factors multiply: a final ActionSpeed of 1.2 on a base speed of 1.5 plays at 1.8. The
// product is computed at call time, so a change of either factor shows only after another call.
void CharacterBase::RefreshAnimSpeed() { SetAnimSpeedScale(Final(SkillAttribute::ActionSpeed) * baseAnimSpeed); }

void CharacterBase::SetMoveAnimWeight(float weight) {
    // Layer 1 exists only when the animator has at least two layers, so a single-layer model is
    // left alone.
    if (anim && anim->layerCount() > 1) anim->SetLayerWeight(1, weight);
}

// Changes accumulate on targetScale, not on the scale reached so far, so overlapping calls still
// add up. From 1, adding 0.5 over 2 s grows by 0.25 a second; another 0.5 after one second aims at
// 2 and starts from 1.25. A negative `addValue` shrinks the unit in the same way.
void CharacterBase::AddModelSize(float addValue, float duration, const std::string& clipName) {
    modelInfo.targetScale += addValue;
    if (model) engine::Tweens::Kill(model.get());
    // The running growth is dropped first. An immediate resize below would otherwise be
    // overwritten by the next StepModelSize.
    sizeGrowLeft_ = 0;
    if (!clipName.empty() && anim && anim->runtimeAnimatorController()) {
        // When the clip is found its length replaces `duration`, so the growth ends together with
        // the animation; an unknown clip leaves the given duration in force.
        if (const auto* clip = anim->runtimeAnimatorController()->FindClip(clipName)) duration = clip->length;
    }
    if (duration <= 0) {
        modelInfo.curScale = modelInfo.targetScale;
        transform()->setLocalScale(Vector3(modelInfo.curScale, modelInfo.curScale, modelInfo.curScale));
        return;
    }
    // Grows every frame by the step fixed now, then lands exactly on the target.
    sizeGrowRate_ = (modelInfo.targetScale - modelInfo.curScale) / duration;
    sizeGrowLeft_ = duration;
}

void CharacterBase::StepModelSize(float dt) {
    // StepModelSize does nothing once the time is used up, so it can be called every frame without
    // checking for a growth in progress.
    if (sizeGrowLeft_ <= 0) return;
    sizeGrowLeft_ -= dt;
    // The last step takes targetScale itself rather than adding the rate once more. With 0.01 s
    // left and a frame of 0.03 s, adding would overshoot the target, and rounding errors would
    // pile up over repeated growths.
    const float s = sizeGrowLeft_ <= 0 ? modelInfo.targetScale : modelInfo.curScale + sizeGrowRate_ * dt;
    modelInfo.curScale = s;
    transform()->setLocalScale(Vector3(s, s, s));
}

void CharacterBase::StrikeEffect(int type) {
    if (isStrike) return;
    isStrike = true;
    if (type != 1 || !model) return;
    // The shake lasts 0.4 s and its completion clears isStrike, so strikes arriving meanwhile are
    // ignored by the check at the top and shakes do not stack. The callback holds a Ref because
    // the unit may be gone before the tween ends.
    engine::Tweens::ShakePosition(model.get(), 0.4f, Vector3(0.35f, 0.35f, 0.35f), 30, 90, false, true)
        ->OnComplete([self = engine::Ref<CharacterBase>(this)] {
            if (self) self->isStrike = false;
        });
}

// ---- effects and sounds ----

GameObject* CharacterBase::PlayParticle(const std::string& particleName, bool hasParent, float forwardOffset,
                                        float rightOffset, float upOffset, float euler, bool atkEndStop, float xEuler,
                                        float zEuler, int particleBoneIndex, bool isRelyAtkSpd, float particleSize) {
    // The anchor is the unit's own transform unless the index names an existing, non-null bone. A
    // bad index therefore moves the effect to the unit instead of losing it. The anchor also sets
    // position and rotation when `hasParent` is false; it is just not passed as the parent.
    engine::Transform* anchor = transform();
    if (particleBoneIndex >= 0 && static_cast<size_t>(particleBoneIndex) < particleBones.size() &&
        particleBones[static_cast<size_t>(particleBoneIndex)])
        anchor = particleBones[static_cast<size_t>(particleBoneIndex)].get();
    // The animator's speed is read once, at the start of the effect.
    const float speed = isRelyAtkSpd && anim ? anim->speed : 1.0f;
    GameObject* fx = ParticleManager::PlayParticle(particleName, hasParent ? anchor : nullptr, speed);
    if (!fx) return nullptr;
    const float size = modelInfo.curScale * particleSize;
    fx->transform()->setLocalScale(Vector3(size, size, size));
    fx->transform()->setRotation(anchor->rotation() * engine::Quaternion::Euler(xEuler, euler, zEuler));
    // Offsets run along the anchor's own axes, so `forwardOffset` follows the way the bone or unit
    // faces. The position is set in world space and works with or without a parent.
    fx->transform()->setPosition(anchor->position() + anchor->right() * rightOffset +
                                 anchor->forward() * forwardOffset + anchor->up() * upOffset);
    // The effect is filed under its name with its atkEndStop flag, which is what StopParticle and
    // StopAllParticle later search. The key is added first because `at` throws on a missing one.
    // Playing the same name twice keeps both effects in the list.
    if (!particles.ContainsKey(particleName)) particles.Add(particleName, {});
    particles.dic.at(particleName).push_back({engine::Ref<GameObject>(fx), atkEndStop});
    return fx;
}

void CharacterBase::StopParticle(const std::string& particleName) {
    auto it = particles.dic.find(particleName);
    if (it == particles.dic.end()) return;
    // Entries may refer to effects that are already gone; StopEffect ignores those. The name is
    // removed afterwards, so a second call finds nothing to stop.
    for (auto& p : it->second) StopEffect(p.particle.get());
    particles.Remove(particleName);
}

void CharacterBase::StopAllParticle(bool stopAll) {
    // Lists are emptied but their names stay registered, so `keys` does not change while it is
    // being walked. Removing a name here would invalidate the loop.
    for (const auto& name : particles.keys) {
        auto& list = particles.dic.at(name);
        // Walking from the end keeps the remaining indices valid after an erase. Unless `stopAll`
        // is set, effects without atkEndStop keep playing and stay listed.
        for (size_t i = list.size(); i-- > 0;) {
            if (!stopAll && !list[i].atkEndStop) continue;
            StopEffect(list[i].particle.get());
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
        }
    }
}

void CharacterBase::PlayParticleByParticleBoneIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= particleBones.size() || !particleBones[static_cast<size_t>(index)])
        return;
    for (auto* ps :
         particleBones[static_cast<size_t>(index)]->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
        ps->Play();
}

void CharacterBase::StopParticleByParticleBoneIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= particleBones.size() || !particleBones[static_cast<size_t>(index)])
        return;
    engine::Transform* bone = particleBones[static_cast<size_t>(index)].get();
    // The walk starts at the bone's children, and inactive systems are stopped as well.
    for (int i = 0; i < bone->childCount(); ++i)
        for (auto* ps : bone->GetChild(i)->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->Stop();
}

void CharacterBase::SetParticleSizeByBase(GameObject* particle, float particleMaxAxis, float particleMaxSize) const {
    if (!particle) return;
    // A `particleMaxAxis` of 0 would divide by zero, so the ratio falls back to 1.
    const float ratio = particleMaxAxis == 0 ? 1.0f : modelInfo.warpUpSize / particleMaxAxis;
    // The ratio is raised to at least 1 and then capped, so a cap below 1 wins. A warpUpSize of 3
    // over an axis of 2 gives 1.5; a cap of 1.2 cuts that to 1.2, and a curScale of 2 makes the
    // final scale 2.4.
    const float s = std::min(particleMaxSize, std::max(1.0f, ratio)) * modelInfo.curScale;
    particle->transform()->setLocalScale(Vector3(s, s, s));
}

void CharacterBase::SetParticlePos(GameObject* particle, ParticlePosType posType) const {
    if (!particle) return;
    // Position types other than Head and Center keep this default, slightly above the local
    // origin. Head and Center are stored unscaled and need curScale to fit a grown unit.
    Vector3 p(0, 0.1f, 0);
    if (posType == ParticlePosType::Head)
        p = modelInfo.head * modelInfo.curScale;
    else if (posType == ParticlePosType::Center)
        p = modelInfo.center * modelInfo.curScale;
    particle->transform()->setLocalPosition(p);
}

void CharacterBase::StopExplosion(const std::string& explosionName) {
    auto it = explosions.dic.find(explosionName);
    if (it == explosions.dic.end()) return;
    // The name is forgotten at once although the fade may still be running; StopExplosionObject
    // sees to the recycling on its own.
    for (auto& e : it->second) StopExplosionObject(e.get());
    explosions.Remove(explosionName);
}

void CharacterBase::StopAllExplosion() {
    for (auto& [name, list] : explosions.dic)
        for (auto& e : list)
            if (e && e->activeInHierarchy()) StopExplosionObject(e.get());
    explosions.Clear();
}

void CharacterBase::StopAllLines() {
    auto* pool = ObjectPool::GetInstance();
    for (auto& w : warningObjs)
        if (w) {
            if (pool)
                pool->RecycleObj(w.get());
            else
                w->SetActive(false);
        }
    warningObjs.clear();
}

// Loops tied to the attack are stopped on every call; those meant to last until death stop only
// when `includeDeadStop` is set. Each list is emptied afterwards, so repeated calls do nothing
// more.
void CharacterBase::StopAllLoopSound(bool includeDeadStop) {
    auto stop = [](std::vector<engine::Ref<engine::AudioSource>>& list) {
        for (size_t i = list.size(); i-- > 0;)
            if (auto* s = list[i].get()) {
                s->setEnabled(true);
                s->Stop();
            }
        list.clear();
    };
    stop(atkEndStopLoopAudio);
    if (includeDeadStop) stop(deadStopLoopAudio);
}

void CharacterBase::PlaySoundOnce(const std::string& name) { Vrel::MusicManager::PlayBattleSound(name); }

void CharacterBase::Shake(int shakeDeviceMode) { FightEvents::Current().Push(fight::DeviceShake{shakeDeviceMode}); }

CameraShake* CharacterBase::MainCameraShake() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraShake>() : nullptr;
}

void CharacterBase::ShakeCamera(int shakeLv) {
    // The lookup runs again whenever the cached reference is empty, as after the camera was
    // destroyed. Without a main camera or a CameraShake on it, the request is dropped.
    if (!cameraShake) cameraShake = engine::Ref<CameraShake>(MainCameraShake());
    if (CameraShake* shake = cameraShake.get()) shake->ShakeByLv(shakeLv);
}

// ---- model and colliders ----

void CharacterBase::RefreshModelInfo(bool centerIngoreOther) {
    glm::vec3 sum(0.0f);
    // The box starts inverted, so the first bone replaces both corners whatever its coordinates.
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    int count = 0;
    if (model) {
        for (auto* skinned : model->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
            // Weapon meshes are skipped so that a long weapon neither widens the box nor pulls the
            // centre away from the body.
            if (skinned->gameObject()->CompareTag("Weapon")) continue;
            for (const auto& bone : skinned->bones) {
                if (!bone) continue;
                const glm::vec3 p = bone->position();
                // The centre is the mean of bone positions, not the middle of the box, so dense
                // regions such as hands weigh more. A bone listed by two meshes counts twice.
                sum += p;
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                ++count;
            }
        }
    }
    const Vector3 modelLocal = model ? model->localPosition() : Vector3::zero();
    const float playerLift = characterCamp == Camp::Player ? 1.0f : 0.0f;
    if (count == 0) {
        // No bones to measure: the unit's own origin is the centre, and the box is empty.
        modelInfo.modelCenter = Vector3::zero();
        modelInfo.modelHead = Vector3::up() * playerLift;
        modelInfo.warpUpSize = 0;
    } else {
        modelInfo.modelCenter = Vector3(sum / static_cast<float>(count)) - transform()->position();
        modelInfo.modelHead = Vector3::up() * (hi.y + playerLift);
        // The narrower horizontal side is kept: bones spanning 1.0 in x and 0.6 in z give 0.6.
        // SetParticleSizeByBase fits effects to it.
        modelInfo.warpUpSize = std::min(hi.x - lo.x, hi.z - lo.z);
    }
    modelInfo.center = modelInfo.modelCenter + modelLocal;
    modelInfo.head = modelInfo.modelHead + modelLocal;
    // Only x is read, so the unit is taken to be scaled uniformly.
    modelInfo.curScale = modelInfo.targetScale = transform()->localScale().x;
    if (centerIngoreOther) modelInfo.modelCenter = Vector3(0, modelInfo.modelCenter.y, 0);
}

namespace {
// A unit's water and wall copies only say whether it stands on water or in a wall, so each meets
// that one layer: two units then pair through their bodies alone, not through every two of their
// colliders.
void SetUpCheckLayers() {
    for (auto [check, met] : {std::pair{UnitLayers::kCheckWater, UnitLayers::kWater},
                              std::pair{UnitLayers::kCheckBarrier, UnitLayers::kWalls}})
        for (int layer = 0; layer < 32; ++layer)
            if (engine::Physics::GetIgnoreLayerCollision(check, layer) != (layer != met))
                engine::Physics::IgnoreLayerCollision(check, layer, layer != met);
}
} // namespace

// The parent is tested as well, so a collider on an untagged direct child counts by its unit's
// tag. The search goes one level up and no further.
bool CharacterBase::IsColliderOfTagged(const engine::Collider* collider, std::string_view tag) {
    if (!collider) return false;
    GameObject* go = collider->gameObject();
    const engine::Transform* parent = go->transform()->parent();
    return go->CompareTag(tag) || (parent && parent->gameObject()->CompareTag(tag));
}

engine::Collider* CharacterBase::SpawnColliderByCharacterCollider(ColliderType type,
                                                                  engine::Collider* characterCollider) {
    if (!characterCollider) return nullptr;
    SetUpCheckLayers();
    // Only the collider's shape is wanted, on a fresh child: a copy of the collider's object would
    // start every component of the unit again (a second navigation agent, a second body).
    const char* typeName = type == ColliderType::Water     ? "Water"
                           : type == ColliderType::Barrier ? "Barrier"
                                                           : "Character";
    GameObject* copy = gameObject()->AddChild(std::string(typeName) + "Collider");
    copy->setLayer(engine::LayerMask::NameToLayer(type == ColliderType::Water ? "CheckWater" : "CheckBarrier"));
    engine::Transform* t = copy->transform();
    t->setLocalPosition(Vector3::zero());
    t->setLocalRotation(engine::Quaternion::identity());
    t->setLocalScale(characterCollider->transform()->localScale());
    engine::Collider* collider = nullptr;
    // Each case copies the dimensions of its shape, and the static_casts rely on shapeType telling
    // the truth. A new shape needs its own case, because `collider` is dereferenced right after
    // the switch.
    switch (characterCollider->shapeType()) {
    case engine::Collider::Shape::Box: {
        auto* box = copy->AddComponent<engine::BoxCollider>();
        box->setSize(static_cast<engine::BoxCollider*>(characterCollider)->size());
        collider = box;
        break;
    }
    case engine::Collider::Shape::Sphere: {
        auto* sphere = copy->AddComponent<engine::SphereCollider>();
        sphere->setRadius(static_cast<engine::SphereCollider*>(characterCollider)->radius());
        collider = sphere;
        break;
    }
    case engine::Collider::Shape::Capsule: {
        const auto* from = static_cast<engine::CapsuleCollider*>(characterCollider);
        auto* capsule = copy->AddComponent<engine::CapsuleCollider>();
        capsule->setRadius(from->radius());
        capsule->setHeight(from->height());
        capsule->setDirection(from->direction());
        collider = capsule;
        break;
    }
    case engine::Collider::Shape::Mesh: {
        const auto* from = static_cast<engine::MeshCollider*>(characterCollider);
        auto* mesh = copy->AddComponent<engine::MeshCollider>();
        mesh->SetMesh(from->vertices(), from->triangles());
        mesh->setConvex(from->convex());
        collider = mesh;
        break;
    }
    }
    collider->setCenter(characterCollider->center());
    collider->setIsTrigger(characterCollider->isTrigger());
    // The old entry is removed first, so the map holds the newest collider for this type.
    colliders.Remove(type);
    colliders.Add(type, engine::Ref<engine::Collider>(collider));
    return collider;
}

void CharacterBase::SetCurModelHeight(float value) {
    // The height is stored even without a model. With one, centre and head are rebuilt from the
    // measured values plus the new offset, so the bones need not be measured again.
    useModelHeight = value;
    if (!model) return;
    model->setLocalPosition(Vector3::up() * value);
    modelInfo.center = modelInfo.modelCenter + model->localPosition();
    modelInfo.head = modelInfo.modelHead + model->localPosition();
}
