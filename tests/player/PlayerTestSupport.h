#pragma once
// A profile as the game makes it: the player profile, the item table and the meta data hub on one
// object kept across scenes, on a fresh data folder. Restart drops the objects and the store's
// memory, so what is read afterwards comes from the disk.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventSender.h"
#include "framework/save/DataCoder.h"
#include "player/ItemManager.h"
#include "player/PlayerTips.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "tests/support/TestEnv.h"

namespace player::test {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerTips::SetTipShower([this](const std::string& text) { tips.push_back(text); });
        PlayerTips::SetGetItemShower([this](ItemType type, int64_t num) { shown.emplace_back(type, num); });
        Create();
    }
    void TearDown() override {
        Drop();
        PlayerTips::SetTipShower({});
        PlayerTips::SetGetItemShower({});
    }

    void Create() {
        go = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        user = go->AddComponent<UserDataManager>();
        items = go->AddComponent<ItemManager>();
        hub = go->AddComponent<UIDataManager>();
    }
    void Drop() {
        if (go) engine::Object::DestroyImmediate(go);
        go = nullptr;
    }
    void Restart() {
        Drop();
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        Vrel::DataCoder::ResetForTests();
        Create();
    }

    // Records the item ids of "AddUserItem" and the count of "EquipItemRedPointRefresh".
    void ListenToItems() {
        Vrel::VrelExtend::AddEventListener(go, "AddUserItem", [this](Vrel::GameEvent& e) {
            if (const auto* id = e.Arg<ItemType>(0)) announced.push_back(*id);
        });
        Vrel::VrelExtend::AddEventListener(go, "EquipItemRedPointRefresh",
                                           [this](Vrel::GameEvent&) { ++redPointRefreshes; });
    }

    engine::GameObject* go = nullptr;
    UserDataManager* user = nullptr;
    ItemManager* items = nullptr;
    UIDataManager* hub = nullptr;
    std::vector<std::string> tips;
    std::vector<std::pair<ItemType, int64_t>> shown;
    std::vector<ItemType> announced;
    int redPointRefreshes = 0;
};

} // namespace player::test
