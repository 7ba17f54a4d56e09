#pragma once
// A started equipment manager on a fresh save, a profile that holds items and allows high levels,
// and nothing worn: tests own, wear and pay exactly what they set up.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/DynamicGroup.h"
#include "player/ItemManager.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace equip_test {

class EquipOpsFixture : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Vrel::DataCoder::RemoveAllKeys();
        Vrel::DynamicGroup::ReloadNeededSave();
        Vrel::PerFrameCallbacker::Instance();
        profile = engine::GameObject::Create("Profile");
        engine::Object::DontDestroyOnLoad(profile);
        user = profile->AddComponent<UserDataManager>();
        profile->AddComponent<ItemManager>();
        user->SetAccountLv(26); // equipment up to level 140
        profile->AddComponent<EquipManager>();
        Tick();
        EquipManager::TakeDownEquip(EquipPart::Weapon); // the first weapon every save starts with
    }
    // An owned item of that id at the rank and level.
    static std::shared_ptr<EquipData> Own(int32_t id, int32_t rank, int32_t lv) {
        auto item = EquipManager::GetEquipByInfo(EquipManager::GetEquipInfo(id), rank, lv);
        EXPECT_TRUE(item) << id;
        return item;
    }
    static std::shared_ptr<EquipData> Wear(std::shared_ptr<EquipData> item) {
        EXPECT_TRUE(EquipManager::EquipEquipment(item, true, false));
        return item;
    }
    // Sets the held count of an item.
    void Hold(ItemType type, int64_t count) {
        user->AddUserItem(type, static_cast<int32_t>(count - UserDataManager::GetItemCount(type)), false);
    }
    static int64_t Held(ItemType type) { return UserDataManager::GetItemCount(type); }
    // Counts the sends of an event from now on, and the argument count of each.
    void Count(const std::string& event) {
        Vrel::VrelExtend::AddEventListener(profile, event,
                                           [this, event](Vrel::GameEvent& e) { sent[event].push_back(e.ArgCount()); });
    }

    engine::GameObject* profile = nullptr;
    UserDataManager* user = nullptr;
    std::map<std::string, std::vector<size_t>> sent;
};

} // namespace equip_test
