/*
 * Runs tweens: their settings, their life from start to kill, the conversion of time into loop and
 * progress, and the interpolation of typed values. The runner's Update gives each playing tween a
 * time step through Advance, which either takes a short way inside the current loop or goes
 * through AdvanceLong to GotoFullAt. Both end in the virtual Render, where a Tweener computes a
 * value and hands it to its setter. Callbacks may kill the tween at nearly every step, so killed_
 * is tested again after each of them.
 */
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// ---- Tween ------------------------------------------------------------------------------------

Tween::Tween() {
    // The defaults are copied here, so changing the settings later leaves existing tweens alone.
    auto& s = TweenRunner::Get().settings;
    ease_ = s.defaultEase == Ease::Unset ? Ease::OutQuad : s.defaultEase;
    autoKill_ = s.defaultAutoKill;
    updateType_ = s.defaultUpdateType;
    independent_ = s.defaultIndependentUpdate;
    loopType_ = s.defaultLoopType;
}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (ease == Ease::Unset) ease = TweenRunner::Get().settings.defaultEase;
    // Custom makes sense only with a curve already stored; otherwise the tween runs linear.
    if (ease == Ease::Custom && !(extras_ && extras_->curve)) ease = Ease::Linear;
    ease_ = ease;
    easeParam_ = overshootOrAmplitude;
    easePeriod_ = period;
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    // Tested before the move below, which empties the curve.
    ease_ = curve ? Ease::Custom : Ease::Linear;
    X().curve = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (started_ && parent_) {
        Log::Warning("Tween: the loops of a nested tween cannot change once it started");
        return *this;
    }
    if (loops < 0 && parent_) {
        Log::Warning("Tween: infinite loops are not allowed inside a sequence; playing once");
        loops = 1;
    }
    // Stored as -1 for endless or at least 1: 0 becomes 1 and -5 becomes -1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Place has already added the delay to the item's start, so a later change could not take
    // effect.
    if (parent_) {
        Log::Warning("Tween: the delay of a nested tween is set before it joins its sequence");
        return *this;
    }
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    independent_ = independentUpdate;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool independentUpdate) {
    // Update skips a whole update type when its count is 0, so a registered tween must move its
    // count along with its type.
    if (registered_) {
        auto& counts = TweenRunner::Get().ofType;
        --counts[static_cast<size_t>(updateType_)];
        ++counts[static_cast<size_t>(type)];
    }
    updateType_ = type;
    independent_ = independentUpdate;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    // The raw pointer serves as identity, the weak one tells whether the object still lives. An
    // object not owned by a shared pointer gives an expired weak pointer at once, and the tween is
    // then killed when it tries to start. Null means no target, which never counts as gone.
    targetKey_ = target;
    target_.reset();
    if (target) {
        target_ = target->weak_from_this();
        if (target_.expired()) Log::Warning("Tween: the target is not an owned engine object; the tween will stop");
    }
    return *this;
}

Tween& Tween::SetId(int id) {
    hasIntId_ = true;
    intId_ = id;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    hasStringId_ = true;
    X().stringId = std::move(id);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (started_) Log::Warning("Tween: SetRelative after the start has no effect");
    relative_ = relative;
    return *this;
}

// Must be set before the start, because Startup turns the speed into a duration just once.
Tween& Tween::SetSpeedBased(bool speedBased) {
    if (started_) {
        Log::Warning("Tween: SetSpeedBased after the start has no effect");
        return *this;
    }
    if (speedBased && parent_) {
        Log::Warning("Tween: a nested tween cannot be speed-based; its speed is taken as a duration");
        return *this;
    }
    speedBased_ = speedBased;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    // Negative and non-finite scales become 0, which freezes a started tween without pausing it.
    timeScale_ = std::isfinite(scale) && scale > 0 ? scale : 0;
    return *this;
}

// Like the setters below, this replaces the earlier callback rather than adding one.
Tween& Tween::OnStart(TweenCallback fn) {
    X().onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnPlay(TweenCallback fn) {
    X().onPlay = std::move(fn);
    return *this;
}
Tween& Tween::OnPause(TweenCallback fn) {
    X().onPause = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback fn) {
    X().onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback fn) {
    X().onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(TweenCallback fn) {
    X().onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(TweenCallback fn) {
    X().onKill = std::move(fn);
    return *this;
}

Object* Tween::target() const {
    if (TargetGone()) return nullptr;
    return const_cast<Object*>(static_cast<const Object*>(targetKey_));
}

bool Tween::TargetGone() const {
    // expired first: only then is the object known to be still in memory
    return targetKey_ && (target_.expired() || static_cast<const Object*>(targetKey_)->IsDestroyed());
}

// For a speed-based tween that has not started, duration_ still holds the speed.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(position_);
    if (duration_ <= 0) return 0;
    // At the end all loops count as completed, so the subtraction below would give 0: with 3 loops
    // of 2 s, 6 - 2 * 3. Midway, at position 5, it gives 1.
    if (complete_) return duration_;
    return static_cast<float>(position_ - static_cast<double>(duration_) * completedLoops_);
}

float Tween::ElapsedPercentage() const { return duration_ > 0 ? Elapsed(false) / duration_ : (complete_ ? 1 : 0); }

// Callbacks, the curve and the string id live in a block made on first use, so a plain tween goes
// without it.
Tween::Extras& Tween::X() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

bool Tween::HasId(const std::string& id) const { return hasStringId_ && extras_ && extras_->stringId == id; }

void Tween::Fire(TweenCallback Extras::*which, const char* what) {
    if (extras_ && !quiet_) Fire(extras_.get()->*which, what);
}

void Tween::Fire(const TweenCallback& fn, const char* what) {
    if (!fn || quiet_) return;
    // a copy: the callback may replace itself
    TweenCallback call = fn;
    Guard(GuardPlace{"tween callback", nullptr, what}, call);
}

// Ends any tween, nested ones included. The flag is set first, so a call from within a kill
// callback returns at once.
void Tween::KillNow() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    TweenRunner::Unregister(*this);
    OnKilled();
    bool wasQuiet = quiet_;
    quiet_ = false; // kill callbacks always run
    Fire(&Extras::onKill, "kill");
    quiet_ = wasQuiet;
}

float Tween::EasedAt(float t) const {
    switch (ease_) {
    case Ease::Linear: return t;
    case Ease::Custom: return extras_ && extras_->curve ? extras_->curve(t) : t;
    default: return EaseValue(ease_, t, easeParam_, easePeriod_);
    }
}

// Starts the tween on first use and returns whether it is alive. A missing target or a failed
// Startup kills it. started_ is set before the callbacks, so one that calls Goto does not start
// the tween again, and either callback may kill it.
bool Tween::EnsureStarted() {
    if (started_) return !killed_;
    if (killed_) return false;
    if (TargetGone() || !Startup()) {
        KillNow();
        return false;
    }
    started_ = true;
    Fire(&Extras::onStart, "start");
    if (!killed_) Fire(&Extras::onPlay, "play");
    return !killed_;
}

namespace {
// Frame times add up in float steps (three 0.1 s frames fall short of 0.3 s by a few
// nanoseconds); a position this close to a loop's end counts as there.
constexpr double kTimeSlack = 1e-6;
} // namespace

// Moves to an absolute position in seconds over all loops, delay not counted, then renders and
// fires callbacks. Returns false when the tween is dead afterwards. With `quiet`, no callbacks
// fire except those of a kill.
bool Tween::GotoFullAt(double pos, bool quiet) {
    if (killed_) return false;
    if (TargetGone()) {
        KillNow();
        return false;
    }
    const bool infinite = loops_ < 0;
    const int loops = infinite ? -1 : loops_;
    const double d = duration_;
    int loopIndex = 0;
    double inLoop = 0;
    bool reachedEnd = false;
    // Written this way round so that NaN also becomes 0.
    if (!(pos > 0)) pos = 0;
    if (d <= 0) {
        // no length: straight to the end of the last loop
        loopIndex = infinite ? 0 : loops - 1;
        reachedEnd = true;
        pos = 0;
    } else if (!infinite && pos >= d * loops - kTimeSlack) {
        pos = d * loops;
        loopIndex = loops - 1;
        inLoop = d;
        reachedEnd = true;
    } else {
        // With d = 2, position 5 is loop 2 with 1 s in it. The cap keeps the cast within int
        // range.
        loopIndex = static_cast<int>(std::min(std::floor((pos + kTimeSlack) / d), 2.0e9));
        // The slack can pick the next loop a hair early, which would leave a tiny negative time.
        inLoop = std::max(0.0, pos - d * loopIndex);
    }
    if (reachedEnd) {
        // No position is below -1, so Advance takes the long way from here on.
        loopEnd_ = -1;
    } else {
        // Cached for Advance, so that it can step inside this loop without a division.
        loopStart_ = d * loopIndex;
        loopEnd_ = loopStart_ + d - kTimeSlack;
        invDuration_ = static_cast<float>(1.0 / d);
    }
    const int prevCompleted = completedLoops_;
    const bool wasComplete = complete_;
    // State is updated before Render and the callbacks, so code they call reads the new position.
    completedLoops_ = reachedEnd ? std::max(loops, 1) : loopIndex;
    position_ = pos;
    complete_ = reachedEnd && !infinite;
    // Odd yoyo loops run backwards, so two yoyo loops finish at progress 0, the start value.
    const bool backwards = loopType_ == LoopType::Yoyo && (loopIndex & 1);
    float t = d > 0 ? static_cast<float>(inLoop / d) : 1.0f;
    if (backwards) t = 1 - t;
    const bool wasQuiet = quiet_;
    // A quiet move already under way stays quiet for moves made inside it.
    quiet_ = quiet || wasQuiet;
    Render(loopIndex, EasedAt(t), backwards);
    if (!killed_) {
        Fire(&Extras::onUpdate, "update");
        // Once for each loop finished in this step: from 0.5 to 3.2 with a duration of 1 fires
        // three times. Moving back fires none.
        for (int k = prevCompleted; k < completedLoops_ && !killed_; ++k)
            Fire(&Extras::onStepComplete, "step complete");
        if (complete_ && !wasComplete && !killed_) Fire(&Extras::onComplete, "complete");
    }
    quiet_ = wasQuiet;
    if (killed_) return false;
    // A nested tween is kept after its end, since its sequence may loop or rewind it.
    if (complete_ && !wasComplete && !quiet && autoKill_ && !parent_) {
        KillNow();
        return false;
    }
    return true;
}

// The runner's short way, inlined there: a running tween that steps inside the loop it is in,
// which is what nearly every update does. Anything else takes the long way.
inline void Tween::Advance(float dt) {
    // The short way needs a started tween, a forward step and a delay already over.
    if (started_ && dt >= 0 && !(delayElapsed_ < delay_)) {
        const double pos = position_ + dt;
        // loopEnd_ is -1 after a reset or at the end, so those cases fall through. Short of it no
        // loop can finish, so only the update callback is due.
        if (pos < loopEnd_ && !TargetGone()) {
            position_ = pos;
            float t = static_cast<float>(pos - loopStart_) * invDuration_;
            const bool backwards = loopType_ == LoopType::Yoyo && (completedLoops_ & 1);
            Render(completedLoops_, EasedAt(backwards ? 1 - t : t), backwards);
            if (extras_ && !killed_) Fire(&Extras::onUpdate, "update");
            return;
        }
    }
    AdvanceLong(dt);
}

void Tween::AdvanceLong(float dt) {
    if (killed_ || complete_ || !playing_) return;
    if (delayElapsed_ < delay_) {
        // Time beyond the delay is carried into the tween: 0.4 waited of 0.5 plus a step of 0.2
        // leaves 0.1 to play.
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    if (!started_ && !EnsureStarted()) return;
    GotoFullAt(position_ + dt, false);
}

void TweenRunner::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    if (ofType[static_cast<size_t>(type)] == 0) {
        // Compact runs even when no tween of this type exists.
        Compact();
        return;
    }
    ++updating;
    // tweens created meanwhile wait for the next update
    const size_t n = tweens.size();
    // Goes by index and a fixed count because callbacks may add tweens to the list while it is
    // walked.
    for (size_t i = 0; i < n; ++i) {
        Tween* t = tweens[i].get();
        // An earlier callback in this loop may have killed, nested or paused this tween.
        if (!t->registered_ || t->updateType_ != type || !t->playing_ || t->complete_ || t->killed_) continue;
        float step = (t->independent_ ? unscaledDeltaTime : deltaTime) * t->timeScale_;
        // A tween not yet started goes on even with a zero step, so without a delay it starts and
        // shows its first value while time stands still.
        if (step <= 0 && t->started_) continue;
        t->Advance(step);
    }
    --updating;
    Compact();
}

void Tween::ResetToStart() { GotoFullAt(0, true); }

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (parent_) {
        Log::Warning("Tween: a nested tween is killed with its sequence");
        return;
    }
    if (complete) Complete();
    // Does nothing when completing has already auto-killed the tween.
    KillNow();
}

// Skips any remaining delay and starts the tween if needed, so start callbacks come before the
// complete one. An endless tween has no end to go to and is left alone.
void Tween::Complete() {
    if (killed_ || loops_ < 0) return;
    if (parent_) {
        Log::Warning("Tween: a nested tween is completed with its sequence");
        return;
    }
    delayElapsed_ = delay_;
    if (!EnsureStarted()) return;
    if (complete_) return;
    GotoFullAt(static_cast<double>(duration_) * loops_, false);
}

void Tween::Pause() {
    if (killed_ || parent_ || !playing_) return;
    playing_ = false;
    Fire(&Extras::onPause, "pause");
}

void Tween::Play() {
    if (killed_ || parent_ || playing_) return;
    playing_ = true;
    // Before the start nothing fires here, because EnsureStarted reports the play itself.
    if (started_) Fire(&Extras::onPlay, "play");
}

void Tween::TogglePause() { playing_ ? Pause() : Play(); }

// Plays again from the start. started_ stays set, so the start value is not read again and onStart
// does not repeat.
void Tween::Restart(bool includeDelay) {
    if (killed_ || parent_) return;
    delayElapsed_ = includeDelay ? 0 : delay_;
    if (started_) {
        ResetToStart();
        if (killed_) return;
    }
    // A tween of zero length counts as complete even at position 0, so the reset above is not
    // enough and the state is cleared here.
    complete_ = false;
    completedLoops_ = 0;
    position_ = 0;
    loopEnd_ = -1;
    bool wasPlaying = playing_;
    playing_ = true;
    if (started_ && !wasPlaying) Fire(&Extras::onPlay, "play");
}

void Tween::Rewind(bool includeDelay) {
    if (killed_ || parent_) return;
    Restart(includeDelay);
    Pause();
}

void Tween::Goto(float position, bool andPlay) {
    if (killed_ || parent_) return;
    delayElapsed_ = delay_;
    if (!EnsureStarted()) return;
    // Reaching the end may have auto-killed the tween; then there is nothing to play or pause.
    if (!GotoFullAt(position, false)) return;
    if (andPlay)
        Play();
    else
        Pause();
}

// ---- value arithmetic ---------------------------------------------------------------------------

namespace {

// These overloads give Tweener one spelling for floats, vectors and colors. A new value type needs
// all five, unless Tweener handles it apart as it does int and Quaternion.
inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Mul(float a, float f) { return a * f; }
inline float Length(float a) { return std::fabs(a); }
inline float Snap(float a) { return std::round(a); }

template <class V> V Add(const V& a, const V& b) { return V(a + b); }
template <class V> V Sub(const V& a, const V& b) { return V(a - b); }
template <class V> V Mul(const V& a, float f) { return V(a * f); }
inline float Length(const Vector2& a) { return a.magnitude(); }
inline float Length(const Vector3& a) { return a.magnitude(); }
inline float Length(const Vector4& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w); }
template <class V> V Snap(const V& a) { return V(glm::round(a)); }

// Channels are not clamped, so an overshooting ease can leave 0..1.
inline Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Mul(const Color& a, float f) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }
inline float Length(const Color& a) { return std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b + a.a * a.a); }
inline Color Snap(const Color& a) { return {std::round(a.r), std::round(a.g), std::round(a.b), std::round(a.a)}; }

// Spherical interpolation that also runs past the ends (back and elastic eases), the short way.
Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; flipping one picks the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // For nearly equal rotations the sine below is close to 0 and the division loses precision, so
    // a normalized straight blend is used.
    if (dot > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(std::min(dot, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

} // namespace

// ---- Tweener<T> -----------------------------------------------------------------------------------

template <class T> Tweener<T>::Tweener(Getter getter, Setter setter, const T& endValue, float duration)
    : setter_(std::move(setter)), end_(endValue), getter_(std::move(getter)) {
    // For a speed-based tween this is the speed until Startup replaces it.
    duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
}

template <class T> Tweener<T>& Tweener<T>::From(bool relative) { return From(end_, relative); }

template <class T> Tweener<T>& Tweener<T>::From(const T& fromValue, bool relative) {
    if (started_ || killed_) {
        Log::Warning("Tween: From after the start has no effect");
        return *this;
    }
    // With the target gone the getter might touch a dead object, so it is not called.
    if (TargetGone() || !getter_) return *this;
    T now = getter_();
    if constexpr (std::is_same_v<T, Quaternion>)
        start_ = relative ? now * fromValue : fromValue;
    else if constexpr (std::is_same_v<T, int>)
        start_ = relative ? now + fromValue : fromValue;
    else
        start_ = relative ? Add(now, fromValue) : fromValue;
    // Must come after start_ is set: the one-argument From passes end_ itself by reference as
    // fromValue. At 10 with end 4, From(true) gives start 14 and end 10.
    end_ = now;
    // Tells Startup to keep this start value instead of reading the getter. relative_ is cleared
    // because the offset is already applied.
    from_ = true;
    relative_ = false;
    // the target shows the from value at once, not a frame later
    if (setter_) setter_(start_);
    return *this;
}

template <class T> Tweener<T>& Tweener<T>::SetSnapping(bool snapping) {
    snapping_ = snapping;
    return *this;
}

template <class T> Tweener<T>& Tweener<T>::ChangeEndValue(const T& endValue) {
    end_ = endValue;
    // The change is stored apart from the end and must follow it; a quaternion is interpolated
    // from end_ directly. The duration stays as it was.
    if (started_) {
        if constexpr (!std::is_same_v<T, Quaternion>) {
            if constexpr (std::is_same_v<T, int>)
                change_ = end_ - start_;
            else
                change_ = Sub(end_, start_);
        }
    }
    return *this;
}

// Runs once, when the tween first plays, so the start value is the one current after any delay.
template <class T> bool Tweener<T>::Startup() {
    if (!getter_ || !setter_) {
        Log::Error("Tween: a value tween needs a getter and a setter");
        return false;
    }
    if (!from_) {
        start_ = getter_();
        if (relative_) {
            if constexpr (std::is_same_v<T, Quaternion>)
                end_ = start_ * end_;
            else if constexpr (std::is_same_v<T, int>)
                end_ = start_ + end_;
            else
                end_ = Add(start_, end_);
        }
    }
    float distance;
    if constexpr (std::is_same_v<T, Quaternion>) {
        distance = Quaternion::Angle(start_, end_);
    } else if constexpr (std::is_same_v<T, int>) {
        change_ = end_ - start_;
        distance = std::fabs(static_cast<float>(change_));
    } else {
        change_ = Sub(end_, start_);
        distance = Length(change_);
    }
    // Duration becomes distance over speed: 10 units at speed 5 take 2 s. A speed of 0 gives no
    // length, which jumps to the end.
    if (speedBased_) {
        float speed = duration_;
        duration_ = speed > 0 ? distance / speed : 0;
    }
    return true;
}

template <class T> T Tweener<T>::ValueAt(int loopIndex, float eased) const {
    // Incremental loops continue from where the last one ended: start 0, change 10, loop 2 at half
    // way gives 25. Quaternions ignore this and repeat the same turn.
    float k = loopType_ == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
    if constexpr (std::is_same_v<T, Quaternion>) {
        return SlerpUnclamped(start_, end_, eased);
    } else if constexpr (std::is_same_v<T, int>) {
        // Rounds to the nearest instead of cutting off, in double, which holds every int exactly.
        return static_cast<int>(std::lround(static_cast<double>(start_) + static_cast<double>(change_) * (k + eased)));
    } else {
        T v = Add(start_, Mul(change_, k + eased));
        return snapping_ ? Snap(v) : v;
    }
}

// The setter needs no test, since Startup refuses to start without one. The backwards flag is
// unused because the progress passed in is already reversed.
template <class T> void Tweener<T>::Render(int loopIndex, float eased, bool) { setter_(ValueAt(loopIndex, eased)); }

// The member bodies live in this file, so a type used elsewhere must be instantiated here or it
// will not link.
template class Tweener<float>;
template class Tweener<int>;
template class Tweener<Vector2>;
template class Tweener<Vector3>;
template class Tweener<Vector4>;
template class Tweener<Color>;
template class Tweener<Quaternion>;

} // namespace engine
