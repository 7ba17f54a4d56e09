/*
 * Checks props from the table row to the hero. The first test reads parsed rows and feeds the cell
 * parsers bad text. PropDrawTest draws from weighted libraries with the held props passed in as an
 * argument, so it needs no battle scene. CardManagerPropTest gains and removes props through
 * CardManager with a run and a controlled hero, and compares the hero's final attributes, the
 * shield count and the saved list after each step.
 */
#include "battle/cards/PropManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "engine/core/Log.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"

namespace {

// Turns {id, weight} pairs into library entries in the given order. Ids are not looked up, so a
// test can include one without a row.
std::vector<WeightItemLibUnit> Library(std::initializer_list<std::pair<int, int>> entries) {
    std::vector<WeightItemLibUnit> lib;
    for (auto [id, weight] : entries) {
        WeightItemLibUnit u;
        u.itemID = id;
        u.weight = weight;
        lib.push_back(u);
    }
    return lib;
}

} // namespace

// Cells that hold only a plain number or a dash must load as empty lists rather than fail, while
// malformed cells given straight to the parsers must throw.
TEST(PropTableInfoTest, EffectAndShowCells) {
    ASSERT_TRUE(PropManager::LoadTable());
    EXPECT_TRUE(PropManager::GetPropEffect(PropType::ExtraLargeCoin).empty()) << "\"200\" is no effect";
    EXPECT_TRUE(PropManager::GetPropEffect(PropType::ExtraLargeBreakStone).empty()) << "\"0\" is no effect";
    const auto coin = PropManager::GetPropInfo(PropType::ExtraLargeCoin);
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->skillItemEvents.empty()) << "\"-\" plays nothing";
    const auto gem = PropManager::GetPropInfo(PropType::GemCoat);
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->skillItemEvents.at(GameTimePoint::OnGet), std::vector<SkillItemEvent>{SkillItemEvent::Show});
    EXPECT_EQ(gem->skillItemEvents.at(GameTimePoint::HeroHurt), std::vector<SkillItemEvent>{SkillItemEvent::Flash});
    EXPECT_EQ(gem->Icon(), "UI/PropCard/gem_coat");
    EXPECT_EQ(gem->Name(), "props_name_138");
    EXPECT_EQ(PropManager::GetPropProperty(PropType::RustedChain), PropProperty::Curse);

    // Every record and modifier names the prop as its owner.
    const auto& effect = PropManager::GetPropEffect(PropType::GemCoat);
    // Asserted first, because indexing an empty vector below would be undefined.
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_EQ(effect[0]->id, 138);
    EXPECT_EQ(effect[0]->attributeSource, AttributeSource::Prop);
    // The same 0.15 appears as defence x 1.15 in the relic test further down.
    EXPECT_FLOAT_EQ(effect[0]->infos.dic.at(SkillAttribute::Defense).value, 0.15f);
    // A per-attack relic modifier lasts the run.
    const auto& badge = PropManager::GetPropEffect(PropType::HunterBadge);
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_EQ(badge[0]->infos.dic.at(SkillAttribute::Attack).roomNum, 1000);
    EXPECT_EQ(badge[0]->maxEffectNum, 5);

    // Bad cells throw instead of being skipped. Among them are a first number given twice, a
    // letter in place of a number, a cell without a colon and one that ends in a bar.
    for (const char* bad : {"0:6;0:1", "x:6", "0:9", "25:1", "0", "0:6|"})
        EXPECT_THROW(PropTableInfo::ParseShow(bad), SkillEffectError) << bad;
    // One field short: an effect such as 0:1|0|4 has three parts after the colon.
    EXPECT_THROW(PropTableInfo::ParseEffect("0:1|0", 101), SkillEffectError);
}

class PropDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        ASSERT_TRUE(PropManager::LoadTable());
    }
};

// Five entries less the held one and the closed one leave exactly three, so a draw of three must
// return each of them once. Id 503 has 50 of the total weight 90, so picks land on it often and
// the filters are really used.
TEST_F(PropDrawTest, DrawsDifferentOpenPropsNotHeld) {
    auto lib = Library({{101, 10}, {102, 10}, {126, 10}, {138, 10}, {503, 50}});
    const auto drawn = PropManager::RandomProp({PropType::WardAmulet}, lib, 3);
    ASSERT_EQ(drawn.size(), 3u);
    for (PropType p : drawn) {
        EXPECT_NE(p, PropType::WardAmulet) << "held";
        EXPECT_NE(p, PropType::BrittleBones) << "not open";
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), p), 1);
    }
    EXPECT_EQ(lib.size(), 5u) << "the library is not used up";
}

// Every pick is a held prop and gets rejected, so only the attempt limit ends the search. The
// result is empty, and the error says that not enough props could be picked.
TEST_F(PropDrawTest, AllHeldGivesUpAfterTheAttemptLimit) {
    ErrorLog log;
    auto lib = Library({{101, 1}, {102, 1}});
    EXPECT_TRUE(PropManager::RandomProp({PropType::WardAmulet, PropType::HunterBadge}, lib, 2).empty());
    EXPECT_TRUE(log.Has("选不出足够的道具"));
}

// Id 199 passes the weighted pick but has no row, so it yields no prop. With a total weight of 0
// there is nothing to pick, and the result is empty as well.
TEST_F(PropDrawTest, AnIdWithoutARowUsesUpItsSlot) {
    auto lib = Library({{199, 1}});
    EXPECT_TRUE(PropManager::RandomProp({}, lib, 2).empty());
    auto none = Library({{101, 0}});
    EXPECT_TRUE(PropManager::RandomProp({}, none, 2).empty()) << "all weights 0";
}

class CardManagerPropTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        ASSERT_TRUE(PropManager::LoadTable());
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        hero = Hero();
        // Prop effects go to the controlled player, so this has to precede the first AddProp.
        manager->SetControllPlayer(hero);
    }
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};

// Two shields absorb two curses, 2 to 1 to 0. Each refused AddProp returns false and leaves
// neither a holding nor an effect.
TEST_F(CardManagerPropTest, ShieldsResistTheFirstCursesThenOneIsTaken) {
    run->ResistCursedNum.SetValue(2);
    const float attack = hero->Final(SkillAttribute::Attack);
    EXPECT_FALSE(CardManager::AddProp(PropType::RustedChain));
    EXPECT_FALSE(CardManager::AddProp(PropType::HeavyHeart));
    EXPECT_EQ(run->ResistCursedNum.Value(), 0);
    EXPECT_TRUE(CardManager::GetCharacterProp(PropProperty::Curse).empty());
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack);

    // The resisted chain was never recorded as held, so the same curse can come again; with no
    // shield left it is taken.
    ASSERT_TRUE(CardManager::AddProp(PropType::RustedChain));
    EXPECT_EQ(CardManager::GetCharacterProp(PropProperty::Curse), std::vector<PropType>{PropType::RustedChain});
    EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(PropType::RustedChain));
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Attack), attack * 0.9f) << "the curse's effect applies";
    CardManager::curPropLists.Reload(); // read back from the store
    const auto& saved = CardManager::curPropLists.Value();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front().type, 501);
    EXPECT_EQ(saved->front().source, CardSource::SelfChosen);
}

// A second GemCoat must leave defence at x 1.15 and not raise it to x 1.30. Removal has to undo
// the modifier and also the saved entry, which leaves the amulet alone in the list.
TEST_F(CardManagerPropTest, RelicEffectsApplyOnceAndLeaveWithTheProp) {
    const float defense = hero->Final(SkillAttribute::Defense);
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Defense), defense * 1.15f);
    EXPECT_FALSE(CardManager::AddProp(PropType::GemCoat)) << "a held prop is refused";
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Defense), defense * 1.15f);
    ASSERT_TRUE(CardManager::AddProp(PropType::WardAmulet));
    EXPECT_EQ(run->ResistCursedNum.Value(), 2) << "the amulet's immediate effect gives two shields";
    EXPECT_EQ(CardManager::GetCharacterProp(), (std::vector<PropType>{PropType::GemCoat, PropType::WardAmulet}));

    CardManager::RemoveProp(PropType::GemCoat);
    EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(PropType::GemCoat));
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::Defense), defense);
    EXPECT_EQ(CardManager::curPropLists.Value()->size(), 1u);
}

TEST_F(CardManagerPropTest, CurseBonusAndResumeSkipTheShieldsAndTheBonus) {
    ASSERT_TRUE(CardManager::AddProp(PropType::CursedBlade));
    const float maxHp = hero->Final(SkillAttribute::MaxHp);
    ASSERT_TRUE(CardManager::AddProp(PropType::HeavyHeart));
    // -15% of the curse, then +5% of the total for a curse gained with the blade.
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::CurseBladeHpMark), 1);
    // Only the direction is checked: the 5% bonus does not make up for the 15% loss.
    EXPECT_LT(hero->Final(SkillAttribute::MaxHp), maxHp);

    // A resumed run adds the saved curse without a shield, a save or the bonus.
    run->ResistCursedNum.SetValue(1);
    // The last argument marks a replay. A normal gain here would use up the shield and be refused.
    // The mark stays 1 and the list stays at blade and heart, since a replayed prop is already in
    // the saved list and saving it again would double it.
    ASSERT_TRUE(CardManager::AddProp(PropType::RustedChain, CardSource::SelfChosen, true));
    EXPECT_EQ(run->ResistCursedNum.Value(), 1);
    EXPECT_FLOAT_EQ(hero->Final(SkillAttribute::CurseBladeHpMark), 1);
    EXPECT_EQ(CardManager::curPropLists.Value()->size(), 2u);
}

// Within a run the gained record keeps even removed cards, so only the start of a new run clears
// it. The prop list is left present but empty.
TEST_F(CardManagerPropTest, ANewRunForgetsTheLastRunsPropsAndCards) {
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    ASSERT_TRUE(CardManager::AddSkill(SkillType::BraverInBattle, CardSource::SelfChosen));
    ASSERT_TRUE(CardManager::HavedSkill(SkillType::BraverInBattle));
    run->AddNewRunSkills(false);
    EXPECT_FALSE(CardManager::HavedSkill(SkillType::BraverInBattle));
    EXPECT_TRUE(CardManager::curPropLists.Value()->empty());
}

// CanBuyProp compares medals with the discounted price: 89 is one short and exactly 90 is enough,
// though the full price is 120.
TEST_F(CardManagerPropTest, PricesFollowTheDiscount) {
    hero->AddOtherInfos(SkillAttribute::ShopDiscount, SkillAttributeType::Fixed, 0.25f);
    EXPECT_EQ(CardManager::GetCurrentPrice(PropType::WardAmulet), 90); // 120 x 0.75
    run->BattleMedal.SetValue(89);
    EXPECT_FALSE(PropManager::CanBuyProp(PropType::WardAmulet));
    run->BattleMedal.SetValue(90);
    EXPECT_TRUE(PropManager::CanBuyProp(PropType::WardAmulet));
}
