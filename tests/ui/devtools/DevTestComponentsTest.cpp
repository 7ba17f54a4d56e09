/*
 * Drives the developer components through real engine frames and fed key presses, and is compiled
 * in developer builds only. Each test builds its objects by hand, runs frames of a known length
 * and then looks at the public state of the component or of what it controls. The fixed frame
 * times matter, since the expected labels, typing progress and animation states are worked out
 * from them.
 */
#ifdef ARPG_DEVELOPER_BUILD
#include "ui/devtools/DevTestComponents.h"

#include <cmath>

#include <gtest/gtest.h>

#include "battle/ai/PersonalTimer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typewriter.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"

using engine::Input;
using engine::KeyCode;

namespace {
// The swim clip is 3 seconds long and does not loop, so it is still running when the death state
// is due one second after the key.
const char* kController = R"({
  "name": "Tester",
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true},
    {"name": "swim", "length": 3.0},
    {"name": "dead", "length": 2.0}
  ],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "clip": "idle"},
       {"name": "Atk1Swim", "clip": "swim"},
       {"name": "Dead", "clip": "dead"}
     ]}
  ]
})";

// One frame with the key pressed in it, then released.
void Press(KeyCode key) {
    // The key stays down for the whole frame, and the release is fed after it. Each press
    // therefore moves time on by 0.1 seconds, which the tests below must count.
    Input::FeedKey(key, true);
    arpg::test::RunFrames(1, 0.1f);
    Input::FeedKey(key, false);
}

class DevTestComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so the component types are registered on a fresh engine.
        engine::Engine::Reset();
        RegisterGameComponentTypes();
    }
};
} // namespace

TEST_F(DevTestComponentsTest, FrameTimeLabelSmoothsTowardTheUnscaledFrameTime) {
    auto* fps = engine::GameObject::Create("fps")->AddComponent<FPSDisplay>();
    EXPECT_EQ(fps->Label(), "0.0 ms (0 fps)");
    engine::Time::setTimeScale(0); // unscaled: a paused game still counts its frames
    arpg::test::RunFrames(1, 0.1f);
    engine::Time::setTimeScale(1);
    // The average starts at 0 and moves a tenth of the way to the 0.1 s frame, giving 0.01 s,
    // which the label shows as 10.0 ms and 1 / 0.01 = 100 fps.
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.01f);
    EXPECT_EQ(fps->Label(), "10.0 ms (100 fps)");
    // Enough frames for the average to settle: 1/60 s is 16.7 ms.
    arpg::test::RunFrames(300, 1.0f / 60.0f);
    EXPECT_EQ(fps->Label(), "16.7 ms (60 fps)");
}

TEST_F(DevTestComponentsTest, TypewriterTypesOnVAndSkipsOnB) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* go = canvas->AddChild("text");
    go->AddComponent<engine::RectTransform>()->setSizeDelta({400, 50});
    auto* text = go->AddComponent<engine::Text>();
    auto* typewriter = go->AddComponent<engine::Typewriter>();
    go->AddComponent<Test1>();
    // At 10 characters a second a 0.1 s frame shows about one, so the text is still being typed
    // after the next frame.
    typewriter->charactersPerSecond = 10;
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_FALSE(typewriter->isPlaying());
    Press(KeyCode::V);
    // The whole text is set at once; typing only limits how much of it is visible.
    EXPECT_EQ(text->text(), Test1::kText);
    EXPECT_TRUE(typewriter->isPlaying());
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(typewriter->isPlaying());
    Press(KeyCode::B);
    EXPECT_FALSE(typewriter->isPlaying());
    // -1 stands for no limit, so the skip leaves the full text showing.
    EXPECT_EQ(text->maxVisibleCharacters(), -1);
}

TEST_F(DevTestComponentsTest, AnimationKeysPlayDeadASecondLaterPlainOrCrossFaded) {
    auto controller = std::make_shared<engine::AnimatorController>();
    std::string error;
    ASSERT_TRUE(engine::AnimatorController::FromJson(*engine::Json::Parse(kController), *controller, &error)) << error;
    // Registered under the same path the animator is given below, so that no asset file is needed.
    engine::AnimatorController::Register("Anim/Tester", controller);
    auto* go = engine::GameObject::Create("tester");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controllerPath = "Anim/Tester";
    // The path is set after the component was added, so Awake is called by hand to have the
    // controller in place before the first frame.
    animator->Awake();
    go->AddComponent<TestScript>();
    // The test adds no timer itself; adding the script must bring it along.
    ASSERT_TRUE(go->GetComponent<PersonalTimer>());
    arpg::test::RunFrames(1, 0.1f);

    Press(KeyCode::A);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Atk1Swim"));
    // With or without the press frame, 0.8 to 0.9 seconds have passed here, short of the one
    // second delay. Three more frames make 1.1 to 1.2, past it.
    arpg::test::RunFrames(8, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Atk1Swim"));
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    // The A key switches states outright, so no blend may be under way.
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->Play("Idle");
    Press(KeyCode::B);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Atk1Swim"));
    // The delay has just run out, so the B key's cross-fade has begun but not finished: the death
    // state is still the next one, not the current one. Another 0.6 seconds completes it.
    arpg::test::RunFrames(11, 0.1f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Dead"));
    arpg::test::RunFrames(6, 0.1f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

TEST_F(DevTestComponentsTest, SelfHidingObjectGoesInactiveOnStart) {
    auto* go = engine::GameObject::Create("hidden");
    go->AddComponent<TestOpenScript>();
    // Adding the component leaves the object active; it hides itself in the first frame.
    EXPECT_TRUE(go->activeSelf());
    arpg::test::RunFrames(1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(DevTestComponentsTest, CrowdAlternatesModelsAtSeededGroundPoints) {
    auto* first = engine::GameObject::Create("crowd")->AddComponent<UnitManager>();
    EXPECT_EQ(UnitManager::Instance.get(), first);
    arpg::test::RunFrames(1);
    const auto& units = first->UnitList();
    ASSERT_EQ(units.size(), static_cast<size_t>(UnitManager::kCount));
    float spread = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        engine::GameObject* u = units[i].get();
        ASSERT_TRUE(u);
        // Finding the prefix at position 0 means the name starts with it: even places are
        // "Female", odd ones "Male".
        EXPECT_EQ(u->name().rfind(i % 2 == 0 ? "Female" : "Male", 0), 0u) << i;
        const engine::Vector3 p = u->transform()->position();
        EXPECT_EQ(p.y, 0);
        EXPECT_LE(std::fabs(p.x), UnitManager::kHalfExtent);
        EXPECT_LE(std::fabs(p.z), UnitManager::kHalfExtent);
        // Keeps the largest distance from the centre along x; a crowd stacked at the origin would
        // leave it at 0.
        spread = std::fmax(spread, std::fabs(p.x));
    }
    EXPECT_GT(spread, 40); // spread over the square, not stacked
    // The same seed places the same crowd.
    auto* second = engine::GameObject::Create("crowd2")->AddComponent<UnitManager>();
    arpg::test::RunFrames(1);
    ASSERT_EQ(second->UnitList().size(), units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const engine::Vector3 a = second->UnitList()[i]->transform()->position(), b = units[i]->transform()->position();
        EXPECT_TRUE(a.x == b.x && a.z == b.z) << i;
    }
}
#endif
