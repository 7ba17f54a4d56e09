/*
 * Plays named clips one at a time by moving a clock and sending the clip's events to the game
 * object. Play switches one state on and the rest off; while enabled, the component is in a shared
 * list whose PostUpdate pass calls Step. Step advances the enabled state, fires the events it
 * passed and switches a finished clip off.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/FrameList.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
FrameList<Animation>& Running() {
    static FrameList<Animation> list(FramePhase::PostUpdate, 0, [](Animation& a) { a.Step(Time::deltaTime()); });
    return list;
}
} // namespace

void Animation::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("playAutomatically", playAutomatically);
    v("wrapMode", wrapMode);
}

void Animation::AddClip(const AnimationClip& c, const std::string& n) {
    AnimationState st;
    st.clip = c;
    if (!n.empty()) st.clip.name = n;
    // Dropping the old state of that name keeps names unique, which State relies on. Pointers got
    // from State may dangle after this.
    RemoveClip(st.clip.name);
    states_.push_back(std::move(st));
}

void Animation::RemoveClip(std::string_view n) {
    std::erase_if(states_, [&](const AnimationState& s) { return s.clip.name == n; });
}

AnimationState* Animation::State(std::string_view n) {
    for (auto& s : states_)
        if (s.clip.name == n) return &s;
    return nullptr;
}

bool Animation::Play(std::string_view n) {
    AnimationState* st = State(n.empty() ? std::string_view(clip) : n);
    if (!st) {
        Log::Warning("Animation on '" + name() + "': no clip \"" + std::string(n.empty() ? clip : n) + "\"");
        return false;
    }
    // An unknown name has returned by now, so it leaves the running clip alone. The chosen clip
    // restarts at 0 even if it was already playing.
    for (auto& s : states_) s.enabled = false;
    st->enabled = true;
    st->time = 0;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.time = 0;
    }
}

void Animation::Stop(std::string_view n) {
    if (auto* s = State(n)) {
        s->enabled = false;
        s->time = 0;
    }
}

bool Animation::IsPlaying(std::string_view n) const {
    return std::any_of(states_.begin(), states_.end(), [&](auto& s) { return s.enabled && s.clip.name == n; });
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s.enabled; });
}

void Animation::Start() {
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnEnable() { Running().Add(this); }
void Animation::OnDisable() { Running().Remove(this); }

void Animation::Step(float deltaTime) {
    for (auto& s : states_) {
        if (!s.enabled || deltaTime == 0) continue;
        // The state's own mode wins over the component's; if both are Default, the clip's loop
        // flag decides.
        const WrapMode mode = s.wrapMode != WrapMode::Default ? s.wrapMode : wrapMode;
        const bool loops =
            mode == WrapMode::Loop || mode == WrapMode::PingPong || (mode == WrapMode::Default && s.clip.loop);
        // Events fire in (from, to], so starting just below 0 lets an event at time 0 fire.
        const float from = s.time == 0 ? -1e-6f : s.time;
        s.time += deltaTime * s.speed;
        // A handler may add or remove clips and so move states_, hence the copies of clip and
        // name; s is not used after the events.
        AnimationClip events = s.clip;
        events.loop = loops;
        const std::string n = s.clip.name;
        ForEachEventBetween(events, from, s.time, [&](const AnimationEvent& e) {
            if (gameObject()) gameObject()->SendMessage(e.functionName, e.arg);
        });
        AnimationState* still = State(n); // an event may have removed or replayed it
        if (still && still->enabled && !loops && mode != WrapMode::ClampForever && still->time >= still->clip.length) {
            still->enabled = false;
            still->time = 0;
        }
        break; // one clip plays at a time
    }
}

} // namespace engine
