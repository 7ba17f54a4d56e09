/*
 * Puts the engine through calls made from inside its own callbacks: objects that hide or destroy
 * themselves or their parent while waking, updating or dying, and scenes loaded or unloaded from
 * handlers, builders and OnDestroy. Small components act at the awkward moment and the tests check
 * what is left afterwards. Two further tests feed the JSON reader numbers out of range and very
 * deep nesting. Lifecycle callbacks record themselves in g_log, a list the fixture empties before
 * each test, so the expected vectors check order and count together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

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
    std::string nameAfter = "unset";
    void Update() override {
        Object::DestroyImmediate(gameObject());
        // These two writes land in the component after its object is gone. The test holds a
        // shared_ptr to it, so the memory is still there to write to and to read later.
        sawNullObject = gameObject() == nullptr;
        nameAfter = name();
    }
};

class ReviewCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        g_log.clear();
        Time::setFixedDeltaTime(0.02f);
    }
};
} // namespace

TEST_F(ReviewCoreTest, SetActiveFalseInAwakeSkipsOnEnable) {
    auto* go = GameObject::Create("a");
    // Awake runs inside AddComponent, so the object is already inactive when the call returns.
    go->AddComponent<HideOnAwake>();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Awake"}));
    g_log.clear();
    // Waking is done once: this activation adds OnEnable and no second Awake.
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnEnable"}));
}

TEST_F(ReviewCoreTest, DestroyImmediateInsideOnDestroyRunsOnDestroyOnce) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<DestroyAgainOnDestroy>();
    auto* child = parent->AddChild("c");
    child->AddComponent<DestroyAgainOnDestroy>();
    Object::DestroyImmediate(parent);
    // The child goes before its parent. Each OnDestroy also asks to destroy its own object again,
    // and those nested requests must add no entries.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDestroy", "p.OnDestroy"}));
    EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(ReviewCoreTest, ChildDestroyingItsParentInOnDestroyRunsEachOnce) {
    struct KillParent : Component {
        void OnDestroy() override {
            g_log.push_back(name() + ".OnDestroy");
            if (g_log.size() > 8) return;
            // The child reaches up while it is being destroyed itself. The parent's teardown then
            // meets that child again and must not run its OnDestroy a second time. The parent is a
            // root, so the chain ends there.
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

TEST_F(ReviewCoreTest, DestroyedComponentNoLongerPointsAtItsObject) {
    auto* go = GameObject::Create("a");
    auto* c = go->AddComponent<SelfDestroyInUpdate>();
    // keep the component itself alive past its object, as a caller holding it would
    auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
    Engine::Tick(0.02f);
    EXPECT_TRUE(c->IsDestroyed());
    EXPECT_TRUE(c->sawNullObject);
    EXPECT_EQ(c->nameAfter, "");
}

TEST_F(ReviewCoreTest, LoadSceneFromSceneLoadedHandlerIsSafe) {
    SceneManager::Register("Boot", [](Scene&) { GameObject::Create("bootObj"); });
    SceneManager::Register("Main", [](Scene&) { GameObject::Create("mainObj"); });
    std::vector<std::string> loaded;
    int h1 = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) {
        loaded.push_back(s.name());
        // The nested load has to wait until the other handlers have been given Boot. Run on the
        // spot, it would log Main and 2:Main ahead of 2:Boot and leave the second handler with a
        // scene already replaced.
        if (s.name() == "Boot") SceneManager::LoadScene("Main");
    });
    // a second handler sees the scene it is given, whatever the first one did
    int h2 = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back("2:" + s.name()); });
    SceneManager::LoadScene("Boot");
    // Both handlers hold a reference to the local vector, so they have to go before the test
    // returns.
    SceneManager::RemoveSceneLoaded(h1);
    SceneManager::RemoveSceneLoaded(h2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "2:Boot", "Main", "2:Main"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_NE(GameObject::Find("mainObj"), nullptr);
    EXPECT_EQ(GameObject::Find("bootObj"), nullptr);
}

TEST_F(ReviewCoreTest, LoadSceneFromSceneBuilderIsSafe) {
    SceneManager::Register("Main", [](Scene&) { GameObject::Create("mainObj"); });
    SceneManager::Register("Redirect", [](Scene&) {
        GameObject::Create("redirectObj");
        // Asked for while Redirect is still being built. Redirect is finished and announced first,
        // then Main replaces it, which is why both names are logged but one scene remains.
        SceneManager::LoadScene("Main");
    });
    std::vector<std::string> loaded;
    int h = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
    SceneManager::LoadScene("Redirect");
    SceneManager::RemoveSceneLoaded(h);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Redirect", "Main"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_NE(GameObject::Find("mainObj"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(ReviewCoreTest, FieldJsonRefusesNumbersOutsideTheFieldsRange) {
    struct Case {
        const char* text;
        bool ok;
        int64_t want;
    };
    // A fraction is cut towards zero, so -7.9 gives -7 and not -8. 2147483647 is the largest
    // 32-bit int, and one more is refused, not wrapped to a negative number.
    const Case ints[] = {
        {"12", true, 12},   {"-7.9", true, -7},  {"2147483647", true, 2147483647},  {"2147483648", false, 0},
        {"1e20", false, 0}, {"-1e20", false, 0}, {"18446744073709551615", false, 0}};
    for (auto& c : ints) {
        // A start value that no row expects, so a refused number that still wrote to the field
        // would show.
        int v = 5;
        std::string err;
        EXPECT_EQ(FromJsonText(v, c.text, &err), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.want) << c.text;
        else {
            EXPECT_EQ(v, 5) << c.text;
            EXPECT_FALSE(err.empty()) << c.text;
        }
    }
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; read through a
    // double it would come back as ...992. 18446744073709551615 is 2^64 - 1, which would turn into
    // -1 if merely cast to int64_t.
    const Case longs[] = {
        {"9007199254740993", true, 9007199254740993LL}, {"18446744073709551615", false, 0}, {"1e30", false, 0}};
    for (auto& c : longs) {
        int64_t v = 5;
        EXPECT_EQ(FromJsonText(v, c.text), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.want : 5) << c.text;
    }
}

TEST_F(ReviewCoreTest, DeeplyNestedJsonTemplateIsRefusedNotACrash) {
    std::string assets = arpg::test::MakeTempDir("review_assets");
    Application::SetDataPath(assets);
    auto nested = [](int depth) {
        std::string text;
        // Each level opens an object and an array, so a depth of 30 nests 60 brackets around the
        // innermost object.
        for (int i = 0; i < depth; ++i) text += R"({"children": [)";
        text += "{}";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text;
    };
    // A reader that recurses without a limit would exhaust the stack here. The 30-level file shows
    // that the limit still lets ordinary nesting through.
    FileSystem::WriteText(assets + "/Deep.prefab", nested(100000));
    FileSystem::WriteText(assets + "/Tall.prefab", nested(30));
    EXPECT_EQ(Resources::Load("Deep"), nullptr);
    EXPECT_NE(Resources::Load("Tall"), nullptr);
}

namespace {
struct KillSelfInAwake : Component {
    void Awake() override { Object::DestroyImmediate(gameObject()); }
};
} // namespace

TEST_F(ReviewCoreTest, AwakeThatDestroysItsObjectGivesNullNotAFreedPointer) {
    auto* a = GameObject::Create("a");
    // The object dies in Awake, before AddComponent returns, so the caller must get null instead
    // of a pointer to the dead component.
    EXPECT_EQ(a->AddComponent<KillSelfInAwake>(), nullptr);
    auto tmpl = GameObject::CreateTemplate("K");
    ASSERT_NE(tmpl->AddComponent<KillSelfInAwake>(), nullptr); // templates do not wake
    // The copy does wake, destroys itself, and leaves Instantiate with nothing to return.
    EXPECT_EQ(Instantiate(tmpl.get()), nullptr);
    EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
    // Runs a whole frame to show that the engine kept no reference to the objects that died while
    // waking.
    Engine::Tick(0.02f);
}

namespace {
struct UnloadOnDestroy : Component {
    std::string scene;
    // When its target is its own scene, this asks for an unload that is already under way, and the
    // second request must not start over.
    void OnDestroy() override { SceneManager::UnloadScene(scene); }
};
} // namespace

TEST_F(ReviewCoreTest, UnloadSceneFromOnDestroyDuringAnotherUnloadOrLoad) {
    // The target is set after AddComponent returns, which works because it is not read until
    // OnDestroy.
    SceneManager::Register("A", [](Scene&) { GameObject::Create("a")->AddComponent<UnloadOnDestroy>()->scene = "B"; });
    SceneManager::Register("B", [](Scene&) { GameObject::Create("b")->AddComponent<UnloadOnDestroy>()->scene = "B"; });
    SceneManager::Register("C", [](Scene&) { GameObject::Create("c"); });
    SceneManager::Register("D", [](Scene&) { GameObject::Create("d"); });
    SceneManager::LoadScene("D");
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    SceneManager::LoadScene("A", LoadSceneMode::Additive);
    SceneManager::LoadScene("C", LoadSceneMode::Additive);
    // unloading A unloads B (earlier in the list) from a callback: C and D must stay
    EXPECT_TRUE(SceneManager::UnloadScene("A"));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_NE(SceneManager::GetSceneByName("C"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("D"), nullptr);
    // a single load whose teardown unloads a scene (B's object unloads B itself)
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    SceneManager::LoadScene("A", LoadSceneMode::Additive);
    // D, C, B and A are loaded at this point. The teardown of B and A calls UnloadScene while the
    // list is being emptied, and just the new C may remain.
    SceneManager::LoadScene("C");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
}
