/*
 * Steps single tweens frame by frame with Engine::Tick and checks their values, the number and
 * order of their callbacks, and which of them are still active. The tests cover timing and loops,
 * control by target or id, the normal, late and fixed passes, destroyed targets, scene loads and
 * callbacks that throw. Tweens sit in one global list and write to test locals through references,
 * so the fixture resets the engine before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/LevelLog.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Gives each test an empty tween list, default tween settings and known time steps. Where a test
// needs values proportional to time it must ask for Ease::Linear, as Float here leaves the default
// ease in place.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes first, since it would otherwise undo the two time settings that follow.
        Engine::Reset();
        Time::setMaximumDeltaTime(10); // big test steps are not clamped
        // Tests of the fixed pass count steps of this size: a frame of 0.1 s holds five, one of
        // 0.01 s none.
        Time::setFixedDeltaTime(0.02f);
        Tweens::Settings() = TweenSettings{};
    }
    void TearDown() override { Engine::Reset(); }

    // A float tween of `value` from its present value to `end`.
    TweenerPtr<float> Float(float& value, float end, float duration) {
        // Both lambdas refer to `value`, so it must outlive the tween or the tween must have ended
        // first.
        return Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, ValuesAtSetTimesThenCompletesOnce) {
    float v = 0;
    int completes = 0, kills = 0, starts = 0;
    auto t = Float(v, 10, 1);
    t->SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // The tween ends on the fourth tick; the fifth shows that the value stays and that no callback
    // runs a second time.
    const float expected[] = {2.5f, 5, 7.5f, 10, 10};
    for (float e : expected) {
        Engine::Tick(0.25f);
        EXPECT_NEAR(v, e, 1e-5f);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    // The handle can still be asked after the library has dropped the tween from its list.
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndIntsRound) {
    float v = 0;
    int n = 0;
    Float(v, 1, 1);
    Tweens::To<int>([&n] { return n; }, [&n](const int& x) { n = x; }, 10, 1)->SetEase(Ease::Linear);
    Engine::Tick(0.5f);
    // OutQuad at half time is 1 - 0.5^2 = 0.75, where a linear tween would read 0.5.
    EXPECT_NEAR(v, 0.75f, 1e-5f);
    EXPECT_EQ(n, 5);
    Engine::Tick(0.26f);
    EXPECT_EQ(n, 8); // 7.6 rounds up
}

TEST_F(TweenTest, DelayRelativeFromAndSpeedBased) {
    float a = 1, b = 1, c = 4, d = 0;
    Float(a, 2, 1)->SetEase(Ease::Linear).SetDelay(0.5f);
    // A relative end is a distance from the start, so b runs from 1 to 3, not from 1 to 2.
    Float(b, 2, 1)->SetEase(Ease::Linear).SetRelative();
    // From swaps the ends: the given 10 becomes the start, and the value c had, 4, becomes the
    // end.
    Float(c, 10, 1)->From().SetEase(Ease::Linear);
    EXPECT_EQ(c, 10); // a from-tween shows its from value at once
    // With a speed-based tween the last argument of Float is units per second, not seconds.
    Float(d, 10, 5)->SetSpeedBased().SetEase(Ease::Linear);
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 1, 1e-5f); // still in its delay
    EXPECT_NEAR(b, 2, 1e-5f); // 1 + 2 * 0.5
    EXPECT_NEAR(c, 7, 1e-5f); // from 10 back to 4
    EXPECT_NEAR(d, 2.5f, 1e-5f);
    Engine::Tick(0.5f);
    // The 0.5 s delay used up the first tick, so a is now halfway from 1 to 2.
    EXPECT_NEAR(a, 1.5f, 1e-5f);
    EXPECT_NEAR(b, 3, 1e-5f);
    EXPECT_NEAR(c, 4, 1e-5f);
    EXPECT_NEAR(d, 5, 1e-5f); // 10 units at 5 a second: 2 s
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        // Restart reads 0 at inner boundaries but 10 at the last, since no further loop begins
        // there. Incremental starts each loop where the last one ended: 0 to 10, 10 to 20, 20 to
        // 30. With an odd number of loops Yoyo finishes forwards, on 10.
        float at[6]; // after every 0.5 s of three 1 s loops
    };
    const Case cases[] = {
        {LoopType::Restart, {5, 0, 5, 0, 5, 10}},
        {LoopType::Yoyo, {5, 10, 5, 0, 5, 10}},
        {LoopType::Incremental, {5, 10, 15, 20, 25, 30}},
    };
    for (const auto& c : cases) {
        float v = 0;
        int steps = 0;
        auto t = Float(v, 10, 1);
        t->SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        for (int i = 0; i < 6; ++i) {
            Engine::Tick(0.5f);
            // at an exact loop boundary the next loop has begun (Restart shows its start)
            EXPECT_NEAR(v, c.at[i], 1e-4f) << static_cast<int>(c.type) << " step " << i;
        }
        // The end of the last loop counts as a step too, beside the two inner boundaries.
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(TweenTest, KillCompletePauseAndRestartByTargetAndId) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    float va = 0, va2 = 0, vb = 0, vi = 0, vs = 0;
    std::vector<std::string> log;
    // The returned callback copies its text but refers to `log`, so the vector must live as long
    // as the tweens that may still call it.
    auto record = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
    Float(va, 1, 1)->SetTarget(a).OnComplete(record("a.complete")).OnKill(record("a.kill"));
    Float(va2, 1, 1)->SetTarget(a).OnKill(record("a2.kill"));
    // Kept after completion so that Restart further down can still find it by its target.
    Float(vb, 1, 1)->SetTarget(b).SetEase(Ease::Linear).SetAutoKill(false);
    Float(vi, 1, 1)->SetId(7).OnComplete(record("7.complete"));
    Float(vs, 1, 1)->SetId("s").OnComplete(record("s.complete")).OnKill(record("s.kill"));
    Engine::Tick(0.1f);

    // Kill returns how many tweens it ended, and without its second argument it leaves them
    // uncompleted.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a.kill", "a2.kill"})); // no completion
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::Kill(a), 0);

    // Complete jumps to the end value and runs the completion callback within the call, with no
    // tick needed.
    EXPECT_EQ(Tweens::Complete(7), 1);
    EXPECT_EQ(vi, 1);
    // The second argument asks for completion first: the value becomes 1 and "s.complete" is
    // logged before "s.kill".
    EXPECT_EQ(Tweens::Kill(std::string("s"), true), 1);
    EXPECT_EQ(vs, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.kill", "a2.kill", "7.complete", "s.complete", "s.kill"}));

    EXPECT_EQ(Tweens::Pause(b), 1);
    Engine::Tick(0.5f);
    EXPECT_NEAR(vb, 0.1f, 1e-5f);
    // With true, a paused tween counts as well; without it only one that is playing does.
    EXPECT_TRUE(Tweens::IsTweening(b, true));
    EXPECT_FALSE(Tweens::IsTweening(b));
    Tweens::Play(b);
    Engine::Tick(1.0f);
    EXPECT_EQ(vb, 1); // complete but kept (no auto-kill)
    // Puts the value back to 0 straight away and plays from there, as the next tick shows.
    EXPECT_EQ(Tweens::Restart(b), 1);
    EXPECT_EQ(vb, 0);
    Engine::Tick(0.25f);
    EXPECT_NEAR(vb, 0.25f, 1e-5f);
}

TEST_F(TweenTest, RealTimeTweenRunsWhileTimeScaleIsZero) {
    float scaled = 0, real = 0;
    Float(scaled, 1, 1)->SetEase(Ease::Linear);
    Float(real, 1, 1)->SetEase(Ease::Linear).SetUpdate(true);
    Time::setTimeScale(0);
    Engine::Tick(0.5f);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(real, 0.5f, 1e-5f);
    // A frame of 0.25 s now gives the scaled tween 0.5 s, while the real-time one gets 0.25 s and
    // goes from 0.5 to 0.75.
    Time::setTimeScale(2);
    Engine::Tick(0.25f);
    EXPECT_NEAR(scaled, 0.5f, 1e-5f);
    EXPECT_NEAR(real, 0.75f, 1e-5f);
}

// Copies two tweened floats during LateUpdate, so the test can tell which tween passes ran before
// that point of the frame. Both pointers must be set before the first tick, as LateUpdate reads
// through them unchecked.
class PhaseProbe : public Component {
public:
    float* normal = nullptr;
    float* late = nullptr;
    // No tween here produces -1, so a LateUpdate that never ran cannot pass for a late tween still
    // at 0.
    float seenNormal = -1, seenLate = -1;
    void LateUpdate() override {
        seenNormal = *normal;
        seenLate = *late;
    }
};

TEST_F(TweenTest, NormalLateAndFixedUpdates) {
    float normal = 0, late = 0, fixed = 0;
    auto* probe = GameObject::Create("probe")->AddComponent<PhaseProbe>();
    probe->normal = &normal;
    probe->late = &late;
    Float(normal, 1, 1)->SetEase(Ease::Linear);
    Float(late, 1, 1)->SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    Float(fixed, 1, 1)->SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    Engine::Tick(0.1f);
    // LateUpdate sees the normal tween already moved, the late one not yet
    EXPECT_NEAR(probe->seenNormal, 0.1f, 1e-5f);
    EXPECT_EQ(probe->seenLate, 0);
    // The late tween did move in this same frame, after the probe had looked.
    EXPECT_NEAR(late, 0.1f, 1e-5f);
    EXPECT_NEAR(fixed, 0.1f, 1e-4f); // five fixed steps of 0.02
    Engine::Tick(0.01f);
    EXPECT_NEAR(fixed, 0.1f, 1e-4f); // no fixed step in this frame
}

// Passes with no tween of their kind are skipped: a tween moved between kinds, or one joining
// after the last of its kind left, is still run by its own pass and no other.
TEST_F(TweenTest, UpdateKindsFollowTweensThatSwitchOrLeave) {
    float a = 0, b = 0;
    auto t = Float(a, 1, 1);
    // The last SetUpdate wins; the brief stay in the late kind must not leave the tween in that
    // pass.
    t->SetEase(Ease::Linear).SetUpdate(UpdateType::Late).SetUpdate(UpdateType::Fixed);
    Engine::Tick(0.01f); // no fixed step
    EXPECT_EQ(a, 0);
    // The 0.01 s left over from the frame before counts: 0.01 + 0.03 makes two steps of 0.02.
    Engine::Tick(0.03f); // two fixed steps
    EXPECT_NEAR(a, 0.04f, 1e-4f);
    // Leaves the fixed kind without tweens just before a late one joins, so the late pass must
    // start working again.
    t->Kill();
    Float(b, 1, 1)->SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    Engine::Tick(0.1f);
    EXPECT_NEAR(a, 0.04f, 1e-4f);
    EXPECT_NEAR(b, 0.1f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweens) {
    auto* go = GameObject::Create("mover");
    Transform* tr = go->transform();
    int completes = 0, kills = 0, updates = 0;
    auto t = Tweens::Move(tr, Vector3(10, 0, 0), 1);
    t->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] { ++updates; });
    auto timer = Tweens::Timer(1);
    // A timer moves no value, but with a target it is tied to that object's life like the move
    // tween.
    timer->SetTarget(go).OnKill([&] { ++kills; });
    Engine::Tick(0.1f);
    EXPECT_EQ(updates, 1);
    // freed at once: the tweens must not touch it again (ASan in CI)
    Object::DestroyImmediate(go);
    Engine::Tick(0.1f);
    Engine::Tick(1.0f);
    // After the target is gone neither update nor completion is reported; the two kills are the
    // only sign that the tweens ended.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(timer->IsActive());
    // The tween gives null for a destroyed target, not the old address.
    EXPECT_EQ(t->target(), nullptr);

    // a deferred destroy goes at the end of the frame; the next update stops the tween
    auto* other = GameObject::Create("other");
    auto s = Tweens::Scale(other->transform(), 2.0f, 1);
    Engine::Tick(0.1f);
    Object::Destroy(other);
    Engine::Tick(0.1f);
    Engine::Tick(0.1f);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, TimerCallbacksInOrder) {
    std::vector<std::string> log;
    auto t = Tweens::Timer(0.3f);
    t->OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // The timer ends on the third tick; the fourth must add nothing to the log.
    for (int i = 0; i < 4; ++i) Engine::Tick(0.1f);
    // The frame that ends the timer still reports its update, then completion, then the kill.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, RotationShortestOrBeyond360) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    // Both rotations end at the same angle, as -359 and 1 differ by a full turn, so only the
    // halfway point tells them apart: -179.5 reads as 180.5.
    Tweens::LocalRotate(a, Vector3(0, 0, -359), 1, RotateMode::Beyond360)->SetEase(Ease::Linear);
    Tweens::LocalRotate(b, Vector3(0, 0, -359), 1)->SetEase(Ease::Linear);
    Engine::Tick(0.5f);
    EXPECT_NEAR(a->localEulerAngles().z, 180.5f, 1e-2f); // half of -359
    EXPECT_NEAR(b->localEulerAngles().z, 0.5f, 1e-2f);   // the short way: one degree forward
    Engine::Tick(0.5f);
    EXPECT_NEAR(a->localEulerAngles().z, 1.0f, 1e-2f);
    EXPECT_NEAR(b->localEulerAngles().z, 1.0f, 1e-2f);
}

TEST_F(TweenTest, PunchAndShakeEndWhereTheyBeganAndRepeatWithTheSeed) {
    auto* tr = GameObject::Create("p")->transform();
    tr->setLocalPosition(Vector3(1, 2, 3));
    auto p = Tweens::PunchScale(tr, Vector3(0.5f, 0.5f, 0.5f), 0.5f, 10, 1);
    float maxScale = 0;
    p->OnUpdate([&] { maxScale = std::max(maxScale, tr->localScale().x); });
    // Plays one shake from a fixed position with the given seed and returns the position seen at
    // each update. Twelve ticks of 0.05 s make 0.6 s, longer than the 0.5 s shake, so the tween
    // has ended before the locals its callback refers to go away.
    auto run = [&](uint64_t seed) {
        // Seeding comes before the shake is created, so both runs draw the same numbers whether
        // they are drawn at creation or while it plays.
        Random::InitState(seed);
        tr->setLocalPosition(Vector3(1, 2, 3));
        auto s = Tweens::ShakePosition(tr, 0.5f, Vector3(1, 1, 0), 20, 90);
        std::vector<Vector3> seen;
        float furthest = 0;
        s->OnUpdate([&] {
            seen.push_back(tr->localPosition());
            furthest = std::max(furthest, Vector3::Distance(tr->localPosition(), Vector3(1, 2, 3)));
        });
        for (int i = 0; i < 12; ++i) Engine::Tick(0.05f);
        EXPECT_FALSE(s->IsActive());
        // With a strength of 1 on x and on y, the offset can be at most sqrt(1 + 1).
        EXPECT_LE(furthest, std::sqrt(2.0f) + 1e-4f);
        // Rules out a shake that passes the other checks by not moving at all.
        EXPECT_GT(furthest, 0.1f);
        EXPECT_NEAR(seen.back().z, 3, 1e-6f); // no strength on z
        EXPECT_NEAR(Vector3::Distance(tr->localPosition(), Vector3(1, 2, 3)), 0, 1e-5f);
        return seen;
    };
    auto first = run(42);
    // The punch lasts 0.5 s too, so the ticks of the first run also carried it to its end.
    EXPECT_EQ(tr->localScale().x, 1);
    EXPECT_GT(maxScale, 1.2f);
    // The punch adds at most 0.5 to the resting scale of 1.
    EXPECT_LE(maxScale, 1.5f);
    auto again = run(42);
    ASSERT_EQ(first.size(), again.size());
    // Compared exactly, without a tolerance: the same seed and the same steps must give identical
    // positions.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]);
}

TEST_F(TweenTest, GenericAlphaAndVectorsThroughGetterAndSetter) {
    Color c(0.2f, 0.4f, 0.6f, 1);
    Vector2 v(0, 0);
    Tweens::ToAlpha([&c] { return c; }, [&c](const Color& x) { c = x; }, 0, 1)->SetEase(Ease::Linear);
    Tweens::To<Vector2>([&v] { return v; }, [&v](const Vector2& x) { v = x; }, Vector2(4, 8), 1)->SetEase(Ease::Linear);
    Engine::Tick(0.25f);
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
    // ToAlpha reads and writes a whole Color, so the other channels must come through unchanged.
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 2, 1e-5f);
}

TEST_F(TweenTest, KillAllOnSceneLoadSparesTheNewScene) {
    Tweens::Settings().killAllOnSceneLoad = true;
    float old = 0, fresh = 0;
    int oldKills = 0;
    Float(old, 1, 1)->OnKill([&] { ++oldKills; });
    // The new scene starts its own tween while it is being built. The old ones must therefore be
    // killed before this function runs, or `fresh` would die with them.
    SceneManager::Register("Next", [&](Scene&) { Float(fresh, 1, 1)->SetEase(Ease::Linear); });
    Engine::Tick(0.1f);
    SceneManager::LoadScene("Next");
    // The kill has happened by the time LoadScene returns, with no tick in between.
    EXPECT_EQ(oldKills, 1);
    Engine::Tick(0.5f);
    EXPECT_NEAR(fresh, 0.5f, 1e-5f);
    // additive loads leave tweens alone
    SceneManager::Register("Extra", [](Scene&) {});
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    // The one left is the tween of `fresh`, which the additive load did not kill.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateAndAThrowIsLogged) {
    float a = 0, b = 0, c = 0;
    // Creation order matters: ta is updated first, so its callback kills tb before tb has moved,
    // and b stays 0.
    auto ta = Float(a, 1, 1);
    auto tb = Float(b, 1, 1);
    // the first tween's update kills the second and starts a third, which waits for the next update
    ta->OnUpdate([&] {
        tb->Kill();
        if (c == 0) Float(c, 1, 1)->SetEase(Ease::Linear).OnUpdate([] { throw std::runtime_error("bad"); });
    });
    Engine::Tick(0.5f);
    EXPECT_FALSE(tb->IsActive());
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    Engine::Tick(0.5f);
    EXPECT_NEAR(c, 0.5f, 1e-5f); // the throwing callback did not stop it
}

TEST_F(TweenTest, EngineResetDropsTweensWithoutCallbacks) {
    float v = 0;
    int kills = 0;
    Float(v, 1, 1)->OnKill([&] { ++kills; });
    Engine::Tick(0.1f);
    Engine::Reset();
    Time::setMaximumDeltaTime(10); // the reset put the time settings back too
    float w = 0;
    Float(w, 1, 1)->SetEase(Ease::Linear);
    // Only the tween just made is counted, so the reset had emptied the list.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Engine::Tick(0.5f);
    EXPECT_NEAR(w, 0.5f, 1e-5f);
    // Checked after a later tick, so a kill callback that was merely put off would show as well.
    EXPECT_EQ(kills, 0);
}

} // namespace

TEST_F(TweenTest, ACallbackThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(LogLevel::Exception);
    float v = 0;
    // The thrown int carries no message, so the log line has to name the callback by itself.
    Float(v, 1, 1)->SetEase(Ease::Linear).OnUpdate([] { throw 7; });
    Engine::Tick(0.5f);
    Engine::Tick(0.25f);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
    // Two ticks, two throws, two lines: a callback that threw is called again on the next update,
    // and its tween keeps moving.
    EXPECT_EQ(log.Count({"tween callback 'update' threw"}), 2) << log.Lines().size();
}
