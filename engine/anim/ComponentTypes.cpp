/*
 * Passes each component type of the animation, rendering and audio modules listed below to
 * ComponentRegistry in a single call.
 */
#include "engine/anim/ComponentTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Camera.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Sprite.h"
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponentTypes() {
    ComponentRegistry::Ensure<Animator>();
    ComponentRegistry::Ensure<Animation>();
    // The base type is registered beside its subclasses; LineRenderer and TrailRenderer name it as
    // their parent in Describe. A new component type needs its own line in this list, or a
    // template could not name it until some code had added one.
    ComponentRegistry::Ensure<Renderer>();
    ComponentRegistry::Ensure<MeshFilter>();
    ComponentRegistry::Ensure<MeshRenderer>();
    ComponentRegistry::Ensure<SkinnedMeshRenderer>();
    ComponentRegistry::Ensure<SpriteRenderer>();
    ComponentRegistry::Ensure<TextMesh>();
    ComponentRegistry::Ensure<LineRenderer>();
    ComponentRegistry::Ensure<TrailRenderer>();
    ComponentRegistry::Ensure<ParticleSystem>();
    ComponentRegistry::Ensure<ParticleSystemRenderer>();
    ComponentRegistry::Ensure<Camera>();
    ComponentRegistry::Ensure<Light>();
    ComponentRegistry::Ensure<Projector>();
    ComponentRegistry::Ensure<BlurEffect>();
    ComponentRegistry::Ensure<AudioSource>();
    ComponentRegistry::Ensure<AudioListener>();
}

} // namespace engine
