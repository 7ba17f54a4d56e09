/*
 * Plays rooms on the map of the fixture from entry to the moment the map moves on, with the real
 * panels opened and clicked. A fight passed with rewards first opens a reveal, and only when its
 * cells are taken does the map cell turn to Pass and the map panel show. The other tests cover box
 * and shop rooms, a fight outside a run map, and a tap that travels from raw input to an entered
 * room.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/ItemTables.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "run/ShopRoomPanel.h"
#include "tests/run/RunMapFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

namespace {

class RoomFlowTest : public RunMapFixture {
protected:
    // Returns a reference into the live map. Tests copy the cell they enter and call this again to
    // see its state afterwards.
    static const OneMapRoomData& Cell(int row, int column) { return (*PlayerMapManager::CurrentMap())(row, column); }
};

TEST_F(RoomFlowTest, ABoxRoomAndAShopRoomOpenTheirPanelsAndTheShopHeals) {
    auto& rooms = RoomEventManager::Instance();
    const OneMapRoomData box = Cell(1, 1);
    ASSERT_EQ(box.roomType, RoomType::BoxRoom);
    rooms.EnterIntoOneRoom(box);
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_TRUE(Shown<TreasureBoxPanel>());

    ASSERT_TRUE(CardManager::AddCharacterSkillController(hero));
    CardManager::AddAttribute(hero, SkillAttribute::HealOnEnterShop, SkillAttributeType::Fixed, 0.1f);
    const int max = static_cast<int>(hero->Final(SkillAttribute::MaxHp));
    // Starting from half health leaves room for the heal of a tenth, so the cap at full health
    // cannot hide part of it.
    hero->SetCurHp(max / 2);
    const OneMapRoomData shop = Cell(1, 0);
    ASSERT_EQ(shop.roomType, RoomType::StoreRoom);
    rooms.EnterIntoOneRoom(shop);
    // The tenth is rounded, not truncated, before it is added. With a maximum of 103 that is 51 +
    // 10 = 61.
    EXPECT_EQ(static_cast<int>(hero->CurHp()), max / 2 + engine::Mathf::RoundToInt(0.1f * static_cast<float>(max)));
    ShopRoomPanel* panel = Shown<ShopRoomPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->skillList.size(), 6u) << "six different cards of the shop row's pool";
}

// The reward flag is true here, so PassOneRoom must stop at the reveal and leave both the cell and
// the entered flag alone. Moving on early would let the player lose rewards not yet taken.
TEST_F(RoomFlowTest, APassedFightRoomRevealsItsRewardsBeforeTheMapMovesOn) {
    auto& rooms = RoomEventManager::Instance();
    const OneMapRoomData first = Cell(0, 0);
    ASSERT_EQ(first.roomType, RoomType::NormalRoom);
    ASSERT_EQ(first.roomState, RoomState::CanPass);
    rooms.EnterIntoOneRoom(first); // no arena here: the room is current, its fight does not load
    manager->playerPickMedal = 7;
    const int before = run->BattleMedal.Value();
    // The hero starts with a choice of three cards per battle room; here only the medals are looked at.
    CardManager::AddAttribute(hero, SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed, -3.0f);
    hero->RefreshAllAttributes();

    rooms.PassOneRoom(-1, true);
    OpenBoxPanel* reveal = Shown<OpenBoxPanel>();
    ASSERT_TRUE(reveal);
    EXPECT_EQ(Cell(0, 0).roomState, RoomState::CanPass) << "the map waits for the rewards";
    EXPECT_TRUE(rooms.IsInEnterRoom.Value());
    EXPECT_FALSE(Shown<GameMapPanel>());

    // Every cell taken: medals and picked-up medals granted once, then the map shows and moves on.
    arpg::test::RunFrames(30, 0.05f);
    const std::vector<SettlementItem*> cells = reveal->OpenCells();
    ASSERT_EQ(cells.size(), 2u) << "a medal cell and the picked-up medals";
    int granted = 0;
    // The medal cell is a random draw, so the expected total is summed from what the cells show. A
    // draw of 25 with the 7 picked up must raise the medals by exactly 32; a double grant would
    // show at once.
    for (SettlementItem* c : cells) {
        granted += c->num;
        c->OnClick();
        arpg::test::RunFrames(2, 0.05f);
    }
    EXPECT_EQ(run->BattleMedal.Value(), before + granted);
    EXPECT_TRUE(Shown<GameMapPanel>());
    EXPECT_EQ(Cell(0, 0).roomState, RoomState::Pass);
    EXPECT_FALSE(rooms.IsInEnterRoom.Value());
}

// Without a map the pass is still reported once, but there is neither a cell to change nor a
// reward to reveal.
TEST_F(RoomFlowTest, AFightWithoutARunMapHasNoRewardsAndNoMap) {
    PlayerMapManager::PlayerDadaRemoveMap();
    ASSERT_FALSE(PlayerMapManager::HasCurrentMap());
    auto& rooms = RoomEventManager::Instance();
    // The room is made current by hand, since there is no map to take a cell from.
    rooms.playerEnterOneRoomData.SetValue(OneMapRoomData(RoomType::NormalRoom, 31001, 0, 0, 3));
    manager->playerPickMedal = 7;
    int passed = 0;
    // Captures a local by reference, so it has to be cleared before the test returns.
    rooms.onPassOneRoom = [&](int, bool) { ++passed; };
    rooms.PassOneRoom(-1, true);
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(Shown<OpenBoxPanel>());
    EXPECT_FALSE(Shown<GameMapPanel>());
    EXPECT_EQ(manager->playerPickMedal, 7) << "picked-up medals wait for a room of a run";
    rooms.onPassOneRoom = nullptr;
}

TEST_F(RoomFlowTest, TheUiRootTakesTapsOnItsOwn) {
    UIManager::GetInstance();
    ASSERT_TRUE(engine::EventSystem::current()) << "the UI root brings an event system";
    GameMapPanel* map = UIManager::GetInstance()->OpenUIForms<GameMapPanel>(UIPanelType::GameMapPanel);
    ASSERT_TRUE(map);
    // Two seconds of frames let the map finish opening, as its nodes must be tappable before the
    // click.
    arpg::test::RunFrames(40, 0.05f);
    OneMapRoomInfo* node = map->currentMapInfos[0][0].get();
    ASSERT_TRUE(node && node->tappable());
    auto* rect = node->chooseBtn->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Vector2 c = rect->rect().center();
    // The centre is in the button's own space; it has to be turned into a world point before it
    // can serve as a pointer position.
    const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0});
    engine::Input::FeedPointer({at.x, at.y});
    // Press and release get a frame each, so that the event system sees the button go down before
    // it comes up. With both in one frame there would be no press to complete.
    engine::Input::FeedMouseButton(0, true);
    arpg::test::RunFrames(1, 0.05f);
    engine::Input::FeedMouseButton(0, false);
    arpg::test::RunFrames(1, 0.05f);
    EXPECT_TRUE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_EQ(RoomEventManager::Instance().playerEnterOneRoomData.Value().row, 0);
}

} // namespace
