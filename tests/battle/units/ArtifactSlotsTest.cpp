#include <gtest/gtest.h>

#include "battle/cards/SkillInfo.h"
#include "engine/ui/Sprite.h"
#include "framework/save/AutoSaveValue.h"
#include "heroes/ArtifactManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/SaveTestSupport.h"

using A = SkillAttribute;

namespace {

struct SlotShown {
    int index;
    bool icon;
    int count;
    friend bool operator==(const SlotShown&, const SlotShown&) = default;
};

class ArtifactSlotsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        run = engine::GameObject::Create("BattleData")->AddComponent<BattleDataManager>();
        engine::Sprite::Register("UI/Artifact/" + ArtifactManager::GetArtifactInfo(3)->icon, {64, 64});
    }
    static void Equip(int type, int rank) {
        ASSERT_TRUE(ArtifactManager::GetArtifact(type, rank, 1));
        ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(type));
    }
    static int TableUses(CharacterBase& unit, int type, int rank) {
        const auto values =
            unit.GetFinnalValueByArtifactTableInfo(ArtifactManager::GetArtifactEffectByTypeLv(type, rank));
        return static_cast<int>(values.at(A::ArtifactUses));
    }
    int Saved(int i) { return run->artifactsRemainCount[static_cast<size_t>(i)].Value(); }

    BattleDataManager* run = nullptr;
    // The slot changes the fight reported since the last clear.
    static std::vector<SlotShown> Shown() {
        std::vector<SlotShown> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::ArtifactSlotChanged>())
            out.push_back({e.index, e.icon != nullptr, e.remainCount});
        return out;
    }
};

} // namespace

TEST_F(ArtifactSlotsTest, ANewRunLoadsTheTableUsesSavesAndShowsThemAndCountsDown) {
    run->artifactsRemainCount[1].SetValue(4); // an older run's count
    Equip(3, 2);
    CharacterBase* hero = Hero();
    const int uses = TableUses(*hero, 3, 2);
    ASSERT_GT(uses, 1);
    ASSERT_EQ(hero->artifacts.size(), 2u);
    EXPECT_EQ(hero->artifacts[0].id, 3);
    EXPECT_TRUE(hero->artifacts[0].enable);
    EXPECT_EQ(hero->artifacts[0].lv, 2);
    EXPECT_TRUE(hero->artifacts[0].icon);
    EXPECT_EQ(hero->artifacts[0].remainCount, uses);
    EXPECT_EQ(hero->artifacts[1].id, 0);
    EXPECT_FALSE(hero->artifacts[1].enable);
    EXPECT_EQ(Saved(0), uses);
    EXPECT_EQ(Saved(1), 0) << "a new run does not keep an older run's uses";
    EXPECT_EQ(Shown(), (std::vector<SlotShown>{{0, false, 0}, {1, false, 0}, {0, true, uses}, {1, false, 0}}));

    FightEvents::Current().Clear();
    hero->AddArtifactCount(0, -1);
    EXPECT_EQ(Saved(0), uses - 1);
    hero->AddArtifactCount(0, -(uses - 1));
    EXPECT_EQ(Shown(), (std::vector<SlotShown>{{0, true, uses - 1}, {0, true, 0}}));
    EXPECT_EQ(Saved(0), 0);
}

TEST_F(ArtifactSlotsTest, ThreeEquippedEntriesLoadNoneWithTheLimitError) {
    for (int t : {3, 5, 6}) ASSERT_TRUE(ArtifactManager::GetArtifact(t, 1, 1));
    Vrel::AutoSaveValue<std::vector<int32_t>> slots{ArtifactManager::kEquipArtifactsKey};
    slots.SetValue({3, 5, 6});
    ArtifactManager::Reload();
    Vrel::test::LogCatcher log;
    CharacterBase* hero = Hero();
    EXPECT_TRUE(hero->artifacts.empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "装备的神器数量超过限制!"));
}

TEST_F(ArtifactSlotsTest, AnArtifactWithoutUsesStopsTheFollowingSlots) {
    Equip(3, 1);
    Equip(5, 1);
    ArtifactManager::GetArtifactInfo(3)->SplitValue(1, "0:355|0|3001");
    run->artifactsRemainCount[0].SetValue(2);
    Vrel::test::LogCatcher log;
    CharacterBase* hero = Hero();
    ASSERT_EQ(hero->artifacts.size(), 1u) << "the second slot is not loaded";
    EXPECT_EQ(hero->artifacts[0].remainCount, 0);
    EXPECT_EQ(Saved(0), 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "神器使用次数必须大于0!"));
}

TEST_F(ArtifactSlotsTest, AResumedRunShowsItsSavedUsesEvenWhenAllAreSpent) {
    Equip(3, 1);
    Equip(5, 1);
    run->artifactsRemainCount[0].SetValue(0);
    run->artifactsRemainCount[1].SetValue(1);
    GameManager::isReConnect = true;
    FillSetup();
    CharacterBase* hero = Hero();
    GameManager::isReConnect = false;
    FillSetup();
    ASSERT_EQ(hero->artifacts.size(), 2u);
    EXPECT_EQ(hero->artifacts[0].remainCount, 0);
    EXPECT_EQ(hero->artifacts[1].remainCount, 1) << "a spent slot does not stop the next one";
    EXPECT_EQ(Shown().back(), (SlotShown{1, false, 1}));
}

TEST_F(ArtifactSlotsTest, EffectValuesTakeTheLastModifierOfEachTypeFromZero) {
    CharacterBase* hero = Hero();
    struct Case {
        const char* effects;
        std::map<SkillAttribute, float> want;
    };
    const Case cases[] = {
        {"0:349|0|10;0:349|2|1500", {{A::ArtifactUses, 15}}},
        {"0:349|0|10;0:349|0|5", {{A::ArtifactUses, 5}}},
        {"0:350|0|3;0:351|2|2000", {{A::InstantKillCount, 3}, {A::InstantKillBoss, 0}}},
        {"-", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hero->GetFinnalValueByArtifactTableInfo(SkillEffectParser::ParseEquipList(c.effects, 1, 1)), c.want)
            << c.effects;
}
