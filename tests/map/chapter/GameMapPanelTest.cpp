/*
 * Drives the chapter map screen inside a battle scene: where rooms and lines are drawn, which
 * rooms can be tapped, how the list scrolls, when chests are claimed and what opens or closes with
 * the panel. Tests first install a hand-made map, then open the panel, whose first frame builds
 * the nodes from that map. Later changes go through the shared map and room managers, and the
 * panel picks them up on a refresh. The open map stops game time, so the waits below depend on
 * frames of real time passing. Maps are written as strings of kind digits, with the start row
 * first.
 */
#include "map/chapter/GameMapPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/ControlManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/ControlPanel.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/text/TextFormat.h"
#include "heroes/ArtifactManager.h"
#include "map/chapter/MapRoomViews.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "player/UserDataManager.h"
#include "run/EventCommonPanel.h"
#include "run/RoomEventManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

namespace {

using Grid = PlayerMapManager::Grid;

// A room id of the room table for each kind.
int32_t RoomIdOf(RoomType kind) {
    // An empty cell, or a kind not listed, gets id 0. The other ids have to exist in the room
    // table, since a room with an unknown id is shown locked.
    switch (kind) {
    case RoomType::EventRoom: return 41001;
    case RoomType::StoryRoom: return 21001;
    case RoomType::BoxRoom: return 91001;
    case RoomType::EliteRoom: return 61001;
    case RoomType::StoreRoom: return 71001;
    case RoomType::CampRoom: return 81001;
    case RoomType::NormalRoom: return 31001;
    case RoomType::BossRoom: return 50105;
    default: return 0;
    }
}

// Rows bottom up, one kind digit per column; every room links to every room of the next row; row
// 0 may be entered.
Grid MakeMap(const std::vector<std::string>& rows) {
    // Each string needs at least three digits, one per column. With "101" below "010", the rooms
    // in columns 0 and 2 both get links {0, 1, 0}, and the empty cell between them gets none. The
    // last row has no row above it, so its links stay unset.
    Grid g(static_cast<int>(rows.size()), 3);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 3; ++c) {
            const auto kind = static_cast<RoomType>(rows[static_cast<size_t>(r)][static_cast<size_t>(c)] - '0');
            OneMapRoomData cell(kind, RoomIdOf(kind), r, c, 3);
            if (kind != RoomType::Null && r + 1 < static_cast<int>(rows.size()))
                for (int i = 0; i < 3; ++i)
                    cell.lineList[static_cast<size_t>(i)] =
                        rows[static_cast<size_t>(r + 1)][static_cast<size_t>(i)] != '0';
            cell.roomState = r == 0 ? RoomState::CanPass : RoomState::NoPass;
            g(r, c) = cell;
        }
    g.chapterFloorKey = {1, 1};
    return g;
}

// Twelve rows: one, two and three rooms, a story row, a two-room row, then full rows and the boss.
const std::vector<std::string> kTwelve = {"111", "101", "010", "222", "110", "111",
                                          "111", "111", "111", "111", "111", "080"};

class GameMapPanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // The component types and the per-frame callbacks have to be in place before a panel is
        // opened, because its parts are created by type and its waits run on frames.
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        ASSERT_TRUE(PlayerMapManager::LoadTables());
        RoomEventManager::SetCurChapterFloor(1, 1);
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        hero = Hero();
        manager->SetControllPlayer(hero);
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the base class takes the scene
        // down and logs written during that teardown cannot reach it.
        engine::Log::RemoveSink(sink);
        BattleSceneFixture::TearDown();
    }
    // The run's map becomes `grid` (generated first, as a run start does, then replaced).
    static void Install(const Grid& grid) {
        // The request makes sure that the run has a current map before it is replaced; its result
        // is not needed.
        PlayerMapManager::GetChapterMapInfo({1, 1});
        PlayerMapManager::SaveOneMapInfo({1, 1}, grid);
    }
    static void SetState(int row, int column, RoomState state) {
        // The current map is read-only from here, so the change is made on a copy that is then
        // saved back whole.
        Grid g = *PlayerMapManager::CurrentMap();
        g(row, column).roomState = state;
        PlayerMapManager::SaveOneMapInfo({1, 1}, g);
    }
    // Opens the panel and runs its first frame, which builds the screen.
    GameMapPanel* Open() {
        auto* p = UIManager::GetInstance()->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel);
        EXPECT_TRUE(p);
        // The panel builds its nodes in its first frame, so Node() must not be called before this.
        arpg::test::RunFrames(1, 0.05f);
        return p;
    }
    OneMapRoomInfo* Node(GameMapPanel* p, int r, int c) {
        return p->currentMapInfos[static_cast<size_t>(r)][static_cast<size_t>(c)].get();
    }
    static engine::Vector2 At(OneMapRoomInfo* n) {
        return n->GetComponent<engine::RectTransform>()->anchoredPosition();
    }
    bool Logged(std::string_view part) const {
        // Looks for a part of a line, so a test can name the telling words and leave out the rest
        // of the message.
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    static void Enter(int row, int column) {
        const Grid& g = *PlayerMapManager::CurrentMap();
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(g(row, column));
    }
    // The player profile a chest's items go to, out of the tutorial.
    static UserDataManager* Profile() {
        auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        user->IsInBattleGuide.SetValue(0);
        return user;
    }
    // Seconds of real time, paused.
    static void RunReal(float seconds) { arpg::test::RunFrames(static_cast<int>(std::lround(seconds / 0.05f)), 0.05f); }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(GameMapPanelTest, RoomsSitByTheirRowsVisibleRoomsAndKinds) {
    Install(MakeMap(kTwelve));
    GameMapPanel* p = Open();
    ASSERT_EQ(p->rowCount, 12);
    ASSERT_EQ(p->columnCount, 3);
    struct Case {
        int row;
        std::vector<int> columns;
        std::vector<float> xs;
    };
    // Positions depend on how many rooms a row shows, not on their columns: rooms stand 160 apart
    // around the middle, so the two rooms of row 1 sit at -80 and 80 although they are in columns
    // 0 and 2. Height is 250 for each row counted from 1, which puts the boss in row 11 at 3000.
    const Case cases[] = {
        {0, {0, 1, 2}, {-160, 0, 160}}, // three rooms
        {1, {0, 2}, {-80, 80}},         // two rooms
        {2, {1}, {0}},                  // one room
        {3, {0, 1, 2}, {0, 0, 0}},      // story rooms are centred
        {4, {0, 1}, {-80, 80}},
        {11, {1}, {0}}, // the boss
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (size_t k = 0; k < c.columns.size(); ++k) {
            OneMapRoomInfo* n = Node(p, c.row, c.columns[k]);
            EXPECT_FLOAT_EQ(At(n).x, c.xs[k]);
            EXPECT_FLOAT_EQ(At(n).y, 250.0f * static_cast<float>(c.row + 1));
        }
    }
    EXPECT_FALSE(Node(p, 1, 1)->gameObject()->activeSelf()) << "an empty cell shows nothing";
    EXPECT_TRUE(Node(p, 3, 2)->gameObject()->activeSelf()) << "the normal mode shows every story node";
    EXPECT_TRUE(Node(p, 11, 1)->GetComponent<engine::RectTransform>()->sizeDelta().x >
                Node(p, 0, 0)->GetComponent<engine::RectTransform>()->sizeDelta().x)
        << "the last row takes the boss template";
    EXPECT_FLOAT_EQ(p->mapBgMiddle->GetComponent<engine::RectTransform>()->sizeDelta().y, 3087);
    EXPECT_EQ(p->txt_layer->text(), "<color=#FCFCFC>1</color>/<color=#4DF2FC>12</color>");
    // Each link has its own line, so each pair of neighbouring rows adds the product of its room
    // counts: 6 + 2 + 3 + 6 + 6, then five times 9 between the full rows, then 3 to the boss, 71
    // in all.
    EXPECT_EQ(PlayerMapManager::mapLineImages().size(), 71u);
}

TEST_F(GameMapPanelTest, TheScrollFollowsTheFrontierRow) {
    struct Case {
        int frontier, rows;
        float v;
    };
    // With twelve rows, the scroll stays at 0 up to frontier row 2 and at 1 from row 10. Between
    // them it is 1/240 plus (frontier - 1) / 9, so row 3 gives 0.0042 + 0.2222 = 0.2264.
    const Case cases[] = {{0, 12, 0},  {2, 12, 0}, {3, 12, 1.0f / 240 + 2.0f / 9}, {9, 12, 1.0f / 240 + 8.0f / 9},
                          {10, 12, 1}, {11, 12, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(GameMapPanel::AutoScrollValue(c.frontier, c.rows), c.v, 1e-6f) << c.frontier << "/" << c.rows;

    // On screen: the frontier at row 3 of twelve, set in the frame after the refresh.
    Grid g = MakeMap(kTwelve);
    // Row 0 is closed and row 3 opened, so the open rooms all lie in row 3 and make it the
    // frontier.
    for (int c = 0; c < 3; ++c) g(0, c).roomState = RoomState::NoPass;
    for (int c = 0; c < 3; ++c) g(3, c).roomState = RoomState::CanPass;
    Install(g);
    GameMapPanel* p = Open();
    arpg::test::RunFrames(2, 0.05f);
    EXPECT_NEAR(p->ScrollValue(), 1.0f / 240 + 2.0f / 9, 1e-3f);
    // The label counts rows from 1, so frontier row 3 reads as 4 of 12.
    EXPECT_EQ(p->txt_layer->text(), "<color=#FCFCFC>4</color>/<color=#4DF2FC>12</color>");
    // Dragged too far up, it is set back half a second later.
    p->SetScrollValue(0.9f);
    // 0.6 s is just past the half second after which the scroll is put back.
    RunReal(0.6f);
    EXPECT_NEAR(p->ScrollValue(), 1.0f / 240 + 2.0f / 9, 1e-3f);
}

TEST_F(GameMapPanelTest, LinesLookByTheirRoomsStates) {
    // One room per row gives two straight lines, and the first one joins rows 0 and 1.
    Install(MakeMap({"100", "100", "100"}));
    Open();
    ASSERT_EQ(PlayerMapManager::mapLineImages().size(), 2u);
    MapLineImage* line = PlayerMapManager::mapLineImages()[0].get();
    auto* image = line->GetComponent<engine::Image>();
    auto* rect = line->GetComponent<engine::RectTransform>();
    const float length = rect->sizeDelta().y;
    // The rows are 250 apart; 10 goes for the raised start and 55 for the gaps kept at the two
    // ends, which leaves 185.
    EXPECT_FLOAT_EQ(length, 250 - 10 - 55);
    struct Case {
        RoomState start, end;
        int sprite;
        float width;
    };
    // A line stands out only when its start was passed: sprite 2 at width 10 if the end may be
    // entered, sprite 1 at width 36 if the end was passed too. The other pairs, including a passed
    // end with a closed start, fall back to sprite 0 at width 6. Width and picture change, but the
    // length must not.
    const Case cases[] = {
        {RoomState::CanPass, RoomState::NoPass, 0, 6}, {RoomState::Pass, RoomState::CanPass, 2, 10},
        {RoomState::Pass, RoomState::NoPass, 0, 6},    {RoomState::Pass, RoomState::Pass, 1, 36},
        {RoomState::NoPass, RoomState::Pass, 0, 6},
    };
    for (const Case& c : cases) {
        SetState(0, 0, c.start);
        SetState(1, 0, c.end);
        // SetState writes to the saved map alone; the line looks up its two rooms again when it is
        // told to refresh.
        line->RefreshLineState();
        SCOPED_TRACE(c.sprite);
        EXPECT_EQ(image->spritePath(), line->lineSprites[static_cast<size_t>(c.sprite)]);
        EXPECT_FLOAT_EQ(rect->sizeDelta().x, c.width);
        EXPECT_FLOAT_EQ(rect->sizeDelta().y, length);
        if (c.width == 36) {
            EXPECT_EQ(image->color(), Vrel::ExTools::GetColor("b17c65"));
        }
    }
    // Passing a room refreshes the lines with the saved map.
    SetState(0, 0, RoomState::CanPass);
    SetState(1, 0, RoomState::NoPass);
    Enter(0, 0);
    PlayerMapManager::PassRoomRefreshMap();
    EXPECT_EQ(image->spritePath(), line->lineSprites[2]);
}

TEST_F(GameMapPanelTest, LineGeometryAndAngles) {
    // The angle is measured from straight up and grows to the right, so up and right is 45 and up
    // and left is -45. Straight down may come out as 180 or -180, hence the absolute value.
    EXPECT_FLOAT_EQ(PlayerMapManager::GetAngle({0, 0, 0}, {0, 100, 0}), 0);
    EXPECT_FLOAT_EQ(PlayerMapManager::GetAngle({0, 0, 0}, {100, 100, 0}), 45);
    EXPECT_FLOAT_EQ(PlayerMapManager::GetAngle({0, 0, 0}, {-100, 100, 0}), -45);
    EXPECT_FLOAT_EQ(std::fabs(PlayerMapManager::GetAngle({0, 0, 0}, {0, -100, 0})), 180);

    // Up and to the right: it starts 25 past the raised start and ends 30 short of the end.
    Install(MakeMap({"111"}));
    GameMapPanel* p = Open();
    engine::Transform* parent = p->lineParentTrans.get();
    const engine::Vector3 from = parent->TransformPoint({0, 0, 0});
    // The start is raised by 10, so the line really runs from (0, 10) to (300, 410): 300 across,
    // 400 up, 500 long. It is 500 - 55 = 445 high and begins 25 along, at (15, 30).
    const engine::Vector3 to = parent->TransformPoint({300, 410, 0});
    engine::GameObject* go = PlayerMapManager::Two2DPonitDrawLine(from, to, parent);
    ASSERT_TRUE(go);
    auto* rect = go->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect->sizeDelta().y, 500 - 55, 1e-2f);
    EXPECT_NEAR(rect->anchoredPosition().x, 300.0f / 500 * 25, 1e-2f);
    EXPECT_NEAR(rect->anchoredPosition().y, 10 + 400.0f / 500 * 25, 1e-2f);
    // Its far end points at the end room.
    const engine::Vector3 tip = go->transform()->TransformPoint({0, rect->sizeDelta().y, 0});
    const engine::Vector3 tipLocal = parent->InverseTransformPoint(tip);
    EXPECT_NEAR(tipLocal.x, 300.0f / 500 * 470, 0.5f);
    EXPECT_NEAR(tipLocal.y, 10 + 400.0f / 500 * 470, 0.5f);
}

TEST_F(GameMapPanelTest, APassChargeOpensTheWholeFrontierRow) {
    // Mid-run: room 0,0 has been passed and opened one room of row 1. That makes row 1 the
    // frontier, with two closed rooms that a charge can open.
    Grid g = MakeMap({"111", "111", "080"});
    g(0, 0).roomState = RoomState::Pass;
    g(0, 1).roomState = g(0, 2).roomState = RoomState::NoPass;
    g(1, 0).roomState = RoomState::CanPass;
    Install(g);
    GameMapPanel* p = Open();
    EXPECT_TRUE(Node(p, 1, 0)->tappable());
    EXPECT_FALSE(Node(p, 1, 1)->tappable());
    Node(p, 1, 1)->OnChooseRoomClick(); // not tappable: nothing
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());

    hero->AddPass(2);
    DrainFightEvents(); // the room's drain saves the hero's charges
    ASSERT_EQ(run->PassNum.Value(), 2);
    // The charges change which rooms can be tapped, but the nodes show it after a refresh. Row 2
    // stays shut, since a charge reaches no further than the frontier row.
    p->RefreshPanel();
    p->RefreshRoomState();
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(Node(p, 1, c)->tappable()) << c;
    EXPECT_FALSE(Node(p, 2, 1)->tappable());
    EXPECT_EQ(Node(p, 1, 2)->roomState, RoomState::CanPass);

    // Room 1,0 was opened by the map itself, so the count stays at 2. Room 1,2 is open thanks to
    // the charge alone, so tapping it takes the count to 1. The events are drained after each tap
    // because the count is saved from there.
    Node(p, 1, 0)->OnChooseRoomClick(); // enterable anyway: no charge spent
    DrainFightEvents();
    EXPECT_EQ(run->PassNum.Value(), 2);
    Node(p, 1, 2)->OnChooseRoomClick(); // opened by the charge
    DrainFightEvents();
    EXPECT_EQ(run->PassNum.Value(), 1);
    const OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();
    EXPECT_TRUE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_EQ(entered.row, 1);
    EXPECT_EQ(entered.column, 2);
    EXPECT_EQ(entered.roomType, RoomType::NormalRoom);
    EXPECT_EQ(entered.roomID, 31001);
}

TEST_F(GameMapPanelTest, ARoomTheTablesDoNotKnowIsShownLockedAndATapDoesNothing) {
    Grid g = MakeMap({"111", "080"});
    // The id is broken after MakeMap while the cell keeps its kind and its open state, so the lock
    // below comes from the table lookup and not from the state.
    g(0, 1).roomID = 99999;
    Install(g);
    // A charge is at hand, which would open a closed room of the frontier row. It must neither
    // unlock the unknown room nor be spent by the tap.
    hero->AddPass(1);
    DrainFightEvents();
    GameMapPanel* p = Open();
    OneMapRoomInfo* locked = Node(p, 0, 1);
    EXPECT_EQ(locked->roomState, RoomState::NoPass);
    EXPECT_FALSE(locked->tappable());
    EXPECT_FALSE(locked->img_RoomBg->gameObject()->activeSelf());
    EXPECT_TRUE(Logged("room id 99999 is not in table/table_room"));
    locked->OnChooseRoomClick();
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_EQ(run->PassNum.Value(), 1);
    EXPECT_TRUE(Node(p, 0, 0)->tappable()) << "its neighbours are not affected";
}

TEST_F(GameMapPanelTest, ATransferToTheBossRowScrollsUpAndEntersTheBoss) {
    Install(MakeMap(kTwelve));
    GameMapPanel* p = Open();
    // Lets the opening animation end, so the scroll measured below starts from rest at 0.
    RunReal(1.0f);
    ASSERT_NEAR(p->ScrollValue(), 0, 1e-4f);
    ASSERT_EQ(engine::Time::timeScale(), 0) << "the map pauses the game";
    Enter(0, 1);
    PlayerMapManager::PassRoomRefreshMap(11);
    // Row 11 is open in the map after the transfer, but the node stays untappable: the panel
    // enters the boss room by itself. Raycasts are blocked until the scroll has ended.
    EXPECT_FALSE(Node(p, 11, 1)->tappable()) << "the boss is not tapped";
    EXPECT_GT(UIManager::GetInstance()->stopBlocksRaycastsCount, 0);
    // 1 scrollbar unit at 0.8 per second: 1.25 s.
    RunReal(0.6f);
    // 0.6 s at 0.8 per second is 0.48. The tolerance of 0.05 covers one frame, which moves the
    // scroll by 0.04.
    EXPECT_NEAR(p->ScrollValue(), 0.6f * 0.8f, 0.05f);
    RunReal(0.7f);
    EXPECT_NEAR(p->ScrollValue(), 1, 1e-4f);
    EXPECT_EQ(UIManager::GetInstance()->stopBlocksRaycastsCount, 0);
    // Half a second after the scroll, within a frame, the boss room opens its event dialog.
    int passed = 0;
    RoomEventManager::Instance().onPassOneRoom = [&](int, bool) { ++passed; };
    // The scroll ends after 1.25 s and the half second after it at 1.75 s. This check falls at 1.6
    // s, before the room opens, and the next one at 1.9 s, after it.
    RunReal(0.3f);
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    RunReal(0.3f);
    const OneMapRoomData boss = RoomEventManager::Instance().playerEnterOneRoomData.Value();
    EXPECT_EQ(boss.roomType, RoomType::BossRoom);
    EXPECT_EQ(boss.row, 11);
    auto* dialog = engine::GameObject::FindObjectOfType<EventCommonPanel>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->eventID, 10410) << "the boss row's only series";
    // The dialog waits for the player: the room stays entered.
    RunReal(0.1f);
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(RoomEventManager::Instance().IsInEnterRoom.Value());
    // The callback counts into a local variable, so it is taken off before that variable goes
    // away.
    RoomEventManager::Instance().onPassOneRoom = nullptr;
}

TEST_F(GameMapPanelTest, AnEndlessStoryRowShowsOneCentredNodeWithTheBossPictureOnTheMiddleRow) {
    Install(MakeMap({"111", "222", "111", "222", "080"}));
    // Set after Install, so the map request inside Install does not run in endless mode; the panel
    // reads the mode when it opens.
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetCurrentDiffMiddleRoomRow(3);
    GameMapPanel* p = Open();
    // All three story rooms of a row are still in the map. The panel keeps the node of column 0
    // and centres it at x 0, so the other two must be hidden, not just moved.
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Node(p, row, 0)->gameObject()->activeSelf());
        EXPECT_FALSE(Node(p, row, 1)->gameObject()->activeSelf());
        EXPECT_FALSE(Node(p, row, 2)->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(At(Node(p, row, 0)).x, 0);
    }
    OneMapRoomInfo* middle = Node(p, 3, 0);
    // Row 3 is the middle row set above, so its story node takes picture 7 at 1.2 times the size,
    // while row 1 keeps the ordinary story picture 1.
    EXPECT_EQ(middle->roomImage->spritePath(), middle->roomSprites[7]);
    EXPECT_FLOAT_EQ(middle->roomImage->transform()->localScale().x, 1.2f);
    OneMapRoomInfo* story = Node(p, 1, 0);
    EXPECT_EQ(story->roomImage->spritePath(), story->roomSprites[1]);
    EXPECT_FLOAT_EQ(story->roomImage->transform()->localScale().x, 1);
    EXPECT_TRUE(p->btn_endLessEffect->gameObject()->activeSelf());
}

TEST_F(GameMapPanelTest, AChallengeChestIsClaimedWhenTheRowIsReachedOutsideARoom) {
    Profile();
    Install(MakeMap({"111", "111", "111", "111", "111", "111", "080"}));
    GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
    ChallengeModeManager::InitChallengeModeMapBoxState();
    // Fatal, because the test builds on the first chest belonging to row 5; with another table the
    // steps below would miss it.
    ASSERT_EQ(ChallengeModeManager::ChallengeModeMapBoxRow().size(), 12u);
    ASSERT_EQ(ChallengeModeManager::ChallengeModeMapBoxRow()[0], 5);
    GameMapPanel* p = Open();
    GameMapBoxItem* box = p->gameMapBoxItem.get();
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(box->boxIndex, 0);
    EXPECT_EQ(box->row, 5);
    EXPECT_EQ(box->reward.size(), ChallengeModeManager::GetChallengeModeBoxReward(0).size());

    // Inside a room at row 4 nothing is claimed yet.
    Enter(4, 0);
    RoomEventManager::Instance().IsInEnterRoom.SetValue(true);
    p->RefreshPanel();
    EXPECT_EQ(ChallengeModeManager::ChallengeModeMapBoxState()[0], 0);

    // The room passed: the refresh finds row 5 reached and claims.
    PlayerMapManager::PassRoomRefreshMap();
    arpg::test::RunFrames(1, 0.05f);
    EXPECT_EQ(ChallengeModeManager::ChallengeModeMapBoxState()[0], 1);
    EXPECT_EQ(ChallengeModeManager::ChallengeModeMapBoxState()[1], 0);
    EXPECT_TRUE(Logged("EndLessRewardPanel")) << "the reward panel is opened by type";
    // After a claim the box moves on to the next chest, whose row 10 lies beyond this seven-row
    // map. A refresh therefore cannot claim it here, and its state stays 0.
    EXPECT_EQ(box->boxIndex, 1) << "the next chest follows";
    EXPECT_EQ(box->row, 10);
    EXPECT_NEAR(box->img_bar->fillAmount(), 5.0f / 7, 1e-5f);
}

TEST_F(GameMapPanelTest, TheMapOpensAndClosesOnRealTimeWhileThePauseHolds) {
    Install(MakeMap({"111", "080"}));
    GameMapPanel* p = Open();
    EXPECT_TRUE(run->isGameMapOpen);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(p->goTitle->activeSelf());
    RunReal(0.3f);
    ASSERT_TRUE(p->isStartMapOpen) << "the opening state's first event ran";
    const float frameY = p->gameMapOne->localScale().y;
    EXPECT_LT(frameY, 1);
    // The frame grows in height while the map inside is scaled by the inverse: at a frame scale of
    // 0.5 the map has scale 2, and the product stays 1. Otherwise the rooms would look squashed
    // during the opening.
    EXPECT_NEAR(p->gameMapTwo->localScale().y * frameY, 1, 1e-4f) << "the map inside keeps its height";
    RunReal(0.5f);
    // After 0.8 s in total the opening is over. The title appears only now, and the inner scale is
    // back at exactly 1.
    EXPECT_FALSE(p->isStartMapOpen);
    EXPECT_TRUE(p->goTitle->activeSelf());
    EXPECT_FLOAT_EQ(p->gameMapTwo->localScale().y, 1);
    EXPECT_TRUE(p->animatorTuLi->GetCurrentAnimatorStateInfo(1).IsName(GameMapPanel::kTitleState));

    UIManager::GetInstance()->CloseUIForms(UIPanelType::GameMapPanel);
    // Closing plays out over several frames, so the panel is still there right after the call.
    // Game time must run again once it is hidden.
    RunReal(0.5f);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_FALSE(run->isGameMapOpen);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // Shown again: the nodes stay, only their states refresh.
    OneMapRoomInfo* first = Node(p, 0, 0);
    UIManager::GetInstance()->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel);
    RunReal(0.1f);
    // The same pointer shows that the node was kept. Other code that holds nodes of a hidden panel
    // relies on them not being built anew.
    EXPECT_EQ(Node(p, 0, 0), first);
    EXPECT_TRUE(run->isGameMapOpen);
}

TEST_F(GameMapPanelTest, TheTutorialTourScrollsFromTheTopToTheFrontier) {
    std::vector<std::string> rows = kTwelve;
    // Column 0 is empty, so the first room of the frontier row is in column 1. A tour that simply
    // took column 0 would highlight a hidden node.
    rows[0] = "011";
    Install(MakeMap(rows));
    GameMapPanel* p = Open();
    RunReal(0.2f);
    Vrel::VrelExtend::SendEvent(nullptr, "PlayChooseLevelGuideAnim");
    RunReal(0.15f);
    EXPECT_GT(p->ScrollValue(), 0.9f);
    EXPECT_EQ(GuideManager::lastHighlight, Node(p, 0, 1)->gameObject()) << "the first room of the frontier row";
    EXPECT_GT(UIManager::GetInstance()->stopBlocksRaycastsCount, 0);
    RunReal(2.0f);
    // The frontier is row 0, so the tour ends at scroll 0. It also has to report its end once and
    // release the raycast block, or the screen would stay dead to taps.
    EXPECT_NEAR(p->ScrollValue(), 0, 1e-4f);
    EXPECT_EQ(GuideManager::chooseLevelTourEnds, 1);
    EXPECT_EQ(UIManager::GetInstance()->stopBlocksRaycastsCount, 0);
}

TEST_F(GameMapPanelTest, AnEndlessChestClaimIsSavedInTheLayersRecord) {
    Profile();
    Install(MakeMap({"111", "111", "111", "111", "111", "111", "111", "111", "080"}));
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    GameMapPanel* p = Open();
    GameMapBoxItem* box = p->gameMapBoxItem.get();
    ASSERT_EQ(box->boxIndex, 0);
    EXPECT_EQ(box->row, 4);
    // The label has to hold the number of the chest's row, 4; the words around it are left open.
    EXPECT_EQ(box->txt_row->text().find("4") != std::string::npos, true);
    // Chest 1 holds reward2, chest 2 reward3, any other index reward1.
    const auto info = EndLessDeepManager::GetEndLessRewardStaticInfo(2);
    ASSERT_TRUE(info);
    EXPECT_EQ(EndLessDeepManager::GetEndLessMapRowBoxReward(2, 1).size(), info->reward2.size());
    EXPECT_EQ(EndLessDeepManager::GetEndLessMapRowBoxReward(2, 5).front().num, info->reward1.front().num);

    // The last room entered is in row 3 and the player is not in a room, so row 4 counts as
    // reached and its chest is due.
    Enter(3, 1);
    p->RefreshPanel();
    const auto record = EndLessDeepManager::GetMapRowBoxState(2);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->mapRowBoxStates.size(), 3u);
    EXPECT_EQ(record->mapRowBoxStates[0], RewardGetState::Claimed);
    EXPECT_EQ(record->mapRowBoxStates[1], RewardGetState::NotClaimed);
    EXPECT_EQ(box->boxIndex, 1);
    EXPECT_EQ(box->row, 8);
    // The box now waits for row 8, so a second refresh at the same place must not claim the next
    // chest.
    p->RefreshPanel(); // nothing more to claim at row 4
    EXPECT_EQ(record->mapRowBoxStates[1], RewardGetState::NotClaimed);
}

// Killed at the chest's first grant: the claim and every item of it are there together or not at all.
TEST_F(GameMapPanelTest, AnEndlessChestsClaimLandsWithItsItems) {
    UserDataManager* user = Profile();
    Install(MakeMap({"111", "111", "111", "111", "111", "111", "111", "111", "080"}));
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    GameMapPanel* p = Open();
    GameMapBoxItem* box = p->gameMapBoxItem.get();
    ASSERT_EQ(box->boxIndex, 0);
    // Copied, because the claim moves the box on to the next chest and replaces its reward. The
    // counts checked below add up per entry, so they assume that no item type appears twice in one
    // chest.
    const std::vector<ResourceItem> reward = box->reward;
    ASSERT_FALSE(reward.empty());
    std::vector<int64_t> before;
    for (const ResourceItem& item : reward) before.push_back(UserDataManager::GetItemCount(item.itemType));

    std::unique_ptr<Vrel::test::KilledFolder> killed;
    // Takes a picture of the save folder at the first item event and ignores the later ones, which
    // is the moment when a claim and its items could come apart.
    Vrel::VrelExtend::AddEventListener(p, "AddUserItem", [&](Vrel::GameEvent&) {
        if (!killed) killed = std::make_unique<Vrel::test::KilledFolder>(Vrel::test::FolderAsKilledNow());
    });
    Enter(3, 1);
    p->RefreshPanel();
    ASSERT_EQ(box->boxIndex, 1) << "the chest was claimed";
    // The running game itself is not killed, so here every item has to arrive.
    for (size_t i = 0; i < reward.size(); ++i)
        EXPECT_EQ(UserDataManager::GetItemCount(reward[i].itemType), before[i] + reward[i].num) << "item " << i;

    ASSERT_TRUE(killed);
    // From here on the saved state is the one from the snapshot. Saved values still in memory have
    // to be dropped or reloaded, first the chest record and then the item counts, or the checks
    // would read the live values.
    Vrel::test::StartAgainOn(*killed);
    engine::StateRegistry::ResetSaved();
    Vrel::SingleDynamicGroup<DynamicEndLessMapRowBoxState>::Instance().Reload();
    auto record = EndLessDeepManager::GetMapRowBoxState(2);
    // Both outcomes are accepted. If the claim was on disk, each item must be there in full; if
    // not, none may be. A missing or empty record counts as not claimed, so the player could claim
    // the chest again.
    const bool claimed =
        record && !record->mapRowBoxStates.empty() && record->mapRowBoxStates[0] == RewardGetState::Claimed;
    user->UserItemNum.Reload();
    for (size_t i = 0; i < reward.size(); ++i)
        EXPECT_EQ(UserDataManager::GetItemCount(reward[i].itemType), before[i] + (claimed ? reward[i].num : 0))
            << "item " << i << (claimed ? " of the claimed chest" : " of the chest not claimed");
}

TEST_F(GameMapPanelTest, TheFirstArtifactHintOpensOnceAfterTheMapHides) {
    Install(MakeMap({"111", "080"}));
    Open();
    auto* ui = UIManager::GetInstance();
    auto control = [] {
        // The object can exist while hidden, so being found is not enough: the panel has to be
        // active.
        auto* c = engine::GameObject::FindObjectOfType<ControlPanel>();
        return c && c->gameObject()->activeSelf();
    };
    ui->CloseUIForms(UIPanelType::GameMapPanel);
    RunReal(0.5f);
    EXPECT_FALSE(control()) << "no artifact equipped";

    ASSERT_TRUE(ArtifactManager::GetArtifact(3, 1, 1));
    ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(3));
    GameMapPanel* p = ui->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel);
    RunReal(0.2f);
    ui->CloseUIForms(UIPanelType::GameMapPanel);
    // Small steps of 0.01 s stop the wait soon after the panel hides, so the map can be shown
    // again before the hint's 0.1 s are over. Frames of 0.05 s could overshoot that.
    ASSERT_TRUE(arpg::test::TickUntil([p] { return !p->gameObject()->activeSelf(); }, 100, 0.01f));
    ui->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel); // shown again within 0.1 s
    RunReal(0.5f);
    // The map is on screen again, so the pending hint has to be dropped. The flag must stay unset
    // too, or the hint would be lost for good.
    EXPECT_FALSE(control());
    EXPECT_FALSE(GuideManager::isFirstUseArtifact());

    ui->CloseUIForms(UIPanelType::GameMapPanel);
    // The map now stays hidden, so the hint opens and sets the flag. The flag is what keeps the
    // next closing from opening it again.
    RunReal(0.5f);
    EXPECT_TRUE(control());
    EXPECT_TRUE(GuideManager::isFirstUseArtifact());
    ui->CloseUIForms(UIPanelType::ControlPanel);
    RunReal(0.5f);
    ui->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel);
    RunReal(0.2f);
    ui->CloseUIForms(UIPanelType::GameMapPanel);
    RunReal(0.5f);
    EXPECT_FALSE(control()) << "only the first time";
}

TEST_F(GameMapPanelTest, TheTitleAndSideButtonsFollowTheMode) {
    Install(MakeMap({"111", "080"}));
    EndLessDeepManager::SetEndLessDeepdifficulty(3);
    struct Case {
        GameSchemaType mode;
        std::string title;
        bool effectButton, legendPanelButton;
    };
    const std::string endless = Vrel::VrelExtend::ToText("深渊模式_标题") + " " +
                                Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("深渊模式_层数"), 3);
    // Just the endless mode shows the effect button, and just the small game mode hides the legend
    // panel button. The title of the endless mode is put together from its name and the layer,
    // here 3.
    const Case cases[] = {
        {GameSchemaType::NormalSchema, Vrel::VrelExtend::ToText("章节信息_名称_1"), false, true},
        {GameSchemaType::EndlessDeepSchema, endless, true, true},
        {GameSchemaType::ChallengeModeSchma, Vrel::VrelExtend::ToText("挑战模式_地图标题"), false, true},
        {GameSchemaType::SmallGameModeSchma, Vrel::VrelExtend::ToText("小酒馆_界面_大标题"), false, false},
    };
    GameMapPanel* p = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The panel stays open and the mode changes under it, so RefreshPanel alone has to bring
        // the title and buttons up to date, including hiding a button shown for the mode before.
        GameManager::gameSchemaType = c.mode;
        p->RefreshPanel();
        EXPECT_EQ(p->txt_chapterName->text(), c.title);
        EXPECT_EQ(p->btn_endLessEffect->gameObject()->activeSelf(), c.effectButton);
        EXPECT_EQ(p->btn_NewTulie->gameObject()->activeSelf(), c.legendPanelButton);
    }
    // If a text were missing, both sides of the title check could be the same key and still match.
    // This makes sure that a real text was found.
    EXPECT_NE(Vrel::VrelExtend::ToText("章节信息_名称_1"), "章节信息_名称_1") << "the texts exist";
    EXPECT_TRUE(p->startGameBg->activeSelf()) << "no stage was loaded yet";
}

TEST_F(GameMapPanelTest, TheLegendTogglesAndScrollingClosesIt) {
    Install(MakeMap(kTwelve));
    GameMapPanel* p = Open();
    // Waits for the opening animation to finish, so the legend is not toggled while the title
    // parts are still hidden.
    RunReal(0.8f);
    p->OnOpenCloseTuLie();
    RunReal(0.1f);
    EXPECT_TRUE(p->isTuLieOpen);
    EXPECT_TRUE(p->goTulie->activeSelf());
    EXPECT_TRUE(p->animatorTuLi->GetCurrentAnimatorStateInfo(2).IsName("TuLieOpened"));
    // Moving the scroll is enough to close the legend. The flag, the object and layer 2 of the
    // animator are all checked, since they have to agree for the next toggle to work.
    p->SetScrollValue(0.5f);
    RunReal(0.1f);
    EXPECT_FALSE(p->isTuLieOpen);
    EXPECT_FALSE(p->goTulie->activeSelf());
    EXPECT_TRUE(p->animatorTuLi->GetCurrentAnimatorStateInfo(2).IsName("TuLieClosed"));
}

TEST_F(GameMapPanelTest, PassingTheTappedRoomOpensItsLinksOnScreen) {
    Grid g = MakeMap({"111", "111", "080"});
    // The room keeps a single link, to column 2. It is changed before Install, because the lines
    // on screen are built from the links when the panel opens.
    g(0, 1).lineList = {0, 0, 1};
    Install(g);
    GameMapPanel* p = Open();
    Node(p, 0, 1)->OnChooseRoomClick();
    ASSERT_TRUE(RoomEventManager::Instance().IsInEnterRoom.Value());
    PlayerMapManager::PassRoomRefreshMap();
    OneMapRoomInfo* passed = Node(p, 0, 1);
    EXPECT_EQ(passed->roomState, RoomState::Pass);
    EXPECT_FALSE(passed->tappable());
    EXPECT_EQ(passed->roomImage->spritePath(), passed->roomPassSprites[0]);
    EXPECT_EQ(passed->bgDownImage->spritePath(), passed->GetBgDownImage(RoomType::NormalRoom, 0));
    // Passing a room closes its neighbours in the row, which could be entered until then. Room 1,0
    // also stays shut, although the other rooms of row 0 link to it: the links of the passed room
    // are the ones that count.
    EXPECT_FALSE(Node(p, 0, 0)->tappable());
    EXPECT_FALSE(Node(p, 1, 0)->tappable()) << "not linked";
    EXPECT_TRUE(Node(p, 1, 2)->tappable());
    EXPECT_TRUE(Node(p, 1, 2)->canPassImage->gameObject()->activeSelf());
    EXPECT_TRUE(Node(p, 1, 2)->roomAnimator->GetCurrentAnimatorStateInfo(0).IsName(OneMapRoomInfo::kCanPassState));
    EXPECT_EQ(p->txt_layer->text(), "<color=#FCFCFC>2</color>/<color=#4DF2FC>3</color>");
    int open = 0;
    // Lines that start at the two rooms not passed do not qualify, so the count equals the number
    // of links of the passed room, which is one.
    for (const auto& line : PlayerMapManager::mapLineImages())
        if (line->starroomState == RoomState::Pass && line->endroomState == RoomState::CanPass) ++open;
    EXPECT_EQ(open, 1);
}
