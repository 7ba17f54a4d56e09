#include "ui/mainscene/MainUINode.h"

#include <gtest/gtest.h>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/LoadingScene.h"

namespace {

constexpr float kDt = 0.05f;

class MainUINodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponentTypes();
        MainUINode::RegisterScene();
    }
    MainUINode* Enter() {
        engine::SceneManager::LoadScene(MainUINode::kSceneName);
        Tick(2); // the start page is chosen on the frame after the entry
        MainUINode* node = MainUINode::instance.get();
        EXPECT_NE(node, nullptr);
        return node;
    }
    static void Tick(int frames = 1) { arpg::test::RunFrames(frames, kDt); }
    static float Alpha(MainUINode* n, int page) { return n->pageCanvasGroupList[page]->alpha(); }
};

} // namespace

TEST_F(MainUINodeTest, TheStartPageFollowsTheModeLeftAndTheModeIsResetOnEveryEntry) {
    struct Case {
        int mode;
        bool tryOut;
        int page;
    };
    const Case cases[] = {{1, false, 2}, {3, false, 3}, {2, false, 3}, {4, false, 3}, {3, true, 1}, {0, false, 2}};
    int entries = 0;
    for (const auto& c : cases) {
        GameManager::goGameSchemaType = c.mode;
        GameManager::isGoInTryOut = c.tryOut;
        MainUINode* node = Enter();
        ++entries;
        EXPECT_EQ(node->currentPageId, c.page) << c.mode;
        EXPECT_EQ(GameManager::goGameSchemaType, 1);
        EXPECT_FALSE(GameManager::isGoInTryOut);
        EXPECT_EQ(GameManager::enterMainUiNum, entries);
    }
}

TEST_F(MainUINodeTest, APageSwitchShowsThePagesCrossedUntilTheHighlightArrives) {
    MainUINode* node = Enter();
    Tick(10);
    ASSERT_EQ(node->currentPageId, 2);
    node->SelectBottomBtn(0);
    for (int page : {0, 1, 2}) EXPECT_FLOAT_EQ(Alpha(node, page), 1.0f) << page;
    EXPECT_FLOAT_EQ(Alpha(node, 3), 0.0f);
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->bottomBtnsList[0]->isSelect);
    EXPECT_FALSE(bar->bottomBtnsList[2]->isSelect);
    Tick(6); // 0.3 s: the highlight has arrived
    for (int page = 0; page < 5; ++page) {
        EXPECT_FLOAT_EQ(Alpha(node, page), page == 0 ? 1.0f : 0.0f) << page;
        EXPECT_EQ(node->pageCanvasGroupList[page]->blocksRaycasts(), page == 0) << page;
    }
    // Slid to page 0: the first page centred.
    EXPECT_NEAR(node->panelParent->transform()->localPosition().x, -540.0f, 0.5f);
}

TEST_F(MainUINodeTest, TheLockedBuildingButtonAnswersWithTheRunsStillMissing) {
    auto* profileObject = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(profileObject);
    UserDataManager* profile = profileObject->AddComponent<UserDataManager>();
    profile->UserPlayEndLessCount.SetValue(1);
    MainUINode* node = Enter();
    Tick(10);
    auto* bar = MainUIButtonNode::instance.get();
    BottomBtn* building = bar->bottomBtnsList[3].get();
    ASSERT_FALSE(building->isOpen);
    EXPECT_TRUE(building->img_lock->activeSelf());
    building->SelectBtn();
    EXPECT_EQ(node->currentPageId, 2); // nothing else changes
    bool shown = false;
    for (auto* bubble : engine::GameObject::FindObjectsOfType<BubbleItem>())
        if (bubble->gameObject()->activeInHierarchy() && bubble->bubbleTxt->text().find('3') != std::string::npos)
            shown = true;
    EXPECT_TRUE(shown);

    profile->UserPlayEndLessCount.SetValue(MainUINode::buildingPanelOpenMinLimit);
    bar->RefreshBtnState();
    EXPECT_TRUE(building->isOpen);
    building->SelectBtn();
    EXPECT_EQ(node->currentPageId, 3);
}

TEST_F(MainUINodeTest, TheSettingButtonOpensTheSettingsPanel) {
    Enter();
    MainUIButtonNode::instance->OnOpenSettingClick();
    auto* ui = UIManager::GetInstance();
    bool open = false;
    for (auto& ref : ui->_dicAllUIForms)
        if (ref.get() && ref->uiPanelName == UIPanelType::SettingPanel && ref->gameObject()->activeSelf()) open = true;
    EXPECT_TRUE(open);
}

TEST_F(MainUINodeTest, OnlyCoinDiamondAndExperienceChangesRefreshTheTopBarOnceAfterTheFrame) {
    Enter();
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_NE(bar, nullptr);
    bar->coinNum->setText("stale");
    auto send = [](ItemType type) { Vrel::VrelExtend::SendEvent(nullptr, "AddUserItem", Vrel::MakeEventArgs(type)); };
    send(ItemType::EnhanceStone);
    Tick();
    EXPECT_EQ(bar->coinNum->text(), "stale");
    send(ItemType::Coin);
    send(ItemType::AdventureExp);
    EXPECT_TRUE(bar->isHaveRrfreshPanel);
    Tick();
    EXPECT_FALSE(bar->isHaveRrfreshPanel);
    EXPECT_EQ(bar->coinNum->text(), "0");
}

TEST_F(MainUINodeTest, TheUnlockAnimationHoldsTheInputForItsTimeAndOpensTheBuildingButton) {
    Enter();
    Tick(10);
    auto* bar = MainUIButtonNode::instance.get();
    BottomBtn* building = bar->bottomBtnsList[3].get();
    ASSERT_FALSE(building->isOpen);
    auto* group = UIManager::GetInstance()->GetCurrentCanvasGroup();
    ASSERT_NE(group, nullptr);
    building->LockAnim(0.8f);
    EXPECT_FALSE(group->blocksRaycasts());
    Tick(16); // 0.8 s
    EXPECT_FALSE(building->isOpen);
    Tick(12); // and the unlock clip
    EXPECT_TRUE(building->isOpen);
    EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(MainUINodeTest, EnteringFromTheLoadingSceneMarksTheCarouselDueAndTheEntryQueuesThePopUps) {
    engine::SceneManager::Register(kLoadingSceneName, [](engine::Scene&) {});
    engine::SceneManager::Register("OtherScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(kLoadingSceneName);
    auto* kept = engine::GameObject::Create("Manager");
    engine::Object::DontDestroyOnLoad(kept);
    kept->AddComponent<GameManager>();
    UserDataManager* profile = kept->AddComponent<UserDataManager>();
    UIDataManager* data = kept->AddComponent<UIDataManager>();
    ASSERT_NE(profile, nullptr);
    data->IsCanAutoOpenGift.SetValue(false);

    engine::SceneManager::LoadScene(MainUINode::kSceneName);
    RedPointsManager* red = RedPointsManager::instance.get();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->EveryTimeLoaingShowRiskLimit.Value());
    EXPECT_FALSE(data->IsCanAutoOpenGift.Value()); // the pop-up check waits for the entry steps
    Tick(2);
    EXPECT_EQ(MainUINode::instance->currentPageId, 2);
    EXPECT_TRUE(data->IsCanAutoOpenGift.Value());

    // Coming back from anything else leaves the carousel as it is.
    for (const char* from : {MainUINode::kSceneName, "OtherScene"}) {
        engine::SceneManager::LoadScene(from);
        if (RedPointsManager* r = RedPointsManager::instance.get()) r->EveryTimeLoaingShowRiskLimit.SetValue(false);
        engine::SceneManager::LoadScene(MainUINode::kSceneName);
        EXPECT_FALSE(RedPointsManager::instance->EveryTimeLoaingShowRiskLimit.Value()) << from;
    }
}

TEST_F(MainUINodeTest, BottomBadgesFollowTheRulesAfterTheirEventsAndASelectedButtonShowsNone) {
    Enter();
    auto* bar = MainUIButtonNode::instance.get();
    RedPointsManager* red = RedPointsManager::instance.get();
    ASSERT_NE(red, nullptr);
    BottomBtn* hero = bar->bottomBtnsList[1].get();
    EXPECT_FALSE(hero->goNewRedPoint->activeSelf());
    red->equipItemNewRedPoints.push_back(std::make_shared<EquipData>());
    Tick();
    EXPECT_FALSE(hero->goNewRedPoint->activeSelf()); // nothing asked for a refresh
    Vrel::VrelExtend::SendEvent(nullptr, RedPointsManager::kEquipRefreshEvent);
    EXPECT_TRUE(hero->IsHaveRefreshRedPoint);
    Tick();
    EXPECT_FALSE(hero->IsHaveRefreshRedPoint);
    EXPECT_TRUE(hero->goNewRedPoint->activeSelf());
    EXPECT_FALSE(hero->goRedPoint->activeSelf());
    EXPECT_FALSE(hero->goGreenPoint->gameObject()->activeSelf());
    MainUINode::instance->SelectBottomBtnNoSound(1);
    EXPECT_FALSE(hero->goNewRedPoint->activeSelf());
    for (auto& b : bar->bottomBtnsList) EXPECT_FALSE(b->goRedPoint->activeSelf()) << b->idx;
}
