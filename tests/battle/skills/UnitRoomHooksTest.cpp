/*
 * Exercises what a unit does when it enters a room, finishes it and passes it: heals, elite
 * bonuses, pet frenzy, battle start cards and temporary card upgrades. The fixture makes the hero
 * the controlled player and gives it a card controller. Tests then choose the room type through
 * RoomEventManager, set attributes and call the entry and finish hooks in the order a run would.
 * State such as the mark of a used entry heal, the elite bonuses and the list of raised cards
 * carries over from one room to the next, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "battle/cards/SkillController.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using A = SkillAttribute;
using RoomType = RoomEventManager::RoomType;

namespace {

SkillType Card(int type) { return static_cast<SkillType>(type); }

class UnitRoomHooksTest : public SkillVolumeFixture {
protected:
    // The base fixture goes first because the hero and the manager used below come from it.
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        manager->SetControllPlayer(hero);
        cards = CardManager::AddCharacterSkillController(hero);
    }
    // Writes the base value and then recomputes, so that the final attributes follow the change
    // before a hook runs.
    void Set(A a, float v) {
        hero->attributes.Base()[a] = v;
        hero->RefreshAllAttributes();
    }

    SkillController* cards = nullptr;
    // The HUD strip's moments the fight reported since the last clear.
    static std::vector<int> TimePoints() {
        std::vector<int> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::GameTimePoint>()) out.push_back(e.point);
        return out;
    }
};

} // namespace

TEST_F(UnitRoomHooksTest, TheEntryHealComesOncePerRoomWithTheBossShareInABossRoom) {
    // heal and boss are shares of the maximum HP, while healed is in HP: a share of 0.1 gives
    // 1000, so the hero's maximum is 10000.
    struct Case {
        RoomType room;
        float heal, boss;
        float healed;
        std::vector<int> points;
    };
    // The boss share counts only in the boss room, where 0.1 + 0.2 of 10000 gives 3000; in the
    // elite room it heals nothing. A time point is expected in the rows with a boss share, even
    // where that share does not heal, and none in the first row.
    const Case cases[] = {
        {RoomType::NormalRoom, 0.1f, 0, 1000, {}},
        {RoomType::NormalRoom, 0.1f, 0.2f, 1000, {10}},
        {RoomType::EliteRoom, 0, 0.2f, 0, {11}},
        {RoomType::BossRoom, 0.1f, 0.2f, 3000, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.room));
        RoomEventManager::Instance().ResetRoomCounters(c.room);
        Set(A::HealOnEnterRoom, c.heal);
        Set(A::HealOnEnterBossRoom, c.boss);
        // The rows share one hero and never finish a room, so the mark left by the previous heal
        // has to be removed by hand or the next row would heal nothing.
        hero->ClearOtherInfos(A::RoomHealTriggered);
        FightEvents::Current().Clear();
        // Starting at half of the maximum leaves space for the largest heal, 3000, without
        // reaching the cap.
        hero->health.SetHpForSetUp(5000);
        manager->CheckAllCharacterEnterMap();
        EXPECT_FLOAT_EQ(hero->CurHp(), 5000 + c.healed);
        EXPECT_EQ(TimePoints(), c.points);
        hero->CallOnEnterMap();
        EXPECT_FLOAT_EQ(hero->CurHp(), 5000 + c.healed) << "a second start in the same room heals nothing";
    }
}

TEST_F(UnitRoomHooksTest, TheRoomEndHealsGivesTheEliteBonusesAndOpensTheNextRoomsHeal) {
    RoomEventManager::Instance().ResetRoomCounters(RoomType::EliteRoom);
    Set(A::HealOnEnterRoom, 0.1f);
    Set(A::HealOnRoomClear, 0.05f);
    Set(A::AttackPerEliteRoom, 0.1f);
    Set(A::BlockPerEliteRoom, 0.04f);
    Set(A::PetFrenzyTimeOnKill, 3);
    auto* pet = engine::GameObject::Create("Pet")->AddComponent<SkillPet>();
    hero->elementPets.Add(ElementAttribute::Fire, engine::Ref<SkillPet>(pet));
    hero->PetViolent(false);
    // The frenzy length comes from PetFrenzyTimeOnKill, set to 3 above.
    EXPECT_FLOAT_EQ(pet->violentTime, 3);
    EXPECT_FLOAT_EQ(pet->addAtkTime, -100);

    hero->health.SetHpForSetUp(5000);
    hero->CallOnEnterMap();
    ASSERT_FLOAT_EQ(hero->CurHp(), 6000);
    hero->CallOnFinishMap();
    // The room clear heal is also a share of the maximum: 6000 + 0.05 * 10000 = 6500.
    EXPECT_FLOAT_EQ(hero->CurHp(), 6500);
    EXPECT_FLOAT_EQ(hero->health.AtkByPassRoom(), 0.1f);
    EXPECT_FLOAT_EQ(hero->health.ReduceByPassRoom(), 0.04f);
    EXPECT_FLOAT_EQ(pet->violentTime, 0) << "the frenzy ends with the room";
    EXPECT_EQ(hero->FSM->curStatus, FSMStatus::Idle);

    // No heal mark is cleared by hand here, unlike in the test above. The entry heal must be open
    // again after the finished room, which takes 6500 to 7500.
    RoomEventManager::Instance().ResetRoomCounters(RoomType::NormalRoom);
    hero->CallOnEnterMap();
    EXPECT_FLOAT_EQ(hero->CurHp(), 7500) << "the next room heals again";
    hero->CallOnFinishMap();
    EXPECT_FLOAT_EQ(hero->health.AtkByPassRoom(), 0.1f) << "only elite rooms add";
}

TEST_F(UnitRoomHooksTest, BattleStartCardsFireAndTheRoomsUpgradesAreUndoneOnceWhenItIsPassed) {
    // Taken before any card is added, so the later check measures only what the cards give.
    const float defense = hero->Final(A::Defense);
    cards->AddSkillInfo(SkillEffectParser::ParseList("6:2|0|7", 900, 1, AttributeSource::Skill));
    // Card 1002 (level 1: +3 defence, level 2: +5) can be raised; card 1003 at level 2 cannot.
    cards->AddSkill(Card(1002), CardSource::Equipment);
    // Adding the same card twice is what brings it to level 2.
    cards->AddSkill(Card(1003), CardSource::SelfChosen);
    cards->AddSkill(Card(1003), CardSource::SelfChosen);
    // Two upgrades are on offer but only one card qualifies, so the second finds nothing to raise.
    Set(A::TempSkillUpgradesAtBattleStart, 2);
    RoomEventManager::Instance().ResetRoomCounters(RoomType::NormalRoom);

    hero->CallOnEnterMap();
    // The 7 comes from the battle start effect added above. The 5 is card 1002 at level 2, which
    // replaces its +3 from level 1 instead of adding to it.
    EXPECT_FLOAT_EQ(hero->Final(A::Defense), defense + 7 + 5);
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1002)).lv, 2);
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1003)).lv, 2) << "only cards at level 1 are candidates";
    // The raised card is remembered together with its source; passing the room takes the level
    // back and empties this list.
    ASSERT_EQ(hero->tempLevelUpSkills.keys, std::vector<SkillType>{Card(1002)});
    EXPECT_EQ(hero->tempLevelUpSkills.dic.at(Card(1002)), CardSource::Equipment);

    manager->PassBattleRoom(1);
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1002)), (SkillInfoData{CardSource::Equipment, 1, 0}));
    EXPECT_TRUE(hero->tempLevelUpSkills.keys.empty());
    // A card raised for good after the room keeps its level at the next room's pass.
    cards->AddSkill(Card(1002), CardSource::Equipment);
    RoomEventManager::Instance().ResetRoomCounters(RoomType::NormalRoom);
    // With no temporary upgrades the list stays empty, so the second pass has nothing to undo. An
    // entry left over from the first room would pull the card back to level 1.
    Set(A::TempSkillUpgradesAtBattleStart, 0);
    hero->CallOnEnterMap();
    manager->PassBattleRoom(1);
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1002)).lv, 2);
}
