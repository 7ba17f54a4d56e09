/*
 * Enters the main scene through the scene manager and checks its pages, bottom buttons, top bar,
 * reward flights and badges. One singleton holds the pages and the current page id, another holds
 * the bars, and a tap on a bar button ends in a page switch on the first. Static values in
 * GameManager carry the mode across scenes, so tests set them before entering. Much of the work is
 * spread over frames: a switch changes the page id at once but slides for 0.3 s, and refresh
 * events only raise a flag that the next frame consumes. Singletons are fetched again after a new
 * entry.
 */
#include "ui/mainscene/MainUINode.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "player/ItemType.h"
#include "player/LevelTable.h"
#include "player/RewardDisplay.h"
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

// The fixed step turns frame counts into exact times: 6 frames are 0.3 s, 16 are 0.8 s and 22 are
// 1.1 s. Changing it would shift the waits of nearly every test below.
constexpr float kDt = 0.05f;

class MainUINodeTest : public ::testing::Test {
protected:
    // Scenes are loaded by name, so the main scene and the component types it uses are registered
    // before a test can enter it.
    void SetUp() override {
        RegisterGameComponentTypes();
        MainUINode::RegisterScene();
    }
    // Loads the main scene afresh and returns its new singleton. A pointer from an earlier entry
    // must not be used after this call. The check is an EXPECT because gtest's ASSERT macros work
    // only in functions returning void.
    MainUINode* Enter() {
        engine::SceneManager::LoadScene(MainUINode::kSceneName);
        Tick(2); // the start page is chosen on the frame after the entry
        MainUINode* node = MainUINode::instance.get();
        EXPECT_NE(node, nullptr);
        return node;
    }
    // The screen size is global, and the resize test relies on starting at 1080 pixels wide, so it
    // is put back after each test.
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }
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
    // Modes 0 and 1 open page 2, and modes 2, 3 and 4 open page 3. The try-out flag outranks the
    // mode: mode 3 opens page 3 without it but page 1 with it.
    const Case cases[] = {{1, false, 2}, {3, false, 3}, {2, false, 3}, {4, false, 3}, {3, true, 1}, {0, false, 2}};
    int entries = 0;
    for (const auto& c : cases) {
        // Both statics are set before the entry because the entry reads them and then resets them
        // to 1 and false. Without the reset, one visit's mode would also steer the next.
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
    // Lets the opening settle, so that the alphas checked below come from the switch alone.
    Tick(10);
    ASSERT_EQ(node->currentPageId, 2);
    node->SelectBottomBtn(0);
    // A move from 2 to 0 passes over page 1, so all three pages are visible at once while they
    // slide. Page 3 lies outside the path and stays hidden.
    for (int page : {0, 1, 2}) EXPECT_FLOAT_EQ(Alpha(node, page), 1.0f) << page;
    EXPECT_FLOAT_EQ(Alpha(node, 3), 0.0f);
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->bottomBtnsList[0]->isSelect);
    EXPECT_FALSE(bar->bottomBtnsList[2]->isSelect);
    Tick(6); // 0.3 s: the highlight has arrived
    // After the slide only the target page is visible, and only it takes raycasts. A hidden page
    // that still took them could swallow touches meant for the shown one.
    for (int page = 0; page < 5; ++page) {
        EXPECT_FLOAT_EQ(Alpha(node, page), page == 0 ? 1.0f : 0.0f) << page;
        EXPECT_EQ(node->pageCanvasGroupList[page]->blocksRaycasts(), page == 0) << page;
    }
    // Slid to page 0: the first page centred.
    EXPECT_NEAR(node->panelParent->transform()->localPosition().x, -360.0f, 0.5f);
}

TEST_F(MainUINodeTest, ATapOnABottomButtonSwitchesThePage) {
    MainUINode* node = Enter();
    Tick(10);
    ASSERT_EQ(node->currentPageId, 2);
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_NE(bar, nullptr);
    engine::Button* hero = bar->bottomBtnsList[1]->button.get();
    ASSERT_NE(hero, nullptr);
    hero->onClick.Invoke();
    // Read without running a frame: the page id changes with the click, ahead of the slide.
    EXPECT_EQ(node->currentPageId, 1);
}

TEST_F(MainUINodeTest, ThePagesSlideByLayoutPagesAndTheShownPageFillsTheScreenWidthOnPhones) {
    struct Screen {
        int w, h;
        bool wide;
    };
    // The first three screens are 9:16 or narrower, so the layout fits their width. 1536x2048 is
    // wider than that, so its height decides: the page is 2048 * 720 / 1280 = 1152 pixels wide,
    // which leaves 192 on each side.
    for (const Screen& s :
         {Screen{1080, 1920, false}, Screen{1080, 2340, false}, Screen{720, 1280, false}, Screen{1536, 2048, true}}) {
        engine::Screen::SetSize(s.w, s.h);
        MainUINode* node = Enter();
        auto* parent = dynamic_cast<engine::RectTransform*>(node->panelParent->transform());
        ASSERT_NE(parent, nullptr);
        EXPECT_FLOAT_EQ(parent->rect().width, 5 * MainUINode::kLayoutWidth);
        // The entry opens on page 2, so in this order each selection is a real switch, including
        // the jumps over a page from 1 to 3 and from 4 to 2.
        for (int idx : {0, 1, 3, 4, 2}) {
            node->SelectBottomBtnNoSound(idx);
            Tick(6);
            // The strip moves in layout units, not pixels, so the same numbers hold on each
            // screen. Page 0 is at -360, page 2 at -1800 and page 4 at -3240.
            EXPECT_NEAR(parent->localPosition().x, -360.0f - 720.0f * static_cast<float>(idx), 0.01f)
                << s.w << "x" << s.h << " page " << idx;
            // On screen (canvas world units are pixels): the page sits in the middle of the screen.
            auto* page = dynamic_cast<engine::RectTransform*>(node->pageCanvasGroupList[idx]->transform());
            // Two opposite corners of the page are taken to world space, which gives its centre
            // and size as drawn, with the scales of its parents included.
            const engine::Vector3 left = page->TransformPoint({page->rect().xMin(), page->rect().yMin(), 0});
            const engine::Vector3 right = page->TransformPoint({page->rect().xMax(), page->rect().yMax(), 0});
            EXPECT_NEAR((left.x + right.x) / 2, s.w / 2.0f, 0.5f) << s.w << "x" << s.h << " page " << idx;
            if (s.wide) {
                EXPECT_NEAR(right.y - left.y, static_cast<float>(s.h), 0.5f) << "the layout fits the height";
                EXPECT_NEAR(right.x - left.x, s.h * 720.0f / 1280.0f, 0.5f);
            } else {
                EXPECT_NEAR(right.x - left.x, static_cast<float>(s.w), 0.5f) << "the layout fits the width";
                EXPECT_NEAR(right.y - left.y, static_cast<float>(s.h), 0.5f) << "and stretches to the height";
            }
        }
    }
}

TEST_F(MainUINodeTest, TheLayoutFollowsAScreenResize) {
    MainUINode* node = Enter();
    auto* root = dynamic_cast<engine::RectTransform*>(node->transform());
    EXPECT_NEAR(root->lossyScale().x, 1.5f, 1e-4) << "1080 pixels for the 720-wide layout";
    // The scene is not entered again; the living layout has to adapt within the next frames. 1440
    // / 720 gives the scale 2, and 2560 / 2 the height 1280.
    engine::Screen::SetSize(1440, 2560);
    Tick(2);
    EXPECT_NEAR(root->lossyScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(root->rect().height, 1280.0f, 0.01f);
}

TEST_F(MainUINodeTest, RewardIconsFlyToTheHeroButtonAndItemIconsToTheirCounters) {
    Enter();
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_TRUE(bar && bar->coinGo && bar->diamondGo && bar->accountGo);
    const engine::Vector3 hero = bar->bottomBtnsList[1]->transform()->position();
    // Stands for an item type with no place to fly to; id 6 is the case that gets it.
    const engine::Vector3 origin{0, 0, 0};
    struct Case {
        int id;
        engine::Vector3 at;
    };
    // Ids 224 and 225 are neighbours with different targets, the hero button and the account
    // counter, so a target cannot be told from a coarse id range.
    for (const Case& c :
         {Case{1, bar->coinGo->transform()->position()}, Case{5, bar->diamondGo->transform()->position()},
          Case{2, hero}, Case{3, hero}, Case{9, hero}, Case{14, hero}, Case{201, hero}, Case{224, hero},
          Case{301, hero}, Case{310, hero}, Case{401, hero}, Case{6, origin},
          Case{7, bar->accountGo->transform()->position()}, Case{225, bar->accountGo->transform()->position()}})
        EXPECT_EQ(GetItem::TargetOf(static_cast<ItemType>(c.id)), c.at) << c.id;
    // Guards the table above: if the layout had left the counter at zero, a missing target would
    // look the same as the coin counter.
    EXPECT_NE(bar->coinGo->transform()->position(), origin);

    // Three coin icons land on the coin counter.
    UIManager* ui = UIManager::GetInstance();
    ui->ShowGetItem(ItemType::Coin, 3);
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    // The new widget is expected as the canvas's last child, and the next check confirms that it
    // carries the GetItem component before its children are read as icons.
    engine::Transform* widget = canvas->GetChild(canvas->childCount() - 1);
    ASSERT_NE(widget->gameObject()->GetComponent<GetItem>(), nullptr);
    Tick(22); // 1.1 s: every icon has landed (the last after 1.04 s)
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(engine::Vector3::Distance(widget->GetChild(i)->position(), bar->coinGo->transform()->position()),
                  0.5f)
            << i;
    }

    // A reward icon flies to the hero button.
    engine::GameObject* icon = engine::GameObject::Create("icon");
    // The icon starts about 922 units from the button (200 across, 900 up), so ending within 60
    // units shows that nearly the whole flight has been made.
    icon->AddComponent<engine::RectTransform>()->setPosition(hero + engine::Vector3(200, 900, 0));
    ui->ShowGetEquip(icon);
    engine::Transform* root = ui->_transCanvasTransfrom.get();
    // The copy can be destroyed when its flight ends. A Ref can be asked whether its object is
    // still alive, which a plain pointer cannot. 19 frames are 0.95 s, just short of the end,
    // hence the wide tolerance.
    engine::Ref<engine::GameObject> copy(root->GetChild(root->childCount() - 1)->gameObject());
    Tick(19); // just before the 0.98 s flight ends
    ASSERT_TRUE(copy.alive());
    EXPECT_LT(engine::Vector3::Distance(copy->transform()->position(), hero), 60.0f)
        << "the copy is at the hero button";
}

TEST_F(MainUINodeTest, TheLockedBuildingButtonAnswersWithTheRunsStillMissing) {
    auto* profileObject = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(profileObject);
    UserDataManager* profile = profileObject->AddComponent<UserDataManager>();
    // One endless run is played before the entry, too few to open the building page. The button
    // must then say how many runs are missing, and the search below looks for that number, 3.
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
    // Bubbles that are not active in the hierarchy are passed over, so text left in a hidden one
    // cannot count as the answer.
    for (auto* bubble : engine::GameObject::FindObjectsOfType<BubbleItem>())
        if (bubble->gameObject()->activeInHierarchy() && bubble->bubbleTxt->text().find('3') != std::string::npos)
            shown = true;
    EXPECT_TRUE(shown);

    profile->UserPlayEndLessCount.SetValue(MainUINode::buildingPanelOpenMinLimit);
    // The open state is worked out from the run count by this refresh, so the button unlocks
    // without entering the scene again.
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
    // An entry counts only if its reference is filled, it is the settings panel and its object is
    // active. A panel that was created and then hidden would still be in the collection.
    for (auto& ref : ui->_dicAllUIForms)
        if (ref.get() && ref->uiPanelName == UIPanelType::SettingPanel && ref->gameObject()->activeSelf()) open = true;
    EXPECT_TRUE(open);
}

// The top bar: the level with its experience bar, and each button on the screen it leads to.
TEST_F(MainUINodeTest, TheTopBarShowsTheExperienceAndItsButtonsLeadToTheirScreens) {
    auto* kept = engine::GameObject::Create("Profile");
    engine::Object::DontDestroyOnLoad(kept);
    UserDataManager* profile = kept->AddComponent<UserDataManager>();
    auto row = UserDataManager::GetLvData(1);
    ASSERT_TRUE(row);
    // Half of the level's requirement, rounded down. The expected text and slider value use the
    // same integer division, so an odd row works too: 101 would read 50/101.
    profile->UserCurrentExperience.SetValue(row->account / 2);
    // The channel is a static shared by all tests, so its value is remembered here and restored at
    // the end.
    const int channel = GameManager::channelType;
    GameManager::channelType = 0; // a channel that sells diamonds from the bar
    Enter();
    Tick(10);
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_TRUE(bar && bar->lvSlider && bar->lvSliderText && bar->btnDiamond && bar->addDiamondGo);
    EXPECT_EQ(bar->accountLv->text(), "1");
    EXPECT_EQ(bar->lvSliderText->text(), std::to_string(row->account / 2) + "/" + std::to_string(row->account));
    EXPECT_FLOAT_EQ(bar->lvSlider->maxValue(), static_cast<float>(row->account));
    EXPECT_FLOAT_EQ(bar->lvSlider->value(), static_cast<float>(row->account / 2));
    EXPECT_TRUE(bar->addDiamondGo->activeSelf());
    EXPECT_TRUE(bar->btnDiamond->interactable());

    auto* ui = UIManager::GetInstance();
    auto open = [ui](UIPanelType type) {
        for (auto& ref : ui->_dicAllUIForms)
            if (ref.get() && ref->uiPanelName == type && ref->gameObject()->activeSelf()) return true;
        return false;
    };
    std::vector<std::string> sent;
    for (const char* name : {MainUIButtonNode::kAddCoinEvent, MainUIButtonNode::kAddDiamondEvent})
        Vrel::VrelExtend::AddEventListener(kept, name, [&sent, name](Vrel::GameEvent&) { sent.push_back(name); });
    // The buttons are pressed as the player presses them: through their click.
    bar->btnLv->onClick.Invoke();
    EXPECT_TRUE(open(UIPanelType::LevelExplainPanel));
    bar->btnAddPower->onClick.Invoke();
    EXPECT_TRUE(open(UIPanelType::AddPowerPanel));
    bar->btnSetting->onClick.Invoke();
    EXPECT_TRUE(open(UIPanelType::SettingPanel));
    bar->btnAddCoin->onClick.Invoke();
    EXPECT_EQ(MainUINode::instance->currentPageId, MainUIButtonNode::kChestPage);
    // The coin button has already led to the chest page. Moving back to page 2 first makes the
    // diamond button's own switch visible.
    MainUINode::instance->SelectBottomBtnNoSound(2);
    bar->btnDiamond->onClick.Invoke();
    EXPECT_EQ(MainUINode::instance->currentPageId, MainUIButtonNode::kChestPage);
    // Compares the order as well as the content: each button sends its own event exactly once,
    // although both lead to the same page.
    EXPECT_EQ(sent, (std::vector<std::string>{MainUIButtonNode::kAddCoinEvent, MainUIButtonNode::kAddDiamondEvent}));

    // On the diamond-paying channel the diamond counter sells nothing.
    GameManager::channelType = MainUIButtonNode::kDiamondChannel;
    // The scene is entered again after the channel changes, so that the bar is set up for it, and
    // the bar is then fetched anew because the old pointer belongs to the previous entry.
    Enter();
    bar = MainUIButtonNode::instance.get();
    EXPECT_FALSE(bar->addDiamondGo->activeSelf());
    EXPECT_FALSE(bar->btnDiamond->interactable());
    GameManager::channelType = channel;
    engine::Object::DestroyImmediate(kept);
}

TEST_F(MainUINodeTest, OnlyCoinDiamondAndExperienceChangesRefreshTheTopBarOnceAfterTheFrame) {
    Enter();
    auto* bar = MainUIButtonNode::instance.get();
    ASSERT_NE(bar, nullptr);
    // A marker text that no refresh would write. As long as it stands, the counter has not been
    // redrawn.
    bar->coinNum->setText("stale");
    auto send = [](ItemType type) { Vrel::VrelExtend::SendEvent(nullptr, "AddUserItem", Vrel::MakeEventArgs(type)); };
    send(ItemType::IntensifyStone);
    Tick();
    EXPECT_EQ(bar->coinNum->text(), "stale");
    send(ItemType::Coin);
    send(ItemType::AdventureExp);
    // Two events in one frame raise one flag. The text is rewritten when the next frame takes the
    // flag down, so several rewards at once cost a single refresh. It reads 0 as the test grants
    // no coins.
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
    // Raycasts are blocked from the call on, for the whole 0.8 s and the clip after it. The button
    // opens only when the clip is over, within the next 12 frames (0.6 s), and input returns with
    // it.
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
    // The entry looks at the scene being left, so the loading scene has to be the active one
    // first. The managers are created after this load and kept, so they are there when the main
    // scene starts.
    engine::SceneManager::LoadScene(kLoadingSceneName);
    auto* kept = engine::GameObject::Create("Manager");
    engine::Object::DontDestroyOnLoad(kept);
    kept->AddComponent<GameManager>();
    UserDataManager* profile = kept->AddComponent<UserDataManager>();
    UIDataManager* data = kept->AddComponent<UIDataManager>();
    ASSERT_NE(profile, nullptr);
    // Starts from false, so that a true value later can only come from the entry steps.
    data->IsCanAutoOpenGift.SetValue(false);

    // Loads directly instead of through Enter, which would run two frames and skip the moment when
    // the carousel is already marked but the pop-ups are not yet allowed.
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
        // The mark is cleared before the return, so a true value afterwards would have to come
        // from the entry. The manager may be absent while the other scene is active, hence the
        // check.
        if (RedPointsManager* r = RedPointsManager::instance.get()) r->EveryTimeLoaingShowRiskLimit.SetValue(false);
        engine::SceneManager::LoadScene(MainUINode::kSceneName);
        EXPECT_FALSE(RedPointsManager::instance->EveryTimeLoaingShowRiskLimit.Value()) << from;
    }
}

TEST_F(MainUINodeTest, BottomBadgesFollowTheRulesAfterTheirEventsAndASelectedButtonShowsNone) {
    Enter();
    Tick(3); // the hero page's pack builds its rows, which asks the badges once
    auto* bar = MainUIButtonNode::instance.get();
    RedPointsManager* red = RedPointsManager::instance.get();
    ASSERT_NE(red, nullptr);
    BottomBtn* hero = bar->bottomBtnsList[1].get();
    EXPECT_FALSE(hero->goNewRedPoint->activeSelf());
    // Writing to the list sends no event, so the badge stays as it was even after a frame. Only
    // the event below raises the button's refresh flag, and the frame after that applies it.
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
    // Selecting the page hides its button's badge at once, without a frame, though the new item is
    // still on the list.
    MainUINode::instance->SelectBottomBtnNoSound(1);
    EXPECT_FALSE(hero->goNewRedPoint->activeSelf());
    for (auto& b : bar->bottomBtnsList) EXPECT_FALSE(b->goRedPoint->activeSelf()) << b->idx;
}
