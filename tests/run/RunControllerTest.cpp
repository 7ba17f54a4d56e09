/*
 * Starts, resumes and abandons runs through GameManager, with the real scene loads behind the
 * curtain, and checks the state and save that result. The fixture rebuilds the engine and the kept
 * objects before a test, and tests that loop over rows call StartGame() again for each row. What
 * one step leaves for the next travels through GameManager's statics and through the save store.
 * Scene changes and pop-ups come over later frames, so the scene tests run frames between an
 * action and the checks that depend on it. The last test needs no engine, as it checks a function
 * of three plain arguments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "equipment/EquipManager.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "heroes/RoleManager.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/ItemManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainUINode.h"

namespace {

using Vrel::DataCoder;

// The game as the start-up leaves it: the kept profile, the curtain and the run controller, with the
// main scene and the battle scene to load.
class RunControllerTest : public ::testing::Test {
protected:
    void SetUp() override { StartGame(); }
    void TearDown() override { engine::Engine::Reset(); }

    // Begins with an engine reset, so a test may call it again to get a new game. It has to return
    // void because a failing ASSERT_TRUE is a plain return.
    void StartGame() {
        engine::Engine::Reset();
        // A fixed seed after the reset makes the engine's random draws the same on each start.
        engine::Random::InitState(5);
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        BattleScene::RegisterScene();
        MainUINode::RegisterScene();
        auto* profile = engine::GameObject::Create("UserDataManager");
        // Without this the profile's components would be lost when a test loads another scene.
        engine::Object::DontDestroyOnLoad(profile);
        profile->AddComponent<UserDataManager>();
        profile->AddComponent<ItemManager>();
        profile->AddComponent<UIDataManager>();
        profile->AddComponent<EquipManager>();
        RoleManager::Instance().StartUp();
        ASSERT_TRUE(TransitionPanel::Create());
        auto* kept = engine::GameObject::Create("Manager");
        engine::Object::DontDestroyOnLoad(kept);
        // The pointer belongs to the kept object and is replaced by the next StartGame(), so a
        // copy taken before a restart must not be used after it.
        manager = kept->AddComponent<GameManager>();
    }
    // A restart of the app on the same save.
    void Restart() {
        // The store restarts before the game is built, so that what StartGame() reads comes from
        // the save and not from values held in memory.
        Vrel::test::RestartStore();
        StartGame();
    }
    // Looks at the active scene after each frame and returns on the first match. The caller
    // therefore gets control while the curtain may still be closed, and false means that the scene
    // did not come within the given frames.
    bool RunUntilScene(const std::string& name, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            arpg::test::RunFrames(1);
            if (engine::SceneManager::GetActiveScene()->name() == name) return true;
        }
        return false;
    }
    // Frames of real time, so that the curtain's delayed steps come.
    static void Settle(int frames = 40) { arpg::test::RunFrames(frames); }
    // The run-start show deals, flips and throws the worn set before the pop-ups after it.
    static void SettleAfterShow() {
        // The first wait lets the show appear, the loop then steps single frames until it is gone,
        // and the last wait lets the pop-ups behind it come. With the default of 40 frames this
        // takes 480 at the most: 40 + 400 + 40.
        Settle();
        for (int i = 0; i < 400 && Shown<StartFightingShowPanel>(); ++i) Settle(1);
        Settle();
    }
    // Null both when there is no character manager yet and when it controls no one.
    static CharacterBase* Hero() {
        CharacterManager* r = CharacterManager::instance.get();
        return r ? r->CurrentControllerPalyer.get() : nullptr;
    }
    // Null for a panel that exists but is inactive, itself or through a parent, so a hidden panel
    // counts as not shown.
    template <class T> static T* Shown() {
        auto* p = engine::GameObject::FindObjectOfType<T>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }

    GameManager* manager = nullptr;
};

TEST_F(RunControllerTest, EveryStartSavesItsRunAndLoadsTheBattleSceneBehindTheCurtain) {
    struct Case {
        const char* name;
        std::function<void(GameManager&)> start;
        GameSchemaType mode;
        int chapter;
    };
    // The chapter is the one saved, which need not be an argument of the call: StartGame(2) saves
    // 2, but SpecialModeStartGame(2, 1) saves 1.
    const Case cases[] = {
        {"chapter run", [](GameManager& m) { m.StartGame(2); }, GameSchemaType::NormalSchema, 2},
        {"endless", [](GameManager& m) { m.EndLessDeepStartGame(); }, GameSchemaType::EndlessDeepSchema, 1},
        {"hero trial", [](GameManager& m) { m.TyrOutStartGame(); }, GameSchemaType::EndlessDeepSchema, 1},
        {"special", [](GameManager& m) { m.SpecialModeStartGame(2, 1); }, GameSchemaType::SpecialModeSchema, 1},
        {"challenge", [](GameManager& m) { m.ChallengeModeStartGame(); }, GameSchemaType::ChallengeModeSchma, 100},
        {"small game", [](GameManager& m) { m.SmallGameModeStatrGame(); }, GameSchemaType::SmallGameModeSchma, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        // Set to false first, so that the true expected below has to come from the start call.
        GameManager::isNewGame = false;
        c.start(*manager);
        EXPECT_TRUE(GameManager::isNewGame);
        EXPECT_EQ(GameManager::gameSchemaType, c.mode);
        // No frame has run since the start call, so these checks prove that mode, chapter and
        // floor are in the store at once. A launch that ends while the curtain closes already has
        // its run described there.
        EXPECT_TRUE(TransitionPanel::IsAnim()) << "the curtain closes first";
        EXPECT_EQ(DataCoder::LoadValue<GameSchemaType>("userChooseSchemaType"), c.mode);
        EXPECT_EQ(DataCoder::LoadValue<int32_t>("curChapter"), c.chapter);
        EXPECT_EQ(DataCoder::LoadValue<int32_t>("curFloor"), 1);
        EXPECT_NE(engine::SceneManager::GetActiveScene()->name(), "BattleScene") << "not before the curtain is closed";
        EXPECT_TRUE(RunUntilScene("BattleScene"));
        // Read once the battle scene is active. The field is compared as a plain int, hence the
        // cast.
        EXPECT_EQ(GameManager::goGameSchemaType, static_cast<int>(c.mode));
    }
}

TEST_F(RunControllerTest, ANewRunStartsOnItsChapterMapWithFreshRunData) {
    // What an earlier run left in the save.
    ASSERT_TRUE(DataCoder::SaveValue("BattleMedal", 999));
    // The leftovers differ from the values of a new run (999, 20101 and true against 0, 0 and
    // false), so a reset that did not happen shows up below.
    RoomEventManager::Instance().LastEventID.SetValue(20101);
    RoomEventManager::Instance().IsInEnterRoom.SetValue(true);
    manager->StartGame(1);
    ASSERT_TRUE(RunUntilScene("BattleScene"));
    // The scene becomes active before the curtain has opened, so the map panel and the end of the
    // animation need these further frames.
    Settle();
    BattleDataManager* run = BattleDataManager::instance.get();
    ASSERT_TRUE(run && Hero());
    EXPECT_FALSE(GameManager::isReConnect);
    EXPECT_TRUE(Shown<GameMapPanel>()) << "rooms come from the chapter map";
    EXPECT_TRUE(PlayerMapManager::HasCurrentMap());
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_EQ(RoomEventManager::Instance().LastEventID.Value(), 0);
    EXPECT_EQ(run->BattleMedal.Value(), 0) << "the starting medals of a hero without a medal bonus";
    EXPECT_FALSE(TransitionPanel::IsAnim()) << "the curtain has opened";
}

// The start bonuses come from the hero's final attributes, each as a grant or a pop-up of its own.
TEST_F(RunControllerTest, TheStartBonusesFollowTheHerosAttributes) {
    // Both card kinds mean an open OpenBoxPanel; they differ in the type of its one cell. PropList
    // means a PropInfoPanel.
    enum class Shows { Nothing, CardCell, AnyCardCell, PropList };
    struct Case {
        const char* name;
        SkillAttribute attribute;
        // In the two starting prop rows the value names the prop itself: 102 on StartWithProp2
        // means that prop 102 is held afterwards. A value of 0 adds no attribute at all.
        float value;
        Shows shows;
        int prop; // held afterwards; 0 for none
    };
    const Case cases[] = {
        {"no bonus", SkillAttribute::StartWithProp, 0, Shows::Nothing, 0},
        {"a starting prop", SkillAttribute::StartWithProp, 101, Shows::Nothing, 101},
        {"a second starting prop", SkillAttribute::StartWithProp2, 102, Shows::Nothing, 102},
        {"an extra card choice", SkillAttribute::ExtraStartSkillChance, 2, Shows::CardCell, 0},
        {"an extra prop", SkillAttribute::ExtraStartPropChance, 2, Shows::PropList, 0},
        {"any card to choose", SkillAttribute::StartChooseSkills, 1, Shows::AnyCardCell, 0},
        {"starting curses", SkillAttribute::StartWithCurse, 2, Shows::PropList, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        manager->StartGame(1);
        ASSERT_TRUE(RunUntilScene("BattleScene"));
        CharacterBase* hero = Hero();
        ASSERT_TRUE(hero);
        // Before the curtain opens, so the run's own start gives them.
        if (c.value != 0) CardManager::AddAttribute(hero, c.attribute, SkillAttributeType::Fixed, c.value);
        SettleAfterShow();
        auto* box = Shown<OpenBoxPanel>();
        auto* props = Shown<PropInfoPanel>();
        // Comparing two truth values checks both directions, so a pop-up that should not have come
        // fails the row as well. "no bonus" expects neither panel.
        EXPECT_EQ(props != nullptr, c.shows == Shows::PropList);
        EXPECT_EQ(box != nullptr, c.shows == Shows::CardCell || c.shows == Shows::AnyCardCell);
        if (box) {
            // A single cell is expected even where the attribute is 2, as in "an extra card
            // choice".
            ASSERT_EQ(box->OpenCells().size(), 1u);
            EXPECT_EQ(box->OpenCells()[0]->settlementItemType,
                      c.shows == Shows::CardCell ? SettlementItemType::Skill : SettlementItemType::AllSkillChooseOne);
        }
        if (c.prop) EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(static_cast<PropType>(c.prop)));
    }
}

TEST_F(RunControllerTest, TheHubOffersToContinueAnUnfinishedRunAndContinuingResumesIt) {
    manager->StartGame(1);
    ASSERT_TRUE(RunUntilScene("BattleScene"));
    // A start leaves isNewGame true, and a run to continue is marked by false, so this has to be
    // saved before the restart.
    GameManager::SaveIsNewGame(false); // the chapter map was saved
    Restart();
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainUIScene"));
    // The offer comes over the frames after the hub is loaded, so it can be looked up only now.
    Settle(10);
    auto* offer = Shown<TipsPanel>();
    ASSERT_TRUE(offer) << "the continue offer";
    EXPECT_EQ(offer->titleKey, "返回战斗_标题");
    EXPECT_EQ(offer->tipsKey, "返回战斗_内容");
    offer->OnClickOK();
    ASSERT_TRUE(RunUntilScene("BattleScene"));
    // Continuing leaves the flag false, where a start would have set it to true.
    EXPECT_FALSE(GameManager::isNewGame);
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::NormalSchema);
    Settle();
    EXPECT_TRUE(Shown<GameMapPanel>()) << "the saved map again";
}

TEST_F(RunControllerTest, AbandoningTheSavedRunEndsItAndReportsTheMode) {
    struct Case {
        GameSchemaType mode;
        const char* event;
    };
    for (Case c : {Case{GameSchemaType::EndlessDeepSchema, "TowerSettle"},
                   Case{GameSchemaType::ChallengeModeSchma, "ContestSettle"}}) {
        SCOPED_TRACE(c.event);
        StartGame();
        services_test::LogCapture log;
        // Writing the mode and the flag is enough to make the hub see an unfinished run; no battle
        // has to be played first.
        GameManager::userChooseSchemaType.SetValue(c.mode);
        GameManager::SaveIsNewGame(false);
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainUIScene"));
        Settle(10);
        auto* offer = Shown<TipsPanel>();
        ASSERT_TRUE(offer);
        // Closing the offer is the refusal that ends the run.
        offer->OnClickClose();
        // The flag is checked in memory and in the store, since the next launch goes by the stored
        // one.
        EXPECT_TRUE(GameManager::isNewGame);
        EXPECT_TRUE(DataCoder::LoadValue<bool>("IsNewGame"));
        EXPECT_TRUE(log.Has(std::string("EventTracker: event ") + c.event));
        // The challenge row shows the change, from ChallengeModeSchma to EndlessDeepSchema; in the
        // other row both are the same mode.
        EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema) << "the hub's mode after a run";
    }
}

TEST_F(RunControllerTest, ASavedSpecialModeRunIsNeverOfferedForContinuing) {
    GameManager::userChooseSchemaType.SetValue(GameSchemaType::SpecialModeSchema);
    GameManager::SaveIsNewGame(false);
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainUIScene"));
    Settle(10);
    // No offer alone would leave the run in place, so the flag is checked too: it has gone from
    // false back to true without the player choosing.
    EXPECT_FALSE(Shown<TipsPanel>());
    EXPECT_TRUE(GameManager::isNewGame);
}

TEST(RunControllerResumeTest, TheSavedRoomIsTakenUpByItsKind) {
    using A = GameManager::ResumeAction;
    struct Case {
        RoomType type;
        // These two matter for some kinds of room: a StoryRoom is entered at once with middleRow
        // and passed on the next frame without it, and an EliteRoom with killedAll is passed
        // without its reward.
        bool killedAll, middleRow;
        A action;
    };
    for (Case c :
         {Case{RoomType::Null, false, false, A::None}, Case{RoomType::NormalRoom, false, false, A::EnterAfterDelay},
          Case{RoomType::EliteRoom, true, false, A::PassWithoutRewardNextFrame},
          Case{RoomType::StoryRoom, false, true, A::EnterNow},
          Case{RoomType::StoryRoom, false, false, A::PassNextFrame},
          Case{RoomType::BoxRoom, false, false, A::PassNextFrame},
          Case{RoomType::StoreRoom, false, false, A::PassNextFrame},
          Case{RoomType::CampRoom, false, false, A::PassNextFrame},
          Case{RoomType::EventRoom, false, false, A::EnterNow}, Case{RoomType::BossRoom, false, false, A::EnterNow}})
        EXPECT_EQ(GameManager::ResumeActionFor(c.type, c.killedAll, c.middleRow), c.action)
            << RoomTypeName(c.type) << (c.killedAll ? " cleared" : "") << (c.middleRow ? " middle row" : "");
}

} // namespace
