// Effect verbs of a unit: effects placed at points of its model or in front of the camera.
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

engine::GameObject* CharacterBase::PlayParticleByModelCenter(const std::string& particleName, int effectPos,
                                                             bool hasParent, bool followSize, float particleSize,
                                                             bool ingoreY, float maxLocalScale) {
    engine::GameObject* fx = ParticleManager::PlayParticle(particleName, hasParent ? transform() : nullptr, 1, true);
    if (!fx) return nullptr;
    engine::Transform* t = fx->transform();
    const engine::Vector3 at = transform()->position();
    t->setPosition(at);
    if (followSize) SetParticleSizeByBase(fx, particleSize, maxLocalScale);
    SetParticlePos(fx, static_cast<ParticlePosType>(effectPos));
    // The model point is measured from the unit's feet, in world axes.
    engine::Vector3 p = t->localPosition() + at;
    if (ingoreY) p.y = 0;
    t->setPosition(p);
    return fx;
}

engine::GameObject* CharacterBase::PlayCameraParticle(const std::string& particleName, float offsetX, float offsetY,
                                                      float offsetZ) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    engine::Transform* c = camera->transform();
    engine::GameObject* fx = ParticleManager::PlayParticle(particleName, c, 1, true);
    if (!fx) return nullptr;
    fx->transform()->setPosition(c->position() + c->right() * offsetX + c->up() * offsetY + c->forward() * offsetZ);
    return fx;
}
