#include "run/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

TEST(GameManagerTest, TheRenderSizeIsTheScreenNarrowedToTheRecommendedWidth) {
    struct Case {
        int w, h, max, outW, outH;
    };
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
    engine::Screen::SetSize(1440, 3120);
    EXPECT_EQ(GameManager::RenderSize().x, 1440) << "the screen size before the manager wakes";
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::sceneSize.x, 1080);
    EXPECT_EQ(GameManager::sceneSize.y, 2340);
    EXPECT_EQ(GameManager::RenderSize().y, 2340);
}
