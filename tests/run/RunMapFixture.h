#pragma once
#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/cards/PropManager.h"
#include "engine/core/GameObject.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/ItemTables.h"
#include "run/ChoiceItem.h"
#include "run/EventCommonPanel.h"
#include "run/RoomEventManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

// A run on chapter 1 floor 1's map, with the hero and its run data; no arena.
class RunMapFixture : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        ASSERT_TRUE(PropManager::LoadTable());
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile("table/table_varia"));
        RoomEventManager::SetCurChapterFloor(1, 1);
        PlayerMapManager::GetChapterMapInfo(ChapterFloorKey(1, 1));
        ASSERT_TRUE(PlayerMapManager::HasCurrentMap());
    }
    // The panel of that type when one is on screen.
    template <class P> static P* Shown() {
        P* found = engine::GameObject::FindObjectOfType<P>();
        return found && found->gameObject()->activeInHierarchy() ? found : nullptr;
    }
    // A room the player can enter now, made the given kind of room.
    static OneMapRoomData Enterable(RoomType type, int roomID) {
        const PlayerMapManager::Grid& map = *PlayerMapManager::CurrentMap();
        for (int r = 0; r < map.XSize(); ++r)
            for (int c = 0; c < map.YSize(); ++c)
                if (map(r, c).roomState == RoomState::CanPass) {
                    OneMapRoomData room = map(r, c);
                    room.roomType = type;
                    room.roomID = roomID;
                    return room;
                }
        ADD_FAILURE() << "no room can be entered";
        return {};
    }
    // Plays the event dialog on screen as a player would: skips the typing, takes the first choice
    // that can be taken and leaves the end screen. False when a dialog is still up afterwards.
    static bool PlayEventThrough(int screens = 8) {
        for (int i = 0; i < screens; ++i) {
            EventCommonPanel* dialog = Shown<EventCommonPanel>();
            if (!dialog) return true;
            dialog->OnBreakDescTypeing();
            if (dialog->goEndReward && dialog->goEndReward->activeSelf()) {
                dialog->OnLeaveClick();
            } else {
                arpg::test::RunFrames(20, 0.05f);
                for (const auto& ref : dialog->choiceItemsList)
                    if (ChoiceItem* c = ref.get(); c && c->gameObject()->activeSelf() && c->interactable()) {
                        c->OnChoiceClick();
                        break;
                    }
            }
            arpg::test::RunFrames(10, 0.05f);
        }
        EventCommonPanel* left = Shown<EventCommonPanel>();
        if (left) ADD_FAILURE() << "event " << left->eventID << " is still on screen";
        return !left;
    }
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};
