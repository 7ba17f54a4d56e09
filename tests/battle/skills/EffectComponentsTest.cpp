/*
 * Checks the components that time and draw effects on small object trees built by hand, then
 * stepped with fixed frame lengths. A delay hides its subtree when it is activated, shows it when
 * its time is up and only then starts the delays nested below it. The line components are read
 * after each step, as they rewrite the line's end points and the material's texture offset from
 * the current positions and the engine time.
 */
#include "battle/skills/EffectComponents.h"

#include <gtest/gtest.h>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/Material.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::LineRenderer;
using engine::Vector3;

namespace {

// Each line gets a material object of its own, because the scrolling tests read the texture offset
// back from the renderer's material.
LineRenderer* Drawn(GameObject* go) {
    auto* r = go->AddComponent<LineRenderer>();
    r->setSharedMaterial(std::make_shared<engine::Material>("Beam"));
    return r;
}

class EffectComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
};

} // namespace

TEST_F(EffectComponentsTest, DelaysHideTheEffectAndNestedDelaysStartWhenTheirParentEnds) {
    // Effect (0.5 s) > Spark (shown with it) and Late (its own 0.3 s) > Ember
    auto* fx = GameObject::Create("Effect");
    // The tree is built while inactive, so no delay can start before its DelayTime is set and all
    // its children are in place. Activating the root then starts everything together.
    fx->SetActive(false);
    auto* own = Drawn(fx);
    auto* spark = Drawn(fx->AddChild("Spark"));
    auto* late = fx->AddChild("Late");
    auto* ember = Drawn(late->AddChild("Ember"));
    auto* outer = fx->AddComponent<Delay>();
    outer->DelayTime = 0.5f;
    auto* inner = late->AddComponent<Delay>();
    inner->DelayTime = 0.3f;

    fx->SetActive(true);
    for (auto* r : {own, spark, ember}) EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(inner->enabled()) << "a nested delay waits for its parent";

    // Four steps make 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    arpg::test::RunFrames(4, 0.1f);
    EXPECT_FALSE(own->enabled());
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(spark->enabled());
    EXPECT_FALSE(outer->enabled()) << "an ended delay switches itself off";
    EXPECT_TRUE(inner->enabled());
    EXPECT_FALSE(ember->enabled()) << "the nested delay shows its subtree itself";
    // The inner 0.3 s counts from the end of the outer delay, not from activation: two steps after
    // it are too few, the third brings the ember up at about 0.8 s in all.
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_FALSE(ember->enabled());
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(ember->enabled());

    // a delay of 0 shows everything at once
    auto* now = GameObject::Create("Now");
    now->SetActive(false);
    auto* shown = Drawn(now);
    // With the renderer off and playOnAwake cleared, nothing but the delay can switch the line on
    // or start the particles.
    shown->setEnabled(false);
    auto* ps = now->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    auto* zero = now->AddComponent<Delay>();
    now->SetActive(true);
    EXPECT_TRUE(shown->enabled());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(zero->enabled());
}

TEST_F(EffectComponentsTest, LinesFollowTheirTargetAndScrollTheirTexture) {
    auto* beam = GameObject::Create("Beam");
    beam->transform()->setPosition({1, 2, 3});
    auto* line = Drawn(beam);
    auto* fxLine = beam->AddComponent<FXLine>();
    auto* target = GameObject::Create("Target");
    target->transform()->setPosition({5, 0, 9});
    auto* emission = GameObject::Create("Muzzle");
    auto* hit = GameObject::Create("Impact");
    fxLine->targetObj = engine::Ref<engine::Transform>(target->transform());
    fxLine->emissionFX = engine::Ref<GameObject>(emission);
    fxLine->hitFX = engine::Ref<GameObject>(hit);

    // One end of the line sits on the component's own object and the other on the target; the
    // muzzle and hit effects are moved to those same two ends.
    arpg::test::RunFrames(2, 0.25f);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(1), Vector3(5, 0, 9));
    EXPECT_EQ(emission->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(hit->transform()->position(), Vector3(5, 0, 9));
    const float t = engine::Time::time();
    // The x offset comes from the engine's total time, not from a sum kept per line: at 0.5 s it
    // is -1.5. No speed is set in this test, so the factor 3 is the component's default.
    EXPECT_EQ(line->material()->mainTextureOffset(), engine::Vector2(-t * 3, 1));

    // without a hit effect the muzzle effect is left where it is
    fxLine->hitFX = {};
    // Both ends move, so a muzzle effect still at (1, 2, 3) shows that it is moved only together
    // with a hit effect, while the line itself keeps following.
    target->transform()->setPosition({0, 0, 20});
    beam->transform()->setPosition({7, 0, 0});
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_EQ(emission->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 20));

    auto* scroller = GameObject::Create("Scroll");
    auto* plain = Drawn(scroller);
    // This component scrolls by its own uvSpeed and needs no target: at 1 s a speed of 2 gives an
    // x offset of -2.
    scroller->AddComponent<LineRenderAnim>()->uvSpeed = 2;
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_EQ(plain->material()->mainTextureOffset(), engine::Vector2(-engine::Time::time() * 2, 1));
}
