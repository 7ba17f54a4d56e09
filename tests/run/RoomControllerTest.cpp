/*
 * Drives RoomEventManager through entering and passing rooms and checks what is left behind: the
 * saved run values, the cell on the map, the open panels and the log. The fixture records log text
 * and the arguments of onPassOneRoom, so a test can tell a room passed once from one passed twice
 * or not at all. Tests usually take a room from Enterable, enter it, then play its event, close
 * its screen or call PassOneRoom as a finished battle does. The manager, the game mode and the
 * tables are shared by the whole process, so TearDown has to undo what SetUp and the tests change
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/SkillsReplacePanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/RoomTally.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "map/arena/MapManager.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "run/CampPanel.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "tests/run/RunMapFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UiAnimWidgets.h"

namespace {

class RoomControllerTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        RoomEventManager::Instance().Init();
        // This sink and the callback below capture this; TearDown must detach both before the
        // fixture is destroyed, or a later log line or passed room would call into a dead object.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        RoomEventManager::Instance().onPassOneRoom = [this](int row, bool reward) { passes.emplace_back(row, reward); };
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        RoomEventManager::Instance().onPassOneRoom = nullptr;
        RoomEventManager::Instance().isTest = false;
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        // AddRoomRow writes into the shared room table, so its loaded flag must not carry over to
        // the next test.
        Vrel::StaticGroup<RoomStaticInfo>::SetHasReloaded(false);
        Vrel::StaticGroup<EventStaticInfo>::SetHasReloaded(false);
        BattleSceneFixture::TearDown();
    }
    // Looks the cell up in the current map by row and column. The roomState inside the argument is
    // a copy from before the room was entered and would not show the change to Pass.
    static RoomState StateOnMap(const OneMapRoomData& room) {
        return (*PlayerMapManager::CurrentMap())(room.row, room.column).roomState;
    }
    // A room row of our own beside the table's.
    static void AddRoomRow(int id, int type, const std::string& cells) {
        // The table's own rows come first, so that the added row joins them instead of standing
        // alone in an unloaded table.
        RoomTables::EnsureLoaded();
        Vrel::InfoDictionary<int32_t, std::shared_ptr<RoomStaticInfo>> rows;
        // The cells argument is the inside of a JSON object without a comma at either end. Id
        // 39001 and type 1 give {"39001": {"id": "39001", "type": "1", ...}}, which goes through
        // the loader so that cells are parsed as table text.
        const std::string text = "{\"" + std::to_string(id) + "\": {\"id\": \"" + std::to_string(id) +
                                 "\", \"type\": \"" + std::to_string(type) + "\", " + cells + "}}";
        // A failed assertion leaves this helper only; the calling test goes on without the row.
        ASSERT_TRUE(
            Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, engine::OrderedJson::parse(text), nullptr));
        Vrel::StaticGroup<RoomStaticInfo>::Infos().Add(id, *rows.Find(id));
    }
    // The panel can exist while it is hidden, so having an instance is not enough; it must also be
    // active in the hierarchy. Without an instance the answer is false.
    static bool MapShown() {
        GameMapPanel* map = GameMapPanel::instance.get();
        return map && map->gameObject()->activeInHierarchy();
    }
    // Counts the log entries that contain the text. An entry adds one however often the text
    // occurs in it.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : logged) n += l.find(part) != std::string::npos;
        return n;
    }
    // What a new process finds in the save: the kept state that follows it is read again.
    static void Restart() {
        // The flush comes first: tests read back after this call what they set just before it, and
        // values still pending would be gone once the coder is reset.
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        Vrel::DataCoder::ResetForTests();
        engine::StateRegistry::ResetSaved();
        PlayerMapManager::GetChapterMapInfo(ChapterFloorKey(1, 1));
    }
    int sink = 0;
    std::vector<std::string> logged;
    // One pair per onPassOneRoom call: the row and the reward flag. The size tells how often rooms
    // were passed, the last pair how the latest one was.
    std::vector<std::pair<int, bool>> passes;
};

// Takes four kinds of room through the full loop of entering, finding the screen, finishing it and
// passing. Event screens are finished by PlayEventThrough, the camp by closing its panel.
TEST_F(RoomControllerTest, EveryKindOfRoomWithAScreenOpensItAndIsPassedOnce) {
    struct Case {
        RoomType type;
        int roomID;
        bool event;
    };
    auto& rooms = RoomEventManager::Instance();
    const Case cases[] = {{RoomType::StoryRoom, 21001, true},
                          {RoomType::EventRoom, 41001, true},
                          {RoomType::CampRoom, 81001, false},
                          {RoomType::BossRoom, 50105, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(RoomTypeName(c.type));
        // The list of passes grows over all cases, so each case measures from its own starting
        // size.
        const size_t before = passes.size();
        const OneMapRoomData room = Enterable(c.type, c.roomID);
        rooms.EnterIntoOneRoom(room);
        EXPECT_TRUE(rooms.IsInEnterRoom.Value());
        EXPECT_EQ(rooms.playerEnterOneRoomData.Value().roomType, c.type);
        int shown = 0;
        if (c.event) {
            auto* dialog = Shown<EventCommonPanel>();
            ASSERT_TRUE(dialog);
            // Copied now because the event is played before the ID is needed again for the check
            // on passed events.
            shown = dialog->eventID;
            EXPECT_NE(shown, 0);
            EXPECT_EQ(rooms.currentEventID, shown);
            // Of these kinds only an EventRoom stores its event in LastEventID; story and boss
            // rooms leave it at 0. A resumed event room depends on this value to show the same
            // event.
            EXPECT_EQ(rooms.LastEventID.Value(), c.type == RoomType::EventRoom ? shown : 0);
        } else {
            auto* camp = Shown<CampPanel>();
            ASSERT_TRUE(camp);
            camp->Close(); // leaves the camp
        }
        // Ten frames of 0.05 s give the camp half a second to finish closing before the passes are
        // counted.
        arpg::test::RunFrames(10, 0.05f);
        if (c.event) ASSERT_TRUE(PlayEventThrough());
        ASSERT_EQ(passes.size(), before + 1);
        // An event battle without an arena (none in this test) passes its room without rewards.
        EXPECT_EQ(passes.back().first, -1);
        EXPECT_FALSE(rooms.IsInEnterRoom.Value());
        EXPECT_EQ(StateOnMap(room), RoomState::Pass);
        EXPECT_TRUE(MapShown());
        EXPECT_EQ(rooms.LastEventID.Value(), 0);
        if (c.event) {
            EXPECT_TRUE(run->BattlePassEventID.Value().contains(shown)) << "the shown event is passed";
        }
    }
}

// Three ways to have nothing to play: a fight row without a scene, a story row whose series has no
// event, and an event ID that is not in the table. No frame runs between entering and checking, so
// the pass has to happen inside EnterIntoOneRoom; otherwise the player would be stuck in a room
// without a screen.
TEST_F(RoomControllerTest, ARoomWithNothingToPlayIsPassedWithoutRewardsAndTheMapShowsAgain) {
    AddRoomRow(39001, 1, R"("skill": "1|100", "medal": "20|41", "scene": "-")");
    // The group cell reads as series 99 with weight 100, and no event belongs to series 99.
    AddRoomRow(29001, 2, R"("group": "99|100")");
    struct Case {
        RoomType type;
        int roomID;
        int testEvent;
        const char* log;
    };
    const Case cases[] = {
        {RoomType::NormalRoom, 39001, 0, "roomID为：39001的房间找不到sceneID"},
        {RoomType::StoryRoom, 29001, 0, "找不到事件ID，请检查事件表系列+99"},
        {RoomType::EventRoom, 41001, 424242, "has no event to show (event 424242)"},
    };
    auto& rooms = RoomEventManager::Instance();
    // A non-zero value acts as a witness: building the rewards of a room with medals would take
    // these four and leave 0.
    manager->playerPickMedal = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // With isTest set, event_ID takes the place of the drawn event. Room 41001 has events of
        // its own, so only the forced ID makes it come up empty; the other cases need the flag
        // off.
        rooms.isTest = c.testEvent != 0;
        rooms.event_ID = c.testEvent;
        const size_t before = passes.size();
        const OneMapRoomData room = Enterable(c.type, c.roomID);
        rooms.EnterIntoOneRoom(room);
        EXPECT_GE(Logged(c.log), 1);
        ASSERT_EQ(passes.size(), before + 1) << "passed at once";
        EXPECT_EQ(passes.back(), std::make_pair(-1, false));
        EXPECT_FALSE(rooms.IsInEnterRoom.Value());
        EXPECT_EQ(StateOnMap(room), RoomState::Pass);
        EXPECT_TRUE(MapShown());
        EXPECT_FALSE(Shown<OpenBoxPanel>());
        EXPECT_FALSE(Shown<EventCommonPanel>());
    }
    EXPECT_EQ(manager->playerPickMedal, 4) << "no reward was taken";
}

// With the reward flag false there is no reveal to wait for, so the map cell, the entered flag and
// the map panel all change within the PassOneRoom call.
TEST_F(RoomControllerTest, AClearedRoomResumedWithoutRewardsMovesTheMapOnAtOnce) {
    auto& rooms = RoomEventManager::Instance();
    const OneMapRoomData room = Enterable(RoomType::NormalRoom, 31003);
    rooms.EnterIntoOneRoom(room);
    // Entering a fight leaves this flag false and passing it sets it to true, which is how a
    // cleared fight is told from one still to be fought.
    EXPECT_FALSE(rooms.IsBattleRoomKillAll.Value());
    manager->playerPickMedal = 7;
    rooms.PassOneRoom(-1, false);
    EXPECT_FALSE(Shown<OpenBoxPanel>());
    EXPECT_TRUE(MapShown());
    EXPECT_EQ(StateOnMap(room), RoomState::Pass);
    EXPECT_FALSE(rooms.IsInEnterRoom.Value());
    EXPECT_TRUE(rooms.IsBattleRoomKillAll.Value());
    EXPECT_EQ(manager->playerPickMedal, 7) << "the picked-up medals wait for the next reward";
}

// Stops in the gap between winning and taking the rewards. The reveal is still open then, so the
// room must remain entered and cleared in the save for a new process to pick it up there.
TEST_F(RoomControllerTest, AClearedFightWaitingForItsRewardsSurvivesARestart) {
    auto& rooms = RoomEventManager::Instance();
    const OneMapRoomData room = Enterable(RoomType::NormalRoom, 31003);
    rooms.EnterIntoOneRoom(room);
    rooms.PassOneRoom(-1, true);
    ASSERT_TRUE(Shown<OpenBoxPanel>());
    Restart();
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_TRUE(rooms.IsBattleRoomKillAll.Value());
    const OneMapRoomData saved = rooms.playerEnterOneRoomData.Value();
    EXPECT_EQ(saved.roomType, RoomType::NormalRoom);
    EXPECT_EQ(saved.roomID, 31003);
    EXPECT_EQ(saved.row, room.row);
    // The saved copy of the room already reads Pass here, although the cell on the map only
    // changes once the rewards are taken.
    EXPECT_EQ(saved.roomState, RoomState::Pass);
}

// LastEventID links the two halves of this test: while it is set, entering the room reopens that
// event, and once it is back at 0, entering draws a new one.
TEST_F(RoomControllerTest, AResumedEventRoomReopensItsEventAndPassedEventsAreNotDrawnAgain) {
    auto& rooms = RoomEventManager::Instance();
    const OneMapRoomData room = Enterable(RoomType::EventRoom, 41001);
    rooms.EnterIntoOneRoom(room);
    auto* dialog = Shown<EventCommonPanel>();
    ASSERT_TRUE(dialog);
    const int first = dialog->eventID;
    ASSERT_EQ(rooms.LastEventID.Value(), first);

    // The process ends before the event is done (and the new one has no dialog up).
    dialog->Close();
    arpg::test::RunFrames(10, 0.05f);
    Restart();
    EXPECT_EQ(rooms.LastEventID.Value(), first);
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_EQ(rooms.playerEnterOneRoomData.Value().roomType, RoomType::EventRoom);

    // Even an event already passed: the resumed room shows what it showed.
    run->BattlePassEventID.SetValue({first});
    // An ordinary draw would skip this event because of the passed set above, so seeing it again
    // proves that LastEventID goes before the draw.
    rooms.EnterIntoOneRoom(rooms.playerEnterOneRoomData.Value());
    EXPECT_EQ(Shown<EventCommonPanel>()->eventID, first);
    ASSERT_TRUE(PlayEventThrough());
    EXPECT_EQ(rooms.LastEventID.Value(), 0);

    // Draws are random, so one round could miss the passed event by luck. Each event played joins
    // the passed set as well, which narrows the next draw.
    for (int i = 0; i < 3; ++i) {
        rooms.EnterIntoOneRoom(Enterable(RoomType::EventRoom, 41001));
        EXPECT_NE(Shown<EventCommonPanel>()->eventID, first) << "a new draw skips passed events";
        ASSERT_TRUE(PlayEventThrough());
    }
    EXPECT_EQ(Logged("模式："), 0);
}

TEST_F(RoomControllerTest, AnEventBattleGoesOnWithItsNextEventOrEndsTheRunAtASettlement) {
    auto& rooms = RoomEventManager::Instance();
    // PassOneRoom looks at the arena to learn whether an event started the battle. Without one, an
    // event battle simply passes its room.
    auto* arena = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    // Won battle of 10211: its list 0 leads to the end screen 10212; the room stays entered.
    // As the room stands while the battle of its event runs.
    auto fighting = [&](RoomType type, int roomID, int eventID) {
        const OneMapRoomData room = Enterable(type, roomID);
        rooms.playerEnterOneRoomData.SetValue(room);
        rooms.IsInEnterRoom.SetValue(true);
        rooms.currentEventID = eventID;
        // Collects the events met in this room in order. They are marked as passed together at the
        // end, which is why both 10211 and 10212 are looked for below.
        rooms.oneEventRoomEventIDs = {eventID};
        arena->enterMapSource = 2;
    };
    fighting(RoomType::EventRoom, 41001, 10211);
    rooms.PassOneRoom(-1, true);
    EXPECT_EQ(arena->enterMapSource, 1);
    auto* dialog = Shown<EventCommonPanel>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->eventID, 10212);
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_EQ(rooms.oneEventRoomEventIDs, (std::vector<int32_t>{10211, 10212}));
    ASSERT_TRUE(PlayEventThrough());
    // An open reveal would hold the room back, so one is closed if the event gave something.
    if (auto* reveal = Shown<OpenBoxPanel>()) reveal->Close();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_FALSE(rooms.IsInEnterRoom.Value()) << "the end screen passes the room";
    EXPECT_TRUE(run->BattlePassEventID.Value().contains(10211));
    EXPECT_TRUE(run->BattlePassEventID.Value().contains(10212));

    // The boss fight of 10410 leads to a settlement: the room is passed and the result queued.
    fighting(RoomType::BossRoom, 50105, 10410);
    // Taken after the first room has passed, so that the final count covers the boss room alone,
    // including the ten frames in which a second pass could slip in.
    const size_t before = passes.size();
    rooms.PassOneRoom(-1, true);
    EXPECT_FALSE(rooms.IsInEnterRoom.Value());
    auto* over = Shown<GameOverPanel>();
    ASSERT_TRUE(over) << "queued, and shown while no other pop-up is up";
    // A settlement reached through an event ends the run without a death, and the panel must show
    // that.
    EXPECT_FALSE(over->isDead);
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_TRUE(Shown<GameOverPanel>()) << "the result waits for the player";
    EXPECT_EQ(passes.size(), before + 1);
}

// GetEventIDFormRoom takes a series, not a room ID, and reads the level from BattleEventSeriesLv,
// where a missing series counts as level 0. Series 2 gives 10201 at level 0, 10211 at level 1 and
// 0 at level 7, which has no event.
TEST_F(RoomControllerTest, EventsAreFoundBySeriesAndLevel) {
    auto& rooms = RoomEventManager::Instance();
    EXPECT_EQ(rooms.GetEventIDFormRoom(1), 10101) << "the one event of a series";
    EXPECT_EQ(rooms.GetEventIDFormRoom(2), 10201) << "level 0 when the run has none";
    run->BattleEventSeriesLv.SetValue({{2, 1}});
    EXPECT_EQ(rooms.GetEventIDFormRoom(2), 10211);
    run->BattleEventSeriesLv.SetValue({{2, 7}});
    EXPECT_EQ(rooms.GetEventIDFormRoom(2), 0) << "no event at that level";
    EXPECT_EQ(rooms.GetEventIDFormRoom(99), 0);
    // Exactly one entry: the two successful lookups of series 2 above must not log a miss.
    EXPECT_EQ(Logged("找不到事件ID，请检查事件表系列+2"), 1);
    EXPECT_EQ(Logged("找不到事件ID，请检查事件表系列+99"), 1);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(RoomEventManager::GetEventTitleTextID(10101).rfind("UI_event_text_", 0), 0u);
}

TEST_F(RoomControllerTest, EndlessMedalsAreTruncatedAfterTheFactor) {
    // The upper end of a medal range is left out, so 7|8 can only draw 7 and the results below are
    // exact.
    AddRoomRow(39002, 1, R"("skill": "1|100", "medal": "7|8", "scene": "10101")");
    auto& rooms = RoomEventManager::Instance();
    EXPECT_EQ(rooms.GetRoomRewardMedal(39002), 7);
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessNormalRoomMetalDiscount(0.5f);
    // 7 x 0.5 = 3.5, which truncation turns into 3; rounding would give 4.
    EXPECT_EQ(rooms.GetRoomRewardMedal(39002), 3);
}

TEST_F(RoomControllerTest, APassedFightAddsItsCountersIntoTheRunOnce) {
    auto& rooms = RoomEventManager::Instance();
    // Entering notes the time and the hits taken so far, and passing measures against them: 130 -
    // 100 = 30 seconds, and 2 hits before and after means unharmed. Both values must therefore be
    // set before the room is entered.
    run->BattleTime.SetValue(100);
    run->TakeDamageCounts.SetValue({{0, 2}});
    rooms.EnterIntoOneRoom(Enterable(RoomType::NormalRoom, 31003));
    EXPECT_EQ(rooms.enterRoomTakeDamageCount, 2);
    run->BattleTime.SetValue(130);
    // The tally holds the counters of the current room only. Passing adds them to the totals of
    // the run, with kills under key 1.
    RoomTally::Current().kills = 5;
    RoomTally::Current().hitsDealt[ElementAttribute::Fire] = 3;
    rooms.PassOneRoom(-1, false);
    EXPECT_FLOAT_EQ(run->BattleNormalRoomMinTime.Value(), 30);
    EXPECT_EQ(run->BattleDataRecord.Value().at(1), 5);
    EXPECT_EQ(run->CauseDamageCounts.Value().at(static_cast<int>(ElementAttribute::Fire)), 3);
    EXPECT_EQ(run->NotDamagePassNormalRoom.Value(), 1) << "no hit taken in the room";
    // PassOneRoom has already done this sum, so a second call must find nothing left to add;
    // otherwise the kills would read 10.
    rooms.CalculateRoomBattleData();
    EXPECT_EQ(run->BattleDataRecord.Value().at(1), 5) << "counted once";

    // Hit in the next one: no count of rooms passed unharmed; a slower room keeps the best time.
    rooms.EnterIntoOneRoom(Enterable(RoomType::NormalRoom, 31003));
    // This room takes 200 - 130 = 70 seconds, so the best time stays at 30.
    run->BattleTime.SetValue(200);
    // The hit is known only to the tally until the pass adds it: 2 + 1 = 3 under key 0, above the
    // 2 noted on entry, so the unharmed count stays at 1.
    RoomTally::Current().hitsTaken[ElementAttribute::None] = 1;
    rooms.PassOneRoom(-1, false);
    EXPECT_FLOAT_EQ(run->BattleNormalRoomMinTime.Value(), 30);
    EXPECT_EQ(run->TakeDamageCounts.Value().at(0), 3);
    EXPECT_EQ(run->NotDamagePassNormalRoom.Value(), 1);
}

// AddSkill returns true only if the card was given during the call, and the callback runs only
// then. At the limit it returns false and opens a question, whose answer leads to the replace
// panel.
TEST_F(RoomControllerTest, AddSkillAtTheCardLimitAsksFirstAndGivesNothingUntilConfirmed) {
    ASSERT_TRUE(CardManager::AddCharacterSkillController(hero));
    auto* jump = engine::GameObject::Create("Screen")->AddComponent<JumpAni>();
    (void)jump;
    int added = 0;
    const auto card = static_cast<SkillType>(1005);
    // A limit of 0 makes the hand count as full without adding any cards first.
    run->BattleMaxSkillNum.SetValue(0);
    EXPECT_FALSE(RoomEventManager::AddSkill(card, [&] { ++added; }));
    auto* ask = Shown<TipsPanel>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->titleKey, "替换卡牌_提示_标题");
    EXPECT_EQ(ask->tipsKey, "替换卡牌_内容");
    EXPECT_EQ(ask->closeKey, "通用文本_按钮_取消");
    EXPECT_EQ(ask->OkKey, "替换卡牌_按钮_替换");
    EXPECT_FALSE(Shown<SkillsReplacePanel>());
    ask->OnClickClose();
    EXPECT_FALSE(CardManager::GetSkill().ContainsKey(card));
    EXPECT_EQ(added, 0);
    // Cancelling left nothing behind, so the same request asks again.
    EXPECT_FALSE(RoomEventManager::AddSkill(card, [&] { ++added; }));
    Shown<TipsPanel>()->OnClickOK();
    EXPECT_TRUE(Shown<SkillsReplacePanel>());
    // Agreeing only opens the choice of a card to give up; until that is made the callback stays
    // silent.
    EXPECT_EQ(added, 0);

    // A free slot: given at once; a card new to the run flies 0.1 s later, a known one does not.
    run->BattleMaxSkillNum.SetValue(6);
    // In this scene a flight ends in this log text, so counting the text counts the flights.
    const std::string flight = "the first card does not fly";
    EXPECT_TRUE(RoomEventManager::AddSkill(card, [&] { ++added; }));
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(CardManager::GetSkill().ContainsKey(card));
    EXPECT_EQ(Logged(flight), 0);
    // Half a second of frames, well past the 0.1 s delay.
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_EQ(Logged(flight), 1);
    // The card is now held, so it is given again without a flight and the count stays at 1.
    EXPECT_TRUE(RoomEventManager::AddSkill(card, [&] { ++added; }));
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_EQ(Logged(flight), 1);
}

} // namespace
