#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

class Recorder : public Component {
public:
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

class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        g_log.clear();
        Time::setFixedDeltaTime(0.02f);
    }
};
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
    std::vector<std::string> expected = {"r.Awake",       "r.OnEnable",      "hook.Input", "r.Start",
                                         "r.FixedUpdate", "hook.FixedStep",  "r.Update",   "hook.PostUpdate",
                                         "r.LateUpdate",  "hook.EndOfFrame", "hook.Render"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(LifeCycleTest, FixedStepsFollowScaledTime) {
    GameObject::Create("a")->AddComponent<Recorder>();
    auto fixedCount = [] { return std::count(g_log.begin(), g_log.end(), "r.FixedUpdate"); };
    Engine::Tick(0.05f); // 2 steps of 0.02, 0.01 carried
    EXPECT_EQ(fixedCount(), 2);
    Engine::Tick(0.01f); // carried time completes a third step
    EXPECT_EQ(fixedCount(), 3);
    Time::setTimeScale(0.0f);
    Engine::Tick(0.5f);
    EXPECT_EQ(fixedCount(), 3);
}

TEST_F(LifeCycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty());
    Engine::Tick(0.02f);
    EXPECT_TRUE(g_log.empty());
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
    r->setEnabled(false);
    go->SetActive(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
    r->setEnabled(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log[1], "r.OnEnable");
    EXPECT_EQ(g_log[2], "r.Start");
}

TEST_F(LifeCycleTest, AThrowingUpdateIsLoggedAndOthersStillRun) {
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
    Ref<GameObject> ref(go);
    Ref<Recorder> childRef(child->GetComponent<Recorder>());
    Time::setFixedDeltaTime(1.0f); // keep fixed steps out of this frame's record
    Engine::Tick(0.02f);
    g_log.clear();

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
    arpg::test::RunFrames(2, 0.04f);
    EXPECT_TRUE(ref);
    arpg::test::RunFrames(1, 0.04f);
    EXPECT_FALSE(ref);
}

TEST_F(LifeCycleTest, InstanceIdsAreUniqueAmongLiveObjects) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_NE(a->GetInstanceID(), a->transform()->GetInstanceID());
}

TEST_F(LifeCycleTest, RemovingAComponentAtRunTime) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Object::DestroyImmediate(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
    Object::DestroyImmediate(go->transform()); // refused: an object keeps its transform
    EXPECT_NE(go->transform(), nullptr);
}

namespace {
class Blinker : public Component {
public:
    std::vector<std::string> steps;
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
    b->StartRoutine(b->Run());
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start"}));
    Engine::Tick(0.0625f);
    EXPECT_EQ(b->steps.back(), "frame");
    Engine::Tick(0.0625f); // half the wait
    EXPECT_EQ(b->steps.back(), "frame");
    Engine::Tick(0.0625f);
    EXPECT_EQ(b->steps.back(), "child");
    Engine::Tick(0.0625f);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start", "frame", "waited", "child", "child-end", "end"}));
    EXPECT_EQ(b->RunningRoutineCount(), 0u);
}

TEST_F(LifeCycleTest, DeactivationEndsRoutines) {
    auto* b = GameObject::Create("a")->AddComponent<Blinker>();
    b->StartRoutine(b->Run());
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    Engine::Tick(0.05f);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start"}));
}

namespace {
class Talker : public Component {
public:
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
    mid->SetActive(false);
    EXPECT_EQ(root->transform()->FindDeep("Leaf"), leaf->transform()); // inactive included
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);                      // active only
    mid->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(root->transform()->Find("Mid"), mid->transform());
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), leaf);
    leaf->AddComponent<Talker>();
    EXPECT_EQ(GameObject::FindObjectsOfType<Talker>().size(), 1u);
    EXPECT_EQ(root->GetComponentInChildren<Talker>(), leaf->GetComponent<Talker>());
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
}
