/*
 * Drives a hero's SkillController by hand. Effect cells are parsed into records, the trigger
 * checks fire or end those records, and the tests read the outcome from the hero's final
 * attributes. Cards from the table go in through AddSkill, while Add puts in records without a
 * card. Nothing here waits for frames: the tests call the per-step, attack and battle-start checks
 * themselves, so the order of those calls is what is being tested.
 */
#include "battle/cards/SkillController.h"

#include <gtest/gtest.h>

#include "battle/buffs/BuffSystem.h"
#include "battle/units/AdditionInfo.h"
#include "engine/core/Log.h"
#include "tests/battle/units/BattleSceneFixture.h"

using A = SkillAttribute;

namespace {

class SkillControllerTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        hero = Hero();
        manager->SetControllPlayer(hero);
        cards = CardManager::AddCharacterSkillController(hero);
    }
    void TearDown() override {
        // The fixed step is global and the idle test changes it; restoring it here works even when
        // a test stops early.
        engine::Time::setFixedDeltaTime(0.02f);
        BattleSceneFixture::TearDown();
    }
    // Records of one owner written in the table syntax.
    void Add(const char* cell, int owner = 900) {
        cards->AddSkillInfo(SkillEffectParser::ParseList(cell, owner, 1, AttributeSource::Skill));
    }
    float F(A a) const { return hero->Final(a); }

    CharacterBase* hero = nullptr;
    SkillController* cards = nullptr;
};

} // namespace

// Raising replaces instead of adding: defence goes from +3 to +5, not to +8. The second gain names
// Equipment, yet the holding stays SelfChosen. A third gain returns false, changes nothing and
// logs one error with the card's id.
TEST_F(SkillControllerTest, ACardTakenTwiceIsRaisedAndKeepsItsFirstSource) {
    const float defense = F(A::Defense);
    // Card 1002: level 1 gives +3 defence, level 2 +5.
    cards->AddSkill(static_cast<SkillType>(1002), CardSource::SelfChosen);
    EXPECT_FLOAT_EQ(F(A::Defense), defense + 3);
    cards->AddSkill(static_cast<SkillType>(1002), CardSource::Equipment);
    EXPECT_FLOAT_EQ(F(A::Defense), defense + 5) << "the level-1 modifiers went";
    const auto& held = cards->curSkillInfos.dic.at(static_cast<SkillType>(1002));
    EXPECT_EQ(held, (SkillInfoData{CardSource::SelfChosen, 2, 0}));
    ASSERT_EQ(cards->skillTriggerAttributeInfos.size(), 2u);
    for (const auto& r : cards->skillTriggerAttributeInfos) EXPECT_EQ(r->lv, 2);

    std::vector<std::string> errors;
    // The sink writes to a local vector, so it is removed right after the call. An ASSERT between
    // the two would return early and leave it registered.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // A copy, not a reference; otherwise the check below would compare the list with itself.
    const auto level2 = cards->skillTriggerAttributeInfos;
    EXPECT_FALSE(cards->AddSkill(static_cast<SkillType>(1002), CardSource::SelfChosen)) << "no level 3";
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(cards->curSkillInfos.dic.at(static_cast<SkillType>(1002)), (SkillInfoData{CardSource::SelfChosen, 2, 0}));
    EXPECT_EQ(cards->skillTriggerAttributeInfos, level2) << "the level-2 records stay, untouched";
    EXPECT_FLOAT_EQ(F(A::Defense), defense + 5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1002"), std::string::npos);
}

TEST_F(SkillControllerTest, RemovingACardEndsItsBuffsAndItsModifiersOnTheOtherCamp) {
    CharacterBase* wolf = Monster(10101);
    ASSERT_TRUE(wolf);
    const float wolfSpeed = wolf->Final(A::MoveSpeed);
    const float attack = F(A::Attack);
    // Entered by hand, since Add makes no holding and the check after the removal would otherwise
    // prove nothing.
    cards->curSkillInfos.Add(static_cast<SkillType>(900), SkillInfoData{});
    // Two firings of one camp modifier, a buff on the hero and a stacked own modifier.
    Add("0:-8|0|-1;0:-8|0|-1;0:1|3|9;0:1|0|4;0:1|0|4");
    EXPECT_FLOAT_EQ(wolf->Final(A::MoveSpeed), wolfSpeed - 2);
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 8);
    ASSERT_EQ(hero->buffSystem->buffs.size(), 1u);
    EXPECT_EQ(hero->buffSystem->buffs[0]->sourceId, 900);

    cards->RemoveSkill(900);
    EXPECT_FALSE(cards->curSkillInfos.ContainsKey(static_cast<SkillType>(900)));
    EXPECT_TRUE(cards->skillTriggerAttributeInfos.empty());
    EXPECT_FLOAT_EQ(wolf->Final(A::MoveSpeed), wolfSpeed) << "every firing on the other camp went";
    EXPECT_FLOAT_EQ(F(A::Attack), attack) << "stacked modifiers of one attribute all went";
    EXPECT_TRUE(hero->buffSystem->buffs.empty());
}

TEST_F(SkillControllerTest, PerAttackStacksUpToItsMaximumAndGoesOnMoving) {
    const float attack = F(A::Attack);
    // Trigger 5 with a maximum of 3 and +10 attack a stack, so four attacks give 30 and not 40.
    Add("5,3:1|0|10");
    cards->CheckPerFixedFrame(SkillTriggerType::PerAttackUntilMove, true);
    for (int attackNo = 1; attackNo <= 4; ++attackNo) cards->CheckByAtkCount();
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 30) << "three stacks, none on the fourth attack";
    // Another check while still standing must neither add a stack nor clear the three.
    cards->CheckPerFixedFrame(SkillTriggerType::PerAttackUntilMove, true);
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 30);
    cards->CheckPerFixedFrame(SkillTriggerType::PerAttackUntilMove, false);
    EXPECT_FLOAT_EQ(F(A::Attack), attack);
    // The count went back to zero with the stacks, and an attack counts at once, without a new
    // standing check before it.
    cards->CheckByAtkCount();
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 10) << "the stack count starts again";
}

TEST_F(SkillControllerTest, IdlingFiresAfterItsTimeAndMovingDropsAllTheOwnersModifiers) {
    // A step of 0.25 is exact in binary, so seven steps make 1.75 s and the eighth reaches the 2 s
    // limit without rounding error.
    engine::Time::setFixedDeltaTime(0.25f);
    const float attack = F(A::Attack);
    const float defense = F(A::Defense);
    // Both records share owner 900. Moving removes by owner, so the Immediate defence goes along
    // with the idle attack bonus.
    Add("4,2:1|0|10;0:2|0|4");
    EXPECT_FLOAT_EQ(F(A::Defense), defense + 4);
    for (int step = 0; step < 7; ++step) cards->CheckPerFixedFrame(SkillTriggerType::IdleLongerThanX, true);
    EXPECT_FLOAT_EQ(F(A::Attack), attack) << "1.75 s of standing is not enough";
    cards->CheckPerFixedFrame(SkillTriggerType::IdleLongerThanX, true);
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 10);
    cards->CheckPerFixedFrame(SkillTriggerType::IdleLongerThanX, true);
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 10) << "fires once per idle spell";
    cards->CheckPerFixedFrame(SkillTriggerType::IdleLongerThanX, false);
    EXPECT_FLOAT_EQ(F(A::Attack), attack);
    EXPECT_FLOAT_EQ(F(A::Defense), defense) << "the card's Immediate modifier goes too";
}

TEST_F(SkillControllerTest, ConditionTriggersFollowTheirOwnTypeOnly) {
    const float reduction = F(A::DamageReduction);
    const float speed = F(A::MoveSpeed);
    // Three records with different triggers under one owner. Ending one condition must remove its
    // own modifier and leave the others, unlike the idle trigger.
    Add("1:9|0|0.1;2:8|0|2;8,2:1|0|5");
    // Another type's check leaves a record alone.
    cards->CheckPerFixedFrame(SkillTriggerType::OnWater, true);
    EXPECT_FLOAT_EQ(F(A::DamageReduction), reduction);
    EXPECT_FLOAT_EQ(F(A::MoveSpeed), speed + 2);
    cards->CheckPerFixedFrame(SkillTriggerType::InWall, true);
    cards->CheckPerFixedFrame(SkillTriggerType::InWall, true);
    EXPECT_FLOAT_EQ(F(A::DamageReduction), reduction + 0.1f) << "fires once on entering";
    cards->CheckPerFixedFrame(SkillTriggerType::InWall, false);
    EXPECT_FLOAT_EQ(F(A::DamageReduction), reduction);
    cards->CheckPerFixedFrame(SkillTriggerType::OnWater, false);
    EXPECT_FLOAT_EQ(F(A::MoveSpeed), speed);

    // Read only now, as the baseline for the attack record: three attacks at +5 stop at the
    // maximum of two stacks, which is 10.
    const float attack = F(A::Attack);
    cards->CheckPerFixedFrame(SkillTriggerType::EachAttackUntilStop, true);
    for (int i = 0; i < 3; ++i) cards->CheckByAtkCount();
    EXPECT_FLOAT_EQ(F(A::Attack), attack + 10) << "two stacks at most";
    cards->CheckPerFixedFrame(SkillTriggerType::EachAttackUntilStop, false);
    EXPECT_FLOAT_EQ(F(A::Attack), attack);
}

TEST_F(SkillControllerTest, EveryXAttacksAndBattleStartFireOnTheirOwnEvents) {
    const float attack = F(A::Attack);
    const float defense = F(A::Defense);
    // The first cell fires on every 2nd attack, lasts one attack and may fire once. The 4th attack
    // would be due again, but the single firing is spent.
    Add("3,2,1:1|0|10;6:2|0|7");
    EXPECT_FLOAT_EQ(F(A::Defense), defense) << "battle-start effects wait for the arena";
    cards->CheckOnBattleBegin();
    EXPECT_FLOAT_EQ(F(A::Defense), defense + 7);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        // The unit's order after a counted attack: countdowns, the card triggers, a refresh.
        hero->AtkCount();
        seen.push_back(F(A::Attack) - attack);
    }
    // Fires on the 2nd attack, lasts one attack, and no more after its one firing.
    EXPECT_EQ(seen, (std::vector<float>{0, 10, 0, 0}));
}

TEST_F(SkillControllerTest, EquipmentUpgradesStrengthenTheCardsEffectsWhenAdded) {
    // Card 1003: level 1 is +8% attack speed for 1000 rooms.
    auto upgrade = SkillEffectParser::ParseEquipList("S1003|0|0:11|1|20;S1003|5|0:11|1|20", 3, 1);
    // Upgrades have to be in place before AddSkill, which works them into the card's records as it
    // adds them: 0.08 becomes 0.1 and 1000 rooms become 2000.
    for (const auto& u : upgrade) cards->AddStrengthenSkillInfo(u);
    cards->AddSkill(static_cast<SkillType>(1003), CardSource::SelfChosen);
    ASSERT_EQ(cards->skillTriggerAttributeInfos.size(), 1u);
    const auto& m = cards->skillTriggerAttributeInfos[0]->infos.dic.at(A::AttackSpeed);
    EXPECT_FLOAT_EQ(m.value, 0.1f);
    EXPECT_EQ(m.roomNum, 2000) << "the upgrade's own room count adds too";
    // Adding the card does not use the upgrades up; both entries stay in the list.
    EXPECT_EQ(cards->strengthenSkillInfos.size(), 2u);
    // The strengthened record must be separate from the table's. Writing into the shared row would
    // carry the bonus into each later gain of the card.
    auto row = SkillTableInfo::Find(1003);
    EXPECT_FLOAT_EQ(row->effect1[0]->infos.dic.at(A::AttackSpeed).value, 0.08f) << "the table row is untouched";
}
