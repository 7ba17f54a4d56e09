// Effect verbs of a unit: an effect in front of the camera.
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// Places the effect by offsets along the camera's own right, up and forward axes, so an offsetZ of
// 5 puts it five units ahead of the view wherever the camera points. Returns null without a main
// camera or when no effect could be played.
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
