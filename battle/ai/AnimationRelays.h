#pragma once
// Receivers of animation clip events and animator state changes that pass them on: to listeners
// wired on the model, to the animator's object, to a looping sound, to battle sounds and footstep
// dust.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tools/ExToolsMethods.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

// Relays clip events to listeners wired on the model. The listeners of a relay run in order; while
// they run, LastEventSender is the relay's object.
class CommonAnimatorEvent : public engine::Component {
public:
    static constexpr const char* kTypeName = "CommonAnimatorEvent";
    static constexpr const char* kNotEnoughCallbacks =
        "CommonAnimatorEvent: There's not enough callbacks for the index!";

    Vrel::ConfiguredEvent AnimatorEventString;
    Vrel::ConfiguredEvent AnimatorEventInt;
    Vrel::ConfiguredEvent AnimatorEventFloat;
    Vrel::ConfiguredEvent AnimatorEvent;
    Vrel::ConfiguredEvent AnimatorEventListIndex;
    // The object whose relay is running; empty outside a relay.
    static inline engine::Ref<engine::GameObject> LastEventSender;

    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    void OnAnimatorEvent();
    void OnAnimatorEventInt(int args);
    void OnAnimatorEventString(const std::string& args);
    void OnAnimatorEventFloat(float args);
    // Only listener number `index`, without argument.
    void OnAnimatorEventListIndex(int index);

private:
    void Relay(const Vrel::ConfiguredEvent& event, const engine::MessageArg& arg);
};

enum class StateChangeType { Enter = 0, Exit = 1 };

// One entry into or exit from an animator state.
struct StateChangeEvent {
    StateChangeType changeType = StateChangeType::Enter;
    engine::Ref<engine::Animator> animator;
    engine::AnimatorStateInfo stateInfo;
    std::shared_ptr<const engine::AnimatorController> controller;
    int layerIndex = 0;
};

// A component on an animator's object that wants its state changes ("OnStateChange").
class IStateChangeHandler {
public:
    virtual ~IStateChangeHandler() = default;
    virtual void OnStateChange(const StateChangeEvent& e) = 0;
};

// A state behaviour that tells the components of the animator's object when its state is entered
// and left.
class AnimatorStateEvent : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kTypeName = "AnimatorStateEvent";
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    // Hands the record to every component of the animator's object that handles it.
    static void Deliver(const StateChangeEvent& e);
};

// A state behaviour that plays a looping sound while its state is active. The sound pauses while
// its layer has no weight or the game is paused, and resumes at normal speed only.
class AnimatorStatusEvent : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kTypeName = "AnimatorStatusEvent";
    std::string loopSound;
    engine::Ref<engine::AudioSource> audio;
    bool isPause = false;
    void Fields(engine::FieldVisitor& v) override;
    ~AnimatorStatusEvent() override;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void CheckSoundStatus(engine::Animator& animator, int layerIndex);
};

// The clip-event target on a unit's model: battle sounds and footstep dust.
class AnimController : public engine::Component {
public:
    static constexpr const char* kTypeName = "AnimController";
    // The registered name of the unit type looked for above the model.
    static constexpr const char* kCharacterType = "CharacterBase";

    engine::Ref<engine::Component> character;
    std::string footParticleName_L;
    std::string footParticleName_R;
    float footParticleOffsetX = 0;
    void Fields(engine::FieldVisitor& v) override;
    static void Describe(engine::ComponentTypeInfo& info);

    // Finds the unit among the model's parents.
    void Init();
    void PlaySoundOnce(const std::string& name);
    // 0 left foot, 1 right foot; other values do nothing.
    void PlayFootSmooke(int foot);
};

// Registers the state behaviours by their type names.
void RegisterAnimationStateBehaviours();
