/*
 * Drives small animated models through engine frames and checks what the relays pass on: clip
 * events to wired listeners, state changes to the animator's object, a looping sound that follows
 * its state, and dust placed beside a foot. The listeners and the state watcher write to one
 * shared log, so a test can compare a whole sequence of calls as text. SetUp registers the
 * controller before MakeModel asks for it by path, and listeners are wired after MakeModel, before
 * the events are sent.
 */
#include "battle/ai/AnimationRelays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"
#include "framework/tools/MusicManager.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"

using engine::GameObject;

namespace {

// Kept outside the fixture because the components that write here are created and cloned by the
// engine and hold no pointer to the test.
std::vector<std::string> g_heard;

// A listener wired on a model: records what reached it and who sent it.
class Listener : public engine::Component {
public:
    static constexpr const char* kTypeName = "AnimationRelaysTestListener";
    std::string label;
    // The clone test depends on the label being copied with the component: it expects "c count 9"
    // from the copy.
    void Fields(engine::FieldVisitor& v) override { v("label", label); }
    void Say(const std::string& s) { Heard("say " + s); }
    void Count(int n) { Heard("count " + std::to_string(n)); }
    // Written as whole tenths to keep float formatting out of the log: 0.5 becomes "scale 5".
    void Scale(float f) { Heard("scale " + std::to_string(static_cast<int>(f * 10))); }
    void Ping() { Heard("ping"); }
    // Wire refers to a method by its string, so the names given here must match the ones the tests
    // pass.
    static void Describe(engine::ComponentTypeInfo& info) {
        info.Message("Say", &Listener::Say)
            .Message("Count", &Listener::Count)
            .Message("Scale", &Listener::Scale)
            .Message("Ping", &Listener::Ping);
    }

private:
    void Heard(const std::string& what) {
        // Read during the call, since the relay leaves LastEventSender empty again once it is
        // done. A call made outside a relay would be logged as "from nobody".
        GameObject* sender = CommonAnimatorEvent::LastEventSender.get();
        g_heard.push_back(label + " " + what + " from " + (sender ? sender->name() : "nobody"));
    }
};

// Records the state changes told to the animator's object.
class StateWatcher : public engine::Component, public IStateChangeHandler {
public:
    void OnStateChange(const StateChangeEvent& e) override {
        // A missing controller adds a suffix, so the plain text comparison in the tests fails
        // without a separate check.
        g_heard.push_back(std::string(e.changeType == StateChangeType::Enter ? "enter " : "exit ") + e.stateInfo.name +
                          " layer " + std::to_string(e.layerIndex) + (e.controller ? "" : " no controller"));
    }
};

// The four events lie inside the 1-second walk, so ten frames of 0.1 pass each of them once. Exit
// time 1.0 means the end of the clip, so Attack lasts about five such frames. Rest has no
// behaviours and its clip has no events, so the upper layer adds nothing to the log while it
// rests. Durations of 0 make the Spin changes immediate, which lets a test check them after one
// frame.
const char* kController = R"({
  "name": "Walker",
  "clips": [
    {"name": "walk", "length": 1.0, "loop": true, "events": [
      {"time": 0.25, "function": "OnAnimatorEventString", "string": "left"},
      {"time": 0.5, "function": "OnAnimatorEventInt", "int": 3},
      {"time": 0.75, "function": "OnAnimatorEventListIndex", "int": 1},
      {"time": 0.9, "function": "OnAnimatorEventFloat", "float": 0.5}]},
    {"name": "attack", "length": 0.5},
    {"name": "spin", "length": 1.0, "loop": true}
  ],
  "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Spin", "type": "bool"}],
  "layers": [
    {"name": "Base", "default": "Walk",
     "states": [
       {"name": "Walk", "clip": "walk", "behaviours": [{"type": "AnimatorStateEvent"}]},
       {"name": "Attack", "clip": "attack", "behaviours": [{"type": "AnimatorStateEvent"}]}
     ],
     "transitions": [
       {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]},
       {"from": "Attack", "to": "Walk", "exitTime": 1.0, "duration": 0.0}
     ]},
    {"name": "Upper", "weight": 1.0, "default": "Rest",
     "states": [
       {"name": "Rest", "clip": "attack"},
       {"name": "Spin", "clip": "spin",
        "behaviours": [{"type": "AnimatorStatusEvent", "fields": {"loopSound": "Sound/hit_body"}}]}
     ],
     "transitions": [
       {"from": "Rest", "to": "Spin", "duration": 0.0, "conditions": [{"parameter": "Spin", "mode": "if"}]},
       {"from": "Spin", "to": "Rest", "duration": 0.0, "conditions": [{"parameter": "Spin", "mode": "ifNot"}]}
     ]}
  ]
})";

// Each test starts from a reset engine with the controller registered. Errors logged during a test
// are collected in `logged` rather than the call log, so a test can check that a bad call reported
// an error and reached no listener.
class AnimationRelaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        g_heard.clear();
        RegisterGameComponentTypes();
        engine::ComponentRegistry::Ensure<Listener>();
        auto controller = std::make_shared<engine::AnimatorController>();
        std::string error;
        ASSERT_TRUE(engine::AnimatorController::FromJson(*engine::Json::Parse(kController), *controller, &error))
            << error;
        engine::AnimatorController::Register("Anim/Walker", controller);
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. Messages below Error are dropped, which lets tests count exact errors.
        errors = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level >= engine::LogLevel::Error) logged.emplace_back(m);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(errors);
        // Restored here as well as in the sound test, because a failed ASSERT can leave that test
        // while the scale is still 0 or 0.5.
        engine::Time::setTimeScale(1);
    }
    // A model with the relay and the animator; listeners "a", "b", "c" on a child.
    GameObject* MakeModel() {
        GameObject* model = GameObject::Create("model");
        GameObject* rig = model->AddChild("rig");
        for (const char* l : {"a", "b", "c"}) {
            auto* c = rig->AddComponent<Listener>();
            c->label = l;
            // Indexes 0, 1 and 2 stand for "a", "b" and "c" in the tests.
            listeners.push_back(c);
        }
        relay = model->AddComponent<CommonAnimatorEvent>();
        model->AddComponent<StateWatcher>();
        animator = model->AddComponent<engine::Animator>();
        // Must match the path used in SetUp and be set before the Awake call below, which is made
        // by hand because the component was added without a path.
        animator->controllerPath = "Anim/Walker";
        animator->Awake();
        return model;
    }
    // Appends one target and method name to an event's list. The order of the Wire calls matters:
    // it is the order in which listeners are called, and the position that a list index event
    // selects.
    static void Wire(Vrel::ConfiguredEvent& e, engine::Component* target, const char* method) {
        e.listeners.push_back({engine::Ref<engine::Component>(target), method});
    }
    CommonAnimatorEvent* relay = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<Listener*> listeners;
    std::vector<std::string> logged;
    // The handle of the log sink, needed to remove it; not a number of errors.
    int errors = 0;
};

} // namespace

TEST_F(AnimationRelaysTest, ClipEventsReachTheWiredListenersInOrder) {
    GameObject* model = MakeModel();
    for (auto* l : listeners) Wire(relay->AnimatorEventString, l, "Say");
    Wire(relay->AnimatorEventInt, listeners[2], "Count");
    Wire(relay->AnimatorEventFloat, listeners[0], "Scale");
    Wire(relay->AnimatorEventListIndex, listeners[0], "Ping");
    // The walk's index event carries 1, so of these two entries only the second, "b", is called.
    Wire(relay->AnimatorEventListIndex, listeners[1], "Ping");

    // The entry into Walk is still expected after this clear, because it is reported in the first
    // frame that runs and not while the model is built.
    g_heard.clear();
    arpg::test::RunFrames(10, 0.1f); // one loop of the walk
    const std::vector<std::string> expected = {
        "enter Walk layer 0",   "a say left from model", "b say left from model", "c say left from model",
        "c count 3 from model", "b ping from model",     "a scale 5 from model"};
    EXPECT_EQ(g_heard, expected);
    EXPECT_EQ(CommonAnimatorEvent::LastEventSender.get(), nullptr) << "empty again after the relay";

    // a clone keeps its wiring, pointed at its own listeners
    g_heard.clear();
    GameObject* copy = engine::Instantiate(model);
    // The sender's name is part of each logged line, so renaming the clone shows that its own
    // relay sent the event.
    copy->setName("copy");
    copy->GetComponent<CommonAnimatorEvent>()->OnAnimatorEventInt(9);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"c count 9 from copy"}));
}

TEST_F(AnimationRelaysTest, AnIndexPastTheListIsAnErrorAndCallsNothing) {
    MakeModel();
    Wire(relay->AnimatorEventListIndex, listeners[0], "Ping");
    Wire(relay->AnimatorEventListIndex, listeners[1], "Ping");
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end and -1
    // lies before the start. Each logs one error.
    relay->OnAnimatorEventListIndex(2);
    relay->OnAnimatorEventListIndex(-1);
    EXPECT_TRUE(g_heard.empty());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find(CommonAnimatorEvent::kNotEnoughCallbacks), std::string::npos);

    // lists not wired do nothing, and say nothing
    relay->OnAnimatorEvent();
    relay->OnAnimatorEventString("x");
    relay->OnAnimatorEventFloat(1);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(AnimationRelaysTest, StateEntriesAndExitsReachTheAnimatorsObject) {
    MakeModel();
    arpg::test::RunFrames(1, 0.1f);
    animator->SetTrigger("Attack");
    // Attack needs about 0.5 of these 0.7 seconds, which leaves time to see the return to Walk.
    // The walk's clip events also fire, but nothing is wired to them here, so only state changes
    // are logged.
    arpg::test::RunFrames(7, 0.1f);
    const std::vector<std::string> expected = {"enter Walk layer 0", "exit Walk layer 0", "enter Attack layer 0",
                                               "exit Attack layer 0", "enter Walk layer 0"};
    EXPECT_EQ(g_heard, expected);
}

TEST_F(AnimationRelaysTest, ALoopSoundPausesWithItsLayerAndTheGameAndResumesAtNormalSpeed) {
    auto made = std::make_unique<engine::RecordingAudioBackend>();
    // The audio system takes ownership in the next line. This raw pointer is valid only until the
    // backend is replaced at the end, so the recorded calls are checked before that.
    auto* rec = made.get();
    engine::Audio::SetBackend(std::move(made));
    engine::PlayerSettings::DeleteAll();
    GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
    MakeModel();
    arpg::test::RunFrames(1, 0.1f);

    animator->SetBool("Spin", true);
    arpg::test::RunFrames(1, 0.1f);
    auto* status = animator->GetBehaviour<AnimatorStatusEvent>();
    ASSERT_NE(status, nullptr);
    engine::AudioSource* src = status->audio.get();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->loop);

    // A layer weight of 0 pauses the sound although the Spin state itself is still active. Pausing
    // also disables the source and sets its volume to 0.
    animator->SetLayerWeight(1, 0);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(status->isPause);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(src->enabled());
    EXPECT_FLOAT_EQ(src->volume(), 0);
    animator->SetLayerWeight(1, 1);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_FALSE(status->isPause);
    EXPECT_TRUE(src->isPlaying()) << "the loop sounds again";
    EXPECT_TRUE(src->enabled());

    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(status->isPause);
    // Any pause caused by the time scale ends only at normal speed: going from 0 to 0.5 keeps
    // isPause set, and going on to 1 clears it.
    engine::Time::setTimeScale(0.5f);
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_TRUE(status->isPause) << "slow motion does not resume it";
    engine::Time::setTimeScale(1);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_TRUE(src->isPlaying());

    animator->SetBool("Spin", false);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_FALSE(src->isPlaying()) << "leaving the state stops it";
    // Leaving the state differs from a pause: the sound stops but the source stays enabled.
    EXPECT_TRUE(src->enabled());
    EXPECT_GT(rec->calls.size(), 0u);
    engine::Audio::SetBackend(nullptr);
}

TEST_F(AnimationRelaysTest, FootDustComesFromThePoolBesideTheFootAndOtherFeetDoNothing) {
    engine::Resources::RegisterTemplate("Effect/Hit01", [] {
        auto t = GameObject::CreateTemplate("Hit01");
        t->AddComponent<engine::ParticleSystem>();
        return t;
    });
    GameObject::Create("Pool")->AddComponent<ObjectPool>();
    GameObject::Create("Particles")->AddComponent<ParticleManager>();

    GameObject* unit = GameObject::Create("unit");
    unit->transform()->setPosition({10, 0, 5});
    GameObject* model = unit->AddChild("model");
    model->transform()->setLocalPosition({0, 1, 0});
    model->transform()->setRotation(engine::Quaternion::Euler(0, 90, 0)); // right is world -z
    auto* anim = model->AddComponent<AnimController>();
    anim->footParticleName_L = "Hit01";
    anim->footParticleName_R = "Hit01";
    anim->footParticleOffsetX = 0.5f;
    anim->Init();
    EXPECT_EQ(anim->character.get(), nullptr) << "no unit type above: the model stands for itself";

    GameObject* before = ParticleManager::PlayParticle("Hit01");
    ASSERT_NE(before, nullptr);
    // Switched off so that the later search for active systems finds only the dust made by the
    // foot call.
    before->SetActive(false);
    // Inactive objects are counted too, so a dust object created but left hidden by the unknown
    // foot 2 would be noticed.
    int objects = static_cast<int>(GameObject::FindObjectsOfType<engine::ParticleSystem>(true).size());
    anim->PlayFootSmooke(2);
    EXPECT_EQ(static_cast<int>(GameObject::FindObjectsOfType<engine::ParticleSystem>(true).size()), objects);

    anim->PlayFootSmooke(1);
    auto systems = GameObject::FindObjectsOfType<engine::ParticleSystem>(false);
    ASSERT_EQ(systems.size(), 1u);
    engine::Vector3 p = systems[0]->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    // The model stands at (10, 1, 5) in the world. Foot 1 moves the dust 0.5 along the model's
    // right, which is world -z, so z becomes 5 - 0.5 = 4.5 while x and y stay. The dust also takes
    // the model's 90 degree turn.
    EXPECT_NEAR(p.z, 4.5f, 1e-4);
    EXPECT_NEAR(systems[0]->transform()->eulerAngles().y, 90, 1e-3);

    anim->footParticleName_L = "NoSuchEffect";
    anim->PlayFootSmooke(0); // the pool has nothing: nothing placed, no crash
}
