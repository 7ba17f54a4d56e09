#pragma once
// A shop room over the battle scene: a hero with free card slots, the run's medals and the room
// row 71001 (a shop with card and relic pools) as the room being played.
#include <string>
#include <vector>

#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardShopPanel.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/events/PerFrameCallbacker.h"
#include "run/RoomEventManager.h"
#include "run/ShopRoomPanel.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

class ShopFixture : public BattleSceneFixture {
protected:
    static constexpr int kShopRoom = 71001;

    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        run->InitRemoveCurseMadel();
        ASSERT_TRUE(PropManager::LoadTable());
        {
            OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();
            entered.roomID = kShopRoom;
            RoomEventManager::Instance().playerEnterOneRoomData.SetValue(entered);
        }
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        BattleSceneFixture::TearDown();
    }

    // The shop room, opened and initialised as the room controller does.
    ShopRoomPanel* OpenShop() {
        auto* shop = UIManager::GetInstance()->OpenUIForms<ShopRoomPanel>(UIPanelType::ShopRoomPanel);
        if (shop) shop->Init(-1);
        return shop;
    }
    // The store page on screen, if any.
    static CardShopPanel* Page() {
        auto* page = engine::GameObject::FindObjectOfType<CardShopPanel>();
        return page && page->gameObject()->activeSelf() ? page : nullptr;
    }
    // Lets closing animations end (on real time: the open panels pause the game).
    static void Settle() { arpg::test::RunFrames(10, 0.05f); }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static bool CounterShown(const ShopRoomPanel* shop, int index) {
        return Shown(shop->ItemsList[static_cast<size_t>(index)]);
    }
    bool Logged(std::string_view part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};
