/*
 * Turns animation callbacks into game actions. Named animation messages reach the methods listed
 * in each Describe and go on to configured listeners, a battle sound or a foot particle. State
 * callbacks take another path: one behaviour broadcasts enter and exit to handler components
 * beside the animator, the other keeps a looping sound in step with layer weight and time scale.
 * The sound path relies on enter, update and exit sharing one source and one pause flag.
 */
#include "battle/ai/AnimationRelays.h"

#include "battle/skills/ParticleManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tools/MusicManager.h"

// ---- CommonAnimatorEvent ----

void CommonAnimatorEvent::Fields(engine::FieldVisitor& v) {
    v("AnimatorEventString", AnimatorEventString);
    v("AnimatorEventInt", AnimatorEventInt);
    v("AnimatorEventFloat", AnimatorEventFloat);
    v("AnimatorEvent", AnimatorEvent);
    v("AnimatorEventListIndex", AnimatorEventListIndex);
}

void CommonAnimatorEvent::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnAnimatorEvent", &CommonAnimatorEvent::OnAnimatorEvent)
        .Message("OnAnimatorEventInt", &CommonAnimatorEvent::OnAnimatorEventInt)
        .Message("OnAnimatorEventString", &CommonAnimatorEvent::OnAnimatorEventString)
        .Message("OnAnimatorEventFloat", &CommonAnimatorEvent::OnAnimatorEventFloat)
        .Message("OnAnimatorEventListIndex", &CommonAnimatorEvent::OnAnimatorEventListIndex);
}

// The sender is static, shared by every instance, so a listener can read it only while this call
// runs.
void CommonAnimatorEvent::Relay(const Vrel::ConfiguredEvent& event, const engine::MessageArg& arg) {
    // cleared however the listeners end, so the sender is empty outside a relay
    struct Clear {
        ~Clear() { LastEventSender.Reset(); }
    } clear;
    LastEventSender.Reset(gameObject());
    event.Invoke(arg);
}

void CommonAnimatorEvent::OnAnimatorEvent() {
    // With no listener the shared sender is left untouched; the other callbacks check the same
    // way.
    if (AnimatorEvent.listeners.empty()) return;
    Relay(AnimatorEvent, {});
}

void CommonAnimatorEvent::OnAnimatorEventInt(int args) {
    if (AnimatorEventInt.listeners.empty()) return;
    engine::MessageArg a;
    a.intParameter = args;
    Relay(AnimatorEventInt, a);
}

void CommonAnimatorEvent::OnAnimatorEventString(const std::string& args) {
    if (AnimatorEventString.listeners.empty()) return;
    engine::MessageArg a;
    a.stringParameter = args;
    Relay(AnimatorEventString, a);
}

void CommonAnimatorEvent::OnAnimatorEventFloat(float args) {
    if (AnimatorEventFloat.listeners.empty()) return;
    engine::MessageArg a;
    a.floatParameter = args;
    Relay(AnimatorEventFloat, a);
}

void CommonAnimatorEvent::OnAnimatorEventListIndex(int index) {
    // The index picks a single listener: of three, index 2 calls the last, while 3 or -1 logs an
    // error and calls none. An empty list returns silently before that check.
    const auto& all = AnimatorEventListIndex.listeners;
    if (all.empty()) return;
    if (index < 0 || index >= static_cast<int>(all.size())) {
        engine::Log::Error(std::string(kNotEnoughCallbacks) + " (index " + std::to_string(index) + ", " +
                           std::to_string(all.size()) + " on '" + name() + "')");
        return;
    }
    // A copy of the one listener goes through Relay, so the sender is set and cleared as for a
    // full list.
    Vrel::ConfiguredEvent one;
    one.listeners.push_back(all[static_cast<size_t>(index)]);
    Relay(one, {});
}

// ---- AnimatorStateEvent ----

namespace {
StateChangeEvent MakeChange(StateChangeType type, engine::Animator& animator, const engine::AnimatorStateInfo& state,
                            int layerIndex) {
    StateChangeEvent e;
    e.changeType = type;
    e.animator.Reset(&animator);
    e.stateInfo = state;
    e.controller = animator.runtimeAnimatorController();
    e.layerIndex = layerIndex;
    return e;
}
} // namespace

// Nothing is delivered once the animator is gone. Handlers are found by casting, since the
// interface is separate from the component type.
void AnimatorStateEvent::Deliver(const StateChangeEvent& e) {
    engine::Animator* animator = e.animator.get();
    if (!animator) return;
    // collected first: a handler may add or remove components
    std::vector<engine::Ref<engine::Component>> targets;
    for (auto* c : animator->gameObject()->GetComponents<engine::Component>())
        if (dynamic_cast<IStateChangeHandler*>(c)) targets.emplace_back(c);
    // Each target is checked again just before its call, so one that an earlier handler disabled
    // is skipped, and one added meanwhile waits for the next change.
    for (auto& ref : targets)
        if (auto* c = ref.get(); c && c->enabled()) dynamic_cast<IStateChangeHandler*>(c)->OnStateChange(e);
}

void AnimatorStateEvent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                      int layerIndex) {
    Deliver(MakeChange(StateChangeType::Enter, animator, state, layerIndex));
}

void AnimatorStateEvent::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                     int layerIndex) {
    Deliver(MakeChange(StateChangeType::Exit, animator, state, layerIndex));
}

// ---- AnimatorStatusEvent ----

void AnimatorStatusEvent::Fields(engine::FieldVisitor& v) { v("loopSound", loopSound); }

// Covers destruction in mid-state, where the loop would otherwise play on. CheckSoundStatus may
// have disabled the source, so it is enabled again first.
AnimatorStatusEvent::~AnimatorStatusEvent() {
    if (auto* s = audio.get()) {
        s->setEnabled(true);
        s->Stop();
    }
}

void AnimatorStatusEvent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int layerIndex) {
    if (loopSound.empty()) return;
    auto* music = Vrel::MusicManager::instance.get();
    if (!music) {
        engine::Log::Warning("AnimatorStatusEvent: no MusicManager to loop '" + loopSound + "'");
        return;
    }
    audio.Reset(music->PlaySoundLoop(loopSound));
    // Checked at once, so a state entered at zero weight or in stopped time does not sound until
    // its first update.
    CheckSoundStatus(animator, layerIndex);
}

void AnimatorStatusEvent::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layerIndex) {
    if (audio) CheckSoundStatus(animator, layerIndex);
}

void AnimatorStatusEvent::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    auto* s = audio.get();
    if (!s) return;
    // Reset here so the next entry starts from the playing state.
    isPause = false;
    s->setEnabled(true);
    s->Stop();
}

void AnimatorStatusEvent::CheckSoundStatus(engine::Animator& animator, int layerIndex) {
    auto* s = audio.get();
    if (!s) return;
    // Layer 0 counts as full weight without asking the animator.
    const float w = layerIndex == 0 ? 1.0f : animator.GetLayerWeight(layerIndex);
    const float scale = engine::Time::timeScale();
    // The flag makes this per-frame check act only on a change. Pausing needs a scale of exactly 0
    // and resuming exactly 1: at 0.5 a playing loop goes on, but a paused one stays paused.
    if (!isPause && (w <= 0 || scale == 0)) {
        s->setVolume(0);
        s->Pause();
        s->setEnabled(false);
        isPause = true;
    } else if (isPause && w > 0 && scale == 1) {
        // Volume was set to 0 on pausing, so it is taken from the shared source as it stands now,
        // or 1 without one.
        auto* shared = Vrel::MusicManager::soundSource.get();
        s->setVolume(shared ? shared->volume() : 1.0f);
        s->UnPause();
        s->setEnabled(true);
        // a disabled source stops: start the loop again rather than stay silent
        if (!s->isPlaying()) s->Play();
        isPause = false;
    }
}

// ---- AnimController ----

void AnimController::Fields(engine::FieldVisitor& v) {
    v("character", character);
    v("footParticleName_L", footParticleName_L);
    v("footParticleName_R", footParticleName_R);
    v("footParticleOffsetX", footParticleOffsetX);
}

void AnimController::Describe(engine::ComponentTypeInfo& info) {
    info.Message("PlaySoundOnce", &AnimController::PlaySoundOnce)
        .Message("PlayFootSmooke", &AnimController::PlayFootSmooke);
}

namespace {
// Walks the base types by name, so a type derived from the character type matches too; null gives
// false.
bool IsCharacterType(const engine::ComponentTypeInfo* t) {
    for (; t; t = t->base)
        if (t->name == AnimController::kCharacterType) return true;
    return false;
}
} // namespace

// Takes the nearest ancestor that has a character, starting at the parent and not at this object.
// Any earlier reference is dropped first, so finding none leaves it null.
void AnimController::Init() {
    character.Reset();
    for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
        for (auto* c : t->gameObject()->GetComponents<engine::Component>())
            if (IsCharacterType(c->typeInfo())) {
                character.Reset(c);
                return;
            }
    }
}

void AnimController::PlaySoundOnce(const std::string& name) { Vrel::MusicManager::PlayBattleSound(name); }

void AnimController::PlayFootSmooke(int foot) {
    // 0 is the left foot and 1 the right; other values do nothing.
    if (foot != 0 && foot != 1) return;
    const std::string& effect = foot == 1 ? footParticleName_R : footParticleName_L;
    engine::GameObject* fx = ParticleManager::PlayParticle(effect, nullptr, 1, true);
    if (!fx) return;
    engine::Transform* model = transform();
    // without a unit above it the model stands for itself
    engine::Component* unit = character.get();
    engine::Vector3 base = unit ? unit->transform()->position() : model->position();
    // Position comes from the unit but direction from the model: with an offset of 0.2, the right
    // foot lands 0.2 along the model's right and the left foot 0.2 the other way.
    float side = foot == 1 ? footParticleOffsetX : -footParticleOffsetX;
    fx->transform()->setPosition(base + model->right() * side);
    fx->transform()->setRotation(model->rotation());
}

// Registers both state behaviours under their type names.
void RegisterAnimationStateBehaviours() {
    engine::StateMachineBehaviour::Register<AnimatorStateEvent>(AnimatorStateEvent::kTypeName);
    engine::StateMachineBehaviour::Register<AnimatorStatusEvent>(AnimatorStatusEvent::kTypeName);
}
