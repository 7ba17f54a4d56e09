/*
 * Runs a controller's layered state machine: it keeps parameters, moves each layer's current state
 * through time, fades between states, and calls behaviours and clip events on the way. Setting a
 * controller calls Rebind, which builds the run state that everything else indexes in parallel
 * with the controller's own lists. While enabled, the animator is in a shared list whose
 * PostUpdate pass calls Step; Step advances each layer and then tries its transitions. Play, the
 * CrossFade calls and transitions all switch states through Enter and Exit, which tell the
 * behaviours.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <map>

#include "engine/anim/FrameList.h"
#include "engine/core/FieldJson.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

// The map is built on first use, so Register may run during static initialisation in any file. The
// transparent comparator lets Create look up a string_view directly.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> factories;
    return factories;
}

FrameList<Animator>& Running() {
    static FrameList<Animator> list(FramePhase::PostUpdate, 0, [](Animator& a) {
        a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    });
    return list;
}

// How far below its start time a freshly entered state begins its first event interval. Entered at
// 0 and moved by 0.05, it covers (-0.000001, 0.05], which includes an event at 0.
constexpr float kStartEpsilon = 1e-6f;

} // namespace

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    // Matches either the bare state name or the layer name, a dot and the state name, the two
    // forms Info hashes.
    const int h = StringToHash(stateName);
    return h == shortNameHash || h == fullPathHash;
}

void StateMachineBehaviour::Register(const std::string& type, Factory factory) {
    Factories()[type] = std::move(factory);
}

// Gives null for a type that was not registered or has an empty factory; Rebind then warns and
// leaves that behaviour out.
std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view type) {
    auto it = Factories().find(type);
    return it == Factories().end() || !it->second ? nullptr : it->second();
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Fields(FieldVisitor& v) {
    v("controllerPath", controllerPath);
    v("speed", speed);
    v("updateMode", updateMode);
    v("applyRootMotion", applyRootMotion);
    v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
    // The controller handle is shown to the visitor but flagged as not saved; Awake takes the
    // controller from it when none has been set.
    FieldOptions notSaved;
    notSaved.flags = FieldOptions::NotSaved;
    v("controller", cloned_, notSaved);
}

void Animator::Describe(ComponentTypeInfo& info) {}

// A controller set before Awake is kept with its running state. Otherwise the handle's asset comes
// first, and the path is loaded if there is still no controller.
void Animator::Awake() {
    if (!controller_ && cloned_.asset) setRuntimeAnimatorController(cloned_.asset);
    if (!controller_ && !controllerPath.empty()) setRuntimeAnimatorController(AnimatorController::Load(controllerPath));
}

void Animator::OnEnable() {
    // The first enable skips this. Later ones reset states, parameters and layer weights, unless
    // keepAnimatorStateOnDisable is set.
    if (wasEnabled_ && !keepAnimatorStateOnDisable && controller_) Rebind();
    wasEnabled_ = true;
    Running().Add(this);
}

void Animator::OnDisable() { Running().Remove(this); }

void Animator::Warn(const std::string& message) const {
    // Each distinct message is logged once per animator, so a bad name used every frame does not
    // flood the log. The cast lets const getters record what they have warned about.
    auto& warned = const_cast<std::set<std::string, std::less<>>&>(warned_);
    if (warned.insert(message).second) Log::Warning("Animator on '" + name() + "': " + message);
}

void Animator::setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The handle must follow controller_, since it is what Fields exposes.
    cloned_.asset = controller_;
    Rebind();
}

// Rebuilds all run state from the controller. The old behaviours are destroyed without an
// OnStateExit call, and pointers from AllBehaviours die with them. With no controller both lists
// stay empty.
void Animator::Rebind() {
    layers_.clear();
    params_.clear();
    if (!controller_) return;
    // params_ has the same order and length as the controller's parameters, so one index serves
    // both.
    for (auto& p : controller_->parameters) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (auto& spec : controller_->layers) {
        LayerRun run;
        run.weight = layers_.empty() ? 1.0f : spec.defaultWeight; // the base layer always counts fully
        run.current.state = spec.defaultState;
        // Every state gets a list, even an empty one, so behaviours can be indexed by state
        // number.
        run.behaviours.resize(spec.states.size());
        for (size_t s = 0; s < spec.states.size(); ++s) {
            for (auto& b : spec.states[s].behaviours) {
                auto made = StateMachineBehaviour::Create(b.type);
                if (!made) {
                    Warn("state \"" + spec.states[s].name + "\" names an unknown behaviour \"" + b.type + "\"");
                    continue;
                }
                if (b.fields) {
                    std::string error;
                    Field f{"", made.get(), &OpsOf<StateMachineBehaviour>(), {}};
                    // Fields that fail to read cause a warning, but the behaviour is still added
                    // to the state.
                    if (!FieldFromJson(f, *b.fields, &error))
                        Warn("behaviour \"" + b.type + "\" of state \"" + spec.states[s].name + "\": " + error);
                }
                run.behaviours[s].push_back(std::move(made));
            }
        }
        layers_.push_back(std::move(run));
    }
}

// ---- parameters ----

int Animator::ParamIndex(std::string_view n, AnimatorControllerParameterType type, const char* op) const {
    // Gives the index, or -1 with a warning if the name is missing or has another type. There is
    // no conversion: SetFloat on an Int parameter changes nothing, and GetFloat on it returns 0.
    if (controller_) {
        auto& ps = controller_->parameters;
        for (size_t i = 0; i < ps.size(); ++i)
            if (ps[i].name == n) {
                if (ps[i].type == type) return static_cast<int>(i);
                Warn(std::string(op) + ": parameter \"" + std::string(n) + "\" is of another type");
                return -1;
            }
    }
    Warn(std::string(op) + ": parameter \"" + std::string(n) + "\" does not exist");
    return -1;
}

void Animator::SetFloat(std::string_view n, float value) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Float, "SetFloat"); i >= 0) params_[i].f = value;
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParamIndex(n, AnimatorControllerParameterType::Float, "GetFloat");
    return i >= 0 ? params_[i].f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int value) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Int, "SetInteger"); i >= 0) params_[i].i = value;
}
int Animator::GetInteger(std::string_view n) const {
    int i = ParamIndex(n, AnimatorControllerParameterType::Int, "GetInteger");
    return i >= 0 ? params_[i].i : 0;
}
void Animator::SetBool(std::string_view n, bool value) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Bool, "SetBool"); i >= 0) params_[i].b = value;
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParamIndex(n, AnimatorControllerParameterType::Bool, "GetBool");
    return i >= 0 && params_[i].b;
}
// A trigger stays set until a transition with a condition on it fires or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view n) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}

// ---- layers ----

std::string Animator::GetLayerName(int layer) const {
    return controller_ && layer >= 0 && layer < layerCount() ? controller_->layers[layer].name : std::string();
}
int Animator::GetLayerIndex(std::string_view n) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[i].name == n) return i;
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Warn("SetLayerWeight: no layer " + std::to_string(layer));
        return;
    }
    // Clamped to 0..1, so 1.5 is stored as 1. Above the base layer, a weight of 0 also silences
    // clip events in Advance.
    layers_[layer].weight = Mathf::Clamp01(weight);
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    return layer >= 0 && layer < layerCount() && controller_->layers[layer].FindState(stateName) >= 0;
}

int Animator::ResolveLayer(std::string_view stateName, int layer, const char* op) const {
    // A negative layer means the first layer that has the state; otherwise only the given layer is
    // searched. Failure warns and gives -1.
    if (layer < 0) {
        for (int i = 0; i < layerCount(); ++i)
            if (HasState(i, stateName)) return i;
    } else if (HasState(layer, stateName)) {
        return layer;
    }
    Warn(std::string(op) + ": no state \"" + std::string(stateName) + "\"" +
         (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
    return -1;
}

// ---- states ----

float Animator::StateLength(int layer, int state) const {
    auto& spec = controller_->layers[layer].states[state];
    const AnimationClip* clip = spec.clip.empty() ? nullptr : controller_->FindClip(spec.clip);
    return clip ? clip->length : 1.0f; // an empty state runs in unit time so that exit times work
}

float Animator::StateSpeed(int layer, int state) const {
    auto& spec = controller_->layers[layer].states[state];
    float s = spec.speed;
    // The parameter multiplies the state's speed: 2 with a parameter of 0.5 runs at 1. An unknown
    // parameter reads as 0, so the state stands still.
    if (!spec.speedParameter.empty()) s *= GetFloat(spec.speedParameter);
    return s;
}

AnimatorStateInfo Animator::Info(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= layerCount() || run.state < 0) return info;
    auto& ls = controller_->layers[layer];
    auto& spec = ls.states[run.state];
    const AnimationClip* clip = spec.clip.empty() ? nullptr : controller_->FindClip(spec.clip);
    info.name = spec.name;
    info.shortNameHash = StringToHash(spec.name);
    info.fullPathHash = StringToHash(ls.name + "." + spec.name);
    info.tagHash = StringToHash(spec.tag);
    info.length = clip ? clip->length : 0.0f;
    // A state without a clip reports length 0 above but is timed against 1 second here. The result
    // is not wrapped: 5 seconds into a 2-second clip gives 2.5, halfway through the third loop.
    const float len = StateLength(layer, run.state);
    info.normalizedTime = len > 0 ? run.time / len : 0.0f;
    info.speed = StateSpeed(layer, run.state);
    info.loop = clip && clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return layer >= 0 && layer < layerCount() ? Info(layer, layers_[layer].current) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return IsInTransition(layer) ? Info(layer, layers_[layer].next) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (layer < 0 || layer >= layerCount()) return out;
    auto& l = layers_[layer];
    auto& spec = controller_->layers[layer].states[l.current.state];
    // The outgoing clip's weight falls as the next one's rises: 0.05 seconds into a 0.2-second
    // fade they are 0.75 and 0.25.
    const float w = l.inTransition && l.transitionDuration > 0
                        ? 1.0f - Mathf::Clamp01(l.transitionElapsed / l.transitionDuration)
                        : 1.0f;
    if (auto* clip = controller_->FindClip(spec.clip)) out.push_back({clip, w});
    return out;
}
std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (!IsInTransition(layer)) return out;
    auto& l = layers_[layer];
    auto& spec = controller_->layers[layer].states[l.next.state];
    const float w = l.transitionDuration > 0 ? Mathf::Clamp01(l.transitionElapsed / l.transitionDuration) : 1.0f;
    if (auto* clip = controller_->FindClip(spec.clip)) out.push_back({clip, w});
    return out;
}

// The pointers are borrowed; layers_ owns the behaviours and Rebind destroys them.
std::vector<StateMachineBehaviour*> Animator::AllBehaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (auto& l : layers_)
        for (auto& s : l.behaviours)
            for (auto& b : s) out.push_back(b.get());
    return out;
}

void Animator::Enter(int layer, StateRun& run) {
    // Marks the state so that its first Advance also fires events lying exactly at its start time.
    run.fresh = true;
    const auto info = Info(layer, run);
    for (auto& b : layers_[layer].behaviours[run.state]) b->OnStateEnter(*this, info, layer);
}

void Animator::Exit(int layer, const StateRun& run) {
    const auto info = Info(layer, run);
    for (auto& b : layers_[layer].behaviours[run.state]) b->OnStateExit(*this, info, layer);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const int li = ResolveLayer(stateName, layer, "Play");
    if (li < 0) return;
    auto& l = layers_[li];
    const int state = controller_->layers[li].FindState(stateName);
    // With no time given, asking for the state already playing does nothing and does not restart
    // it.
    if (normalizedTime == kNoTime && !l.inTransition && l.current.state == state) return;
    // A running fade is cut short: the outgoing state exits and the incoming one, already entered,
    // becomes current. If that is the requested state and no time was given, it simply plays on.
    if (l.inTransition) {
        Exit(li, l.current);
        l.current = l.next;
        l.inTransition = false;
    }
    if (l.current.state != state || normalizedTime != kNoTime) {
        // Before the first Step the default state may not have been entered yet, and then it gets
        // no exit call.
        if (l.entered) Exit(li, l.current);
        l.current.state = state;
        // The start time is a fraction of the state's length: 0.5 in a 2-second clip starts at 1
        // second.
        l.current.time = (normalizedTime == kNoTime ? 0.0f : normalizedTime) * StateLength(li, state);
        l.entered = true;
        Enter(li, l.current);
    }
}

void Animator::StartTransition(int li, int state, float seconds, float normalizedTime) {
    auto& l = layers_[li];
    if (l.inTransition) { // a new fade starts from where the running one was heading
        Exit(li, l.current);
        l.current = l.next;
        l.inTransition = false;
    }
    StateRun next;
    next.state = state;
    next.time = (normalizedTime == kNoTime ? 0.0f : normalizedTime) * StateLength(li, state);
    // With no duration the switch is immediate, and the old state exits before the new one enters.
    if (seconds <= 0) {
        Exit(li, l.current);
        l.current = next;
        l.entered = true;
        Enter(li, l.current);
        return;
    }
    l.next = next;
    l.inTransition = true;
    l.transitionElapsed = 0;
    l.transitionDuration = seconds;
    // In a fade the new state enters now, while the old one exits when Step finishes the fade, so
    // both are active in between.
    Enter(li, l.next);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTime) {
    FadeTo("CrossFade", stateName, normalizedDuration, true, layer, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTime) {
    FadeTo("CrossFadeInFixedTime", stateName, seconds, false, layer, normalizedTime);
}

// A fade to the state already playing (or being faded to) is left alone unless a time is given.
void Animator::FadeTo(const char* op, std::string_view stateName, float duration, bool durationIsNormalized, int layer,
                      float normalizedTime) {
    const int li = ResolveLayer(stateName, layer, op);
    if (li < 0) return;
    auto& l = layers_[li];
    const int state = controller_->layers[li].FindState(stateName);
    if (normalizedTime == kNoTime &&
        ((!l.inTransition && l.current.state == state) || (l.inTransition && l.next.state == state)))
        return;
    // A normalized duration is a fraction of the current state's length: 0.25 over a 2-second
    // state fades for 0.5 seconds. During a running fade, current is still the outgoing state.
    const float seconds = durationIsNormalized ? duration * StateLength(li, l.current.state) : duration;
    StartTransition(li, state, seconds, normalizedTime);
}

bool Animator::ConditionsHold(const AnimatorTransitionSpec& t) const {
    // All conditions must hold, so an empty list passes and an unknown parameter fails. Numbers
    // are compared as floats, and triggers are read here without being used up.
    for (auto& c : t.conditions) {
        int i = -1;
        auto& ps = controller_->parameters;
        for (size_t k = 0; k < ps.size(); ++k)
            if (ps[k].name == c.parameter) i = static_cast<int>(k);
        if (i < 0) return false;
        const auto type = ps[i].type;
        const float v = type == AnimatorControllerParameterType::Float ? params_[i].f
                        : type == AnimatorControllerParameterType::Int ? static_cast<float>(params_[i].i)
                                                                       : (params_[i].b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = params_[i].b; break;
        case AnimatorConditionMode::IfNot: ok = !params_[i].b; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransitions(int li, float prev) {
    auto& l = layers_[li];
    auto& spec = controller_->layers[li];
    const float len = StateLength(li, l.current.state);
    const float now = len > 0 ? l.current.time / len : 0.0f;
    const AnimationClip* clip = controller_->FindClip(spec.states[l.current.state].clip);
    const bool loop = clip && clip->loop;
    // List order is priority: the first transition that passes starts, and at most one starts per
    // call.
    for (auto& t : spec.transitions) {
        // A negative from means any state; such a transition skips its own target state unless
        // canTransitionToSelf is set.
        if (t.from >= 0 && t.from != l.current.state) continue;
        if (t.from < 0 && t.to == l.current.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            bool reached;
            // With exit time 0.75, moving from 1.7 to 1.8 loops takes the floor from 0 to 1 and
            // passes; moving on to 1.9 does not. In the other branch the test stays true once
            // reached, so the conditions may come true later.
            if (loop && t.exitTime < 1) // once in every loop
                reached = std::floor(now - t.exitTime) > std::floor(prev - t.exitTime);
            else
                reached = now >= t.exitTime;
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Clearing comes before StartTransition because that calls behaviours, and a trigger they
        // set must survive.
        for (auto& c : t.conditions) // triggers are used up by the transition they fire
            for (size_t k = 0; k < controller_->parameters.size(); ++k)
                if (controller_->parameters[k].name == c.parameter &&
                    controller_->parameters[k].type == AnimatorControllerParameterType::Trigger)
                    params_[k].b = false;
        StartTransition(li, t.to, t.duration, kNoTime);
        return true;
    }
    return false;
}

void Animator::Advance(int li, StateRun& run, float dt) {
    auto& spec = controller_->layers[li].states[run.state];
    const AnimationClip* clip = spec.clip.empty() ? nullptr : controller_->FindClip(spec.clip);
    const float step = dt * StateSpeed(li, run.state);
    if (step == 0) return; // a fresh state keeps its start events for when time moves
    const float from = run.fresh ? run.time - kStartEpsilon : run.time;
    // Time is written before any event goes out, so a handler that calls Play keeps the time it
    // set.
    run.time += step;
    run.fresh = false;
    // Time still moves in these cases, but no events fire: there is no clip, the state runs
    // backwards, or a layer above the base has no weight.
    if (!clip || step < 0 || (li > 0 && layers_[li].weight <= 0)) return;
    GameObject* go = gameObject();
    ForEachEventBetween(*clip, from, run.time, [&](const AnimationEvent& e) {
        // A handler may destroy this animator, in which case the remaining events are dropped.
        if (!go || IsDestroyed()) return;
        if (!go->SendMessage(e.functionName, e.arg))
            Warn("animation event \"" + e.functionName + "\" of clip \"" + clip->name + "\" has no receiver");
    });
}

void Animator::Step(float deltaTime) {
    if (!controller_ || layers_.empty()) return;
    const float dt = deltaTime * speed;
    for (int li = 0; li < layerCount() && !IsDestroyed(); ++li) {
        auto& l = layers_[li];
        // The default state is entered on the first Step after a Rebind, not inside Rebind itself.
        if (!l.entered) {
            l.entered = true;
            Enter(li, l.current);
        }
        const float len = StateLength(li, l.current.state);
        // Taken before Advance moves the clock; TryTransitions needs both ends of the step to see
        // an exit time being passed.
        const float prev = len > 0 ? l.current.time / len : 0.0f;
        Advance(li, l.current, dt);
        if (l.inTransition) {
            Advance(li, l.next, dt);
            // The absolute value lets a fade finish when speed is negative. The animator's speed
            // scales fades too: at speed 2, a 0.2-second fade takes 0.1 seconds.
            l.transitionElapsed += std::abs(dt);
            if (l.transitionElapsed >= l.transitionDuration) {
                // The next state was entered when the fade began, so only the old one is told
                // here. Transitions are not tried during a fade, nor in the step that ends it.
                Exit(li, l.current);
                l.current = l.next;
                l.inTransition = false;
            }
        } else {
            TryTransitions(li, prev);
        }
        // Read after any switch, so a state entered in this step gets its first OnStateUpdate now,
        // before its own time has moved. During a fade both states are updated.
        const auto info = Info(li, l.current);
        for (auto& b : l.behaviours[l.current.state]) b->OnStateUpdate(*this, info, li);
        if (l.inTransition) {
            const auto nextInfo = Info(li, l.next);
            for (auto& b : l.behaviours[l.next.state]) b->OnStateUpdate(*this, nextInfo, li);
        }
    }
}

} // namespace engine
