/*
 * Hashes names and reads a clip from JSON. FromJson checks each member in turn, stops at the first
 * bad one, and sorts the events by time so that ForEachEventBetween can fire them in list order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/io/Json.h"

namespace engine {

int StringToHash(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    // Unsigned bytes keep characters above 127 from being sign-extended before the xor, so the
    // hash is the same on every platform.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimationClip::FromJson(const OrderedJson& json, AnimationClip& out, std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (!json.is_object()) return fail("a clip is not an object");
    // Everything is read into a local clip and moved to out at the end, so a failure leaves out
    // untouched. A missing length stays 1 and a missing loop stays false.
    AnimationClip made;
    auto name = json.find("name");
    if (name == json.end() || !name->is_string()) return fail("a clip has no \"name\" text");
    made.name = name->get<std::string>();
    const std::string where = "clip \"" + made.name + "\"";
    if (auto it = json.find("length"); it != json.end()) {
        if (!it->is_number() || it->get<float>() < 0) return fail(where + ": \"length\" is not a number >= 0");
        made.length = it->get<float>();
    }
    if (auto it = json.find("loop"); it != json.end()) {
        if (!it->is_boolean()) return fail(where + ": \"loop\" is not true or false");
        made.loop = it->get<bool>();
    }
    if (auto it = json.find("events"); it != json.end()) {
        if (!it->is_array()) return fail(where + ": \"events\" is not an array");
        for (const auto& e : *it) {
            AnimationEvent ev;
            // An entry that is not an object yields end() for both members and so fails the check
            // below.
            auto fn = e.is_object() ? e.find("function") : e.end();
            auto time = e.is_object() ? e.find("time") : e.end();
            if (fn == e.end() || !fn->is_string() || time == e.end() || !time->is_number())
                return fail(where + ": an event needs a \"time\" number and a \"function\" text");
            ev.functionName = fn->get<std::string>();
            ev.time = time->get<float>();
            // The three arguments are optional: one of the wrong type is skipped without an error
            // and keeps its default.
            if (auto v = e.find("int"); v != e.end() && v->is_number_integer()) ev.arg.intParameter = v->get<int>();
            if (auto v = e.find("float"); v != e.end() && v->is_number()) ev.arg.floatParameter = v->get<float>();
            if (auto v = e.find("string"); v != e.end() && v->is_string())
                ev.arg.stringParameter = v->get<std::string>();
            made.events.push_back(std::move(ev));
        }
        // The stable sort keeps events with equal times in the order the JSON lists them.
        std::stable_sort(made.events.begin(), made.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    out = std::move(made);
    return true;
}

} // namespace engine
