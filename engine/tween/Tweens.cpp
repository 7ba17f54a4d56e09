/*
 * Drives the engine's tweens and builds the ready-made ones. Creating a tween puts it in the
 * runner's list, which installs the frame hooks on first use, and those hooks then advance the
 * list once per update type. The transform builders wrap a getter and a setter around a raw
 * Transform pointer and pass the tween through Bound, which makes the transform its target.
 * Punches and shakes replace the usual interpolation with their own Render around the captured
 * start value. The control functions walk the same list with a matcher by target, id or name, so
 * they reach registered tweens and not those nested in a sequence.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

// ---- the runner ------------------------------------------------------------------------------------

void TweenRunner::EnsureHooks() {
    // The three hooks are installed together and a reset drops them together, so this one answers
    // for all.
    if (normalHook.registered()) return;
    if (hadHooks) {
        // the engine was reset: the tweens of the old world go without callbacks (what they
        // would call was torn down with it)
        for (auto& t : tweens) {
            t->killed_ = true;
            // Only clears the flag and adjusts the counters. The entry stays in the vector, so the
            // range loop over it remains valid.
            Unregister(*t);
        }
        // Erases the entries just unregistered, except while an update is running: Compact then
        // does nothing and they wait for a later call.
        Compact();
    }
    hadHooks = true;
    // The fixed step is passed as both deltas, so an independent tween of type Fixed also advances
    // by the fixed step and not by real time.
    fixedHook.Ensure(FramePhase::FixedStep,
                     [] { Tweens::Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedDeltaTime()); });
    normalHook.Ensure(FramePhase::PostUpdate,
                      [] { Tweens::Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime()); });
    // after every LateUpdate, before the framework's end-of-frame pass
    lateHook.Ensure(
        FramePhase::EndOfFrame, [] { Tweens::Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime()); },
        -1000);
    // The non-zero handler id keeps a second pass through here, after a reset, from subscribing
    // again.
    if (!loadingHandler)
        loadingHandler = SceneManager::AddSceneLoading([](const std::string&, LoadSceneMode mode) {
            // The setting is read when a load begins, so it can be switched at any time before.
            // Additive loads leave the tweens running.
            if (mode == LoadSceneMode::Single && Get().settings.killAllOnSceneLoad) Tweens::KillAll(false);
        });
}

void TweenRunner::Add(const TweenPtr& t) {
    // Must come before the push: after a reset this kills everything in the list, and the new
    // tween has to survive that.
    EnsureHooks();
    t->registered_ = true;
    // Unregister takes one off the count of the type the tween has at that moment, so a change of
    // updateType_ on a registered tween has to move its count too, or passes would be skipped
    // wrongly.
    ++ofType[static_cast<size_t>(t->updateType_)];
    // The list shares ownership, so the tween runs on even if the caller drops its pointer. The
    // push may reallocate the vector, so code that can create tweens must not hold iterators into
    // it.
    tweens.push_back(t);
}

// Lets the To template in the header reach the runner without the header knowing its type.
void Tweens::Register(const TweenPtr& t) { TweenRunner::Get().Add(t); }

void Tweens::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    TweenRunner::Get().Update(type, deltaTime, unscaledDeltaTime);
}

TweenSettings& Tweens::Settings() { return TweenRunner::Get().settings; }

// ---- tweens of nothing, punches and shakes -------------------------------------------------------------

namespace {

class TimerTween : public Tween {
public:
    // A NaN, infinite, zero or negative duration becomes 0.
    explicit TimerTween(float duration) { duration_ = std::isfinite(duration) && duration > 0 ? duration : 0; }

protected:
    void Render(int, float, bool) override {}
};

// Number of half-waves or jolts for the whole duration, from a rate per second. 10 a second over
// 0.25 s is 2.5, rounded to 3; over 0.1 s it is 1, raised to 2. The minimum of 2 gives a shake at
// least one point between its two ends, and the maximum bounds its point table.
int SwingCount(int vibrato, float duration) {
    long n = std::lround(static_cast<double>(std::max(vibrato, 0)) * std::max(duration, 0.0f));
    return static_cast<int>(std::clamp(n, 2L, 10000L));
}

// A swing around the start value. The zero end value handed to the base is a placeholder that
// Startup replaces.
class PunchTween : public Tweener<Vector3> {
public:
    PunchTween(Getter g, Setter s, const Vector3& punch, float duration, int vibrato, float elasticity)
        : Tweener<Vector3>(std::move(g), std::move(s), Vector3::zero(), duration), punch_(punch),
          swings_(SwingCount(vibrato, duration)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
        // Set here so that the ease does not stay Unset. Linear progress spaces the swings evenly
        // in time.
        ease_ = Ease::Linear;
    }

protected:
    bool Startup() override {
        // The base reads start_ through the getter, so it has to succeed before the end is set to
        // the same value.
        if (!Tweener<Vector3>::Startup()) return false;
        end_ = start_;
        change_ = Vector3::zero();
        return true;
    }
    // With 2 swings, a punch of 1 and elasticity 0.5: at e = 0.25 the wave is 1 and the offset 1 *
    // 0.75 = 0.75; at e = 0.75 the wave is -1, cut to -0.5, and the offset is -0.5 * 0.25 =
    // -0.125. Loop index and direction play no part.
    void Render(int, float e, bool) override {
        // half-waves that die down linearly; the swings back are cut by the elasticity
        float wave = std::sin(Mathf::PI * static_cast<float>(swings_) * e);
        if (wave < 0) wave *= elasticity_;
        // The factor is exactly 0 at e = 1, so the end lands on start_ although the sine of a
        // multiple of PI is not exactly 0 in floats. The clamp keeps an overshooting ease from
        // turning the factor negative.
        Vector3 v = start_ + punch_ * (wave * (1 - std::clamp(e, 0.0f, 1.0f)));
        // Rounds the start plus the offset, not the offset alone.
        setter_(snapping_ ? Vector3(glm::round(v)) : v);
    }

private:
    Vector3 punch_;
    int swings_;
    float elasticity_;
};

// Draws points in a cube and keeps those inside the unit ball, since normalizing the corners too
// would favour the diagonals. Very short vectors are rejected because of the division. About half
// the draws pass, so the fixed direction after 16 tries is very rare.
Vector3 RandomUnit(Random& r) {
    for (int i = 0; i < 16; ++i) {
        Vector3 v(r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f));
        float m = v.magnitude();
        if (m > 0.01f && m <= 1.0f) return v * (1.0f / m);
    }
    return Vector3::right();
}

// Moves in straight lines through a table of random points around the start value. Render only
// reads the table, so every loop replays the same jolts.
class ShakeTween : public Tweener<Vector3> {
public:
    ShakeTween(Getter g, Setter s, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut)
        : Tweener<Vector3>(std::move(g), std::move(s), Vector3::zero(), duration), strength_(strength),
          jolts_(SwingCount(vibrato, duration)), randomness_(std::clamp(randomness, 0.0f, 180.0f)), fadeOut_(fadeOut) {
        ease_ = Ease::Linear;
    }

protected:
    bool Startup() override {
        if (!Tweener<Vector3>::Startup()) return false;
        end_ = start_;
        change_ = Vector3::zero();
        // the jolts are drawn once, at the start, from the cosmetic stream
        Random& r = Random::Cosmetic();
        // One point more than there are jolts, all at the start value. The loop below fills only 1
        // to jolts_ - 1, so the first and last points stay there and the shake begins and ends in
        // place.
        points_.assign(static_cast<size_t>(jolts_) + 1, start_);
        Vector3 dir = RandomUnit(r);
        for (int i = 1; i < jolts_; ++i) {
            // The first jolt keeps the free random direction; later ones are derived from the one
            // before.
            if (i > 1) {
                Vector3 back = dir * -1.0f;
                // The cross product gives a random axis at right angles to the reversed direction,
                // so the turn below changes the direction by the full angle drawn.
                Vector3 axis = Vector3::Cross(back, RandomUnit(r));
                // Parallel vectors have a cross product near zero, which cannot be normalized. Up
                // is tried next; if that fails too, the direction is vertical and the right axis
                // is perpendicular to it.
                if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(back, Vector3::up());
                if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::right();
                dir =
                    (Quaternion::AngleAxis(r.Range(-randomness_, randomness_), axis.normalized()) * back).normalized();
            }
            // With 10 jolts the first has strength 0.9 and the ninth 0.1.
            float fade = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(jolts_) : 1.0f;
            // Strength is applied per component, so a zero in one axis keeps the shake out of that
            // axis.
            points_[static_cast<size_t>(i)] = start_ + Vector3::Scale(dir, strength_) * fade;
        }
        return true;
    }
    void Render(int, float e, bool) override {
        float seg = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(jolts_);
        // With 10 jolts, e = 0.25 gives seg 2.5: halfway between points 2 and 3. At e = 1 seg is
        // 10, and the limit holds i at 9 so that i + 1 is still the last point, reached with a
        // fraction of 1.
        int i = std::min(static_cast<int>(seg), jolts_ - 1);
        Vector3 v = Vector3::LerpUnclamped(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(i) + 1],
                                           seg - static_cast<float>(i));
        setter_(snapping_ ? Vector3(glm::round(v)) : v);
    }

private:
    Vector3 strength_;
    int jolts_;
    float randomness_;
    bool fadeOut_;
    // Empty until Startup has succeeded, so Render depends on it having run.
    std::vector<Vector3> points_;
};

// Binds a transform tween to its transform; a null transform gives a killed tween.
template <class P> P Bound(Transform* tr, P t, const char* what) {
    // The builders check the pointer only here, after creating the tween. That works because their
    // lambdas merely capture it and the getter waits for the tween's start, which the kill
    // prevents. The caller still gets a valid object to chain on.
    if (!tr) {
        Log::Error(std::string("Tweens::") + what + ": no transform");
        t->Kill();
        return t;
    }
    // The lambdas hold a raw pointer, so this binding is what stops the setter once the transform
    // is destroyed. Giving the tween another target later ties it to that object's life instead.
    t->SetTarget(tr);
    return t;
}

// The counterpart of Tweens::To for concrete tween classes: creates and registers in one step.
template <class T, class... A> std::shared_ptr<T> Make(A&&... args) {
    auto t = std::make_shared<T>(std::forward<A>(args)...);
    TweenRunner::Get().Add(t);
    return t;
}

// A rotation offset applied over the rotation found at the start.
struct RotationOffset {
    Transform* tr;
    // Shared because the getter and setter lambdas each hold a copy of this struct: Get in one
    // copy stores the rotation that Set in the other builds on. Get therefore has to run first.
    std::shared_ptr<Quaternion> base = std::make_shared<Quaternion>();
    Vector3 Get() const {
        *base = tr->localRotation();
        return Vector3::zero();
    }
    // The offset is on the right of the product, so it turns about the transform's own axes. A
    // zero offset gives the stored rotation back.
    void Set(const Vector3& euler) const { tr->setLocalRotation(*base * Quaternion::Euler(euler)); }
};

} // namespace

TweenerPtr<float> Tweens::ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                  float endAlpha, float duration) {
    // Without a getter the tween still runs and starts from 0, while the setter below does
    // nothing.
    auto g = [getter] { return getter ? getter().a : 0.0f; };
    // Reads the colour afresh on every apply, so changes made to its other channels meanwhile are
    // kept.
    auto s = [getter, setter](const float& a) {
        if (!getter || !setter) return;
        Color c = getter();
        c.a = a;
        setter(c);
    };
    return To<float>(g, s, endAlpha, duration);
}

TweenPtr Tweens::Timer(float duration) { return Make<TimerTween>(duration); }

SequencePtr Tweens::NewSequence() { return Make<Sequence>(); }

// ---- transforms ----------------------------------------------------------------------------------------

namespace {

// Each apply reads the whole position and replaces one component, so tweens of different axes can
// run on one transform at the same time.
template <int Axis> TweenerPtr<float> AxisMove(Transform* tr, float to, float duration, bool snapping, bool local) {
    auto t = Tweens::To<float>([tr, local] { return (local ? tr->localPosition() : tr->position())[Axis]; },
                               [tr, local](const float& v) {
                                   Vector3 p = local ? tr->localPosition() : tr->position();
                                   p[Axis] = v;
                                   local ? tr->setLocalPosition(p) : tr->setPosition(p);
                               },
                               to, duration);
    t->SetSnapping(snapping);
    return Bound(tr, t, local ? "LocalMove" : "Move");
}

// Like AxisMove, leaves the other two components as they are at each apply.
template <int Axis> TweenerPtr<float> AxisScale(Transform* tr, float to, float duration) {
    auto t = Tweens::To<float>([tr] { return tr->localScale()[Axis]; },
                               [tr](const float& v) {
                                   Vector3 s = tr->localScale();
                                   s[Axis] = v;
                                   tr->setLocalScale(s);
                               },
                               to, duration);
    return Bound(tr, t, "Scale");
}

// Returns the base pointer because the two modes create tweens of different value types.
TweenPtr EulerRotate(Transform* tr, const Vector3& to, float duration, RotateMode mode, bool local) {
    // A quaternion keeps no count of turns: an end angle of 360 is the same rotation as 0 here.
    // The Quaternion overloads called below do the binding themselves.
    if (mode == RotateMode::Shortest) {
        Quaternion q = Quaternion::Euler(to);
        return local ? Tweens::LocalRotate(tr, q, duration) : Tweens::Rotate(tr, q, duration);
    }
    // The angles are tweened as plain numbers, so going from 0 to 720 makes two full turns.
    auto t = Tweens::To<Vector3>(
        [tr, local] { return local ? tr->localEulerAngles() : tr->eulerAngles(); },
        [tr, local](const Vector3& e) { local ? tr->setLocalEulerAngles(e) : tr->setEulerAngles(e); }, to, duration);
    return Bound(tr, t, "Rotate");
}

} // namespace

TweenerPtr<Vector3> Tweens::Move(Transform* tr, const Vector3& to, float duration, bool snapping) {
    // To has already registered the tween when it returns; snapping and target are set within the
    // same call, before an update can reach it.
    auto t = To<Vector3>([tr] { return tr->position(); }, [tr](const Vector3& p) { tr->setPosition(p); }, to, duration);
    t->SetSnapping(snapping);
    return Bound(tr, t, "Move");
}
TweenerPtr<float> Tweens::MoveX(Transform* t, float to, float d, bool s) { return AxisMove<0>(t, to, d, s, false); }
TweenerPtr<float> Tweens::MoveY(Transform* t, float to, float d, bool s) { return AxisMove<1>(t, to, d, s, false); }
TweenerPtr<float> Tweens::MoveZ(Transform* t, float to, float d, bool s) { return AxisMove<2>(t, to, d, s, false); }

TweenerPtr<Vector3> Tweens::LocalMove(Transform* tr, const Vector3& to, float duration, bool snapping) {
    auto t = To<Vector3>([tr] { return tr->localPosition(); }, [tr](const Vector3& p) { tr->setLocalPosition(p); }, to,
                         duration);
    t->SetSnapping(snapping);
    return Bound(tr, t, "LocalMove");
}
TweenerPtr<float> Tweens::LocalMoveX(Transform* t, float to, float d, bool s) { return AxisMove<0>(t, to, d, s, true); }
TweenerPtr<float> Tweens::LocalMoveY(Transform* t, float to, float d, bool s) { return AxisMove<1>(t, to, d, s, true); }
TweenerPtr<float> Tweens::LocalMoveZ(Transform* t, float to, float d, bool s) { return AxisMove<2>(t, to, d, s, true); }

TweenerPtr<Vector3> Tweens::Scale(Transform* tr, const Vector3& to, float duration) {
    auto t =
        To<Vector3>([tr] { return tr->localScale(); }, [tr](const Vector3& s) { tr->setLocalScale(s); }, to, duration);
    return Bound(tr, t, "Scale");
}
TweenerPtr<Vector3> Tweens::Scale(Transform* tr, float to, float duration) {
    return Scale(tr, Vector3(to, to, to), duration);
}
TweenerPtr<float> Tweens::ScaleX(Transform* t, float to, float d) { return AxisScale<0>(t, to, d); }
TweenerPtr<float> Tweens::ScaleY(Transform* t, float to, float d) { return AxisScale<1>(t, to, d); }
TweenerPtr<float> Tweens::ScaleZ(Transform* t, float to, float d) { return AxisScale<2>(t, to, d); }

TweenPtr Tweens::Rotate(Transform* tr, const Vector3& to, float duration, RotateMode mode) {
    return EulerRotate(tr, to, duration, mode, false);
}
TweenPtr Tweens::LocalRotate(Transform* tr, const Vector3& to, float duration, RotateMode mode) {
    return EulerRotate(tr, to, duration, mode, true);
}
TweenerPtr<Quaternion> Tweens::Rotate(Transform* tr, const Quaternion& to, float duration) {
    auto t = To<Quaternion>([tr] { return tr->rotation(); }, [tr](const Quaternion& q) { tr->setRotation(q); }, to,
                            duration);
    return Bound(tr, t, "Rotate");
}
TweenerPtr<Quaternion> Tweens::LocalRotate(Transform* tr, const Quaternion& to, float duration) {
    auto t = To<Quaternion>([tr] { return tr->localRotation(); },
                            [tr](const Quaternion& q) { tr->setLocalRotation(q); }, to, duration);
    return Bound(tr, t, "LocalRotate");
}

// Binds no target. The transform versions add theirs through Bound; other callers set one if their
// setter touches an engine object.
TweenerPtr<Vector3> Tweens::Punch(Tweener<Vector3>::Getter getter, Tweener<Vector3>::Setter setter,
                                  const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Make<PunchTween>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity);
}

TweenerPtr<Vector3> Tweens::Shake(Tweener<Vector3>::Getter getter, Tweener<Vector3>::Setter setter, float duration,
                                  const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return Make<ShakeTween>(std::move(getter), std::move(setter), duration, strength, vibrato, randomness, fadeOut);
}

TweenerPtr<Vector3> Tweens::PunchPosition(Transform* tr, const Vector3& punch, float duration, int vibrato,
                                          float elasticity, bool snapping) {
    auto t = Punch([tr] { return tr->localPosition(); }, [tr](const Vector3& p) { tr->setLocalPosition(p); }, punch,
                   duration, vibrato, elasticity);
    t->SetSnapping(snapping);
    return Bound(tr, t, "PunchPosition");
}

TweenerPtr<Vector3> Tweens::PunchScale(Transform* tr, const Vector3& punch, float duration, int vibrato,
                                       float elasticity) {
    auto t = Punch([tr] { return tr->localScale(); }, [tr](const Vector3& s) { tr->setLocalScale(s); }, punch, duration,
                   vibrato, elasticity);
    return Bound(tr, t, "PunchScale");
}

TweenerPtr<Vector3> Tweens::PunchRotation(Transform* tr, const Vector3& punch, float duration, int vibrato,
                                          float elasticity) {
    // Both lambdas copy r but share its base rotation. The punch is in degrees, tweened as an
    // offset from zero.
    RotationOffset r{tr};
    auto t = Punch([r] { return r.Get(); }, [r](const Vector3& e) { r.Set(e); }, punch, duration, vibrato, elasticity);
    return Bound(tr, t, "PunchRotation");
}

TweenerPtr<Vector3> Tweens::ShakePosition(Transform* tr, float duration, const Vector3& strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    auto t = Shake([tr] { return tr->localPosition(); }, [tr](const Vector3& p) { tr->setLocalPosition(p); }, duration,
                   strength, vibrato, randomness, fadeOut);
    t->SetSnapping(snapping);
    return Bound(tr, t, "ShakePosition");
}

TweenerPtr<Vector3> Tweens::ShakeRotation(Transform* tr, float duration, const Vector3& strength, int vibrato,
                                          float randomness, bool fadeOut) {
    // As in PunchRotation, the shake runs on Euler offsets over the rotation found at the start,
    // with strength in degrees.
    RotationOffset r{tr};
    auto t = Shake([r] { return r.Get(); }, [r](const Vector3& e) { r.Set(e); }, duration, strength, vibrato,
                   randomness, fadeOut);
    return Bound(tr, t, "ShakeRotation");
}

TweenerPtr<Vector3> Tweens::ShakeScale(Transform* tr, float duration, const Vector3& strength, int vibrato,
                                       float randomness, bool fadeOut) {
    auto t = Shake([tr] { return tr->localScale(); }, [tr](const Vector3& s) { tr->setLocalScale(s); }, duration,
                   strength, vibrato, randomness, fadeOut);
    return Bound(tr, t, "ShakeScale");
}

// ---- control by target or id ----------------------------------------------------------------------------

namespace {
TweenRunner& R() { return TweenRunner::Get(); }
auto ByTarget(const Object* target) {
    return [target](const Tween& t) { return t.HasTarget(target); };
}
auto ById(int id) {
    return [id](const Tween& t) { return t.HasId(id); };
}
auto ByName(const std::string& id) {
    // Holds the string by reference, so the matcher must not outlive the call. ForEach finishes
    // matching before it runs any action, so an action cannot disturb the comparison.
    return [&id](const Tween& t) { return t.HasId(id); };
}
auto Any() {
    return [](const Tween&) { return true; };
}
} // namespace

int Tweens::Kill(const Object* target, bool c) {
    // The result counts the tweens matched, not those acted on: if killing the first of two runs a
    // callback that kills the second, the second is skipped and the result is still 2.
    return target ? R().ForEach(ByTarget(target), [c](Tween& t) { t.Kill(c); }) : 0;
}
int Tweens::Kill(int id, bool c) {
    return R().ForEach(ById(id), [c](Tween& t) { t.Kill(c); });
}
int Tweens::Kill(const std::string& id, bool c) {
    return R().ForEach(ByName(id), [c](Tween& t) { t.Kill(c); });
}
int Tweens::KillAll(bool c) {
    return R().ForEach(Any(), [c](Tween& t) { t.Kill(c); });
}

int Tweens::Complete(const Object* target) {
    // Infinite loops are matched and counted although Complete has no effect on them.
    return target ? R().ForEach(ByTarget(target), [](Tween& t) { t.Complete(); }) : 0;
}
int Tweens::Complete(int id) {
    return R().ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int Tweens::Complete(const std::string& id) {
    return R().ForEach(ByName(id), [](Tween& t) { t.Complete(); });
}
int Tweens::CompleteAll() {
    // Works on a snapshot, so tweens created by the completion callbacks are not completed in the
    // same call.
    return R().ForEach(Any(), [](Tween& t) { t.Complete(); });
}

int Tweens::Pause(const Object* target) {
    // Tweens that are already paused count as well.
    return target ? R().ForEach(ByTarget(target), [](Tween& t) { t.Pause(); }) : 0;
}
int Tweens::Pause(int id) {
    return R().ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int Tweens::Pause(const std::string& id) {
    return R().ForEach(ByName(id), [](Tween& t) { t.Pause(); });
}
int Tweens::PauseAll() {
    return R().ForEach(Any(), [](Tween& t) { t.Pause(); });
}

int Tweens::Play(const Object* target) {
    return target ? R().ForEach(ByTarget(target), [](Tween& t) { t.Play(); }) : 0;
}
int Tweens::Play(int id) {
    return R().ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int Tweens::Play(const std::string& id) {
    return R().ForEach(ByName(id), [](Tween& t) { t.Play(); });
}
int Tweens::PlayAll() {
    return R().ForEach(Any(), [](Tween& t) { t.Play(); });
}

int Tweens::Restart(const Object* target, bool d) {
    // Finds only tweens still registered: one that completed with auto-kill on is gone and cannot
    // be restarted from here.
    return target ? R().ForEach(ByTarget(target), [d](Tween& t) { t.Restart(d); }) : 0;
}
int Tweens::Restart(int id, bool d) {
    return R().ForEach(ById(id), [d](Tween& t) { t.Restart(d); });
}
int Tweens::Restart(const std::string& id, bool d) {
    return R().ForEach(ByName(id), [d](Tween& t) { t.Restart(d); });
}
int Tweens::RestartAll(bool d) {
    return R().ForEach(Any(), [d](Tween& t) { t.Restart(d); });
}

namespace {
template <class Match> bool AnyLive(Match&& match, bool alsoPaused) {
    // Walks the list without a snapshot, which holds as long as the matchers only read. With
    // alsoPaused, being active is enough, so a completed tween that was kept alive counts too.
    for (auto& t : R().tweens)
        if (t->IsActive() && !t->IsNested() && match(*t) && (alsoPaused || t->IsPlaying())) return true;
    return false;
}
} // namespace

bool Tweens::IsTweening(const Object* target, bool p) { return target && AnyLive(ByTarget(target), p); }
bool Tweens::IsTweening(int id, bool p) { return AnyLive(ById(id), p); }
bool Tweens::IsTweening(const std::string& id, bool p) { return AnyLive(ByName(id), p); }

// Tests each entry instead of taking the list's size, since killed and nested tweens stay in it
// until the next Compact.
int Tweens::ActiveCount() {
    return static_cast<int>(
        std::count_if(R().tweens.begin(), R().tweens.end(), [](auto& t) { return t->IsActive() && !t->IsNested(); }));
}

// Leaves out paused tweens and completed ones that were kept alive.
int Tweens::PlayingCount() {
    return static_cast<int>(
        std::count_if(R().tweens.begin(), R().tweens.end(), [](auto& t) { return t->IsPlaying() && !t->IsNested(); }));
}

} // namespace engine
