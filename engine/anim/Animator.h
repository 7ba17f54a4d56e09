#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Asset.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;     // the state's own name
    int fullPathHash = 0; // hash of "Layer.State"
    int shortNameHash = 0;
    int tagHash = 0;
    float normalizedTime = 0; // whole part = completed loops
    float length = 0;         // seconds of the clip at speed 1
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view stateName) const;
    bool IsTag(std::string_view tag) const { return tagHash == StringToHash(tag); }
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0;
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator;

// Code attached to a state: told when the state is entered, each step while it runs, and when it
// is left. Each animator gets its own instances, made by the factory registered under the type
// name that the controller gives.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // Fields read from the controller's "fields" of this behaviour.
    virtual void Fields(FieldVisitor& v) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static void Register(const std::string& type, Factory factory);
    template <class T> static void Register(const std::string& type) {
        Register(type, [] { return std::make_unique<T>(); });
    }
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view type);
};

// Runs a controller's state machine per layer after Update each frame (scaled or real time).
// Poses are not sampled: what the game sees is state, time, transitions, events and behaviours.
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    // Serialised: the controller's resource path and the settings.
    std::string controllerPath;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool applyRootMotion = false;
    bool keepAnimatorStateOnDisable = false;
    void Fields(FieldVisitor& v) override;

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    // Parameters; a name the controller lacks is logged and ignored (reads give 0 / false).
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    bool HasState(int layer, std::string_view stateName) const;
    // Switches at once. layer -1 = the first layer holding the state. Without a time, a state that
    // is already current keeps running; another one starts at 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kNoTime);
    // Blends into the state over `normalizedDuration` of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTime = kNoTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTime = kNoTime);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being blended into; an empty info (hash 0) outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

    template <class T> T* GetBehaviour() const {
        for (auto* b : AllBehaviours())
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    std::vector<StateMachineBehaviour*> AllBehaviours() const;

    // Back to each layer's default state at time 0 with default parameters.
    void Rebind();
    // Advances by `deltaTime` seconds (times `speed`); the frame does this itself.
    void Step(float deltaTime);

    static void Describe(ComponentTypeInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct StateRun {
        int state = -1;
        float time = 0;    // seconds of state time
        bool fresh = true; // events at the start time still to fire
    };
    struct LayerRun {
        float weight = 1;
        StateRun current;
        StateRun next;
        bool inTransition = false;
        float transitionElapsed = 0;
        float transitionDuration = 0;
        bool entered = false; // the current state's enter is still to be told
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours; // per state
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    std::shared_ptr<const AnimatorController> controller_;
    AssetRef<const AnimatorController> cloned_; // lets Instantiate hand a set controller to the clone
    std::vector<LayerRun> layers_;
    std::vector<ParamValue> params_;
    std::set<std::string, std::less<>> warned_;
    bool wasEnabled_ = false;

    int ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    int ResolveLayer(std::string_view stateName, int layer, const char* op) const;
    AnimatorStateInfo Info(int layer, const StateRun& run) const;
    float StateSpeed(int layer, int state) const;
    float StateLength(int layer, int state) const;
    void Advance(int layer, StateRun& run, float dt);
    void Enter(int layer, StateRun& run);
    void Exit(int layer, const StateRun& run);
    bool TryTransitions(int layer, float prevNormalized);
    void StartTransition(int layer, int state, float seconds, float normalizedTime);
    void FadeTo(const char* op, std::string_view stateName, float duration, bool durationIsNormalized, int layer,
                float normalizedTime);
    bool ConditionsHold(const AnimatorTransitionSpec& t) const;
    void Warn(const std::string& message) const;
};

} // namespace engine
