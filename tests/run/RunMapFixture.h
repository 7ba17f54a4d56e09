#pragma once
#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/cards/PropManager.h"
#include "engine/core/GameObject.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/ItemTables.h"
#include "run/RoomEventManager.h"
#include "tests/battle/units/BattleSceneFixture.h"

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
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};
