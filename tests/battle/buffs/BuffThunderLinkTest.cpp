/*
 * Checks that a buff's ThunderLink event starts chain lightning at the unit that carries the buff
 * and lets it jump on within that unit's camp. The fixture registers the lightning templates,
 * swaps in a one-row buff table and restores the shipped table at the end.
 */
#include <gtest/gtest.h>

#include "battle/buffs/BuffManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/ChainLightning.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;

namespace {

class BuffThunderLinkTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterLightningTemplates();
        auto& rows = Vrel::StaticGroup<BuffTableInfo>::Infos();
        ASSERT_TRUE(Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<BuffTableInfo>(
            rows,
            engine::OrderedJson::parse(
                R"({"9101": {"id": "9101", "type": "101", "duration": "1000", "beginInfos": "ThunderLink,0,0,1"}})"),
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test"));
        Vrel::StaticGroup<BuffTableInfo>::SetHasReloaded(true);
        map->inBattle = true;
    }
    void TearDown() override {
        BuffManager::LoadTable();
        SkillVolumeFixture::TearDown();
    }
};

} // namespace

// The enemies stand at 10, 16, 23 and 40, with gaps of 6, 7 and 17. The first two are within the
// reach of 8, the last is not. The unit at 23 is 13 from the start, so it can only be hit by a
// jump from the one at 16.
TEST_F(BuffThunderLinkTest, TheLinkChainsFromTheBuffedUnitThroughItsOwnCamp) {
    CharacterBase* linked = Enemy(Vector3(0, 0, 10));
    CharacterBase* near = Enemy(Vector3(0, 0, 16));
    CharacterBase* next = Enemy(Vector3(0, 0, 23));
    CharacterBase* far = Enemy(Vector3(0, 0, 40));
    ASSERT_TRUE(linked && near && next && far && linked->buffSystem);
    ASSERT_TRUE(linked->buffSystem->AddBuff(9101, hero, hero->gameObject()));
    EXPECT_GT(Lost(linked), 0);
    EXPECT_GT(Lost(near), 0) << "8 units of reach";
    EXPECT_GT(Lost(next), 0);
    EXPECT_FLOAT_EQ(Lost(far), 0);
    EXPECT_FLOAT_EQ(Lost(hero), 0) << "the buffed unit's own camp only";
    EXPECT_GT(near->jumpThunderTimer, 0);
}
