/*
 * Runs particle systems through frames of 0.1 s and checks their lifecycle: start delay, emission,
 * the last particles dying, and the finished callback with its stop action. Systems come from the
 * fixture's Make, which gives them short, non-looping settings and a fixed seed, and each test
 * then adjusts the fields before running frames. Expected times are sums of delay, duration and
 * lifetime.
 */
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    // With these settings a system emits 20 particles a second for 1 s and each lives 0.5 s, so
    // without a delay it is over after 1.5 s. Fields are set before a frame runs, so playing on
    // start sees them.
    ParticleSystem* Make(const char* name, GameObject* parent = nullptr) {
        auto* go = parent ? parent->AddChild(name) : GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->duration = 1.0f;
        ps->loop = false;
        ps->startLifetime = 0.5f;
        ps->rateOverTime = 20;
        ps->randomSeed = 7;
        return ps;
    }
};
} // namespace

TEST_F(ParticleSystemTest, FinishesAfterItsDurationPlusLifetime) {
    ParticleSystem* ps = Make("fx");
    ps->startDelay = 0.2f;
    ps->bursts.push_back({0.0f, 5, 1, 0.01f});
    int finished = 0;
    ps->onFinished = [&](ParticleSystem&) { ++finished; };

    arpg::test::RunFrames(1, 0.1f); // plays on start
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0) << "still in its start delay";
    // Now at 0.3 s, which is 0.1 s past the delay.
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_GE(ps->particleCount(), 5) << "the burst at time 0";

    // delay 0.2 + duration 1.0 + lifetime 0.5 = 1.7 s
    arpg::test::RunFrames(13, 0.1f); // 1.6 s
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(finished, 0);
    // At 1.8 s the limit of 1.7 s has passed.
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(finished, 1);
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_EQ(finished, 1) << "reported once";
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndChildrenFollow) {
    ParticleSystem* root = Make("fx");
    ParticleSystem* child = Make("spark", root->gameObject());
    root->loop = true;
    // Neither system starts by itself, so the explicit Play on the root is the only thing that can
    // set the child going.
    child->playOnAwake = false;
    root->playOnAwake = false;
    root->maxParticles = 3;
    root->Play(); // with children
    EXPECT_TRUE(child->isPlaying());
    // At 20 a second, 0.3 s would give about 6 particles, enough to reach the cap of 3.
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_EQ(root->particleCount(), 3) << "capped by maxParticles";

    root->Stop();
    EXPECT_FALSE(root->isEmitting());
    EXPECT_TRUE(root->IsAlive());
    // 0.6 s outlasts the 0.5 s lifetime, so particles alive at the stop are gone.
    arpg::test::RunFrames(6, 0.1f);
    EXPECT_FALSE(root->IsAlive(true));

    root->Play();
    arpg::test::RunFrames(2, 0.1f);
    // Clearing takes effect within the call; no frame is run before the counts are checked.
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Resetting inside the lambda gives both runs the same starting state. The size range makes
    // each particle's size depend on the random draws, which a fixed size would not show.
    auto run = [&] {
        Engine::Reset();
        ParticleSystem* ps = Make("fx");
        ps->startSize = MinMaxFloat(0.5f, 2.0f);
        arpg::test::RunFrames(5, 0.1f);
        std::vector<float> sizes;
        for (auto& p : ps->particles()) sizes.push_back(p.startSize);
        return sizes;
    };
    const auto a = run();
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run());
}

TEST_F(ParticleSystemTest, AFinishedCallbackThrowingAnythingIsLoggedAndTheStopActionStillRuns) {
    arpg::test::LevelLog log(LogLevel::Exception);
    ParticleSystem* ps = Make("thrower");
    ps->stopAction = ParticleSystemStopAction::Disable;
    ps->onFinished = [](ParticleSystem&) { throw 7; };
    // 2 s is more than the 1.5 s the system needs to finish.
    arpg::test::RunFrames(20, 0.1f);
    EXPECT_EQ(log.Count({"particle system finished callback of", "'thrower'", "threw"}), 1) << log.Lines().size();
    // The stop action must not depend on the callback returning normally.
    EXPECT_FALSE(ps->gameObject()->activeSelf());
}
