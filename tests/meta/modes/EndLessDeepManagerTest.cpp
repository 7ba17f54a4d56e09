/*
 * Checks how an endless layer turns into shop and camp factors, skill slots, enemy strength and
 * saved progress. LoadLayers replaces the static layer table with rows written in the test, while
 * tests on shipped data clear the loaded flag so that the next lookup reads the real table. The
 * chosen layer is saved state and must be set before Init, which starts the modifiers over and, in
 * endless mode, applies the effects introduced up to that layer. Passing a layer leaves its reward
 * waiting; the claim is what clears it and moves the difficulty on.
 */
#include "meta/modes/EndLessDeepManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using E = EndLessEffcctType;
using Layers = Vrel::StaticGroup<EndLessStaticInfo>;

// A profile and an endless table of the test's own rows (id: effect kind, hp and atk lists).
class EndLessDeepManagerTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        WebTime::Init();
        DayImpression::Init();
    }
    // The hp and atk lists are indexed by an enemy's rank, counted from 1: with the defaults, rank
    // 1 has 101 hp and 9 attack, rank 2 has 50 and 4.
    struct Row {
        int32_t id;
        E effect;
        const char* hp = "101|50";
        const char* atk = "9|4";
    };
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed load
    // therefore ends this helper but not the test that called it.
    static void LoadLayers(const std::vector<Row>& rows) {
        std::string json = "{";
        for (const Row& r : rows)
            json += std::string(json.size() > 1 ? "," : "") + "\"" + std::to_string(r.id) + "\": {\"id\": \"" +
                    std::to_string(r.id) + "\", \"hp\": \"" + r.hp + "\", \"atk\": \"" + r.atk +
                    "\", \"range\": \"0|0\", \"endLessAddType\": \"" + std::to_string(static_cast<int>(r.effect)) +
                    "\"}";
        json += "}";
        ASSERT_TRUE(Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<EndLessStaticInfo>(
            Layers::Infos(), engine::OrderedJson::parse(json),
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test"));
        // Without the flag, the next lookup would load the shipped table over these rows. The
        // saved layer states are reloaded after that, once the new rows are in place.
        Layers::SetHasReloaded(true);
        Vrel::SingleDynamicGroup<DynamicEndLessLayerState>::Instance().Reload();
    }
    // The default 999 hp and 77 attack occur in no layer row, so a result with these numbers shows
    // that the enemy's own table values were used. The id turns up again in the expected log text.
    static EnemyTableInfo Enemy(int32_t rank, int32_t hp = 999, int32_t atk = 77) {
        EnemyTableInfo row;
        row.SetId(10101);
        row.endlessRank = rank;
        row.hp = hp;
        row.atk = atk;
        return row;
    }
    int32_t Slots() const { return user->MaxSkillNum.Value(); }
};

TEST_F(EndLessDeepManagerTest, InitSetsSlotsInEveryModeAndTheLayersEffectsOnlyInEndless) {
    LoadLayers({{1, E::Null},
                {2, E::ShopPricesUp10},
                {3, E::ShopPricesUp30},
                {4, E::ShopPricesUp10},
                {5, E::CampHealDown10},
                {6, E::HeadshotChance3}});
    // Layers 2, 3 and 4 raise prices by 10, 30 and 10 percent. The raises are added, not
    // multiplied: 1 + 0.1 + 0.3 + 0.1 = 1.5, where multiplying would give 1.573. Layers 5 and 6
    // lie beyond the chosen one and must not count.
    EndLessDeepManager::SetEndLessDeepdifficulty(4);
    struct Case {
        GameSchemaType mode;
        float shop;
    };
    const Case cases[] = {{GameSchemaType::EndlessDeepSchema, 1.5f},
                          {GameSchemaType::NormalSchema, 1.0f},
                          {GameSchemaType::ChallengeModeSchma, 1.0f},
                          {GameSchemaType::SpecialModeSchema, 1.0f},
                          {GameSchemaType::SmallGameModeSchma, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A stored factor from an earlier run never reaches this one.
        EndLessDeepManager::SetEndLessShopRoomDiscount(7.0f);
        EndLessDeepManager::SetEndLessCampRoomHpDiscount(0.2f);
        EndLessDeepManager::Init(false, c.mode);
        EXPECT_FLOAT_EQ(EndLessDeepManager::EndLessShopRoomDiscount(), c.shop);
        EXPECT_FLOAT_EQ(EndLessDeepManager::EndLessCampRoomHpDiscount(), 1.0f) << "layer 5's effect is not active";
        EXPECT_FLOAT_EQ(EndLessDeepManager::EndLessNormalRoomMetalDiscount(), 1.0f);
        EXPECT_EQ(Slots(), 9);
    }
    // The month card and the pay level's cardAdd add slots in every mode.
    ASSERT_TRUE(DayImpression::LogTodayImpression(UIDataManager::kFirstBuyMonthCardDayKey));
    Vrel::DataCoder::SaveValue(UIDataManager::kMonthCardDaysKey, 31);
    hub->currentPayExp.SetValue(5000);
    const int32_t cardAdd = UIDataManager::GetCurrentPayLvTableData()->cardAdd;
    // With a cardAdd of 0 the sum below would hold even if the pay level were ignored.
    ASSERT_GT(cardAdd, 0) << "the shipped pay level reached by 5000 adds slots";
    for (const Case& c : cases) {
        EndLessDeepManager::Init(true, c.mode);
        // Nine basic slots, one for the month card and cardAdd for the pay level. This part does
        // not depend on the mode, unlike the layer effects.
        EXPECT_EQ(Slots(), 9 + 1 + cardAdd) << static_cast<int>(c.mode);
    }
}

TEST_F(EndLessDeepManagerTest, EffectsOfALayerAreThoseIntroducedUpToIt) {
    LoadLayers({{1, E::Null},
                {2, E::CampHealDown10},
                {3, E::Null},
                {4, E::Null},
                {5, E::StartWithCurse},
                {6, E::SkillSlotsDown1}});
    // A Null layer adds nothing to the list, so layer 1 gives an empty one and layer 4 still has
    // just the effect from layer 2. The order is that of the layers.
    EXPECT_EQ(EndLessDeepManager::GetAlreadyDifficultEffect(1), std::vector<E>{});
    EXPECT_EQ(EndLessDeepManager::GetAlreadyDifficultEffect(4), std::vector<E>{E::CampHealDown10});
    EXPECT_EQ(EndLessDeepManager::GetAlreadyDifficultEffect(5), (std::vector<E>{E::CampHealDown10, E::StartWithCurse}));
    EndLessDeepManager::SetEndLessDeepdifficulty(6);
    EndLessDeepManager::Init(false, GameSchemaType::EndlessDeepSchema);
    // At layer 6 the three effects apply together: camp healing falls by 10 percent to 0.9, one
    // curse is given at the start, and the slots go from 9 to 8.
    EXPECT_FLOAT_EQ(EndLessDeepManager::EndLessCampRoomHpDiscount(), 0.9f);
    EXPECT_EQ(EndLessDeepManager::endLessIntGetCurseNum(), 1);
    EXPECT_EQ(Slots(), 8);
    // The next set-up starts the modifiers over.
    EndLessDeepManager::Init(false, GameSchemaType::NormalSchema);
    EXPECT_EQ(EndLessDeepManager::endLessIntGetCurseNum(), 0);
    EXPECT_EQ(Slots(), 9);
}

TEST_F(EndLessDeepManagerTest, TheShippedLayersIntroduceEachEffectOnce) {
    // Earlier tests may have left their own rows in the static table; clearing the flag makes the
    // next lookup load the shipped ones.
    Layers::SetHasReloaded(false);
    ASSERT_TRUE(EndLessDeepManager::GetEndLessStaticInfo(160));
    ASSERT_TRUE(EndLessDeepManager::GetEndLessStaticInfo(9999));
    const auto all = EndLessDeepManager::GetAlreadyDifficultEffect(160);
    ASSERT_EQ(all.size(), 16u);
    // Sixteen entries with each of the kinds 1 to 16 counted once leave no room for a repeat, a
    // Null or an unknown kind.
    for (int kind = 1; kind <= 16; ++kind)
        EXPECT_EQ(std::count(all.begin(), all.end(), static_cast<E>(kind)), 1) << kind;
    EXPECT_TRUE(EndLessDeepManager::GetAlreadyDifficultEffect(1).empty()) << "the tutorial's layer has none";
    for (int32_t layer = 1; layer <= 160; ++layer) {
        auto row = EndLessDeepManager::GetEndLessStaticInfo(layer);
        // Ranks 1 to 14 therefore find a value on each of these layers, and no enemy in that range
        // falls back to the first entry.
        ASSERT_EQ(row->hp.size(), 14u) << layer;
        ASSERT_EQ(row->atk.size(), 14u) << layer;
        EXPECT_GE(row->subject, 1);
        EXPECT_LE(row->subject, 5);
    }
}

TEST_F(EndLessDeepManagerTest, EnemyHpAndAttackFollowTheLayerRankAndRoom) {
    LoadLayers({{1, E::Null}, {2, E::Null}});
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    const EnemyTableInfo first = Enemy(1), second = Enemy(2);
    struct Case {
        const EnemyTableInfo* enemy;
        bool tryOut;
        RoomType room;
        int32_t hp, atk;
    };
    // Elite rooms multiply hp by 1.5 and attack by 1.1, and the fraction is cut off, not rounded.
    // For rank 2 that gives 50 * 1.5 = 75 and 4 * 1.1 = 4.4, so 4. A trial ignores both the layer
    // and the room.
    const Case cases[] = {
        {&first, false, RoomType::NormalRoom, 101, 9},
        {&first, false, RoomType::EliteRoom, 151, 9}, // 151.5 and 9.9 truncated
        {&second, false, RoomType::EliteRoom, 75, 4},
        {&first, true, RoomType::EliteRoom, 999, 77}, // a hero trial keeps the table values
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyHp(*c.enemy, c.tryOut, c.room), c.hp);
        EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyAtk(*c.enemy, c.tryOut, c.room), c.atk);
    }
}

TEST_F(EndLessDeepManagerTest, ARankOutsideTheListsOrAMissingRowIsLoggedAndSetUpGoesOn) {
    LoadLayers({{1, E::Null}, {3, E::Null}});
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    {
        Vrel::test::LogCatcher log;
        // The lists have two entries, so rank 7 falls back to the first. The room factor is not
        // applied on this path: the elite room gives 101, not 151.
        EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyHp(Enemy(7), false, RoomType::EliteRoom), 101);
        EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyAtk(Enemy(0), false, RoomType::NormalRoom), 9);
        EXPECT_TRUE(log.HasError("怪物id:10101,    当前难度:1,  阶段数:7"));
        EXPECT_TRUE(log.HasError("阶段数:0"));
    }
    // Layer 2 was left out of the table. Both calls fall back to the enemy's own values, and the
    // second adds no log line, since a run would otherwise repeat the message for a whole room of
    // enemies.
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    Vrel::test::LogCatcher log;
    EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyHp(Enemy(1), false, RoomType::NormalRoom), 999);
    EXPECT_EQ(EndLessDeepManager::GetEndLessEnemyAtk(Enemy(1), false, RoomType::NormalRoom), 77);
    EXPECT_EQ(log.entries.size(), 1u) << "one line for the layer, not one per enemy";
    EXPECT_TRUE(log.HasError("layer 2 has no row"));
}

TEST_F(EndLessDeepManagerTest, ASavedLayerPastTheLastIsLoggedOnceAndKept) {
    LoadLayers({{1, E::ShopPricesUp10}});
    // The table ends at layer 1, so 170 is out of range. Init does not fall back to the last row:
    // layer 1 would raise prices, yet the shop factor stays at 1.0.
    EndLessDeepManager::SetEndLessDeepdifficulty(170);
    Vrel::test::LogCatcher log;
    EndLessDeepManager::Init(false, GameSchemaType::EndlessDeepSchema);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(log.HasError("超过最高层数 EndLessDeepdifficulty：170|userId:"));
    EXPECT_FLOAT_EQ(EndLessDeepManager::EndLessShopRoomDiscount(), 1.0f) << "no effect applies";
    EXPECT_EQ(Slots(), 9);
    Restart();
    // The number is neither clamped nor reset, so a table that later gains layers would find the
    // player where the save left off.
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 170) << "the save keeps its layer";
}

TEST_F(EndLessDeepManagerTest, PassingWaitsForTheClaimAndTheLastLayerPassedTwiceChangesNothing) {
    Layers::SetHasReloaded(false);
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    EXPECT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::Locked);
    EndLessDeepManager::PassOneDifficulty();
    EXPECT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::RewardWaiting);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 1) << "the layer moves on at the claim";
    int grants = 0;
    // Takes the place of the real payout: it counts its calls and reports the units as granted
    // unchanged. The counter is captured by reference so that it can be checked after the claims.
    auto grant = [&grants](const std::vector<DataStruct::BoxUnit>& units) {
        ++grants;
        return units;
    };
    auto granted = EndLessDeepManager::ClaimLayerReward(1, grant);
    ASSERT_TRUE(granted);
    EXPECT_FALSE(granted->empty());
    EXPECT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::Cleared);
    // Claiming layer 1 changes two layers at once: it is cleared, and the next one becomes ready
    // to unlock.
    EXPECT_EQ(EndLessDeepManager::LayerState(2), EndLessDiffState::ToUnlock);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 2);

    // Jumps straight to the last layer with its reward waiting, without playing the ones between.
    // There is no layer 161 to move to, so the claim clears 160 and the difficulty stays where it
    // is.
    EndLessDeepManager::SetEndLessDeepdifficulty(160);
    EndLessDeepManager::SetLayerState(160, EndLessDiffState::RewardWaiting);
    ASSERT_TRUE(EndLessDeepManager::ClaimLayerReward(160, grant));
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 160);
    EXPECT_EQ(EndLessDeepManager::LayerState(160), EndLessDiffState::Cleared);
    EndLessDeepManager::PassOneDifficulty(); // 160 passed a second time
    EXPECT_EQ(EndLessDeepManager::LayerState(160), EndLessDiffState::Cleared);
    // The second pass did not set the layer back to RewardWaiting, so the claim is refused before
    // grant runs. The count stays at 2: one for layer 1 and one for layer 160.
    EXPECT_FALSE(EndLessDeepManager::ClaimLayerReward(160, grant)) << "no second reward";
    EXPECT_EQ(grants, 2);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 160);
}

} // namespace
