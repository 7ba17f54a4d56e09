#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/JsonFwd.h"

namespace engine {

// A call made by name to the components of the animated object when the clip passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MessageArg arg;
};

// A clip as the animation code sees it: a length, a loop flag and its events (no curves: poses
// are not sampled by this engine).
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events; // kept sorted by time

    // {"name", "length", "loop", "events": [{"time", "function", "int", "float", "string"}]}.
    // False with `error` naming the bad member.
    static bool FromJson(const OrderedJson& json, AnimationClip& out, std::string* error);
};

// Stable 32-bit hash of a state or parameter name.
int StringToHash(std::string_view name);

// Calls `fire` for every event whose time lies in (from, to] of clip time, unwrapping loops
// (`from` and `to` are clip times in seconds that may exceed the length for looping clips). An
// event at time 0 fires when the clip starts (from < 0).
template <class Fire> void ForEachEventBetween(const AnimationClip& clip, float from, float to, Fire&& fire);

} // namespace engine

#include <cmath>

namespace engine {
template <class Fire> void ForEachEventBetween(const AnimationClip& clip, float from, float to, Fire&& fire) {
    if (clip.events.empty() || !(to > from)) return;
    const float len = clip.length > 0 ? clip.length : 0;
    if (!clip.loop || len <= 0) {
        for (const auto& e : clip.events)
            if (e.time > from && e.time <= to) fire(e);
        return;
    }
    // walk the cycles the step covers; a huge step fires each event at most a few times
    const float firstCycle = std::floor(from / len);
    const float lastCycle = std::floor(to / len);
    for (float c = firstCycle; c <= lastCycle && c - firstCycle < 4; c += 1) {
        for (const auto& e : clip.events) {
            const float t = c * len + e.time;
            if (t > from && t <= to) fire(e);
        }
    }
}
} // namespace engine
