/*
 * Exercises SkillManager from the pool of cards a hero may be offered, through the weighted draw,
 * to effect copies and the price check. The fixture rebuilds the engine, the tables and the user
 * and run objects before each test. RandomSkill reads and changes the run's recommendation state,
 * so the order of calls inside a test matters.
 */
#include "battle/cards/SkillManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "player/UserDataManager.h"
#include "run/FightLoadout.h"
#include "tests/battle/cards/CardTestHelpers.h"

namespace {

// Builds the held cards from pairs of card number and level, each marked as SelfChosen.
SkillManager::HeldCards Held(std::initializer_list<std::pair<int, int>> cards) {
    SkillManager::HeldCards held;
    for (auto [type, lv] : cards) held.Add(Card(type), SkillInfoData{CardSource::SelfChosen, lv, 0});
    return held;
}

// Gives one weight to each quality, 1 to 3. A weight of 0 stays in the list, which lets tests rule
// a quality out.
std::vector<WeightSkillLibUnit> Qualities(int grey, int blue, int gold) {
    std::vector<WeightSkillLibUnit> lib;
    for (auto [quality, weight] : {std::pair{1, grey}, {2, blue}, {3, gold}}) {
        WeightSkillLibUnit u;
        u.skillQuality = quality;
        u.weight = weight;
        lib.push_back(u);
    }
    return lib;
}

// The reset comes first, so that the objects are created in a fresh engine. The fixed seed makes
// the draws repeatable, and the emptied recommendation list keeps it from steering them. The run
// pointer does not own its component.
class SkillManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Random::InitState(7);
        ASSERT_TRUE(SkillManager::LoadTables());
        engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        run->RecommendSkillList.SetValue({});
    }

    BattleDataManager* run = nullptr;
};

} // namespace

TEST_F(SkillManagerTest, PoolFollowsProfessionHeldCardsExclusionsAndPrerequisites) {
    struct Case {
        const char* name;
        int job;
        SkillManager::HeldCards held;
        bool general;
        std::vector<SkillType> pool;
    };
    // The pools are compared in order as well as content. Holding 1012 removes 1012 and 1011 and
    // opens 1306, whereas holding 1011 removes both without opening it.
    const Case cases[] = {
        {"ranged, nothing held: the prerequisite of 1306 is missing",
         201,
         {},
         true,
         Cards({1001, 1002, 1003, 1004, 1005, 1010, 1011, 1012, 1013, 1014})},
        {"1012 held at level 2: itself, its exclusion 1011 gone; 1306 opens", 201, Held({{1012, 2}}), true,
         Cards({1001, 1002, 1003, 1004, 1005, 1010, 1013, 1014, 1306})},
        {"1011 held excludes 1012", 202, Held({{1011, 1}}), true,
         Cards({1001, 1002, 1003, 1004, 1005, 1010, 1013, 1014})},
        {"family cards only", 201, {}, false, Cards({1005, 1012})},
        {"melee", 101, Held({{1001, 1}, {1002, 1}, {1003, 1}, {1004, 1}, {1010, 1}, {1011, 1}, {1013, 1}, {1014, 1}}),
         true, Cards({1401, 1402, 1403})},
        {"a prerequisite of only zeros is never met; either listed card opens 1016", 301, Held({{1002, 1}}), false,
         Cards({1016})},
        {"neither prerequisite of 1016 held", 301, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkillManager::SkillPool(c.held, c.job, c.general), c.pool);
    }
    EXPECT_TRUE(SkillManager::IsSkillConform(203, Card(1005)));
    EXPECT_TRUE(SkillManager::IsSkillConform(101, Card(1001)));
    EXPECT_FALSE(SkillManager::IsSkillConform(101, Card(1005)));
}

TEST_F(SkillManagerTest, TheNextRecommendedCardOpensTheOfferAndLeavesTheList) {
    // 1001 comes first but is already held, so it is dropped and 1010 fills the single slot.
    run->RecommendSkillList.SetValue({1001, 1010});
    const auto held = Held({{1001, 1}});
    EXPECT_EQ(SkillManager::RandomSkill(held, 201, Qualities(60, 30, 10), 1), Cards({1010}));
    EXPECT_TRUE(run->RecommendSkillList.Value().empty()) << "the held card is dropped, the offered one used";
    EXPECT_EQ(run->curRecommendSkills, std::vector<int32_t>{1010});

    // The list is empty by now, so all three cards come from the weighted draw and must differ.
    const auto next = SkillManager::RandomSkill(held, 201, Qualities(60, 30, 10), 3);
    EXPECT_EQ(next.size(), 3u);
    EXPECT_TRUE(run->curRecommendSkills.empty()) << "an offer without a recommended card clears the mark";
    for (SkillType card : next) {
        EXPECT_NE(card, Card(1001)) << "held";
        EXPECT_EQ(std::count(next.begin(), next.end(), card), 1);
    }
}

TEST_F(SkillManagerTest, DrawsFollowTheQualityWeights) {
    // The pool left for a melee hero: 1001 and 1401 grey, 1403 gold.
    const auto held = Held({{1002, 1}, {1003, 1}, {1004, 1}, {1010, 1}, {1011, 1}, {1013, 1}, {1014, 1}, {1402, 1}});
    ASSERT_EQ(SkillManager::SkillPool(held, 101), Cards({1001, 1401, 1403}));
    std::map<SkillType, int> counts;
    constexpr int kDraws = 13000;
    // Weights count per card, not per quality: 60 + 60 + 10 = 130, so 13000 draws should give
    // about 6000, 6000 and 1000. The held cards never change, so each draw sees the same pool.
    for (int i = 0; i < kDraws; ++i) ++counts[SkillManager::RandomSkill(held, 101, Qualities(60, 30, 10), 1).at(0)];
    EXPECT_NEAR(counts[Card(1001)], kDraws * 60 / 130, 200);
    EXPECT_NEAR(counts[Card(1401)], kDraws * 60 / 130, 200);
    EXPECT_NEAR(counts[Card(1403)], kDraws * 10 / 130, 120);
}

TEST_F(SkillManagerTest, ShortPoolsGiveShortOffers) {
    {
        // Gold only weighs 1010 and 1011 in the ranged pool.
        ErrorLog log;
        // Three cards are asked for but just two have weight, so both are offered and one error is
        // logged. When nothing weighs at all, the offer is empty and no error appears.
        const auto offer = SkillManager::RandomSkill({}, 201, Qualities(0, 0, 10), 3);
        EXPECT_EQ(offer.size(), 2u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("选不出足够的技能"), std::string::npos);
    }
    ErrorLog log;
    EXPECT_TRUE(SkillManager::RandomSkill({}, 201, Qualities(0, 0, 0), 3).empty()) << "nothing weighs";
    EXPECT_TRUE(SkillManager::RandomSkill({}, 401, Qualities(10, 10, 10), 2).size() == 2u) << "general cards";
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SkillManagerTest, RecommendedCardsByWeaponAndRunCount) {
    EXPECT_EQ(SkillManager::GetRecommendSkillList(201, 1), Cards({1012, 1306, 1003}));
    EXPECT_EQ(SkillManager::GetRecommendSkillList(201, 4), Cards({1005, 1010}));
    EXPECT_TRUE(SkillManager::GetRecommendSkillList(201, 11).empty());
    EXPECT_TRUE(SkillManager::GetRecommendSkillList(202, 1).empty());

    // Each new run (the first and second run of the player) starts from the whole list, even after
    // the last run used some of it.
    for (int runs = 0; runs < 2; ++runs) {
        // On the second pass the list still holds just 1003, so the full list afterwards proves it
        // was rebuilt.
        StartRunData(*run);
        EXPECT_EQ(run->RecommendSkillList.Value(), (std::vector<int32_t>{1012, 1306, 1003}));
        SkillManager::RandomSkill({}, 201, Qualities(60, 30, 10), 1);
        EXPECT_EQ(run->curRecommendSkills, std::vector<int32_t>{1012});
        EXPECT_EQ(run->RecommendSkillList.Value(), std::vector<int32_t>{1003})
            << "1012 offered; 1306, not offerable without 1012, left the list";
    }
}

// Records count attacks as they are used, so handing out the table's own would let one battle
// alter the next. Level 3 and an unknown card give no result.
TEST_F(SkillManagerTest, EffectCopiesForLevelsOneAndTwoOnly) {
    auto one = SkillManager::GetSkillEffect(Card(1002), 1);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 2u);
    EXPECT_NE(one->at(0).get(), SkillManager::GetSkillInfo(Card(1002))->effect1[0].get()) << "a copy";
    EXPECT_FALSE(SkillManager::GetSkillEffect(Card(1002), 3));
    EXPECT_FALSE(SkillManager::GetSkillEffect(Card(1999), 1));
    run->BattleMedal.SetValue(50);
    // A price equal to the medals held can still be paid.
    EXPECT_TRUE(SkillManager::CanBuySkill(50));
    EXPECT_FALSE(SkillManager::CanBuySkill(51));
}
