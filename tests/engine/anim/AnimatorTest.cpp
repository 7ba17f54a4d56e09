/*
 * Runs a small controller described in JSON through states, transitions and clip events, and
 * compares what happened with a log of calls. The event receiver and the state behaviour both
 * write to that one shared log, so it also proves the order between events and state changes. The
 * fixture parses and registers the controller, then points an animator at it by path. Frame
 * lengths are chosen to land on, just before or just after the times in the description.
 */
#include "engine/anim/Animator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Global because the engine creates the writers itself and they hold no link to the fixture. It
// outlives a test, so it has to be cleared before use.
std::vector<std::string> g_calls;

// Clip events find these methods by the names given in Describe, not by the C++ names. The event's
// integer is passed on, so the attack clip logs "Hit 7".
class EventReceiver : public Component {
public:
    void Foot() { g_calls.push_back("Foot"); }
    void Hit(int power) { g_calls.push_back("Hit " + std::to_string(power)); }
    static void Describe(ComponentTypeInfo& info) {
        info.Message("Foot", &EventReceiver::Foot).Message("Hit", &EventReceiver::Hit);
    }
};

// Created from the "behaviours" entries in the JSON. Fields is how the label arrives: the loader
// visits it by name and fills it with "b".
class StateLog : public StateMachineBehaviour {
public:
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        g_calls.push_back(label + " enter " + s.name);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override {
        g_calls.push_back(label + " exit " + s.name);
    }
    void Fields(FieldVisitor& v) override { v("label", label); }
};

// Idle loops over 1 s with a step event at 0.5, and attack runs once over 0.5 s with a hit at
// 0.25. Attack can be reached from any state by its trigger and leaves by exit time alone. The
// second layer has no weight and serves the lookups by layer name and index.
const char* kController = R"({
  "name": "Hero",
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "Foot"}]},
    {"name": "attack", "length": 0.5, "events": [{"time": 0.25, "function": "Hit", "int": 7}]},
    {"name": "run", "length": 0.8, "loop": true}
  ],
  "parameters": [
    {"name": "Attack", "type": "trigger"},
    {"name": "Speed", "type": "float"}
  ],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "clip": "idle", "behaviours": [{"type": "StateLog", "fields": {"label": "b"}}]},
       {"name": "Attack", "clip": "attack", "tag": "Atk", "behaviours": [{"type": "StateLog", "fields": {"label": "b"}}]},
       {"name": "Run", "clip": "run"}
     ],
     "transitions": [
       {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]},
       {"from": "Attack", "to": "Idle", "exitTime": 1.0, "duration": 0.0},
       {"from": "Idle", "to": "Run", "duration": 0.2, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}
     ]},
    {"name": "Upper", "weight": 0.0, "states": [{"name": "Wave", "clip": "run"}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        g_calls.clear();
        // Must come before the parse, since the description refers to this type by name.
        StateMachineBehaviour::Register<StateLog>("StateLog");
        auto controller = std::make_shared<AnimatorController>();
        std::string error;
        // ASSERT stops the test here with the parser's own message, rather than letting it fail
        // later on an empty controller.
        ASSERT_TRUE(AnimatorController::FromJson(*Json::Parse(kController), *controller, &error)) << error;
        AnimatorController::Register("Anim/Hero", controller);
        go = GameObject::Create("hero");
        go->AddComponent<EventReceiver>();
        animator = go->AddComponent<Animator>();
        animator->controllerPath = "Anim/Hero";
        animator->Awake(); // the path was set after creation
    }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(AnimatorTest, TransitionsFollowParametersAndExitTimes) {
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Idle"));

    animator->SetTrigger("Attack");
    // The frame that takes the transition also consumes the trigger; if it stayed set, Attack
    // would be entered again from any state.
    arpg::test::RunFrames(1, 0.1f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    EXPECT_TRUE(info.IsTag("Atk"));
    EXPECT_FALSE(animator->GetBool("Attack")) << "the trigger is used up";

    // 0.5 s of attack, then back to idle by exit time
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    animator->SetFloat("Speed", 1.0f);
    // Speed 1.0 is above the 0.1 threshold, and the blend lasts 0.2 s: one frame is inside it, and
    // two more finish it.
    arpg::test::RunFrames(1, 0.1f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    ASSERT_EQ(animator->GetNextAnimatorClipInfo(0).size(), 1u);
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));

    // Run has no behaviour, so entering it leaves no line. No "Foot" appears because Idle is left
    // before it reaches 0.5 s on either visit.
    const std::vector<std::string> expected = {"b enter Idle",  "b exit Idle",  "b enter Attack", "Hit 7",
                                               "b exit Attack", "b enter Idle", "b exit Idle"};
    EXPECT_EQ(g_calls, expected);
}

// normalizedTime keeps counting whole loops instead of wrapping, so 15 frames of 0.1 s on a 1 s
// clip read 1.5. The event is tied to the clip time and therefore returns once in the second loop,
// at 1.5 s.
TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirClipTimes) {
    g_calls.clear();
    arpg::test::RunFrames(4, 0.1f); // 0.4 s: before the footstep
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Foot"), 0);
    arpg::test::RunFrames(1, 0.1f); // reaches 0.5
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Foot"), 1);
    arpg::test::RunFrames(10, 0.1f); // 1.5 s: the second loop's footstep
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Foot"), 2);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnscaledUpdateRunsWhenTimeIsStopped) {
    Time::setTimeScale(0.0f);
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    // The switch works on a running animator, and the time that passed while it stood still is not
    // made up: five frames give 0.5, not 1.0.
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Foot"), 1);
}

TEST_F(AnimatorTest, PlayAndCrossFadeByNameAtANormalisedTime) {
    animator->Play("Attack", 0, 0.4f); // 0.2 s into a 0.5 s clip: the hit at 0.25 is still ahead
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f);
    // Moves the clip from 0.2 to 0.3 s, across the hit at 0.25.
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Hit 7"), 1);

    animator->Play("Run"); // any layer holding it
    animator->Play("Run"); // without a time, the running state keeps its time
    // Two frames of 0.2 s are 0.4 s of a 0.8 s clip, so 0.5. A Play that restarted the state would
    // read 0 below.
    arpg::test::RunFrames(2, 0.2f);
    animator->Play("Run");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);

    // The length is a fraction of the current state, here 0.4 s: still blending after 0.3 s, done
    // after 0.5 s.
    animator->CrossFade("Idle", 0.5f); // half of run's 0.8 s
    EXPECT_TRUE(animator->IsInTransition(0));
    arpg::test::RunFrames(1, 0.3f);
    EXPECT_TRUE(animator->IsInTransition(0));
    arpg::test::RunFrames(1, 0.2f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // An unknown name leaves the current state running.
    animator->Play("NoSuchState");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(animator->runtimeAnimatorController()->animationClips().size(), 3u);
}

// Each row breaks one thing and lists a piece of the message that must point to it. States without
// a clip appear in several rows and are accepted, since the error there names something else.
TEST(AnimatorControllerTest, BadDescriptionsNameWhatIsWrong) {
    const std::pair<const char*, const char*> bad[] = {
        {R"({"layers": []})", "\"layers\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": "none"}]}]})", "no clip named \"none\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "names no state"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "needs an exit time or a condition"},
        {R"({"parameters": [{"name": "p", "type": "vector"}], "layers": [{"states": [{"name": "A"}]}]})",
         "unknown type"},
        {R"({"clips": [{"name": "c", "length": -1}], "layers": [{"states": [{"name": "A"}]}]})", "\"length\""},
    };
    for (auto& [text, expected] : bad) {
        AnimatorController target;
        // Set beforehand to show that a failed parse leaves the target as it was, so a caller
        // keeps its old controller.
        target.name = "kept";
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(*Json::Parse(text), target, &error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(target.name, "kept");
    }
    EXPECT_EQ(AnimatorController::Load("Anim/Missing"), nullptr);
}

// Runs without the fixture, so it resets the engine and the shared log itself.
TEST(LegacyAnimationTest, PlaysOneClipAndStopsAtItsEnd) {
    Engine::Reset();
    g_calls.clear();
    auto* go = GameObject::Create("door");
    go->AddComponent<EventReceiver>();
    auto* anim = go->AddComponent<Animation>();
    AnimationClip open{"open", 0.5f, false, {{0.25f, "Foot", {}}}};
    anim->AddClip(open);
    anim->clip = "open";
    arpg::test::RunFrames(1, 0.1f); // Start plays the default clip
    EXPECT_TRUE(anim->IsPlaying("open"));
    // This makes 0.6 s in all, past the end of the 0.5 s clip. As it does not loop, it stops there
    // and the event has fired once.
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(g_calls, std::vector<std::string>{"Foot"});
    // An unknown clip is reported through the return value.
    EXPECT_FALSE(anim->Play("missing"));
}
