#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"
#include "tests/framework/tables/TableTestSupport.h"

namespace {

EquipManager* CreateManager() {
    auto* go = engine::GameObject::Create("EquipManager");
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<EquipManager>();
}

class EquipManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (auto* manager = EquipManager::instance()) engine::Object::DestroyImmediate(manager->gameObject());
    }
};

TEST_F(EquipManagerTest, EquipmentTableLoadsItsRows) {
    auto* manager = CreateManager();
    ASSERT_EQ(EquipManager::instance(), manager);
    auto& rows = Vrel::StaticGroup<EquipInfo>::Infos();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.begin()->first, 100000); // file order
    auto bow = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(100001);
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->icon, "equip_bow_ash");
    EXPECT_EQ(bow->profession, 201);
    EXPECT_EQ(bow->quality, 2);
    EXPECT_FLOAT_EQ(bow->speed, 4.8f);
    EXPECT_EQ(bow->modelName, "Weapon_2001");
}

TEST_F(EquipManagerTest, OwnedItemsByUuidSurviveARestart) {
    Vrel::DataCoder::RemoveAllKeys();
    Vrel::DynamicGroup::ReloadNeededSave();
    auto* manager = CreateManager();
    auto& owned = EquipManager::OwnedEquipment();
    const auto uuids = owned.AddDefaultInfo(100000, 2);
    const int32_t ring = owned.AddDefaultInfo(500000).at(0);
    ASSERT_EQ(uuids.size(), 2u);

    auto item = manager->GetEquipDataByUUID(ring);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->StaticInfo()->icon, "equip_ring_copper");
    EXPECT_EQ(manager->GetEquipDataByUUID(999), nullptr);
    // Framework records reach owned items through the lookup the manager installed.
    EXPECT_EQ(Vrel::DynamicInfoLinks::GetEquipDataByUuid(ring), item);

    // A new process: the save is read again when the manager starts.
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(EquipManager::instance(), nullptr);
    Vrel::test::RestartSave();
    auto* restarted = CreateManager();
    auto again = restarted->GetEquipDataByUUID(ring);
    ASSERT_TRUE(again);
    EXPECT_NE(again, item);
    EXPECT_EQ(again->Id(), 500000);
    EXPECT_EQ(restarted->GetEquipDataByUUID(uuids[1])->StaticInfo()->profession, 101);
    EXPECT_EQ(owned.Infos().size(), 3u);
}

} // namespace
