/*
 * Checks the scene that stands between two others while the next one loads. Each test registers
 * the scenes, sets or reads the shared lastSceneName, enters the interim scene or calls the loader
 * directly, and then steps frames by hand to see which scene is active. The outcome depends on
 * that name and on how many frames an async load takes.
 */
#include "ui/startup/InterimScene.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/tools/ExTools.h"
#include "tests/support/TestEnv.h"

namespace {

void RegisterScenes() {
    InterimScene::RegisterScene();
    engine::SceneManager::Register("MainUIScene",
                                   [](engine::Scene& scene) { engine::GameObject::Create("Hub", &scene); });
    // The frame counts in the tests lean on this 3: one frame must be too few for the load to
    // finish, six more must be enough.
    engine::SceneManager::SetAsyncLoadFrames(3);
}

} // namespace

TEST(InterimSceneTest, LoadsTheLastSceneAndLetsItInOnceReady) {
    RegisterScenes();
    Vrel::ExTools::lastSceneName = "MainUIScene";
    ASSERT_TRUE(engine::SceneManager::LoadScene(InterimScene::kSceneName));
    auto* interim = engine::GameObject::Find(InterimScene::kSceneName)->GetComponent<InterimScene>();
    ASSERT_NE(interim, nullptr);

    arpg::test::RunFrames(1);
    EXPECT_FALSE(interim->haveEnterScene);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), InterimScene::kSceneName);

    arpg::test::RunFrames(6);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainUIScene");
    EXPECT_NE(engine::GameObject::Find("Hub"), nullptr);
}

TEST(InterimSceneTest, ExToolsLoadHoldsTheActivationBack) {
    RegisterScenes();
    auto operation = Vrel::ExTools::LoadSceneAsync("MainUIScene");
    ASSERT_TRUE(operation);
    EXPECT_FALSE(operation->allowSceneActivation);
    // Ten frames are well past the three a load takes, so 0.9 and not done mean the load is held
    // back by allowSceneActivation, not still running.
    arpg::test::RunFrames(10);
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(Vrel::ExTools::LoadSceneAsync("NoSuchScene"), nullptr);
}

TEST(InterimSceneTest, WithoutALastSceneItStaysAndDoesNotFail) {
    RegisterScenes();
    // The name is shared between tests, and an earlier one may have left "MainUIScene" in it.
    Vrel::ExTools::lastSceneName.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene(InterimScene::kSceneName));
    arpg::test::RunFrames(5);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), InterimScene::kSceneName);
    EXPECT_FALSE(engine::GameObject::Find(InterimScene::kSceneName)->GetComponent<InterimScene>()->haveEnterScene);
}

TEST(InterimSceneTest, LoadThroughNamesTheSceneAndRefusesAnUnknownOne) {
    RegisterScenes();
    // An unknown scene must be refused before its name is stored, or the interim scene would later
    // wait on a scene that cannot load.
    EXPECT_FALSE(InterimScene::LoadThrough("NoSuchScene"));
    EXPECT_TRUE(Vrel::ExTools::lastSceneName.empty()) << "nothing named, nothing loaded";
    ASSERT_TRUE(InterimScene::LoadThrough("MainUIScene"));
    EXPECT_EQ(Vrel::ExTools::lastSceneName, "MainUIScene");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), InterimScene::kSceneName);
    arpg::test::RunFrames(6);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainUIScene");
}
