/*
 * Checks what a run's card and prop keeper hands out and keeps: offers of props, attribute
 * changes, the effect records of each holder and the saved card levels, and then two small pickup
 * animations. The fixture starts a run with a fixed random seed and gives the tests its hero. Game
 * mode and curse chance are static values that the offers read, so they have to be set before an
 * offer is drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/RunPickups.h"
#include "battle/cards/SkillController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "ui/framework/UiAnimWidgets.h"

using A = SkillAttribute;

namespace {

class CardKeeperTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // Seeded before the run starts, so that whatever is drawn during the start repeats too.
        engine::Random::InitState(5);
        const StartedRun started = StartRun();
        run = started.run;
        hero = started.hero;
    }
    void TearDown() override {
        // The chance is static and would carry over into later tests if it were not cleared.
        EndLessDeepManager::endLessAddGetCurseProb = 0;
        BattleSceneFixture::TearDown();
    }
    // Returns the list inside the shared role table, not a copy. EnsureTable comes first because
    // the lookup is used without a check and needs the rows in place.
    static std::vector<WeightItemLibUnit>& Relics() {
        RoleManager::EnsureTable();
        return Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1)->item;
    }
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};

// One offer: count is the number of slots asked for, drawn the number of props expected in return.
struct DoublingCase {
    GameSchemaType mode;
    float chance;
    int count;
    size_t drawn;
};

class RandomPropCardsTest : public CardKeeperTest, public ::testing::WithParamInterface<DoublingCase> {};

TEST_P(RandomPropCardsTest, EndlessSlotsBecomeTwoByTheModesChance) {
    const DoublingCase& c = GetParam();
    GameManager::gameSchemaType = c.mode;
    EndLessDeepManager::endLessAddGetCurseProb = c.chance;
    FillSetup();
    ASSERT_TRUE(CardManager::AddProp(PropType::WardAmulet));
    // A doubled slot gives two props, so three slots at chance 1 give 6. Outside endless mode the
    // chance has no effect. Four slots would want 8, but only 6 of the 7 relics are free, and the
    // offer comes out shorter instead of repeating one.
    const std::vector<PropType> drawn = CardManager::RandomPropCards(Relics(), c.count);
    EXPECT_EQ(drawn.size(), c.drawn);
    EXPECT_EQ(std::set<PropType>(drawn.begin(), drawn.end()).size(), drawn.size()) << "all different";
    for (PropType p : drawn) EXPECT_NE(p, PropType::WardAmulet) << "never a held prop";
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomPropCardsTest,
                         ::testing::Values(DoublingCase{GameSchemaType::NormalSchema, 1, 2, 2},
                                           DoublingCase{GameSchemaType::EndlessDeepSchema, 0, 2, 2},
                                           DoublingCase{GameSchemaType::EndlessDeepSchema, 1, 1, 2},
                                           DoublingCase{GameSchemaType::EndlessDeepSchema, 1, 3, 6},
                                           DoublingCase{GameSchemaType::EndlessDeepSchema, 1, 0, 0},
                                           // Seven relics in the library, one held: six at most.
                                           DoublingCase{GameSchemaType::EndlessDeepSchema, 1, 4, 6}));

TEST_F(CardKeeperTest, HalfTheEndlessSlotsDoubleOverManyOffers) {
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::endLessAddGetCurseProb = 0.5f;
    FillSetup();
    int doubled = 0;
    for (int i = 0; i < 400; ++i) doubled += CardManager::RandomPropCards(Relics(), 1).size() == 2 ? 1 : 0;
    // At a chance of 0.5 about 200 of 400 offers double, with a standard deviation of 10. The
    // bounds lie five deviations away, so another seed should pass as well.
    EXPECT_GT(doubled, 150);
    EXPECT_LT(doubled, 250);
}

TEST_F(CardKeeperTest, ProfessionsMapToTheirEquipmentSuit) {
    // The hundreds of the profession number choose the suit: 199 is still melee, 201 ranged, 399
    // still spell. Numbers below 100, negative ones and those from 400 on fall back to General.
    const std::vector<std::pair<int, EquipSuit>> cases = {{0, EquipSuit::General},      {100, EquipSuit::MeleeSuit},
                                                          {199, EquipSuit::MeleeSuit},  {201, EquipSuit::RangedSuit},
                                                          {299, EquipSuit::RangedSuit}, {300, EquipSuit::SpellSuit},
                                                          {399, EquipSuit::SpellSuit},  {400, EquipSuit::General},
                                                          {-5, EquipSuit::General},     {50, EquipSuit::General}};
    for (const auto& [job, suit] : cases) EXPECT_EQ(CardManager::FormJobGetType(job), suit) << job;
}

TEST_F(CardKeeperTest, TheKeepersAddAttributeGoesThroughTheUnitsController) {
    const float attack = hero->Final(A::Attack);
    // The return value is the amount applied, so 0 tells the caller that nothing was changed.
    EXPECT_FLOAT_EQ(CardManager::AddAttribute(hero, A::Attack, SkillAttributeType::Fixed, 7), 7);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 7);
    ErrorLog log;
    EXPECT_EQ(CardManager::AddAttribute(nullptr, A::Attack, SkillAttributeType::Fixed, 7), 0) << "no unit, no change";
    CardManager::GetUpanishad();
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 7);
}

TEST_F(CardKeeperTest, EveryHolderOfAPropHasItsOwnEffectRecords) {
    CharacterBase* wolf = Monster(10101);
    ASSERT_TRUE(wolf);
    ASSERT_TRUE(CardManager::AddProp(PropType::HunterBadge));
    ASSERT_TRUE(CardManager::AddProp(wolf, PropType::HunterBadge));
    const SkillInfoList& table = PropManager::GetPropEffect(PropType::HunterBadge);
    ASSERT_FALSE(table.empty());
    // Picks a unit's records by the prop's id, since its controller's list may hold records of
    // other props and cards.
    auto records = [](CharacterBase* u) {
        SkillInfoList out;
        for (const auto& r : CardManager::GetSkillController(u)->skillTriggerAttributeInfos)
            if (r->id == static_cast<int>(PropType::HunterBadge)) out.push_back(r);
        return out;
    };
    const SkillInfoList mine = records(hero), its = records(wolf);
    ASSERT_EQ(mine.size(), table.size());
    ASSERT_EQ(its.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(mine[i], table[i]) << "a copy, not the table's record";
        EXPECT_NE(mine[i], its[i]);
        EXPECT_EQ(mine[i]->type, table[i]->type);
    }
    // A counter moved on one holder stays there.
    mine[0]->conditionNum += 3;
    EXPECT_EQ(its[0]->conditionNum, table[0]->conditionNum);
}

TEST_F(CardKeeperTest, ACardRaisedPastLevelTwoIsRefusedAndKeepsItsSave) {
    ASSERT_TRUE(CardManager::AddSkill(Card(1002)));
    ASSERT_TRUE(CardManager::AddSkill(Card(1002)));
    // Read after the second add, so it includes the level-2 effects that the refused third add
    // must leave alone.
    const float defense = hero->Final(A::Defense);
    ErrorLog log;
    EXPECT_FALSE(CardManager::AddSkill(Card(1002)));
    EXPECT_TRUE(log.Has("1002"));
    EXPECT_EQ(CardManager::GetSkillLv(Card(1002)), 2);
    EXPECT_FLOAT_EQ(hero->Final(A::Defense), defense) << "the level-2 effects stay";
    const auto& saved = CardManager::curSkillList.Value();
    ASSERT_TRUE(saved);
    // Raising a card updates its saved entry: two adds leave one entry at level 2, not two
    // entries.
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->at(0).lv, 2);
}

// ---- the decorative medal and the first card's flight ----

class RunPickupsTest : public CardKeeperTest {
protected:
    // A collider on the unit layer under an owner with that tag.
    static engine::Collider* Body(const char* tag, engine::Vector3 at) {
        // The tag sits on the owner while collider and layer sit on its child, so the medal has to
        // look above the collider it was touched by to tell a hero from an enemy.
        engine::GameObject* owner = engine::GameObject::Create(std::string("Owner") + tag);
        owner->setTag(tag);
        owner->transform()->setPosition(at);
        engine::GameObject* body = owner->AddChild("body");
        body->setLayer(MedealFake::kUnitLayer);
        return body->AddComponent<engine::SphereCollider>();
    }
};

TEST_F(RunPickupsTest, AMedalTouchedByTheHeroFliesToItAndVanishes) {
    engine::GameObject* go = engine::GameObject::Create("Medal");
    go->transform()->setPosition({10, 0, 0});
    auto* medal = go->AddComponent<MedealFake>();
    medal->OnTriggerEnter(Body("Enemy", {0, 0, 0}));
    EXPECT_TRUE(medal->isStay) << "an enemy's touch does nothing";
    // Hides the fixture's hero on purpose of this test alone: here it is just a tagged body at the
    // origin, the place the medal flies to.
    engine::Collider* hero = Body("Player", {0, 0, 0});
    medal->OnTriggerEnter(hero);
    EXPECT_FALSE(medal->isStay);
    EXPECT_TRUE(medal->moving);
    const int medals = run->BattleMedal.Value();
    // The Ref turns false once the object is destroyed. The plain pointer go gives no such sign
    // and must not be used after the flight ends.
    engine::Ref<engine::GameObject> kept(go);
    arpg::test::RunFrames(5, 0.05f);
    ASSERT_TRUE(kept);
    EXPECT_LT(go->transform()->position().x, 10);
    // With the 5 frames before, this gives the medal 3.25 s in all to cover its 10 units.
    arpg::test::RunFrames(60, 0.05f);
    EXPECT_FALSE(kept) << "gone once it reached the hero";
    EXPECT_EQ(run->BattleMedal.Value(), medals) << "it grants nothing";
}

TEST_F(RunPickupsTest, TheFirstCardsFlightEndsItsDriverAndGoesBackToThePool) {
    auto* driver = engine::GameObject::Create("JumpAni")->AddComponent<JumpAni>();
    driver->cardFly = true;
    engine::GameObject* flight = engine::GameObject::Create("CardGetAni");
    auto* end = flight->AddComponent<FirstGetCardAniScript>();
    // The flight knows its driver only through this callback, which clears cardFly when the clip
    // ends.
    end->Init([driver] { driver->firstCardGetAniOver(); });
    end->delayDestory = 0.5f;
    EXPECT_TRUE(flight->SendMessage("AniOver")) << "the clip's end event reaches it";
    EXPECT_FALSE(driver->cardFly);
    EXPECT_TRUE(flight->activeSelf());
    // 14 frames are 0.7 s, past the delay of 0.5 s. The driver is released at once, but the flight
    // stays visible until the delay is over, and then it is switched off, not destroyed, so the
    // pointer can still be read.
    arpg::test::RunFrames(14, 0.05f);
    EXPECT_FALSE(flight->activeSelf()) << "recycled after its delay";
}

} // namespace
