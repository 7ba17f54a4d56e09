#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/io/JsonFwd.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

// A behaviour named on a state, made by the factory registered under `type`; `fields` (an object)
// are read into it through its field list.
struct StateBehaviourSpec {
    std::string type;
    std::shared_ptr<const OrderedJson> fields;
};

struct AnimatorStateSpec {
    std::string name;
    std::string tag;
    std::string clip; // name of a clip of the controller; empty = a state without motion
    float speed = 1;
    std::string speedParameter; // a float parameter multiplying the speed
    std::vector<StateBehaviourSpec> behaviours;
};

struct AnimatorTransitionSpec {
    int from = -1; // state index; -1 = from any state
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state
    float duration = 0;               // seconds of cross-fade
    bool canTransitionToSelf = false; // for transitions from any state
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayerSpec {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimatorStateSpec> states;
    std::vector<AnimatorTransitionSpec> transitions; // checked in order; any-state ones first
    int FindState(std::string_view name) const;
};

// A state machine description shared by the animators that use it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorLayerSpec> layers;

    const AnimationClip* FindClip(std::string_view name) const;
    const std::vector<AnimationClip>& animationClips() const { return clips; }

    // The file form:
    //   {"name", "clips": [clip...], "parameters": [{"name", "type": "float|int|bool|trigger",
    //    "default"}], "layers": [{"name", "weight", "default": state name, "states": [{"name",
    //    "tag", "clip", "speed", "speedParameter", "behaviours": ["Type" | {"type", "fields"}]}],
    //    "transitions": [{"from": state name or "Any", "to", "exitTime", "duration",
    //    "canTransitionToSelf", "conditions": [{"parameter", "mode": "if|ifNot|greater|less|equals|
    //    notEqual", "threshold"}]}]}]}
    // False with `error` naming the bad member; `out` is changed only on success.
    static bool FromJson(const OrderedJson& json, AnimatorController& out, std::string* error = nullptr);
    // By resource path: a registered controller, else a JSON file there. Loaded once; null (and an
    // error naming the path) when missing or bad.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
    static void Register(const std::string& path, std::shared_ptr<const AnimatorController> controller);
    static void UnloadAll();
    // Forgets the loaded controllers nothing else holds (registered ones stay); the number forgotten.
    static size_t UnloadUnused();
};

} // namespace engine
