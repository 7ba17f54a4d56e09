/*
 * Checks when scenes come and go and which objects outlive them: single, additive, deferred and
 * async loads, loads and unloads asked for from callbacks, and the order and cost of a scene's
 * root list. The fixture resets the engine and registers two scenes whose one object names its
 * scene, so GameObject::Find tells what is loaded. Outside a frame LoadScene takes effect before
 * it returns; inside one it waits for the end of the tick, so those tests have to call
 * Engine::Tick. The settings tests use no fixture and work on the static PlayerSettings store and
 * its file.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        SceneManager::Register("A", [](Scene&) { GameObject::Create("InA"); });
        SceneManager::Register("B", [](Scene&) { GameObject::Create("InB"); });
    }
};
} // namespace

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsKeptObjects) {
    SceneManager::LoadScene("A");
    auto* keeper = GameObject::Create("Manager");
    // Without this the single load below would destroy the object along with scene A.
    Object::DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, where a raw pointer would be left dangling
    // and could not be tested.
    Ref<GameObject> inA(GameObject::Find("InA"));
    std::vector<std::string> loaded;
    int handler = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
    SceneManager::LoadScene("B");
    SceneManager::RemoveSceneLoaded(handler); // it captures locals; the handler list outlives Engine::Reset
    EXPECT_FALSE(inA);
    EXPECT_NE(GameObject::Find("Manager"), nullptr);
    EXPECT_NE(GameObject::Find("InB"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_EQ(loaded, std::vector<std::string>{"B"});
    // A name that was not registered is reported by the return value.
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("A");
    class Loader : public Component {
    public:
        bool sawOldScene = false;
        void Update() override {
            SceneManager::LoadScene("B");
            // Still A, because the load waits. Replacing the scene here would destroy objects in
            // the middle of their own update.
            sawOldScene = SceneManager::GetActiveScene()->name() == "A";
        }
    };
    auto* l = GameObject::Create("L")->AddComponent<Loader>();
    // The component lives in scene A, so it has to be kept across the load for its flag to be
    // readable after the tick.
    Object::DontDestroyOnLoad(l->gameObject());
    Engine::Tick(0.02f);
    EXPECT_TRUE(l->sawOldScene);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::LoadScene("A");
    SceneManager::SetAsyncLoadFrames(3);
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Has to be cleared before the ticks begin, or the third one could already bring B in.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Engine::Tick(0.02f);
        progress.push_back(op->progress());
    }
    // Progress up to activation covers 0.9 in three frames, so one tick gives 0.9 / 3 = 0.3.
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    // Compared without a tolerance on purpose: a sum of float steps that ended a hair below 0.9f
    // would keep such callers waiting for good.
    EXPECT_GE(progress[2], 0.9f); // callers wait for ">= 0.9"
    // Three ticks later it has not moved: the last tenth belongs to activation.
    EXPECT_NEAR(progress[5], 0.9f, 1e-5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    op->allowSceneActivation = true;
    // The permission alone changes nothing; the next tick swaps the scene, marks the operation
    // done and calls completed.
    Engine::Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load adds B beside A without making it active, so A's object is still found and
    // B can be unloaded by itself.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_NE(GameObject::Find("InA"), nullptr);
    EXPECT_TRUE(SceneManager::UnloadScene("B"));
    EXPECT_EQ(GameObject::Find("InB"), nullptr);
}

TEST(PlayerSettingsTest, ValuesSurviveARestartOnlyAfterSave) {
    PlayerSettings::SetInt("music", 3);
    PlayerSettings::SetFloat("volume", 0.25f);
    PlayerSettings::SetString("lang", "中文");
    ASSERT_TRUE(PlayerSettings::Save());
    // Set after the save, so it exists in memory only and the reload has to lose it.
    PlayerSettings::SetInt("unsaved", 1);
    // Plays the part of a restart: the values in memory are dropped and the file is read again.
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::GetInt("music"), 3);
    EXPECT_FLOAT_EQ(PlayerSettings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerSettings::GetString("lang"), "中文");
    EXPECT_FALSE(PlayerSettings::HasKey("unsaved"));
    EXPECT_EQ(PlayerSettings::GetInt("lang", -1), -1); // wrong type: the default
    PlayerSettings::DeleteKey("music");
    // A deletion needs a save as well; without it the reload would bring the key back from the
    // file.
    PlayerSettings::Save();
    PlayerSettings::Reload();
    EXPECT_FALSE(PlayerSettings::HasKey("music"));
}

TEST(PlayerSettingsTest, ADamagedFileStartsFromDefaults) {
    FILE* f = std::fopen(Application::playerSettingsPath().c_str(), "w");
    // JSON cut off in the middle of a value, as a write that was interrupted might leave it.
    // Reload has to cope, and the key then reads as the default passed in.
    std::fputs("{\"a\": {\"int\": ", f);
    std::fclose(f);
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::GetInt("a", 7), 7);
}

TEST_F(SceneTest, LoadSceneFromSceneLoadedHandlerIsSafe) {
    SceneManager::Register("Boot", [](Scene&) { GameObject::Create("bootObj"); });
    SceneManager::Register("Main", [](Scene&) { GameObject::Create("mainObj"); });
    std::vector<std::string> loaded;
    int h1 = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) {
        loaded.push_back(s.name());
        // Queued behind the handlers still to be called for Boot, which gives the order expected
        // below.
        if (s.name() == "Boot") SceneManager::LoadScene("Main");
    });
    // a second handler sees the scene it is given, whatever the first one did
    int h2 = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back("2:" + s.name()); });
    SceneManager::LoadScene("Boot");
    SceneManager::RemoveSceneLoaded(h1);
    SceneManager::RemoveSceneLoaded(h2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "2:Boot", "Main", "2:Main"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_NE(GameObject::Find("mainObj"), nullptr);
    EXPECT_EQ(GameObject::Find("bootObj"), nullptr);
}

TEST_F(SceneTest, LoadSceneFromSceneBuilderIsSafe) {
    SceneManager::Register("Main", [](Scene&) { GameObject::Create("mainObj"); });
    SceneManager::Register("Redirect", [](Scene&) {
        GameObject::Create("redirectObj");
        // The builder is still running, so this load follows once Redirect has been announced.
        // redirectObj goes away with its scene, and the count of one proves that Redirect did not
        // stay loaded.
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

namespace {
struct UnloadOnDestroy : Component {
    std::string scene;
    void OnDestroy() override { SceneManager::UnloadScene(scene); }
};
} // namespace

TEST_F(SceneTest, UnloadSceneFromOnDestroyDuringAnotherUnloadOrLoad) {
    // A and B are registered again over the fixture's builders, and the test relies on the newer
    // ones being used.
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
    // The old scenes are torn down while their own objects ask for B to be unloaded; each request
    // must find B either gone or already going.
    SceneManager::LoadScene("C");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
}

TEST_F(SceneTest, ALoadingHandlerThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(LogLevel::Exception);
    // An int is thrown, so a catch of std::exception would miss it and the exception would escape
    // from LoadScene.
    SceneManager::AddSceneLoading([](const std::string&, LoadSceneMode) { throw 7; });
    SceneManager::LoadScene("B");
    EXPECT_EQ(log.Count({"sceneLoading handler 'B' threw"}), 1) << log.Lines().size();
    EXPECT_NE(GameObject::Find("InB"), nullptr); // the load went on
}

// Many roots leaving one scene cost each a step: the root-list slots written are counted, where a
// shift of the others on every removal would write about N * N / 2 of them. The list still reads
// in order afterwards, with each survivor's sibling index.
TEST_F(SceneTest, ManyRootsLeaveASceneInLinearSteps) {
    // Large enough to tell the two costs apart: the bound of 3 * 2000 is 6000 writes, while
    // shifting would take about 2,000,000.
    constexpr int kN = 2000;
    struct Way {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*run)(const std::vector<GameObject*>& roots);
    };
    const Way ways[] = {
        {"each destroyed at the end of the frame, first to last",
         [](const std::vector<GameObject*>& roots) {
             // Destroy only marks the object; the removals happen together in the tick that
             // follows.
             for (auto* r : roots) Object::Destroy(r);
             Engine::Tick(0.02f);
         }},
        {"each destroyed at once, first to last",
         [](const std::vector<GameObject*>& roots) {
             for (auto* r : roots) Object::DestroyImmediate(r);
         }},
        {"each destroyed at once, every other one",
         [](const std::vector<GameObject*>& roots) {
             for (size_t i = 0; i < roots.size(); i += 2) Object::DestroyImmediate(roots[i]);
         }},
        {"each moved under a parent",
         [](const std::vector<GameObject*>& roots) {
             // The parent is a new root itself, so it remains in the scene's list after the others
             // have moved below it.
             Transform* parent = GameObject::Create("parent")->transform();
             for (auto* r : roots) r->transform()->SetParent(parent);
         }},
        {"each kept across loads",
         [](const std::vector<GameObject*>& roots) {
             for (auto* r : roots) Object::DontDestroyOnLoad(r);
         }},
    };
    for (const Way& way : ways) {
        Engine::Reset();
        Scene* scene = GameObject::Create("first")->scene();
        // Counts the object made to reach the scene, which no way removes.
        const int before = scene->rootCount();
        std::vector<GameObject*> roots;
        for (int i = 0; i < kN; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
        // Taken after the roots exist, so the cost of adding them is not charged to their removal.
        const uint64_t writes = Scene::rootSlotWrites();
        way.run(roots);
        // Read before the counter is compared, so slots written while the list is put in order for
        // reading count too.
        const auto remaining = scene->GetRootGameObjects();
        EXPECT_LE(Scene::rootSlotWrites() - writes, 3u * kN) << way.name;
        for (size_t i = 0; i < remaining.size(); ++i)
            EXPECT_EQ(remaining[i]->transform()->GetSiblingIndex(), static_cast<int>(i)) << way.name;
        // Even positions were destroyed, so 1000 odd ones remain and the last of them is r1999.
        // This catches a list that lost or reordered survivors while staying cheap.
        if (std::string(way.name).find("every other") != std::string::npos) {
            ASSERT_EQ(remaining.size(), static_cast<size_t>(before + kN / 2)) << way.name;
            EXPECT_EQ(remaining.back()->name(), "r" + std::to_string(kN - 1)) << way.name;
        }
    }
    Engine::Reset();
}

// A root's sibling index moves it among the scene's roots, after others left from the middle.
TEST_F(SceneTest, RootSiblingIndexAfterRootsLeft) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 5; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
    Scene* scene = roots[0]->scene();
    // r1 and r3 leave r0, r2, r4. Their pointers in the vector are dead from here on and are not
    // used again.
    Object::DestroyImmediate(roots[1]);
    Object::DestroyImmediate(roots[3]);
    // Gives r4, r0, r2; sending r0 to the end then gives r4, r2, r0. The index counts living
    // roots, so places left by r1 and r3 must not shift it.
    roots[4]->transform()->SetSiblingIndex(0);
    roots[0]->transform()->SetAsLastSibling();
    std::vector<std::string> names;
    for (auto* r : scene->GetRootGameObjects()) names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"r4", "r2", "r0"}));
    EXPECT_EQ(roots[2]->transform()->GetSiblingIndex(), 1);
    // Three living roots, not the five that were once added.
    EXPECT_EQ(scene->rootCount(), 3);
}
