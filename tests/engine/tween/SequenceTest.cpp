/*
 * Runs sequences, which lay tweens, intervals and callbacks on one time line, by stepping
 * Engine::Tick and then reading the animated floats and a log of callback names. A test builds its
 * sequence before the first tick, because a started sequence takes no more children. Nested tweens
 * are advanced and killed by their sequence instead of by the library's own list. That list and
 * the settings are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the time setting below, because the reset also puts time settings back
        // to their defaults.
        Engine::Reset();
        Time::setMaximumDeltaTime(10); // big test steps are not clamped
        Tweens::Settings() = TweenSettings{};
        log.clear();
    }
    // This runs after the test body's locals are gone, while unfinished tweens may still refer to
    // them; the reset drops such tweens without running their callbacks.
    void TearDown() override { Engine::Reset(); }

    // Tweens the caller's float through a getter and a setter that both hold a reference, so
    // `value` must outlive the tween. The ease is linear, which makes expected values proportional
    // to time.
    TweenerPtr<float> Float(float& value, float end, float duration) {
        auto t = Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration);
        t->SetEase(Ease::Linear);
        return t;
    }
    // Makes a callback that carries its own copy of the name and appends it to `log`, so one
    // vector shows the order in which callbacks ran.
    TweenCallback Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacks) {
    float a = 0, b = 0, c = 0;
    auto s = Tweens::NewSequence();
    // Append places a child at the present end, Join beside the last appended one, and Insert at a
    // given time. The inserted tween covers 0.25 to 0.75, inside what is already there, so it adds
    // nothing to the length: 1 + 0.5 + 1 = 2.5.
    s->AppendCallback(Note("begin"))
        .Append(Float(a, 1, 1))      // 0..1
        .Join(Float(b, 1, 0.5f))     // 0..0.5
        .AppendInterval(0.5f)        // 1..1.5
        .AppendCallback(Note("mid")) // 1.5
        .Insert(0.25f, Float(c, 1, 0.5f))
        .Append(Float(a, 3, 1)) // 1.5..2.5, from where the first left it
        .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    // At 0.5 s, a is halfway, b has just ended, and c is 0.25 s into its 0.5 s.
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_NEAR(b, 1, 1e-5f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    // The second tween of a begins at this very moment, so a still reads 1, while the callback
    // lying on the boundary has run.
    Engine::Tick(1.0f); // at 1.5
    EXPECT_NEAR(a, 1, 1e-5f);
    EXPECT_NEAR(c, 1, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "mid"}));
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 2, 1e-5f);
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 3, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "mid", "done"}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, PrependAndInsertedCallbackInOneBigStep) {
    float a = 0, b = 0;
    auto s = Tweens::NewSequence();
    // Prepending shifts what is already there. First a covers 0..1 with the callback at 0.5;
    // putting b in front moves them to 1..2 and 1.5; the interval then gives b 0.5..1.5, a
    // 1.5..2.5 and the callback 2.0.
    s->Append(Float(a, 1, 1)).InsertCallback(0.5f, Note("half")).Prepend(Float(b, 1, 1)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    Engine::Tick(1.0f); // b halfway, a untouched
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(log.empty());
    Engine::Tick(5.0f); // past the end in one step: everything ends exactly, the callback runs once
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(log, std::vector<std::string>{"half"});
}

TEST_F(SequenceTest, RestartLoopsRunCallbacksEveryLoop) {
    float a = 0;
    auto s = Tweens::NewSequence();
    s->AppendCallback(Note("start")).Append(Float(a, 1, 1)).AppendCallback(Note("end")).SetLoops(2);
    s->OnStepComplete(Note("step"));
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    Engine::Tick(1.0f); // into the second loop, which starts again from 0
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    // Reaches 2.5 s, past the end at 2 s, so the value must be exactly the end value.
    Engine::Tick(1.0f);
    EXPECT_EQ(a, 1);
    // The tick from 0.5 to 1.5 s crosses a loop boundary: it runs "end" of the first loop and
    // "start" of the second before the step callback, hence "start" before "step".
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "start", "step", "end", "step"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndInfiniteLoopsGoOn) {
    float a = 0;
    auto s = Tweens::NewSequence();
    s->Append(Float(a, 1, 0.5f)).AppendInterval(0.5f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    // one loop: the tween over 0.5 s, then 0.5 s of rest; every second loop runs backwards
    const float expected[] = {0.5f, 1, 1, 1, 1, 1, 0.5f, 0, 0.5f};
    // The forward loop is at 0.5 after 0.25 s and at 1 from 0.5 to 1 s. The backward loop rests
    // first, until 1.5 s, then passes 0.5 at 1.75 s and reaches 0 at 2 s, where the third loop
    // sets off forwards.
    for (float e : expected) {
        Engine::Tick(0.25f);
        EXPECT_NEAR(a, e, 1e-5f);
    }
    EXPECT_TRUE(s->IsPlaying());
    s->Complete(); // no effect on infinite loops
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(SequenceTest, WholeSequenceEase) {
    float a = 0;
    auto s = Tweens::NewSequence();
    // Append returns the sequence, so this ease bends the time of the whole sequence while the
    // child stays linear. Set on the child as well, it would be applied twice.
    s->Append(Float(a, 8, 1)).SetEase(Ease::InCubic);
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 1, 1e-5f); // 8 * 0.5^3
}

TEST_F(SequenceTest, ButtonPunchOnATransform) {
    auto* go = GameObject::Create("button");
    Transform* tr = go->transform();
    auto s = Tweens::NewSequence();
    // Each scale tween starts from the scale the one before it left: 1 to 1.05, then to 0.95, then
    // back to 1.
    s->Append(Tweens::Scale(tr, 1.05f, 0.1f)).Append(Tweens::Scale(tr, 0.95f, 0.1f)).Append(Tweens::Scale(tr, 1, 0.1f));
    EXPECT_EQ(Tweens::ActiveCount(), 1); // the nested tweens left the library's list
    Engine::Tick(0.1f);
    EXPECT_NEAR(tr->localScale().x, 1.05f, 1e-5f);
    Engine::Tick(0.1f);
    EXPECT_NEAR(tr->localScale().x, 0.95f, 1e-5f);
    Engine::Tick(0.1f);
    EXPECT_NEAR(tr->localScale().x, 1, 1e-5f);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, KillByTargetKillsNestedAndDestroyedChildTargetIsSkipped) {
    auto* owner = GameObject::Create("owner");
    auto* moved = GameObject::Create("moved");
    float a = 0;
    auto nested = Float(a, 1, 1);
    nested->OnKill(Note("nested.kill"));
    auto s = Tweens::NewSequence();
    // Only the sequence has `owner` as its target; `nested` has none of its own, so it can die
    // below only through its parent.
    s->Append(Tweens::MoveX(moved->transform(), 5, 1)).Join(nested).SetTarget(owner).OnKill(Note("seq.kill"));
    Engine::Tick(0.25f);
    Object::DestroyImmediate(moved); // the sequence goes on without it
    Engine::Tick(0.25f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    // The count is 1 because the nested tween dies as part of its sequence and is not counted
    // separately. Its kill callback runs before the sequence's own.
    EXPECT_EQ(Tweens::Kill(owner), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"nested.kill", "seq.kill"}));
    EXPECT_FALSE(nested->IsActive());
}

TEST_F(SequenceTest, RefusesChangesOnceStartedAndBadChildren) {
    float a = 0, b = 0;
    auto s = Tweens::NewSequence();
    auto t = Float(a, 1, 1);
    s->Append(t);
    s->Append(t); // already nested
    s->Append(nullptr);
    // Neither the repeated tween nor the null one made the sequence longer.
    EXPECT_FLOAT_EQ(s->Duration(), 1);
    Engine::Tick(0.1f);
    s->Append(Float(b, 1, 1)); // started: refused, the tween runs on its own
    EXPECT_FLOAT_EQ(s->Duration(), 1);
    Engine::Tick(0.1f);
    // The refused tween stayed in the library's list and was advanced by this one tick only: 0.1
    // of its 1 s.
    EXPECT_NEAR(b, 0.1f, 1e-5f);
}

TEST_F(SequenceTest, RestartAndRewind) {
    float a = 0;
    auto s = Tweens::NewSequence();
    // Without this the finished sequence would be killed, and Restart would have nothing to play
    // again.
    s->AppendCallback(Note("cb")).Append(Float(a, 1, 1)).SetAutoKill(false);
    Engine::Tick(2.0f);
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(s->IsComplete());
    // The start value is written back at once, before the next tick.
    s->Restart();
    EXPECT_EQ(a, 0);
    Engine::Tick(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "cb"}));
    // Unlike Restart, Rewind leaves the sequence paused at its start, so the next tick moves
    // nothing.
    s->Rewind();
    Engine::Tick(0.5f);
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(s->IsPlaying());
}

} // namespace
