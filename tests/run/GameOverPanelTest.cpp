/*
 * Follows a finished run from the opening of the result panel to the way back to the main scene.
 * Opening the form and calling Init are separate steps: Init closes the run in the save, picks the
 * sub-panel for the game mode and records pending rewards, while the buttons grant those rewards
 * and leave. The tests therefore check the state after Init and again after a tap. Modes and
 * reward rules are static, so they are set before Init and put back in TearDown.
 */
#include "run/GameOverPanel.h"

#include <gtest/gtest.h>

#include "meta/modes/EndLessDeepManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/TransitionPanel.h"
#include "services/cloud/VrelGameService.h"
#include "services/net/DayImpression.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/run/RunMapFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

class GameOverPanelTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure()) return;
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        engine::Object::DontDestroyOnLoad(user->gameObject()); // the way out loads the main scene
        // The sink captures this, so TearDown has to remove it before the fixture goes away.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        engine::SceneManager::Register("MainUIScene",
                                       [](engine::Scene& scene) { engine::GameObject::Create("MainUIScene", &scene); });
        VrelGameService::ClearCallLog();
        // Events and service calls left by the set-up are dropped, so the tests count just what
        // they cause themselves.
        FightEvents::Current().Clear();
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // The hooks, the mode and the chosen small game are static and would leak into the next
        // test. They are reset before the base fixture is taken down.
        GameOverPanel::calls = {};
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        SmallGameModeManager::ChooseSmallGameType = SmallGameType::Dice;
        RunMapFixture::TearDown();
    }
    // Returns null when the form can't be opened. Init is what processes the end of the run, so
    // calling this twice processes it twice.
    static GameOverPanel* Open(bool isDead) {
        auto* over = UIManager::GetInstance()->OpenUIForms<GameOverPanel>(UIPanelType::GameOverPanel);
        if (over) over->Init(isDead);
        return over;
    }
    // Marks the first room of each of the first rows passed, as that kind.
    static void PassRows(const std::vector<RoomType>& kinds) {
        const ChapterFloorKey key(1, 1);
        // The grid is changed as a local value and handed back through SaveOneMapInfo; changing it
        // here alone is not relied on to reach the save. Row r gets kinds[r] in column 0, and rows
        // beyond the list keep their state.
        PlayerMapManager::Grid grid = PlayerMapManager::GetChapterMapInfo(key).Value();
        for (size_t r = 0; r < kinds.size(); ++r) {
            OneMapRoomData& cell = grid(static_cast<int>(r), 0);
            cell.roomState = RoomState::Pass;
            cell.roomType = kinds[r];
        }
        PlayerMapManager::SaveOneMapInfo(key, grid);
    }
    // Null counts as inactive, so a test that expects an inactive panel doesn't prove that the
    // panel exists.
    static bool Active(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    static std::string ActiveScene() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Searches everything logged since SetUp; nothing clears the list between steps of one test.
    bool Logged(const std::string& part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    UserDataManager* user = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
    // The daily-task progress reported since the set-up.
    static std::vector<std::pair<int, int>> Tasks() {
        // Reads the events still waiting in the queue, so a Clear in the middle of a test starts
        // the count again.
        std::vector<std::pair<int, int>> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::DailyTask>()) out.emplace_back(e.task, e.num);
        return out;
    }
};

TEST_F(GameOverPanelTest, TheHerosDeathAndTheHudsCallOpenTheResultAsALoss) {
    auto* battle = engine::GameObject::Create("Battle")->AddComponent<BattleScene>();
    // The battle scene installs this hook when it is created, and the HUD uses it to report a
    // loss.
    ASSERT_TRUE(BattleGamePanel::calls.initGameOverAsDeath);
    // The hero fell with no revive left.
    FightEvents::Current().Push(fight::HeroFell{0});
    // The pushed event has no effect until the queue is drained.
    DrainFightEvents();
    auto* over = Shown<GameOverPanel>();
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->isDead);
    // Calling the hook while the result is already open must reuse that panel; a second one would
    // make the count below 2.
    BattleGamePanel::calls.initGameOverAsDeath();
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<GameOverPanel>().size(), 1u) << "one result, initialised once";
    UIManager::GetInstance()->CloseUIForms(UIPanelType::GameOverPanel);
    arpg::test::RunFrames(20);
    // The HUD opens the result itself, then asks for it to be a loss.
    auto* hud = UIManager::GetInstance()->OpenUIForms<GameOverPanel>(UIPanelType::GameOverPanel);
    ASSERT_TRUE(hud);
    // Set to false by hand so that the true expected below can only come from the hook.
    hud->isDead = false;
    BattleGamePanel::calls.initGameOverAsDeath();
    EXPECT_TRUE(hud->isDead);
    engine::Object::DestroyImmediate(battle->gameObject());
    EXPECT_FALSE(BattleGamePanel::calls.initGameOverAsDeath) << "cleared with the battle room";
}

TEST_F(GameOverPanelTest, InitClosesTheRunInTheSaveBeforeAnyButton) {
    auto* arena = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    arena->inBattle = true;
    // Together with inBattle above, this puts the game into the state of a run in progress, so the
    // expectations after Init show real changes rather than defaults.
    GameManager::SaveIsNewGame(false);
    ASSERT_TRUE(PlayerMapManager::HasCurrentMap());
    GameOverPanel* over = Open(true);
    ASSERT_TRUE(over);
    EXPECT_FALSE(arena->inBattle) << "the arena is finished";
    EXPECT_FALSE(PlayerMapManager::HasCurrentMap()) << "the saved chapter map is dropped";
    EXPECT_TRUE(GameManager::isNewGame);
    // The flag is also read from the store, because a change in memory alone would be lost if the
    // app closed on this screen.
    EXPECT_TRUE(Vrel::DataCoder::LoadValue<bool>("IsNewGame"));
    EXPECT_TRUE(Active(over->gameOverNormalPanel.get()));
    EXPECT_FALSE(Active(over->gameOverSmallGame.get()));
    EXPECT_FALSE(Active(over->gameOverDataPanel.get())) << "the statistics wait to be asked for";
    EXPECT_TRUE(over->giLight->activeSelf());
    EXPECT_TRUE(Tasks().empty()) << "a lost run counts no boss task";
}

TEST_F(GameOverPanelTest, TheDailyBossTaskCountsOnceForAWonRunButNeverForASmallGame) {
    Open(false);
    // Daily task 6 advances by 1 for the won run.
    EXPECT_EQ(Tasks(), (std::vector<std::pair<int, int>>{{6, 1}}));
    // Without this the task from the first result would still be queued and the small game would
    // seem to have reported it.
    FightEvents::Current().Clear();
    GameManager::gameSchemaType = GameSchemaType::SmallGameModeSchma;
    GameOverPanel* small = Open(false);
    EXPECT_TRUE(Tasks().empty());
    EXPECT_FALSE(small->giLight->activeSelf());
    EXPECT_TRUE(Active(small->gameOverSmallGame.get()));
    EXPECT_FALSE(Active(small->gameOverNormalPanel.get()));
}

TEST_F(GameOverPanelTest, StatisticsListRowsPropsAndCardsGoldFirst) {
    PassRows({RoomType::NormalRoom, RoomType::StoreRoom, RoomType::BossRoom});
    // Props are given by number; the same 502 is looked up again in the statistics list.
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(502), CardSource::SelfChosen));
    // One card of each quality, and one whose row says quality 4: a run has no such card.
    std::vector<SkillType> byQuality(4, SkillType::None);
    SkillTableInfo::Find(0); // loads the table
    for (const auto& entry : Vrel::StaticGroup<SkillTableInfo>::Infos()) {
        const auto& row = entry.second;
        const int q = static_cast<int>(row->quality);
        // The order of these conditions matters. The range check protects the index, and AddSkill
        // comes last so that a card is added just while its quality has no card yet. A row that
        // AddSkill refuses leaves the slot open for a later one. Slot 0 is never filled.
        if (q >= 1 && q <= 3 && byQuality[static_cast<size_t>(q)] == SkillType::None &&
            CardManager::AddSkill(row->type))
            byQuality[static_cast<size_t>(q)] = row->type;
    }
    for (int q = 1; q <= 3; ++q) ASSERT_NE(byQuality[static_cast<size_t>(q)], SkillType::None) << q;
    const SkillType odd = byQuality[1];
    // This changes the shared table row, not a copy, after the card is already in the deck. The
    // row has to get its old quality back before other tests read the table, which is done once
    // the list has been checked.
    SkillTableInfo::Find(static_cast<int32_t>(odd))->quality = static_cast<SkillQuality>(4);

    GameOverPanel* over = Open(true);
    GameOverDataPanel* data = over->gameOverDataPanel.get();
    ASSERT_TRUE(data);
    engine::Transform* layers = data->LayerContent->transform();
    // Three rooms were marked as passed, so three rows are listed, in map order, with a background
    // chosen by room kind.
    ASSERT_EQ(layers->childCount(), 3);
    const char* backgrounds[] = {"UI/Map/room_bg_normal", "UI/Map/room_bg_other", "UI/Map/room_bg_boss"};
    for (int i = 0; i < 3; ++i) {
        auto* cell = layers->GetChild(i)->GetComponent<LayerItem>();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->bg->spritePath(), backgrounds[i]) << i;
    }
    EXPECT_NE(data->layerText->text().find('3'), std::string::npos) << data->layerText->text();
    ASSERT_EQ(data->PropContent->transform()->childCount(), 1);
    EXPECT_EQ(data->PropContent->transform()->GetChild(0)->GetComponent<PropMinItem>()->propType, 502);

    engine::Transform* cards = data->CardContent->transform();
    // Three cards are in the deck with qualities 4, 3 and 2 after the change. The first is dropped
    // and the others are listed from high to low, which puts byQuality[3] before byQuality[2].
    ASSERT_EQ(cards->childCount(), 2) << "the card of quality 4 is left out";
    EXPECT_EQ(cards->GetChild(0)->GetComponent<SkillMinItem>()->skillType, static_cast<int>(byQuality[3]));
    EXPECT_EQ(cards->GetChild(1)->GetComponent<SkillMinItem>()->skillType, static_cast<int>(byQuality[2]));
    ASSERT_EQ(data->skillListText.size(), 3u);
    // The counters are indexed by quality minus 1. The card that used to have quality 1 now says
    // 4, so the first counter shows 0 and the other two show 1.
    EXPECT_EQ(data->skillListText[0]->text(), "0");
    EXPECT_EQ(data->skillListText[1]->text(), "1");
    EXPECT_EQ(data->skillListText[2]->text(), "1");
    SkillTableInfo::Find(static_cast<int32_t>(odd))->quality = SkillQuality::Grey;

    // The list was already filled by Init; this button just makes it visible.
    over->OpenDataPanel();
    EXPECT_TRUE(Active(data));
    data->CloseDataPanel();
    EXPECT_FALSE(Active(data));
}

TEST_F(GameOverPanelTest, ARoomKindWithoutPictureShowsNoneAndIsLoggedOnce) {
    auto* go = engine::GameObject::Create("Row");
    auto* cell = go->AddComponent<LayerItem>();
    // The cell is built by hand, so the icon and the picture lists it needs are assigned here
    // before Init uses them.
    cell->Icon = engine::Ref<engine::Image>(engine::GameObject::Create("Icon")->AddComponent<engine::Image>());
    // One picture is enough for a normal room, while a boss room asks for a number past the end of
    // the list.
    cell->IconSprits = {"UI/Map/room_icon_1"};
    cell->roomBgSpritesPass = {"a", "b", "c", "d"};
    cell->Init(RoomType::NormalRoom);
    EXPECT_TRUE(cell->Icon->gameObject()->activeSelf());
    cell->Init(RoomType::BossRoom);
    // The repeated call is deliberate: the icon must stay hidden and the message must still appear
    // once.
    cell->Init(RoomType::BossRoom);
    EXPECT_FALSE(cell->Icon->gameObject()->activeSelf());
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) {
                                return l.find("GameOverPanel.IconSprits: no picture 7 ") != std::string::npos;
                            }),
              1);
    // A store room takes the first background and a boss room the last of the four.
    EXPECT_EQ(cell->GetBgDownImage(RoomType::StoreRoom), "a");
    EXPECT_EQ(cell->GetBgDownImage(RoomType::BossRoom), "d");
}

TEST_F(GameOverPanelTest, LeavingANormalRunClosesTheCurtainUploadsAndLoadsTheMainScene) {
    // The curtain has to exist before the button is tapped, because leaving waits for it to close.
    ASSERT_TRUE(TransitionPanel::Create());
    GameOverPanel* over = Open(true);
    over->BtnGOBack();
    EXPECT_TRUE(TransitionPanel::IsAnim()) << "the curtain closes first";
    // No frame has run since the tap, so neither the scene change nor the upload may have happened
    // yet.
    EXPECT_NE(ActiveScene(), "MainUIScene");
    EXPECT_TRUE(VrelGameService::CallLog().empty());
    // These frames let the curtain close and the load behind it finish.
    arpg::test::RunFrames(20);
    EXPECT_EQ(ActiveScene(), "MainUIScene");
    EXPECT_EQ(VrelGameService::CallLog(), (std::vector<std::string>{"UploadSave autoSignIn=0"}));

    VrelGameService::ClearCallLog();
    // Called directly with false, which skips the upload but not the way to the main scene.
    GameOverPanel::UploadAndLoadMainScene(false);
    EXPECT_TRUE(VrelGameService::CallLog().empty()) << "a build without save sync uploads nothing";
}

TEST_F(GameOverPanelTest, EndlessRewardsArePendingFromInitAndGrantedOnceOnLeaving) {
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    // The hook must be in place before Init, since that is when the rewards are worked out and
    // stored as pending.
    GameOverPanel::calls.endLessPassReward = [](int32_t, bool) {
        return std::vector<ResourceItem>{{ItemType::Diamond, 30}, {ItemType::GameCoin, 2}};
    };
    const int diamonds = user->GetItemNum(ItemType::Diamond);
    const int before = EndLessDeepManager::EveryDayGetDiamondNum();
    GameOverPanel* over = Open(true);
    // The daily diamond total rises by 30 at Init, earlier than the player's own balance, which
    // changes on leaving.
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), before + 30);
    EXPECT_EQ(GameOverPanel::PendingRewards().size(), 2u);
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), diamonds) << "nothing granted before leaving";

    over->BtnGOBack();
    EXPECT_TRUE(Shown<GetResourcePanel>());
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), diamonds + 30);
    EXPECT_TRUE(GameOverPanel::PendingRewards().empty());
    // A second tap while the reward panel is open must not pay again; the balance stays at
    // diamonds + 30.
    over->BtnGOBack();
    EXPECT_FALSE(GameOverPanel::GrantPendingRewards()) << "granted once";
    EXPECT_EQ(user->GetItemNum(ItemType::Diamond), diamonds + 30);

    // The reward panel's confirm is the way out: the save is uploaded on the way to the hub.
    VrelGameService::ClearCallLog();
    auto* rewards = Shown<GetResourcePanel>();
    ASSERT_TRUE(rewards);
    // The upload is checked right after this click, without running a frame.
    rewards->OnOkClick();
    EXPECT_EQ(VrelGameService::CallLog(), (std::vector<std::string>{"UploadSave autoSignIn=0"}));
}

TEST_F(GameOverPanelTest, ChallengeRewardsLeftOnTheResultScreenAreGrantedAtTheNextStart) {
    GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
    GameOverPanel::calls.challengePassReward = [](int32_t) {
        return std::vector<ResourceItem>{{ItemType::GameCoin, 4}};
    };
    // Init stores the reward as pending; no button is tapped, so nothing has been granted when the
    // app ends.
    Open(false);
    // The app is closed on the result screen.
    Vrel::test::RestartStore();
    // The reset stands for a new process, so the test goes on with a newly created user instead of
    // the fixture's pointer.
    engine::Engine::Reset();
    auto* again = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    const int coins = again->GetItemNum(ItemType::GameCoin);
    // True means that something was paid. The second call returns false and leaves the balance
    // alone, so a repeated start can't pay twice.
    EXPECT_TRUE(GameOverPanel::GrantPendingRewards());
    EXPECT_EQ(again->GetItemNum(ItemType::GameCoin), coins + 4);
    EXPECT_FALSE(GameOverPanel::GrantPendingRewards());
    EXPECT_EQ(again->GetItemNum(ItemType::GameCoin), coins + 4);
}

TEST_F(GameOverPanelTest, SmallGameResultsGrantTheirOneRewardOrNothing) {
    GameManager::gameSchemaType = GameSchemaType::SmallGameModeSchma;
    struct Case {
        const char* what;
        int row;
        bool isDead;
        int level;
        bool cell;
        int coins;
    };
    // The small games have no reward table yet: a reached row grants nothing, and says so.
    const std::vector<Case> cases = {
        {"lost on the first row: one game coin", 0, true, -1, true, 1},
        {"won on row 2: no reward rule, no cell, nothing", 2, false, 2, false, 0},
        {"lost on row 3: likewise", 3, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        OneMapRoomData room = RoomEventManager::Instance().playerEnterOneRoomData.Value();
        room.row = c.row;
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(room);
        GameOverPanel* over = Open(c.isDead);
        GameOverSmallGame* small = over->gameOverSmallGame.get();
        ASSERT_TRUE(small) << c.what;
        EXPECT_EQ(small->level, c.level) << c.what;
        // The player sees the level 1-based, so -1 is shown as 0 and 2 as 3.
        EXPECT_NE(small->descTxt->text().find(std::to_string(c.level + 1)), std::string::npos) << c.what;
        EXPECT_EQ(small->hasReward, c.cell) << c.what;
        EXPECT_EQ(small->awardRoot->activeSelf(), c.cell) << c.what;
        // The log is not cleared between cases, so the case with level -1, which must not log this
        // message, has to come before the others.
        EXPECT_EQ(Logged("no reward rule for small game"), c.level >= 0) << c.what;
        // Read after Init and before the tap, so the difference is what the confirm button pays.
        const int coins = user->GetItemNum(ItemType::GameCoin);
        // A second tap finds the confirm spent, or the panel gone with the scene it left.
        engine::Ref<GameOverSmallGame> still(small);
        small->OnSureClick();
        // The reference is asked again because the first tap may already have destroyed the panel;
        // using the plain pointer a second time would then be invalid.
        if (GameOverSmallGame* again = still.get()) again->OnSureClick();
        EXPECT_EQ(user->GetItemNum(ItemType::GameCoin), coins + c.coins) << c.what;
        arpg::test::RunFrames(3);
        EXPECT_EQ(ActiveScene(), "MainUIScene") << c.what;
        // Closes the result so the next case starts from a newly opened form.
        UIManager::GetInstance()->CloseUIForms(UIPanelType::GameOverPanel);
    }
}

} // namespace
