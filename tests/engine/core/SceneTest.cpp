#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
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
    Object::DontDestroyOnLoad(keeper);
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
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("A");
    class Loader : public Component {
    public:
        bool sawOldScene = false;
        void Update() override {
            SceneManager::LoadScene("B");
            sawOldScene = SceneManager::GetActiveScene()->name() == "A";
        }
    };
    auto* l = GameObject::Create("L")->AddComponent<Loader>();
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
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Engine::Tick(0.02f);
        progress.push_back(op->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    EXPECT_GE(progress[2], 0.9f); // callers wait for ">= 0.9"
    EXPECT_NEAR(progress[5], 0.9f, 1e-5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    op->allowSceneActivation = true;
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
    PlayerSettings::SetInt("unsaved", 1);
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::GetInt("music"), 3);
    EXPECT_FLOAT_EQ(PlayerSettings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerSettings::GetString("lang"), "中文");
    EXPECT_FALSE(PlayerSettings::HasKey("unsaved"));
    EXPECT_EQ(PlayerSettings::GetInt("lang", -1), -1); // wrong type: the default
    PlayerSettings::DeleteKey("music");
    PlayerSettings::Save();
    PlayerSettings::Reload();
    EXPECT_FALSE(PlayerSettings::HasKey("music"));
}

TEST(PlayerSettingsTest, ADamagedFileStartsFromDefaults) {
    FILE* f = std::fopen(Application::playerSettingsPath().c_str(), "w");
    std::fputs("{\"a\": {\"int\": ", f);
    std::fclose(f);
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::GetInt("a", 7), 7);
}
