/*
 * Takes a hero and some monsters through damage, healing, rescue, death and revival, and checks
 * both the unit and what it reports. The fight posts events, and DrainFightEvents passes them on
 * to the run, so a case reads the run after a drain to see what was saved. Hud and Falls read the
 * pending reports themselves. A skill hook installed in SetUp plays the part of the death script,
 * which needs a frame to run.
 */
#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/units/AdditionInfo.h"
#include "engine/physics/Collider.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;

namespace {

class HpAndDeathTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        // The hero's bar shows the HP and the numbers the cases read.
        RegisterHpBarTemplates();
        hero = Hero();
        ASSERT_TRUE(hero);
        // The hero's own copy of its base map, so that a case can change it.
        hero->attributes.OwnBaseCopy();
        // A heal is multiplied by HealBonus, so 1 keeps amounts as given. A rest adds
        // CampHealBonus to that factor, which makes it 1.5.
        Set(hero, {{A::MaxHp, 1000}, {A::HealBonus, 1}, {A::CampHealBonus, 0.5f}});
        hero->health.SetHpForSetUp(1000);
        ASSERT_TRUE(hero->hpController) << "the hero's bar and numbers are read off its bar";
        // The death script ends its unit's dying.
        arpg::test::OnRecordedSkill() = [this](SkillTimer& t, int id) {
            usedSkills.push_back(id);
            // A skill timer need not be a unit. Other timers only have their skill recorded, and a
            // unit finishes dying only on its own deadEventId.
            auto* unit = dynamic_cast<CharacterBase*>(&t);
            if (unit && id == unit->deadEventId) unit->DeadAfter();
        };
    }
    // Writes straight into the base map and refreshes once after the last value. The hero's map is
    // otherwise the one RoleManager holds, so the hero needs its own copy before this is called.
    static void Set(CharacterBase* u, const std::vector<std::pair<A, float>>& values) {
        for (auto [a, v] : values) u->attributes.Base()[a] = v;
        u->RefreshAllAttributes();
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    // What the hero's bar shows: current and max HP.
    std::pair<float, float> Bar() const { return {hero->hpController->curHP, hero->hpController->maxHp}; }
    // The last value each HUD prop item was given, as the fight reported it.
    static std::string Hud(int propId) {
        // Later reports overwrite earlier ones, so the newest wins. The result stays empty if the
        // item was never reported.
        std::string shown;
        for (const auto& e : arpg::test::PendingFightEvents<fight::HudItemValue>())
            if (e.propId == propId) shown = e.text + e.format;
        return shown;
    }
    // The revives left with each fall of the hero reported so far.
    static std::vector<int> Falls() {
        std::vector<int> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::HeroFell>()) out.push_back(e.revivesLeft);
        return out;
    }
};

} // namespace

TEST_F(HpAndDeathTest, HpIsClampedAndMirroredToTheBarAndTheRun) {
    hero->SetCurHp(1500);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    EXPECT_EQ(Bar(), (std::pair<float, float>{1000, 1000}));
    hero->SetCurHp(420);
    EXPECT_EQ(Bar(), (std::pair<float, float>{420, 1000}));
    EXPECT_EQ(arpg::test::PendingFightEvents<fight::HeroHpChanged>().back(), (fight::HeroHpChanged{420, 1000}));
    EXPECT_NE(run->BattleCurHp.Value(), 420) << "the fight owns the HP; the run saves it from the report";
    DrainFightEvents();
    EXPECT_EQ(run->BattleCurHp.Value(), 420);
    EXPECT_FLOAT_EQ(run->BattleMaxHp.Value(), 1000);

    // Heals: multiplied, capped, numbered; a rest adds the camp bonus; a negative value hurts silently.
    hero->ReplyHp(100, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 520);
    // 100 x (1 + 0.5) = 150, which takes 520 to 670. The second shown number below is this 150.
    hero->ReplyHp(100, ReplyType::Rest);
    EXPECT_FLOAT_EQ(hero->CurHp(), 670);
    hero->ReplyHp(5000, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    // Three heals give three numbers. The direct SetCurHp calls above show none.
    auto numbers = ShownNumbers(*hero);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[1].type, HpDamageType::Heal);
    EXPECT_EQ(numbers[1].num, 150);
    hero->ReplyHp(-300, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 700);
    EXPECT_EQ(ShownNumbers(*hero).size(), 3u) << "no number for a negative heal";
}

TEST_F(HpAndDeathTest, LethalGuardThenLifeSavingThenDeath) {
    Set(hero, {{A::OwnLethalGuards, 1}, {A::LethalGuardBuffId, 61}});
    hero->AddSaveLifeCount(1);
    EXPECT_EQ(Hud(133), "1");
    hero->SetCurHp(300);
    hero->SetCurHp(-50);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1) << "the guard is spent first and leaves 1 HP";
    EXPECT_FLOAT_EQ(hero->Final(A::OwnLethalGuards), 0);
    EXPECT_EQ(hero->health.SaveLifeCharges(), 1);
    // The guard is used up, so this blow costs the life-saving charge. HP stays at the 1 the guard
    // left and is not restored.
    hero->SetCurHp(0);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1) << "life saving changes nothing";
    EXPECT_EQ(hero->health.SaveLifeCharges(), 0);
    EXPECT_EQ(run->SaveLifeCount.Value(), 0);
    ASSERT_FALSE(hero->buffSystem->buffs.empty());
    EXPECT_EQ(hero->buffSystem->buffs.back()->id, 61);
    EXPECT_FALSE(hero->IsDead());
    // Guard and charge are both gone, so the same blow now kills.
    hero->SetCurHp(0);
    EXPECT_TRUE(hero->IsDead());
}

TEST_F(HpAndDeathTest, ReviveChargesRestoreAShareAndAtLeastOneHp) {
    Set(hero, {{A::PhilosopherStoneReviveHeal, 0.3f}});
    hero->AddResurgenceCount(2);
    hero->SetCurHp(0);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->CurHp(), 300);
    EXPECT_EQ(hero->health.Revives(), 1);
    EXPECT_EQ(Hud(124), "1");
    DrainFightEvents();
    EXPECT_EQ(run->ResurgenceCount.Value(), 1);

    // A share of 0 still revives with 1 HP and spends one charge, not all of them.
    Set(hero, {{A::PhilosopherStoneReviveHeal, 0}});
    // One of the two charges is left, and this makes it two again. The next blow has to leave
    // exactly one.
    hero->AddResurgenceCount(1);
    hero->SetCurHp(0);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->CurHp(), 1);
    EXPECT_EQ(hero->health.Revives(), 1);
}

TEST_F(HpAndDeathTest, TheHerosDeathOffersReviveThenEndsTheRun) {
    // This number belongs to the run and does not prevent death, unlike the hero's own charges,
    // which are spent inside SetCurHp and keep the hero alive.
    run->SetCanReviveNum(1);
    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    EXPECT_TRUE(hero->IsDead());
    EXPECT_FALSE(hero->colliders.dic.at(ColliderType::Character)->enabled());
    EXPECT_TRUE(manager->GetCanAtkCharacter(Camp::Player)->empty()) << "a dead unit is no target";
    EXPECT_EQ(arpg::test::PendingFightEvents<fight::HeroDied>(), std::vector<fight::HeroDied>{{1000}});
    EXPECT_EQ(Falls(), std::vector<int>{1}) << "the run decides the offer; the fight reports the revives left";
    EXPECT_EQ(run->CanReviveNum.Value(), 1) << "spent by the run, not by the fight";
    EXPECT_TRUE(hero->gameObject()) << "a dead hero stays in the scene";

    hero->Resurgence();
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    EXPECT_TRUE(hero->canSelect);
    EXPECT_EQ(hero->buffSystem->buffs.back()->id, 38);

    // The fight does not spend the offer, so the case takes it away by hand. Otherwise the second
    // fall could not report 0.
    run->SetCanReviveNum(0);
    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    EXPECT_EQ(Falls(), (std::vector<int>{1, 0}));
    EXPECT_EQ(arpg::test::CountFightEvents<fight::HeroDied>(), 2);
}

TEST_F(HpAndDeathTest, HpTriggersFireOnceInRowOrder) {
    CharacterBase* knight = Monster(10110, engine::Vector3(8, 0, 0)); // clear of the hero's body
    ASSERT_TRUE(knight);
    const float max = knight->Final(A::MaxHp);
    // Drops whatever was recorded before, so that the list holds the triggers alone.
    usedSkills.clear();
    // One drop to 20 percent passes both triggers, the first of which stands at 60 percent. Both
    // fire, in the order of the row.
    knight->SetCurHp(static_cast<int>(max * 0.2f));
    arpg::test::RunFrames(1);
    EXPECT_EQ(usedSkills, (std::vector<int>{5302, 5303}));
    knight->SetCurHp(static_cast<int>(max * 0.1f));
    arpg::test::RunFrames(1);
    EXPECT_EQ(usedSkills.size(), 2u) << "each fires once per life";
}

TEST_F(HpAndDeathTest, ChargesOfTheHeroAreSavedAndOfEnemiesNot) {
    CharacterBase* wolf = Monster(10101);
    Set(hero, {{A::AttackPerEliteRoomCap, 0.3f}, {A::BlockPerEliteRoomCap, 0.2f}});
    hero->AddShieldNum(2);
    hero->AddPass(1);
    hero->AddRaid(3);
    hero->AddWaitForWorkAddAtk(1);
    hero->AddAtkByPassRoom(0.5f);
    hero->AddReduceByPassRoom(0.1f);
    EXPECT_EQ(arpg::test::PendingFightEvents<fight::HeroChargesChanged>().back(),
              (fight::HeroChargesChanged{2, 1, 3, 1, 0, 0, 0.5f, 0.1f}));
    // The hero holds 0.5 but the cap set above is 0.3. The report and the run keep the uncapped
    // 0.5, and only the shown figure is cut. The block bonus of 0.1 is under its cap of 0.2 and
    // shows as 10.
    EXPECT_EQ(Hud(128), "30%") << "the shown bonus stops at its cap";
    EXPECT_EQ(Hud(129), "10");
    DrainFightEvents(); // the room's drain saves them
    EXPECT_EQ(run->ShieldNum.Value(), 2);
    EXPECT_EQ(run->PassNum.Value(), 1);
    EXPECT_EQ(run->RaidNum.Value(), 3);
    EXPECT_EQ(run->WaitForWorkAddAtk.Value(), 1);
    EXPECT_FLOAT_EQ(run->AddAtkByPassRoom.Value(), 0.5f);
    // Empties the queue so that the count of 0 below speaks of the wolf alone.
    FightEvents::Current().Clear();
    wolf->AddShieldNum(5);
    wolf->AddResurgenceCount(1);
    EXPECT_EQ(arpg::test::CountFightEvents<fight::HeroChargesChanged>(), 0) << "an enemy's charges are its own";
    EXPECT_EQ(run->ShieldNum.Value(), 2);
    EXPECT_EQ(run->ResurgenceCount.Value(), 0);
}

TEST_F(HpAndDeathTest, AnImmediateDeathRemovesTheMonsterAndItsObject) {
    CharacterBase* wolf = Monster(10101);
    CharacterBase* rat = Monster(10102);
    // A Ref turns empty once its object is destroyed, which the raw pointer could not tell. After
    // the last frame wolf must not be dereferenced.
    engine::Ref<CharacterBase> ref(wolf);
    wolf->Dead(true, true);
    EXPECT_TRUE(wolf->IsDead());
    ASSERT_EQ(manager->monsters.size(), 1u) << "only the dead monster leaves the registry";
    EXPECT_EQ(manager->monsters[0].get(), rat);
    for (const auto& unit : manager->allCharacters) EXPECT_NE(unit.get(), wolf);
    EXPECT_EQ(arpg::test::PendingFightEvents<fight::EnemyKilled>(),
              (std::vector<fight::EnemyKilled>{{10101, 1, 0, true}}))
        << "removed at once, not slain";
    // The registry drops the wolf at once, but the object itself goes only when a frame has run.
    arpg::test::RunFrames(1);
    EXPECT_FALSE(ref) << "the unit is destroyed";
}
