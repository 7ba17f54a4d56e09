#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/units/AdditionInfo.h"
#include "engine/physics/Collider.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;

namespace {

class HpAndDeathTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        hero = Hero();
        ASSERT_TRUE(hero);
        // The hero's own copy of its base map, so that a case can change it.
        hero->attributes.OwnBaseCopy();
        Set(hero, {{A::MaxHp, 1000}, {A::HealBonus, 1}, {A::CampHealBonus, 0.5f}});
        hero->health.SetHpForSetUp(1000);
        CharacterBase::showHpTxt = [this](CharacterBase&, const DamageTxtInfo& t) { numbers.push_back(t); };
        CharacterBase::updateHealthBar = [this](CharacterBase&, float cur, float max) { bar = {cur, max}; };
        CharacterBase::battleCalls.openRevive = [this] { panels.push_back("revive"); };
        CharacterBase::battleCalls.openGameOver = [this] { panels.push_back("gameover"); };
        CharacterBase::battleCalls.showRetryTip = [this](std::function<void()> ok) {
            panels.push_back("retry");
            retryOk = std::move(ok);
        };
        CharacterBase::battleCalls.hudItemValue = [this](int id, const std::string& text, const std::string& format,
                                                         bool, bool) { hud[id] = text + format; };
        // The death script ends its unit's dying.
        arpg::test::OnRecordedSkill() = [this](SkillTimer& t, int id) {
            usedSkills.push_back(id);
            auto* unit = dynamic_cast<CharacterBase*>(&t);
            if (unit && id == unit->deadEventId) unit->DeadAfter();
        };
    }
    static void Set(CharacterBase* u, const std::vector<std::pair<A, float>>& values) {
        for (auto [a, v] : values) u->attributes.Base()[a] = v;
        u->RefreshAllAttributes();
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    std::vector<DamageTxtInfo> numbers;
    std::pair<float, float> bar{-1, -1};
    std::vector<std::string> panels;
    std::function<void()> retryOk;
    std::map<int, std::string> hud;
};

} // namespace

TEST_F(HpAndDeathTest, HpIsClampedAndMirroredToTheBarAndTheRun) {
    hero->SetCurHp(1500);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    EXPECT_EQ(bar, (std::pair<float, float>{1000, 1000}));
    hero->SetCurHp(420);
    EXPECT_EQ(run->BattleCurHp.Value(), 420);
    EXPECT_FLOAT_EQ(run->BattleMaxHp.Value(), 1000);

    // Heals: multiplied, capped, numbered; a rest adds the camp bonus; a negative value hurts silently.
    hero->ReplyHp(100, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 520);
    hero->ReplyHp(100, ReplyType::Rest);
    EXPECT_FLOAT_EQ(hero->CurHp(), 670);
    hero->ReplyHp(5000, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[1].type, HpDamageType::Heal);
    EXPECT_EQ(numbers[1].num, 150);
    hero->ReplyHp(-300, ReplyType::Normal);
    EXPECT_FLOAT_EQ(hero->CurHp(), 700);
    EXPECT_EQ(numbers.size(), 3u) << "no number for a negative heal";
}

TEST_F(HpAndDeathTest, LethalGuardThenLifeSavingThenDeath) {
    Set(hero, {{A::OwnLethalGuards, 1}, {A::LethalGuardBuffId, 61}});
    hero->AddSaveLifeCount(1);
    EXPECT_EQ(hud[133], "1");
    hero->SetCurHp(300);
    hero->SetCurHp(-50);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1) << "the guard is spent first and leaves 1 HP";
    EXPECT_FLOAT_EQ(hero->Final(A::OwnLethalGuards), 0);
    EXPECT_EQ(hero->health.SaveLifeCharges(), 1);
    hero->SetCurHp(0);
    EXPECT_FLOAT_EQ(hero->CurHp(), 1) << "life saving changes nothing";
    EXPECT_EQ(hero->health.SaveLifeCharges(), 0);
    EXPECT_EQ(run->SaveLifeCount.Value(), 0);
    ASSERT_FALSE(hero->buffSystem->buffs.empty());
    EXPECT_EQ(hero->buffSystem->buffs.back()->id, 61);
    EXPECT_FALSE(hero->IsDead());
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
    EXPECT_EQ(run->ResurgenceCount.Value(), 1);
    EXPECT_EQ(hud[124], "1");

    // A share of 0 still revives with 1 HP and spends one charge, not all of them.
    Set(hero, {{A::PhilosopherStoneReviveHeal, 0}});
    hero->AddResurgenceCount(1);
    hero->SetCurHp(0);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->CurHp(), 1);
    EXPECT_EQ(hero->health.Revives(), 1);
}

TEST_F(HpAndDeathTest, TheHerosDeathOffersReviveThenEndsTheRun) {
    run->SetCanReviveNum(1);
    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    EXPECT_TRUE(hero->IsDead());
    EXPECT_FALSE(hero->colliders.dic.at(ColliderType::Character)->enabled());
    EXPECT_TRUE(manager->GetCanAtkCharacter(Camp::Player)->empty()) << "a dead unit is no target";
    EXPECT_TRUE(GameManager::isNewGame) << "a death outside the tutorial starts the next run anew";
    EXPECT_EQ(panels, std::vector<std::string>{"revive"});
    EXPECT_EQ(run->CanReviveNum.Value(), 0);
    EXPECT_TRUE(hero->gameObject()) << "a dead hero stays in the scene";

    hero->Resurgence();
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->CurHp(), 1000);
    EXPECT_TRUE(hero->canSelect);
    EXPECT_EQ(hero->buffSystem->buffs.back()->id, 38);

    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    EXPECT_EQ(panels, (std::vector<std::string>{"revive", "gameover"}));

    // A trial run offers a retry whose OK revives the controlled hero.
    hero->Resurgence();
    GameManager::isInTryOut = true;
    manager->SetControllPlayer(hero);
    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    ASSERT_EQ(panels.back(), "retry");
    retryOk();
    EXPECT_FALSE(hero->IsDead());

    // Early in the battle tutorial the run resumes with full HP.
    GameManager::isInTryOut = false;
    GuideManager::isSkipGuide = false;
    engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>()->IsInBattleGuide.SetValue(1);
    CharacterBase::battleCalls.guideStepNum = [] { return 3; };
    hero->SetCurHp(0);
    arpg::test::RunFrames(1); // the death script's first key
    EXPECT_FALSE(GameManager::isNewGame);
    EXPECT_EQ(run->BattleCurHp.Value(), 1000);
}

TEST_F(HpAndDeathTest, HpTriggersFireOnceInRowOrder) {
    CharacterBase* knight = Monster(10110, engine::Vector3(8, 0, 0)); // clear of the hero's body
    ASSERT_TRUE(knight);
    const float max = knight->Final(A::MaxHp);
    usedSkills.clear();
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
    EXPECT_EQ(run->ShieldNum.Value(), 2);
    EXPECT_EQ(run->PassNum.Value(), 1);
    EXPECT_EQ(run->RaidNum.Value(), 3);
    EXPECT_EQ(run->WaitForWorkAddAtk.Value(), 1);
    EXPECT_FLOAT_EQ(run->AddAtkByPassRoom.Value(), 0.5f);
    EXPECT_EQ(hud[128], "30%") << "the shown bonus stops at its cap";
    EXPECT_EQ(hud[129], "10");
    wolf->AddShieldNum(5);
    wolf->AddResurgenceCount(1);
    EXPECT_EQ(run->ShieldNum.Value(), 2);
    EXPECT_EQ(run->ResurgenceCount.Value(), 0);
}

TEST_F(HpAndDeathTest, AnImmediateDeathRemovesTheMonsterAndItsObject) {
    CharacterBase* wolf = Monster(10101);
    CharacterBase* rat = Monster(10102);
    engine::Ref<CharacterBase> ref(wolf);
    wolf->Dead(true, true);
    EXPECT_TRUE(wolf->IsDead());
    ASSERT_EQ(manager->monsters.size(), 1u) << "only the dead monster leaves the registry";
    EXPECT_EQ(manager->monsters[0].get(), rat);
    for (const auto& unit : manager->allCharacters) EXPECT_NE(unit.get(), wolf);
    arpg::test::RunFrames(1);
    EXPECT_FALSE(ref) << "the unit is destroyed";
}
