/*
 * Drives the engine with Engine::Tick and direct calls, and checks when components wake, start,
 * update, switch off and die, along with routines, messages, lookups and the logging of
 * exceptions. Many of the test components append to one shared log, which the fixture empties when
 * it resets the engine before a test. A common pattern is to tick once to get past waking and
 * starting, clear the log, make one change and compare the exact order of what follows. Adding a
 * component to an active object wakes it inside AddComponent, while Start waits for the next tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/LifeCycleFixture.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
// Refers to the static vector inside LifeLog, so what the components append here is what the
// fixture clears.
std::vector<std::string>& g_log = arpg::test::LifeLog();

class Recorder : public Component {
public:
    // Read at the moment of each call. Awake and OnEnable run inside AddComponent on an active
    // object, before the caller can assign an id, so those two entries say "r" even for a
    // component that is renamed right after.
    std::string id = "r";
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

using LifeCycleTest = arpg::test::LifeCycleFixture;
} // namespace

TEST_F(LifeCycleTest, OneFrameRunsThePhasesInOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Engine::AddHook(FramePhase::Input, [] { g_log.push_back("hook.Input"); });
    Engine::AddHook(FramePhase::FixedStep, [] { g_log.push_back("hook.FixedStep"); });
    Engine::AddHook(FramePhase::PostUpdate, [] { g_log.push_back("hook.PostUpdate"); });
    Engine::AddHook(FramePhase::EndOfFrame, [] { g_log.push_back("hook.EndOfFrame"); });
    Engine::AddHook(FramePhase::Render, [] { g_log.push_back("hook.Render"); });
    Engine::Tick(0.02f);
    // The first two entries come from AddComponent, before a hook was registered. The frame is as
    // long as the fixture's fixed step, which gives one FixedUpdate. Input hooks run ahead of
    // Start, and PostUpdate hooks run between Update and LateUpdate.
    std::vector<std::string> expected = {"r.Awake",       "r.OnEnable",      "hook.Input", "r.Start",
                                         "r.FixedUpdate", "hook.FixedStep",  "r.Update",   "hook.PostUpdate",
                                         "r.LateUpdate",  "hook.EndOfFrame", "hook.Render"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(LifeCycleTest, FixedStepsFollowScaledTime) {
    GameObject::Create("a")->AddComponent<Recorder>();
    // The log is not cleared in this test, so the counts are running totals.
    auto fixedCount = [] { return std::count(g_log.begin(), g_log.end(), "r.FixedUpdate"); };
    Engine::Tick(0.05f); // 2 steps of 0.02, 0.01 carried
    EXPECT_EQ(fixedCount(), 2);
    Engine::Tick(0.01f); // carried time completes a third step
    EXPECT_EQ(fixedCount(), 3);
    // At scale 0 the half second adds nothing to the time that feeds fixed steps, so the total
    // stays at 3.
    Time::setTimeScale(0.0f);
    Engine::Tick(0.5f);
    EXPECT_EQ(fixedCount(), 3);
}

TEST_F(LifeCycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* go = GameObject::Create("a");
    // Must come before AddComponent: on an active object the component would wake at once. Here
    // neither adding it nor a whole frame wakes it.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty());
    Engine::Tick(0.02f);
    EXPECT_TRUE(g_log.empty());
    // The calls are made inside SetActive, with no tick needed.
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    go->SetActive(true); // no change, no calls
    EXPECT_EQ(g_log.size(), 2u);
    go->SetActive(false);
    EXPECT_EQ(g_log.back(), "r.OnDisable");
}

TEST_F(LifeCycleTest, ParentDeactivationDisablesChildrenAndSkipsTheirUpdates) {
    auto* parent = GameObject::Create("p");
    auto* child = parent->AddChild("c");
    child->AddComponent<Recorder>()->id = "c";
    Engine::Tick(0.02f);
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
    // activeSelf is the object's own switch, which the parent does not touch; activeInHierarchy
    // also takes the ancestors into account.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    g_log.clear();
    Engine::Tick(0.02f);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LifeCycleTest, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Switched off while its object is inactive, so it has been neither woken nor enabled yet.
    // Activation wakes it all the same, but OnEnable, Start and the updates also wait for the
    // component's own switch.
    r->setEnabled(false);
    go->SetActive(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
    r->setEnabled(true);
    Engine::Tick(0.02f);
    // Entry 0 is still the Awake from the first activation; enabling does not repeat it.
    EXPECT_EQ(g_log[1], "r.OnEnable");
    EXPECT_EQ(g_log[2], "r.Start");
}

TEST_F(LifeCycleTest, SwitchedOffBeforeItsStartItStartsWhenBackInWakeOrder) {
    // Woken in the order a, b, c; a and b are switched off before the start pass and come back
    // in the order b, a after c started.
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    // The order of these AddComponent calls sets the wake order, which the start pass must follow
    // later even though b is switched on before a.
    a->AddComponent<Recorder>()->id = "a";
    b->AddComponent<Recorder>()->id = "b";
    a->SetActive(false);
    b->SetActive(false);
    GameObject::Create("c")->AddComponent<Recorder>()->id = "c";
    // Entries taken out of the list leave gaps that are counted apart, so the number still waiting
    // is the size less the gaps, not the size alone.
    EXPECT_EQ(EngineState::Get().lists[Component::kStartList].items.size() -
                  EngineState::Get().lists[Component::kStartList].gaps,
              1u)
        << "only c waits to start";
    Engine::Tick(0.02f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.Start"), 0);
    b->SetActive(true);
    a->SetActive(true);
    g_log.clear();
    Engine::Tick(0.02f);
    std::vector<std::string> starts;
    for (const auto& e : g_log)
        if (e.ends_with(".Start")) starts.push_back(e);
    EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "b.Start"}));
    // Off and on again between two frames must not put a component that has already started back
    // in the start list.
    a->SetActive(false);
    a->SetActive(true);
    g_log.clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.Start"), 0) << "Start runs once";
}

TEST_F(LifeCycleTest, AThrowingUpdateIsLoggedAndOthersStillRun) {
    // Created first, so it is updated first: an exception that ended the pass would keep r.Update
    // out of the log.
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>();
    Engine::Tick(0.02f);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "r.Update"), g_log.end());
}

TEST_F(LifeCycleTest, DestroyIsDeferredToTheEndOfTheFrameAndNullsRefs) {
    auto* go = GameObject::Create("a");
    auto* child = go->AddChild("child");
    child->AddComponent<Recorder>()->id = "c";
    go->AddComponent<Recorder>();
    // Unlike the raw pointers above, a Ref turns null when its target is destroyed, so it can be
    // tested afterwards. The second one points at a component on the child and shows that this
    // reaches down the tree.
    Ref<GameObject> ref(go);
    Ref<Recorder> childRef(child->GetComponent<Recorder>());
    Time::setFixedDeltaTime(1.0f); // keep fixed steps out of this frame's record
    Engine::Tick(0.02f);
    g_log.clear();

    // Woken after both recorders, so its Update runs after theirs. Destroy only marks the victim:
    // the Ref is still set right after the call, and the victim's LateUpdate still runs in the
    // same frame.
    class Killer : public Component {
    public:
        Ref<GameObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (victim) {
                Object::Destroy(victim.get());
                sawAliveAfterDestroy = static_cast<bool>(victim);
            }
        }
    };
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    killer->victim = ref;
    Engine::Tick(0.02f);
    EXPECT_TRUE(killer->sawAliveAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // children go first, each disabled before any is destroyed
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Update", "r.Update", "c.LateUpdate", "r.LateUpdate", "c.OnDisable",
                                               "c.OnDestroy", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifeCycleTest, TimedDestroyWaitsForGameTime) {
    Ref<GameObject> ref(GameObject::Create("a"));
    Object::Destroy(ref.get(), 0.1f);
    // Two frames bring game time to 0.08 s, short of the 0.1 s delay; the third brings it to 0.12
    // s.
    arpg::test::RunFrames(2, 0.04f);
    EXPECT_TRUE(ref);
    arpg::test::RunFrames(1, 0.04f);
    EXPECT_FALSE(ref);
}

TEST_F(LifeCycleTest, InstanceIdsAreUniqueAmongLiveObjects) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    // Components draw their ids from the same set as objects, so an object and its own transform
    // must differ as well.
    EXPECT_NE(a->GetInstanceID(), a->transform()->GetInstanceID());
}

TEST_F(LifeCycleTest, RemovingAComponentAtRunTime) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Object::DestroyImmediate(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // An enabled component is disabled before it is destroyed, both inside DestroyImmediate. There
    // is no Start because no frame ran.
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
    Object::DestroyImmediate(go->transform()); // refused: an object keeps its transform
    EXPECT_NE(go->transform(), nullptr);
}

namespace {
class Blinker : public Component {
public:
    std::vector<std::string> steps;
    // Logs a step on either side of each wait, so the last entry tells where the routine stands.
    // Awaiting Child holds Run until Child has finished.
    Routine Run() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame");
        co_await WaitForSeconds{0.125f};
        steps.push_back("waited");
        co_await Child();
        steps.push_back("end");
    }
    Routine Child() {
        steps.push_back("child");
        co_await NextFrame{};
        steps.push_back("child-end");
    }
};
} // namespace

TEST_F(LifeCycleTest, RoutinesStepOncePerFrameAndWait) {
    auto* b = GameObject::Create("a")->AddComponent<Blinker>();
    // The body runs at once up to its first co_await, which is why "start" is there before a tick.
    b->StartRoutine(b->Run());
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start"}));
    Engine::Tick(0.0625f);
    EXPECT_EQ(b->steps.back(), "frame");
    // 0.0625 and 0.125 are exact in binary, so two frames add up to the wait with no rounding. The
    // wait begins in the first tick; this one brings it to 0.0625 and the next completes it.
    Engine::Tick(0.0625f); // half the wait
    EXPECT_EQ(b->steps.back(), "frame");
    Engine::Tick(0.0625f);
    // "waited" and "child" fall in the same tick: Child starts as soon as it is awaited and stops
    // at its own NextFrame.
    EXPECT_EQ(b->steps.back(), "child");
    // Child's end and the rest of Run happen in one tick, with no extra frame for the return to
    // the caller.
    Engine::Tick(0.0625f);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start", "frame", "waited", "child", "child-end", "end"}));
    EXPECT_EQ(b->RunningRoutineCount(), 0u);
}

TEST_F(LifeCycleTest, DeactivationEndsRoutines) {
    auto* b = GameObject::Create("a")->AddComponent<Blinker>();
    b->StartRoutine(b->Run());
    b->gameObject()->SetActive(false);
    // Switching the object back on does not resume the routine. If it did, the tick below would
    // add "frame".
    b->gameObject()->SetActive(true);
    Engine::Tick(0.05f);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start"}));
}

namespace {
class Talker : public Component {
public:
    // Ties message names to methods. The parameter type decides which field of MessageArg a method
    // gets: OnHit takes intParameter, Shout takes stringParameter.
    static void Describe(ComponentTypeInfo& info) {
        info.Message("OnHit", &Talker::OnHit).Message("Shout", &Talker::Shout);
    }
    int hits = 0;
    std::string said;
    void OnHit(int n) { hits += n; }
    void Shout(const std::string& s) { said = s; }
};
} // namespace

TEST_F(LifeCycleTest, MessagesByNameReachRegisteredMethods) {
    auto* go = GameObject::Create("a");
    auto* t = go->AddComponent<Talker>();
    MessageArg arg;
    arg.intParameter = 3;
    EXPECT_TRUE(go->SendMessage("OnHit", arg));
    arg.stringParameter = "hey";
    // The argument still carries the 3 from the first message, but Shout is the one method called,
    // so hits stays at 3.
    EXPECT_TRUE(go->SendMessage("Shout", arg));
    EXPECT_FALSE(go->SendMessage("Nobody"));
    EXPECT_EQ(t->hits, 3);
    EXPECT_EQ(t->said, "hey");
}

TEST_F(LifeCycleTest, FindByNamePathAndTag) {
    auto* root = GameObject::Create("Root");
    auto* mid = root->AddChild("Mid");
    auto* leaf = mid->AddChild("Leaf");
    leaf->setTag("Enemy");
    // Leaf's own switch stays on; the inactive parent alone hides it from GameObject::Find.
    mid->SetActive(false);
    EXPECT_EQ(root->transform()->FindDeep("Leaf"), leaf->transform()); // inactive included
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);                      // active only
    mid->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(root->transform()->Find("Mid"), mid->transform());
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), leaf);
    leaf->AddComponent<Talker>();
    EXPECT_EQ(GameObject::FindObjectsOfType<Talker>().size(), 1u);
    // The search goes below the direct children: Leaf is two levels down.
    EXPECT_EQ(root->GetComponentInChildren<Talker>(), leaf->GetComponent<Talker>());
    // The search upward begins with the object itself, so it gives Leaf's own transform and not
    // Mid's.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
}

namespace {
// Deactivates its own object while waking: it must not be enabled afterwards.
class HideOnAwake : public Component {
public:
    void Awake() override {
        g_log.push_back("Awake");
        gameObject()->SetActive(false);
    }
    void OnEnable() override { g_log.push_back("OnEnable"); }
    void OnDisable() override { g_log.push_back("OnDisable"); }
};

// Destroys its own object again from inside OnDestroy.
class DestroyAgainOnDestroy : public Component {
public:
    void OnDestroy() override {
        g_log.push_back(name() + ".OnDestroy");
        if (g_log.size() > 8) return; // stop a runaway recursion so the test can fail, not overflow
        Object::DestroyImmediate(gameObject());
    }
};

// Destroys its object during its own Update and then looks at it.
class SelfDestroyInUpdate : public Component {
public:
    bool sawNullObject = false;
    // A starting value that differs from the empty name expected later, so an Update that never
    // ran cannot pass.
    std::string nameAfter = "unset";
    void Update() override {
        // The rest of the method still runs on this component after its object is gone. That needs
        // something else to hold the component, which the test does with a shared pointer.
        Object::DestroyImmediate(gameObject());
        sawNullObject = gameObject() == nullptr;
        nameAfter = name();
    }
};

struct KillSelfInAwake : Component {
    void Awake() override { Object::DestroyImmediate(gameObject()); }
};
} // namespace

TEST_F(LifeCycleTest, SetActiveFalseInAwakeSkipsOnEnable) {
    auto* go = GameObject::Create("a");
    go->AddComponent<HideOnAwake>();
    EXPECT_FALSE(go->activeSelf());
    // There is no OnDisable either: the component was never enabled. The later activation then
    // gives OnEnable without a second Awake.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Awake"}));
    g_log.clear();
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnEnable"}));
}

TEST_F(LifeCycleTest, DestroyImmediateInsideOnDestroyRunsOnDestroyOnce) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<DestroyAgainOnDestroy>();
    auto* child = parent->AddChild("c");
    child->AddComponent<DestroyAgainOnDestroy>();
    Object::DestroyImmediate(parent);
    // The child is destroyed before the parent. The nested calls reach objects whose destruction
    // is already under way and must add no entries.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDestroy", "p.OnDestroy"}));
    EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(LifeCycleTest, ChildDestroyingItsParentInOnDestroyRunsEachOnce) {
    struct KillParent : Component {
        void OnDestroy() override {
            g_log.push_back(name() + ".OnDestroy");
            if (g_log.size() > 8) return;
            // Climbs the tree during destruction: c destroys p while c itself is half gone, so
            // tearing down p meets c again and must not call it twice. p has no parent, which ends
            // the climb.
            if (auto* p = gameObject()->parentObject()) Object::DestroyImmediate(p);
        }
    };
    auto* parent = GameObject::Create("p");
    parent->AddComponent<KillParent>();
    auto* child = parent->AddChild("c");
    child->AddComponent<KillParent>();
    Object::DestroyImmediate(child);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(LifeCycleTest, DestroyedComponentNoLongerPointsAtItsObject) {
    auto* go = GameObject::Create("a");
    auto* c = go->AddComponent<SelfDestroyInUpdate>();
    // keep the component itself alive past its object, as a caller holding it would
    auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
    Engine::Tick(0.02f);
    EXPECT_TRUE(c->IsDestroyed());
    EXPECT_TRUE(c->sawNullObject);
    EXPECT_EQ(c->nameAfter, "");
}

TEST_F(LifeCycleTest, AwakeThatDestroysItsObjectGivesNullNotAFreedPointer) {
    auto* a = GameObject::Create("a");
    // Awake runs inside AddComponent and destroys the new component, so the caller must get null
    // and not the address of something already gone.
    EXPECT_EQ(a->AddComponent<KillSelfInAwake>(), nullptr);
    auto tmpl = GameObject::CreateTemplate("K");
    ASSERT_NE(tmpl->AddComponent<KillSelfInAwake>(), nullptr); // templates do not wake
    // The copy, unlike the template, is woken. It destroys itself inside Instantiate, which
    // therefore returns null as well.
    EXPECT_EQ(Instantiate(tmpl.get()), nullptr);
    EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
    // Nothing is compared after this tick; it runs a full frame after objects died in the middle
    // of waking.
    Engine::Tick(0.02f);
}

namespace {
// Counts its fixed steps and, in Update, destroys a victim and makes a newcomer.
class Stepper : public Component {
public:
    long long fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

class Spawner : public Component {
public:
    Ref<GameObject> victim;
    bool spawned = false;
    // The Ref turns null once the victim is destroyed, and the flag limits it to one newcomer, so
    // a second frame only logs the Update. The newcomer gets its id after AddComponent, hence "r"
    // in its first two entries.
    void Update() override {
        g_log.push_back("spawner.Update");
        if (victim) Object::DestroyImmediate(victim.get());
        if (!spawned) {
            spawned = true;
            GameObject::Create("new")->AddComponent<Recorder>()->id = "new";
        }
    }
};
} // namespace

TEST_F(LifeCycleTest, AnHourOfSixtiethFramesGivesTheExactFixedStepCount) {
    Time::setFixedDeltaTime(1.0f / 60.0f);
    auto* s = GameObject::Create("a")->AddComponent<Stepper>();
    // 216000 frames, each exactly as long as the fixed step, so one step per frame. Rounding that
    // built up in the carried time would sooner or later lose or add a step.
    const int frames = 60 * 60 * 60;
    for (int i = 0; i < frames; ++i) Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(s->fixedSteps, frames);
    // The float nearest to 1/60 is off by at most about 6e-8 of its value, some 0.0002 s over the
    // hour. The tolerance covers that, but not one lost frame of 0.0167 s.
    EXPECT_NEAR(Time::timeAsDouble(), 3600.0, 1e-3);
}

TEST_F(LifeCycleTest, ComponentsDestroyedOrAddedDuringUpdate) {
    // Created before the victim, so its Update comes first and can remove the victim ahead of the
    // victim's turn. The victim's Start is still logged because the start pass precedes the
    // updates.
    auto* spawner = GameObject::Create("s")->AddComponent<Spawner>();
    auto* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>()->id = "victim";
    spawner->victim = victim;
    Time::setFixedDeltaTime(1.0f); // keep fixed steps out of the record
    g_log.clear();
    Engine::Tick(0.02f);
    // the victim, later in the list, is gone before its turn; the newcomer (named after its Awake)
    // waits for the next frame
    EXPECT_EQ(g_log, (std::vector<std::string>{"victim.Start", "spawner.Update", "victim.OnDisable", "victim.OnDestroy",
                                               "r.Awake", "r.OnEnable"}));
    g_log.clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"new.Start", "spawner.Update", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifeCycleTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Engine::Tick(0.02f);
    g_log.clear();
    // SetParent makes the OnDisable call itself when the new parent is inactive. The object's own
    // switch stays on, so activating the parent is enough to enable it again.
    go->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable"}));
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log.size(), 1u); // no updates under an inactive parent
    hidden->SetActive(true);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(g_log.back(), "r.OnEnable");
}

namespace {
// An int is not a std::exception, so a handler for that type alone would let it through.
struct ThrowsInt : Component {
    void Update() override { throw 7; }
};
} // namespace

TEST_F(LifeCycleTest, WhateverGameCodeThrowsIsLoggedWithItsPlaceAndTheFrameGoesOn) {
    std::vector<std::string> lines;
    // Keeps lines of the Exception level only, so that ordinary log output cannot be counted as a
    // report.
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Exception) lines.emplace_back(line);
    });
    GameObject::Create("bad")->AddComponent<ThrowsInt>();
    GameObject::Create("good")->AddComponent<Recorder>();
    Engine::AddHook(FramePhase::PostUpdate, [] { throw 1; });
    Engine::PostToMainThread([] { throw std::string("text"); });
    SceneManager::Register("Broken", [](Scene&) { throw 2.5; });
    Engine::Tick(0.02f);
    SceneManager::LoadScene("Broken");
    Log::RemoveSink(sink);
    // LateUpdate comes after both the throwing Update and the throwing PostUpdate hook, so finding
    // it shows that the frame went on past them.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "r.LateUpdate"), g_log.end());
    const char* places[] = {"main-thread action", "Update of ThrowsInt on 'bad'", "frame hook",
                            "scene builder 'Broken'"};
    // Exactly one line per place: an exception must be neither lost nor reported twice.
    for (const char* place : places)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(place) != std::string::npos; }),
                  1)
            << place;
}

#ifdef ARPG_DEVELOPER_BUILD
TEST_F(LifeCycleTest, ChangingTheTreeOffTheMainThreadIsNamed) {
    std::vector<std::string> errors;
    // The sink can be called from the worker thread, so it takes a lock before touching the list.
    std::mutex m;
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        std::lock_guard lock(m);
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    auto* go = GameObject::Create("a");
    EXPECT_TRUE(errors.empty());
    // Joined at once, so the worker has finished before the sink is removed and the errors are
    // read.
    std::thread([&] { go->SetActive(false); }).join();
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameObject::SetActive"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("main thread"), std::string::npos) << errors[0];
}
#endif

namespace {
// An interface after Component in the layout, so its pointer is not the component's.
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};
// Converting a Crate pointer to Hittable shifts the address. A lookup that handed back the
// component's address unchanged would be wrong here, and IronCrate adds a type that matches only
// through its base.
struct Crate : Component, Hittable {};
struct IronCrate : Crate {};
} // namespace

TEST_F(LifeCycleTest, LookupsByBaseFindTheRightPartOfEveryComponent) {
    // Two objects of each type, asked in turn: what is learnt from the first holds for the second.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 2; ++i) {
        auto* go = GameObject::Create("crate" + std::to_string(i));
        go->AddComponent<Recorder>();
        go->AddComponent<IronCrate>();
        go->AddComponent<Crate>();
        objects.push_back(go);
    }
    for (auto* go : objects) {
        auto* iron = go->GetComponent<IronCrate>();
        ASSERT_NE(iron, nullptr);
        // IronCrate was added before the plain Crate, and a lookup by base returns the first match
        // in the order of adding.
        EXPECT_EQ(go->GetComponent<Crate>(), static_cast<Crate*>(iron)) << "the first Crate is the iron one";
        Hittable* h = go->GetComponent<Hittable>();
        EXPECT_EQ(h, static_cast<Hittable*>(iron));
        EXPECT_EQ(go->GetComponents<Hittable>().size(), 2u);
        // Index 1 is the plain Crate, so the address shift must be right for both concrete types
        // in one result.
        EXPECT_EQ(go->GetComponents<Hittable>()[1], static_cast<Hittable*>(go->GetComponents<Crate>()[1]));
        EXPECT_EQ(go->GetComponent<Thrower>(), nullptr);
        // Written through the interface and read through the component: both must reach the same
        // field.
        h->hits = 3;
        EXPECT_EQ(iron->hits, 3);
    }
}
