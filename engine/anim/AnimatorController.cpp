/*
 * Turns a JSON description of a state machine into a checked AnimatorController and keeps loaded
 * controllers by resource path. FromJson works from the bottom up: clips and parameters are read
 * first, then the states that name them, then the transitions, whose state names become indices
 * into their layer. Load looks in the cache, then among the controllers registered by code, and
 * parses a file last; a controller found either way ends up in the cache. Register and the unload
 * functions drop cache entries, so the next Load of that path resolves it afresh.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

// Controllers that Load has handed out, by resource path. Entries may come from a file or from
// Registered, and dropping one only releases the cache's share.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    // A static initialiser runs once, on the first call, and after the map above it is built, so
    // Keep is handed a live map and is called a single time.
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::AnimatorController loaded", cache);
    return cache;
}
// Controllers supplied by code. Kept apart from the cache so that clearing the cache does not lose
// them, since there may be no file to read them from again.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Registered() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> registered;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::AnimatorController registered", registered);
    return registered;
}

// Typed access to optional members. A missing key counts as success and leaves `out` untouched, so
// whatever the caller put there beforehand is the default; a key of the wrong kind fails.
struct Reader {
    std::string* error;
    // Returns false in every case so that a caller can report and leave in one statement. A null
    // `error` drops the text but still fails.
    bool Fail(std::string what) {
        if (error) *error = std::move(what);
        return false;
    }
    template <class T> bool Number(const OrderedJson& obj, const char* key, T& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_number()) return Fail(where + ": \"" + key + "\" is not a number");
        out = it->get<T>();
        return true;
    }
    bool Text(const OrderedJson& obj, const char* key, std::string& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_string()) return Fail(where + ": \"" + key + "\" is not a text");
        out = it->get<std::string>();
        return true;
    }
    bool Flag(const OrderedJson& obj, const char* key, bool& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Fail(where + ": \"" + key + "\" is not true or false");
        out = it->get<bool>();
        return true;
    }
};

bool ParseType(const std::string& t, AnimatorControllerParameterType& out) {
    static const std::pair<const char*, AnimatorControllerParameterType> names[] = {
        {"float", AnimatorControllerParameterType::Float},
        {"int", AnimatorControllerParameterType::Int},
        {"bool", AnimatorControllerParameterType::Bool},
        {"trigger", AnimatorControllerParameterType::Trigger}};
    // The comma expression assigns first and then yields true; `out` keeps its old value when no
    // name matches.
    for (auto& [n, v] : names)
        if (t == n) return out = v, true;
    return false;
}

bool ParseMode(const std::string& t, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> names[] = {
        {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
    for (auto& [n, v] : names)
        if (t == n) return out = v, true;
    return false;
}

} // namespace

// Returns the index that transitions and defaultState store, or -1. FromJson refuses repeated
// names within a layer, so at most one state of a parsed layer matches.
int AnimatorLayerSpec::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the `clips` vector, so it is valid only while the controller lives and
// that vector is not changed. With repeated names the first clip wins.
const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
    for (auto& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

bool AnimatorController::FromJson(const OrderedJson& json, AnimatorController& out, std::string* error) {
    Reader r{error};
    if (!json.is_object()) return r.Fail("the controller is not a JSON object");
    // Everything is built in this local and moved to `out` in the last step, so any early return
    // leaves the caller's controller as it was.
    AnimatorController made;
    if (!r.Text(json, "name", made.name, "the controller")) return false;

    if (auto it = json.find("clips"); it != json.end()) {
        if (!it->is_array()) return r.Fail("\"clips\" is not an array");
        for (auto& c : *it) {
            AnimationClip clip;
            if (!AnimationClip::FromJson(c, clip, error)) return false;
            made.clips.push_back(std::move(clip));
        }
    }
    if (auto it = json.find("parameters"); it != json.end()) {
        if (!it->is_array()) return r.Fail("\"parameters\" is not an array");
        for (auto& p : *it) {
            AnimatorControllerParameter param;
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return r.Fail("a parameter has no \"name\" text");
            param.name = p["name"].get<std::string>();
            const std::string where = "parameter \"" + param.name + "\"";
            std::string type = "float";
            if (!r.Text(p, "type", type, where)) return false;
            if (!ParseType(type, param.type)) return r.Fail(where + ": unknown type \"" + type + "\"");
            // The kind of the JSON value, not the declared type, picks the field. A number fills
            // both numeric fields, so 3 gives defaultFloat 3.0 and defaultInt 3.
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean())
                    param.defaultBool = d->get<bool>();
                else if (d->is_number()) {
                    param.defaultFloat = d->get<float>();
                    param.defaultInt = d->get<int>();
                } else
                    return r.Fail(where + ": \"default\" is neither a number nor true or false");
            }
            made.parameters.push_back(std::move(param));
        }
    }
    // Looks in `made` by reference, so it must be used only after the parameters loop has filled
    // the list.
    auto hasParameter = [&](const std::string& n) {
        return std::any_of(made.parameters.begin(), made.parameters.end(), [&](auto& p) { return p.name == n; });
    };

    auto layers = json.find("layers");
    if (layers == json.end() || !layers->is_array() || layers->empty())
        return r.Fail("\"layers\" is not a non-empty array");
    for (auto& l : *layers) {
        AnimatorLayerSpec layer;
        if (!l.is_object()) return r.Fail("a layer is not an object");
        // Preset for a layer without a name. The number is the layer's index, counting named
        // layers too: an unnamed third layer becomes "Layer 2".
        layer.name = "Layer " + std::to_string(made.layers.size());
        if (!r.Text(l, "name", layer.name, "a layer")) return false;
        const std::string where = "layer \"" + layer.name + "\"";
        if (!r.Number(l, "weight", layer.defaultWeight, where)) return false;
        auto states = l.find("states");
        if (states == l.end() || !states->is_array() || states->empty())
            return r.Fail(where + ": \"states\" is not a non-empty array");
        for (auto& s : *states) {
            AnimatorStateSpec state;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return r.Fail(where + ": a state has no \"name\" text");
            state.name = s["name"].get<std::string>();
            const std::string sw = where + " state \"" + state.name + "\"";
            // The state is not yet in the layer at this point, so a hit can only be an earlier
            // state with the same name.
            if (layer.FindState(state.name) >= 0) return r.Fail(sw + ": the name is used twice");
            // The chain stops at the first failure, so `error` describes the first bad member.
            if (!r.Text(s, "tag", state.tag, sw) || !r.Text(s, "clip", state.clip, sw) ||
                !r.Number(s, "speed", state.speed, sw) || !r.Text(s, "speedParameter", state.speedParameter, sw))
                return false;
            if (!state.clip.empty() && !made.FindClip(state.clip))
                return r.Fail(sw + ": no clip named \"" + state.clip + "\"");
            if (!state.speedParameter.empty() && !hasParameter(state.speedParameter))
                return r.Fail(sw + ": no parameter named \"" + state.speedParameter + "\"");
            if (auto b = s.find("behaviours"); b != s.end()) {
                if (!b->is_array()) return r.Fail(sw + ": \"behaviours\" is not an array");
                for (auto& e : *b) {
                    StateBehaviourSpec spec;
                    if (e.is_string()) {
                        spec.type = e.get<std::string>();
                    } else if (e.is_object() && e.contains("type") && e["type"].is_string()) {
                        spec.type = e["type"].get<std::string>();
                        // A copy of the fields is kept, because the parsed document may be gone by
                        // the time a behaviour is created from the spec.
                        if (auto f = e.find("fields"); f != e.end()) spec.fields = std::make_shared<OrderedJson>(*f);
                    } else {
                        return r.Fail(sw + ": a behaviour is neither a type name nor {\"type\", \"fields\"}");
                    }
                    state.behaviours.push_back(std::move(spec));
                }
            }
            layer.states.push_back(std::move(state));
        }
        // The first state is the default unless "default" names another. front() has an element
        // because an empty "states" array was refused above.
        std::string def = layer.states.front().name;
        if (!r.Text(l, "default", def, where)) return false;
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) return r.Fail(where + ": no default state named \"" + def + "\"");

        // Read after all the states of the layer, so a transition may name any of them whatever
        // their order in the file.
        if (auto ts = l.find("transitions"); ts != l.end()) {
            if (!ts->is_array()) return r.Fail(where + ": \"transitions\" is not an array");
            for (auto& t : *ts) {
                AnimatorTransitionSpec tr;
                std::string from, to;
                if (!t.is_object()) return r.Fail(where + ": a transition is not an object");
                if (!r.Text(t, "from", from, where) || !r.Text(t, "to", to, where)) return false;
                const std::string tw = where + " transition \"" + from + "\" -> \"" + to + "\"";
                // -1 means any state here but is also FindState's answer for an unknown name, so
                // the check below must compare the text with "Any" before it takes -1 for an
                // error.
                tr.from = from == "Any" ? -1 : layer.FindState(from);
                tr.to = layer.FindState(to);
                if ((from != "Any" && tr.from < 0) || tr.to < 0) return r.Fail(tw + ": names no state of the layer");
                // The presence of the key is what counts: an exitTime of 0 still sets hasExitTime,
                // which the default value alone could not show.
                if (t.contains("exitTime")) {
                    tr.hasExitTime = true;
                    if (!r.Number(t, "exitTime", tr.exitTime, tw)) return false;
                }
                if (!r.Number(t, "duration", tr.duration, tw) ||
                    !r.Flag(t, "canTransitionToSelf", tr.canTransitionToSelf, tw))
                    return false;
                if (auto cs = t.find("conditions"); cs != t.end()) {
                    if (!cs->is_array()) return r.Fail(tw + ": \"conditions\" is not an array");
                    for (auto& c : *cs) {
                        AnimatorCondition cond;
                        // A condition that gives no mode is read as If.
                        std::string mode = "if";
                        if (!c.is_object()) return r.Fail(tw + ": a condition is not an object");
                        if (!r.Text(c, "parameter", cond.parameter, tw) || !r.Text(c, "mode", mode, tw) ||
                            !r.Number(c, "threshold", cond.threshold, tw))
                            return false;
                        if (!ParseMode(mode, cond.mode))
                            return r.Fail(tw + ": unknown condition mode \"" + mode + "\"");
                        if (!hasParameter(cond.parameter))
                            return r.Fail(tw + ": no parameter named \"" + cond.parameter + "\"");
                        tr.conditions.push_back(std::move(cond));
                    }
                }
                // With neither, nothing would hold the transition back.
                if (!tr.hasExitTime && tr.conditions.empty()) return r.Fail(tw + ": needs an exit time or a condition");
                layer.transitions.push_back(std::move(tr));
            }
            // Puts any-state transitions first while both groups keep their file order, which is
            // their priority. Idle->Run, Any->Hit, Run->Idle, Any->Die becomes Any->Hit, Any->Die,
            // Idle->Run, Run->Idle. A plain partition could shuffle the order within a group.
            std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                                  [](const AnimatorTransitionSpec& t) { return t.from < 0; });
        }
        made.layers.push_back(std::move(layer));
    }
    out = std::move(made);
    return true;
}

// Replaces an earlier registration of the path. The cache entry has to go as well, since Load asks
// the cache first and would go on returning the old controller. Whoever already holds the old one
// keeps it.
void AnimatorController::Register(const std::string& path, std::shared_ptr<const AnimatorController> controller) {
    Registered()[path] = std::move(controller);
    Cache().erase(path);
}

// Failures are not cached, so a later call for the same path tries again and can succeed once the
// resource is there.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    if (auto it = Cache().find(path); it != Cache().end()) return it->second;
    if (auto it = Registered().find(path); it != Registered().end()) return Cache()[path] = it->second;
    OrderedJson json;
    if (!Resources::Resolve(path)) {
        Log::Error("AnimatorController '" + path + "': no such resource");
        return nullptr;
    }
    if (!Resources::LoadJson(path, json)) return nullptr; // logged with the path
    auto made = std::make_shared<AnimatorController>();
    std::string error;
    if (!FromJson(json, *made, &error)) {
        Log::Error("AnimatorController '" + path + "': " + error);
        return nullptr;
    }
    // Only a file that gives no name, or an empty one, takes its name from the path.
    if (made->name.empty()) made->name = Resources::NameOf(path);
    return Cache()[path] = made;
}

// Animators holding a controller keep it alive, but a later Load of a file path then builds a
// second, separate object.
void AnimatorController::UnloadAll() { Cache().clear(); }

// A count of 1 means the cache is the sole owner. A registered controller is also held by the
// Registered map, so its count is at least 2 and it is passed over.
size_t AnimatorController::UnloadUnused() {
    return std::erase_if(Cache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

} // namespace engine
