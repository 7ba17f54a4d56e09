#pragma once
// The engine's tween library: tweens of values through a getter and a setter, bound to an engine
// object as their target, grouped into sequences, driven by the frame loop.
//
//   auto t = Tweens::Scale(tr, 1.2f, 0.25f);
//   t->SetEase(Ease::OutBack).SetUpdate(true).OnComplete([] { ... });
//   auto s = Tweens::NewSequence();
//   s->Append(Tweens::Scale(tr, 1.05f, 0.1f)).AppendInterval(0.2f).AppendCallback([] { ... });
//
// Main thread only. A tween is owned by the library while it runs; callers hold its shared_ptr
// for as long as they want to steer it (a killed tween stays a valid, inactive object).
// A tween whose target is destroyed is killed before its next apply, so its setter never runs on
// a destroyed object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;
class Sequence;

enum class LoopType : uint8_t {
    Restart,     // every loop starts again from the start value
    Yoyo,        // every second loop runs backwards
    Incremental, // every loop continues from where the last ended (tweens of values only)
};

enum class UpdateType : uint8_t {
    Normal, // after the frame's Update (with animators and particles)
    Late,   // after LateUpdate, before the end-of-frame pass
    Fixed,  // in every fixed step, by the fixed step
};

enum class RotateMode : uint8_t {
    Shortest,  // the shortest way to the end rotation
    Beyond360, // Euler angles taken literally: -359 turns almost a full turn
};

using TweenCallback = std::function<void()>;

// A running animation over time: a value tween (Tweener<T>) or a Sequence of tweens.
class Tween {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (chainable) ------------------------------------------------------------
    Tween& SetEase(Ease ease, float overshootOrAmplitude = kEaseDefaultParam, float period = 0.0f);
    Tween& SetEase(EaseCurve curve);
    // loops: -1 for ever; 0 or 1 plays once. Infinite loops are not allowed inside a sequence.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // independent: runs on unscaled (real) time, so it goes on while the time scale is 0.
    Tween& SetUpdate(bool independentUpdate);
    Tween& SetUpdate(UpdateType type, bool independentUpdate = false);
    // The target binds the tween to an engine object: Kill/Complete/... by target find it, and
    // the tween stops when the object is destroyed. Null unbinds.
    Tween& SetTarget(Object* target);
    Tween& SetId(int id);
    Tween& SetId(std::string id);
    // Killed when it completes (default true). A tween kept alive can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The duration given at creation is a speed in units per second.
    Tween& SetSpeedBased(bool speedBased = true);
    // Multiplies the time this tween receives (1 by default).
    Tween& SetTimeScale(float scale);

    // ---- callbacks (one of each; setting again replaces) -------------------------------------
    Tween& OnStart(TweenCallback fn);        // once, when it first starts after its delay
    Tween& OnPlay(TweenCallback fn);         // when it starts and whenever Play resumes it
    Tween& OnPause(TweenCallback fn);        // when Pause stops it
    Tween& OnUpdate(TweenCallback fn);       // after every apply
    Tween& OnStepComplete(TweenCallback fn); // at the end of every loop
    Tween& OnComplete(TweenCallback fn);     // when it reaches its end (never for infinite loops)
    Tween& OnKill(TweenCallback fn);         // once, when it leaves: completed or killed

    // ---- control -----------------------------------------------------------------------------
    // Kills it; with complete, it first jumps to its end (running the completion callbacks).
    void Kill(bool complete = false);
    // Jumps to the end (no effect on infinite loops).
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    // From the start (and its delay again when includeDelay), playing.
    void Restart(bool includeDelay = true);
    // Back to the start, paused.
    void Rewind(bool includeDelay = true);
    // To a time (seconds from the start, loops included), paused unless andPlay.
    void Goto(float position, bool andPlay = false);

    // ---- state -------------------------------------------------------------------------------
    // False once killed (or, for a nested tween, once its sequence is killed).
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsInitialized() const { return started_; }
    bool IsNested() const { return parent_ != nullptr; }
    // Duration of one loop, or of all loops when includeLoops (infinity for infinite loops).
    float Duration(bool includeLoops = true) const;
    // Time played, delay excluded: within the current loop, or in all when includeLoops.
    float Elapsed(bool includeLoops = true) const;
    // Played fraction of the current loop (0..1).
    float ElapsedPercentage() const;
    int CompletedLoops() const { return completedLoops_; }
    int Loops() const { return loops_; }
    float Delay() const { return delay_; }
    Object* target() const;
    bool HasTarget(const Object* target) const { return target && targetKey_ == target; }
    bool HasId(int id) const { return hasIntId_ && intId_ == id; }
    bool HasId(const std::string& id) const;
    UpdateType updateType() const { return updateType_; }
    bool isIndependentUpdate() const { return independent_; }

protected:
    Tween();
    friend class Sequence;
    friend class TweenRunner;

    // Advances by dt seconds of the tween's clock (delay first). Only the runner calls it.
    void Advance(float dt);
    void AdvanceLong(float dt);
    // Captures start values on the first start; false when the tween cannot run.
    virtual bool Startup() { return true; }
    // Shows the state at eased progress (0..1) of loop `loopIndex`.
    virtual void Render(int loopIndex, float eased, bool backwards) = 0;
    // Back to the start value without callbacks (restarts, a sequence's restart loops).
    virtual void ResetToStart();
    virtual void OnKilled() {}
    // When the loop duration depends on the start values (speed-based tweens).
    void SetLoopDuration(float d) { duration_ = d; }

    bool TargetGone() const;
    // Moves to a total position, firing loop and completion callbacks (none when quiet); false
    // when the tween was killed on the way.
    bool GotoFullAt(double position, bool quiet);
    bool EnsureStarted();
    float EasedAt(float t) const;
    void Fire(const TweenCallback& fn, const char* what);
    void KillNow();

    // Hot fields first: an update of a running tween reads only the first cache lines, the
    // derived tween's setter and values right after these.
    double position_ = 0; // played time, loops included (double: infinite loops run for hours)
    // The loop the position is in, for the update's short way (loopEnd_ < 0: take the long way).
    double loopStart_ = 0, loopEnd_ = -1;
    const void* targetKey_ = nullptr;
    float invDuration_ = 0;
    float timeScale_ = 1;
    int completedLoops_ = 0;
    float easeParam_ = kEaseDefaultParam;
    float easePeriod_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Unset;
    UpdateType updateType_ = UpdateType::Normal;
    bool independent_ = false;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool registered_ = false;
    bool quiet_ = false; // rendering without callbacks
    bool autoKill_ = true;
    bool relative_ = false;
    bool speedBased_ = false;
    bool hasIntId_ = false;
    bool hasStringId_ = false;
    float duration_ = 0;
    float delay_ = 0;
    float delayElapsed_ = 0;
    int loops_ = 1;
    int intId_ = 0;
    Sequence* parent_ = nullptr;
    std::weak_ptr<Object> target_;
    // Kept apart from the fields every update reads, and made on first use: most tweens have
    // no callbacks, and 10,000 running tweens must stay small.
    struct Extras {
        TweenCallback onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill;
        std::string stringId;
        EaseCurve curve;
    };
    std::unique_ptr<Extras> extras_;
    Extras& X();
    void Fire(TweenCallback Extras::*which, const char* what);
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween of one value of type T, read once at the start by its getter and written on every
// apply by its setter. Instantiated for float, int, Vector2, Vector3, Vector4, Color and
// Quaternion.
template <class T> class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, const T& endValue, float duration);

    // Turns it into a from-tween: the target jumps to the end value given at creation (an offset
    // from the present value when relative) and tweens back to where it is now.
    Tweener& From(bool relative = false);
    // The same from a given value.
    Tweener& From(const T& fromValue, bool relative = false);
    // Rounds every applied component to a whole number.
    Tweener& SetSnapping(bool snapping = true);
    // Changes the end value; a started tween continues towards it from where it started.
    Tweener& ChangeEndValue(const T& endValue);

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    bool Startup() override;
    void Render(int loopIndex, float eased, bool backwards) override;
    T ValueAt(int loopIndex, float eased) const;

    Setter setter_;
    T start_{};
    T change_{};
    bool from_ = false;
    bool snapping_ = false;
    T end_{};
    Getter getter_;
};

extern template class Tweener<float>;
extern template class Tweener<int>;
extern template class Tweener<Vector2>;
extern template class Tweener<Vector3>;
extern template class Tweener<Vector4>;
extern template class Tweener<Color>;
extern template class Tweener<Quaternion>;

template <class T> using TweenerPtr = std::shared_ptr<Tweener<T>>;

// A timeline of tweens and callbacks. Nested tweens leave the library's own list and play as the
// sequence's playhead passes them; their start values are read when the playhead first reaches
// them, so chained moves of one object follow on from each other. A sequence is built before it
// starts (it starts in the first update after its creation); later changes are refused.
class Sequence : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // After everything so far.
    Sequence& Append(const TweenPtr& t);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(const TweenPtr& t);
    // At a time from the sequence's start.
    Sequence& Insert(float atPosition, const TweenPtr& t);
    // At the start, everything else moving back by its duration.
    Sequence& Prepend(const TweenPtr& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& JoinCallback(TweenCallback fn);
    Sequence& InsertCallback(float atPosition, TweenCallback fn);
    Sequence& PrependCallback(TweenCallback fn);

    // The common settings again, returning the sequence so that building can go on after them.
    Sequence& SetEase(Ease ease, float overshootOrAmplitude = kEaseDefaultParam, float period = 0.0f) {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetEase(EaseCurve curve) {
        Tween::SetEase(std::move(curve));
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetUpdate(bool independentUpdate) {
        Tween::SetUpdate(independentUpdate);
        return *this;
    }
    Sequence& SetUpdate(UpdateType type, bool independentUpdate = false) {
        Tween::SetUpdate(type, independentUpdate);
        return *this;
    }
    Sequence& SetTarget(Object* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetId(int id) {
        Tween::SetId(id);
        return *this;
    }
    Sequence& SetId(std::string id) {
        Tween::SetId(std::move(id));
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& OnComplete(TweenCallback fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnKill(TweenCallback fn) {
        Tween::OnKill(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(TweenCallback fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }

private:
    struct Item {
        float start = 0;
        float end = 0;
        TweenPtr tween;   // null for a callback
        TweenCallback fn; // a callback at `start`
    };
    bool CanChange(const char* what) const;
    bool Adopt(const TweenPtr& t, const char* what);
    void Place(float at, const TweenPtr& t, TweenCallback fn);
    // Moves the playhead from `from` to `to` (sequence time), visiting what lies between.
    void MoveHead(float from, float to);
    bool Startup() override;
    void Render(int loopIndex, float eased, bool backwards) override;
    void ResetToStart() override;
    void OnKilled() override;

    std::vector<Item> items_; // by start time; equal starts keep insertion order
    float lastStart_ = 0;     // where Join places
    float head_ = -1;         // playhead; below 0 before the first render
    int headLoop_ = -1;
};

using SequencePtr = std::shared_ptr<Sequence>;

// The library's defaults for new tweens.
struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;
    UpdateType defaultUpdateType = UpdateType::Normal;
    bool defaultIndependentUpdate = false;
    LoopType defaultLoopType = LoopType::Restart;
    // Kill every tween (without completing) when a single-mode scene load begins.
    bool killAllOnSceneLoad = false;
};

// Creation and control of tweens. Creating a tween starts it (in the next tween update of its
// update type); steering by target or id reaches the tweens the library runs (not nested ones).
class Tweens {
public:
    static TweenSettings& Settings();

    // ---- generic --------------------------------------------------------------------------------
    template <class T> static TweenerPtr<T> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                               const T& endValue, float duration) {
        auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration);
        Register(t);
        return t;
    }
    // Only the alpha of a colour (the other channels are left as the setter finds them).
    static TweenerPtr<float> ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                     float endAlpha, float duration);
    // A tween of nothing: for its callbacks (start, update, complete, kill) and its target.
    static TweenPtr Timer(float duration);
    static SequencePtr NewSequence();

    // ---- transforms (the transform is the target) --------------------------------------------
    static TweenerPtr<Vector3> Move(Transform* t, const Vector3& to, float duration, bool snapping = false);
    static TweenerPtr<float> MoveX(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<float> MoveY(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<float> MoveZ(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<Vector3> LocalMove(Transform* t, const Vector3& to, float duration, bool snapping = false);
    static TweenerPtr<float> LocalMoveX(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<float> LocalMoveY(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<float> LocalMoveZ(Transform* t, float to, float duration, bool snapping = false);
    static TweenerPtr<Vector3> Scale(Transform* t, const Vector3& to, float duration);
    static TweenerPtr<Vector3> Scale(Transform* t, float to, float duration);
    static TweenerPtr<float> ScaleX(Transform* t, float to, float duration);
    static TweenerPtr<float> ScaleY(Transform* t, float to, float duration);
    static TweenerPtr<float> ScaleZ(Transform* t, float to, float duration);
    // World or local rotation to Euler angles (degrees). Shortest gives a Quaternion tween,
    // Beyond360 a Vector3 tween of the angles.
    static TweenPtr Rotate(Transform* t, const Vector3& toEuler, float duration,
                           RotateMode mode = RotateMode::Shortest);
    static TweenPtr LocalRotate(Transform* t, const Vector3& toEuler, float duration,
                                RotateMode mode = RotateMode::Shortest);
    static TweenerPtr<Quaternion> Rotate(Transform* t, const Quaternion& to, float duration);
    static TweenerPtr<Quaternion> LocalRotate(Transform* t, const Quaternion& to, float duration);

    // Punch: a push by `punch` that swings back and forth `vibrato` times a second, each swing
    // back reaching `elasticity` (0..1) of the way past the start, ending where it began.
    static TweenerPtr<Vector3> PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                             float elasticity = 1.0f, bool snapping = false);
    static TweenerPtr<Vector3> PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                          float elasticity = 1.0f);
    static TweenerPtr<Vector3> PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                             float elasticity = 1.0f);
    // Shake: `vibrato` random jolts a second of up to `strength`, each turned from the opposite of
    // the last by up to `randomness` degrees, fading out when fadeOut, ending where it began.
    // Directions come from the engine's cosmetic random stream.
    static TweenerPtr<Vector3> ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                             float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static TweenerPtr<Vector3> ShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                             float randomness = 90.0f, bool fadeOut = true);
    static TweenerPtr<Vector3> ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                          float randomness = 90.0f, bool fadeOut = true);
    // The same over any Vector3 getter and setter (anchored positions, sizes ...).
    static TweenerPtr<Vector3> Punch(Tweener<Vector3>::Getter getter, Tweener<Vector3>::Setter setter,
                                     const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static TweenerPtr<Vector3> Shake(Tweener<Vector3>::Getter getter, Tweener<Vector3>::Setter setter, float duration,
                                     const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                                     bool fadeOut = true);

    // ---- control by target or id (returns how many tweens it reached) -------------------------
    static int Kill(const Object* target, bool complete = false);
    static int Kill(int id, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const Object* target);
    static int Complete(int id);
    static int Complete(const std::string& id);
    static int CompleteAll();
    static int Pause(const Object* target);
    static int Pause(int id);
    static int Pause(const std::string& id);
    static int PauseAll();
    static int Play(const Object* target);
    static int Play(int id);
    static int Play(const std::string& id);
    static int PlayAll();
    static int Restart(const Object* target, bool includeDelay = true);
    static int Restart(int id, bool includeDelay = true);
    static int Restart(const std::string& id, bool includeDelay = true);
    static int RestartAll(bool includeDelay = true);
    // Whether a live tween has this target or id (alsoPaused counts paused ones).
    static bool IsTweening(const Object* target, bool alsoPaused = false);
    static bool IsTweening(int id, bool alsoPaused = false);
    static bool IsTweening(const std::string& id, bool alsoPaused = false);
    static int ActiveCount();
    static int PlayingCount();

    // Advances every tween of `type` (the frame hooks call this; benchmarks drive it directly).
    static void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

private:
    friend class Tween;
    friend class Sequence;
    static void Register(const TweenPtr& t);
};

} // namespace engine
