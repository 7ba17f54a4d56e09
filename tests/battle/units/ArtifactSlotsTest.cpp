/*
 * Checks how a hero's artifact slots are filled when the hero enters the scene, and how the uses
 * left stay in step in three places: the hero's own slot list, the counts saved in the run data
 * and the slot change events. A test first prepares equipped artifacts, saved counts or the resume
 * flag, then calls Hero(), which fills the fight setup and adds the hero. Whatever the slots
 * should see must therefore be in place before that call. Later changes to the setup need a direct
 * LoadArtifactSkill call.
 */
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

// Keeps only whether an icon was sent, not which one, so whole event sequences can be compared by
// value.
struct SlotShown {
    int index;
    bool icon;
    int count;
    friend bool operator==(const SlotShown&, const SlotShown&) = default;
};

class ArtifactSlotsTest : public BattleSceneFixture {
protected:
    // The base resets the engine, so it runs before the run object is made. Only artifact 3 gets a
    // sprite here, so events for artifact 5 carry no icon.
    void SetUp() override {
        BattleSceneFixture::SetUp();
        run = engine::GameObject::Create("BattleData")->AddComponent<BattleDataManager>();
        engine::Sprite::Register("UI/Artifact/" + ArtifactManager::GetArtifactInfo(3)->icon, {64, 64});
    }
    // The artifact is granted before it is equipped. A failed ASSERT leaves only this helper, not
    // the calling test.
    static void Equip(int type, int rank) {
        ASSERT_TRUE(ArtifactManager::GetArtifact(type, rank, 1));
        ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(type));
    }
    // Takes the expected count from the effect table, so the tests need no fixed number; at()
    // throws if the rank has no uses entry.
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
    // The countdown below takes 1 and then uses - 1; with a single use the second step would
    // change nothing.
    ASSERT_GT(uses, 1);
    // One artifact is equipped, yet the empty slot still has an entry, with id 0 and disabled.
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
    // Loading first blanks both slots, then reports each one as it is filled.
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
    // Writes the saved list directly to get three entries in, one more than the two slots; Reload
    // makes the manager read it.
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
    // This effect list has no uses entry, so the table count for rank 1 becomes 0.
    ArtifactManager::GetArtifactInfo(3)->SplitValue(1, "0:355|0|3001");
    // A leftover count of 2 must not stand in for the missing table value.
    run->artifactsRemainCount[0].SetValue(2);
    Vrel::test::LogCatcher log;
    CharacterBase* hero = Hero();
    // The failing slot keeps its own entry with 0 uses; loading ends after it.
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
    // Hero() fills the setup again, so the flag has to stay set until it returns. TearDown does
    // not reset it, hence the reset and refill afterwards.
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
    // 10 scaled by 1500, read as 1.5, gives 15. Two entries of the same type do not add up: 5
    // replaces 10. Scaling with no fixed value gives 0, but the attribute still appears in the
    // result.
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

// The hero reads its artifacts from the fight's setup alone: slots by id and rank, the table's
// icon and uses per rank, whatever the artifact manager holds.
TEST_F(ArtifactSlotsTest, TheHeroTakesItsArtifactsFromTheSetupAlone) {
    CharacterBase* hero = Hero();
    engine::Sprite::Register("UI/Artifact/setup-only", {32, 32});
    FightArtifactRow row;
    row.id = 3;
    row.iconPath = "UI/Artifact/setup-only";
    // Ranks count from 1 and byRank from 0, so entry 1 serves the slot's rank 2.
    row.byRank[1] = SkillEffectParser::ParseEquipList("0:349|0|6", 3, 2);
    FightSetup& setup = BattleDataManager::setup;
    setup.artifactRows = {row};
    // An empty first slot does not stop the loading, unlike an artifact without uses.
    setup.artifactSlots = {{}, {3, 2}};
    FightEvents::Current().Clear();
    hero->LoadArtifactSkill(false);
    ASSERT_EQ(hero->artifacts.size(), 2u);
    EXPECT_EQ(hero->artifacts[1].id, 3);
    EXPECT_EQ(hero->artifacts[1].lv, 2);
    EXPECT_EQ(hero->artifacts[1].remainCount, 6);
    EXPECT_EQ(Saved(1), 6);
    EXPECT_EQ(Shown(), (std::vector<SlotShown>{{0, false, 0}, {1, false, 0}, {0, false, 0}, {1, true, 6}}));

    run->artifactsRemainCount[1].SetValue(2);
    // The saved 2 wins over the table's 6.
    hero->LoadArtifactSkill(true);
    EXPECT_EQ(hero->artifacts[1].remainCount, 2) << "a resumed run takes the saved uses";

    // An artifact the table lacks has no uses: logged, and the slots after it are not loaded.
    setup.artifactSlots = {{99, 1}, {3, 2}};
    Vrel::test::LogCatcher log;
    hero->LoadArtifactSkill(false);
    EXPECT_EQ(hero->artifacts.size(), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "(artifact 99, rank 1)"));
}
