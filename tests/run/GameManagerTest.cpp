/*
 * Checks what the game manager keeps for the whole session: the render size, the chosen mode and
 * the name of the last real scene. The size tests call the chooser directly and then through a
 * waking manager. The mode test restarts the store to prove the value was saved. The last test
 * steps frame by frame from battle to hub and watches the active scene, the curtain and the time
 * scale together.
 */
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveValue.h"
#include "run/TransitionPanel.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/startup/InterimScene.h"
#include "ui/startup/VersionManager.h"

TEST(GameManagerTest, TheRenderSizeIsTheScreenNarrowedToTheRecommendedWidth) {
    struct Case {
        int w, h, max, outW, outH;
    };
    // Height shrinks in proportion to width: 1440x3120 limited to 1080 gives 3120 * 1080 / 1440 =
    // 2340. A narrower screen such as 720 is not enlarged, and a limit of 0 leaves the size alone.
    for (Case c :
         {Case{1080, 1920, 1080, 1080, 1920}, Case{1440, 3120, 1080, 1080, 2340}, Case{720, 1280, 1080, 720, 1280},
          Case{1536, 2048, 1080, 1080, 1440}, Case{1440, 2560, 0, 1440, 2560}}) {
        GameManager::SceneSize s = GameManager::ChooseSceneSize(c.w, c.h, c.max);
        EXPECT_EQ(s.x, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(s.y, c.outH) << c.w << "x" << c.h;
    }
}

TEST(GameManagerTest, TheSceneSizeIsChosenWhenTheManagerWakes) {
    engine::Engine::Reset();
    arpg::test::UseTopDevice();
    // The screen size must be set before the component is added, because the scene size is
    // computed as the manager wakes.
    engine::Screen::SetSize(1440, 3120);
    EXPECT_EQ(GameManager::RenderSize().x, 1440) << "the screen size before the manager wakes";
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::sceneSize.x, 1080);
    EXPECT_EQ(GameManager::sceneSize.y, 2340);
    EXPECT_EQ(GameManager::RenderSize().y, 2340);
}

TEST(GameManagerTest, TheChosenModeSurvivesARestart) {
    EXPECT_EQ(GameManager::userChooseSchemaType.Value(), GameSchemaType::NormalSchema) << "nothing saved yet";
    ASSERT_TRUE(GameManager::userChooseSchemaType.SetValue(GameSchemaType::ChallengeModeSchma));
    // Restarting the store and resetting the engine imitate a new launch, so the value read
    // afterwards has to come from saved data.
    Vrel::test::RestartStore();
    engine::Engine::Reset();
    EXPECT_EQ(GameManager::userChooseSchemaType.Value(), GameSchemaType::ChallengeModeSchma);
    EXPECT_EQ(Vrel::DataCoder::LoadValue<GameSchemaType>(GameManager::kUserChooseSchemaTypeKey),
              GameSchemaType::ChallengeModeSchma);
}

// Leaving a battle for the hub: the curtain closes, the interim scene takes the battle down, the hub
// loads and the curtain opens a moment later; the interim scene is never the last scene.
TEST(GameManagerTest, TheWayBackToTheHubPassesTheInterimSceneBehindTheCurtain) {
    RegisterGameComponentTypes();
    InterimScene::RegisterScene();
    for (const char* name : {"BattleScene", "MainUIScene"})
        engine::SceneManager::Register(name,
                                       [name](engine::Scene& scene) { engine::GameObject::Create(name, &scene); });
    // A load spread over two frames leaves the interim scene active long enough for the frame loop
    // below to see it.
    engine::SceneManager::SetAsyncLoadFrames(2);
    Vrel::PerFrameCallbacker::Instance();
    TransitionPanel* curtain = TransitionPanel::Create();
    ASSERT_TRUE(curtain);
    auto* go = engine::GameObject::Create("Manager");
    // The manager must outlive the scene changes, since lastScene is read after each of them.
    engine::Object::DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<GameManager>();
    ASSERT_TRUE(engine::SceneManager::LoadScene("BattleScene"));
    arpg::test::RunFrames(1);
    EXPECT_EQ(manager->lastScene, "BattleScene");
    EXPECT_EQ(GameManager::channelType, VersionManager::IsDisablePurchase() ? 1 : 0) << "set before the first frame";

    curtain->ShowAni([] { InterimScene::LoadThrough("MainUIScene"); });
    std::vector<std::string> seen;
    // The limit of 40 frames makes a transition that never reaches the hub fail the comparison
    // below instead of hanging the test.
    for (int i = 0; i < 40 && engine::SceneManager::GetActiveScene()->name() != "MainUIScene"; ++i) {
        arpg::test::RunFrames(1);
        const std::string name = engine::SceneManager::GetActiveScene()->name();
        // A name is stored when it differs from the previous one, so the list shows the order of
        // scenes, not the frames spent in them.
        if (seen.empty() || seen.back() != name) seen.push_back(name);
        if (name == InterimScene::kSceneName) {
            EXPECT_EQ(manager->lastScene, "BattleScene");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"BattleScene", InterimScene::kSceneName, "MainUIScene"}));
    EXPECT_EQ(manager->lastScene, "MainUIScene");
    EXPECT_TRUE(curtain->isAnim) << "the hub loads behind the closed curtain";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Seconds are turned into frames at 30 per second, with 3 spare frames for rounding and
    // start-up. The curtain has to open even though the time scale is 0 when this wait begins.
    arpg::test::RunFrames(static_cast<int>((GameManager::kOpenCurtainDelay + TransitionPanel::kOpenSeconds) * 30) + 3);
    EXPECT_FALSE(curtain->isAnim);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}
