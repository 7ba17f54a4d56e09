// Compound item operations in a process killed with SIGKILL at seeded moments, round after round
// on one save: after each kill the profile starts again and every operation is there whole or not
// at all (no spend without its grant, no level without its experience and pass cards).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "meta/daily/PassCardData.h"
#include "player/Backpack.h"
#include "player/LevelTable.h"
#include "shop/RedeemShopManager.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using PassRecords = Vrel::SingleDynamicGroup<DynamicPassCardItemStete>;

constexpr int32_t kBundles = 1000000;
constexpr int32_t kResolveCoins = 1000000;
constexpr int32_t kShop = 7;
constexpr int32_t kPrice = 3;
constexpr int32_t kGoods = 5;

// One operation of the child: open a coin bundle, gain experience, or buy a redeem offer.
struct Op {
    enum Kind { Bundle, Experience, Redeem } kind = Bundle;
    int32_t gain = 0;
};
Op NextOp(std::mt19937& rng) {
    const auto kind = static_cast<Op::Kind>(rng() % 3);
    return {kind, kind == Op::Experience ? 1 + static_cast<int32_t>(rng() % 400) : 0};
}

// What the operations change, as the profile holds it after a restart.
struct Profile {
    int64_t bundles = 0, coins = 0, expGained = 0, resolveCoins = 0, gameCoins = 0;
    int32_t level = 1, exp = 0, sold = 0, passCardsBehind = 0;
    bool operator==(const Profile&) const = default;
};

std::string Describe(const Profile& p) {
    return "bundles " + std::to_string(p.bundles) + ", coins " + std::to_string(p.coins) + ", experience gained " +
           std::to_string(p.expGained) + ", level " + std::to_string(p.level) + "+" + std::to_string(p.exp) +
           ", offers sold " + std::to_string(p.sold) + " for " + std::to_string(p.resolveCoins) + " giving " +
           std::to_string(p.gameCoins) + ", pass cards behind the level " + std::to_string(p.passCardsBehind);
}

class ItemOperationKillTest : public player::test::ProfileTest {
protected:
    static int64_t Count(ItemType t) { return UserDataManager::GetItemCount(t); }
    static int32_t Need(int32_t level) { return UserDataManager::GetLvData(level)->account; }

    void Operate(const Op& op, int32_t offerIdx) {
        switch (op.kind) {
        case Op::Bundle: ItemUse::Use(ItemType::Coin2Hours, 1); break;
        case Op::Experience: user->AddUserItem(ItemType::AdventureExp, op.gain, false); break;
        case Op::Redeem: {
            RedeemShopGoodsItemData offer;
            offer.goods.goods = DataStruct::BoxUnit(DataStruct::BoxUnit::Item, ItemIds::Id(ItemType::GameCoin), kGoods);
            offer.goods.costType = ItemType::ResolveCoin;
            offer.goods.price = kPrice;
            offer.idx = offerIdx;
            RedeemShopManager::Redeem(kShop, offer);
        }
        }
    }

    // The same operation on the expected profile.
    void Model(const Op& op, Profile& p) {
        const auto rows = static_cast<int32_t>(Vrel::StaticGroup<LevelTableInfo>::Infos().size());
        switch (op.kind) {
        case Op::Bundle:
            --p.bundles;
            p.coins += bundleAmount[static_cast<size_t>(p.level)];
            break;
        case Op::Experience:
            p.expGained += op.gain;
            p.exp += op.gain;
            while (p.level < rows && p.exp >= Need(p.level)) p.exp -= Need(p.level++);
            break;
        case Op::Redeem:
            ++p.sold;
            p.resolveCoins -= kPrice;
            p.gameCoins += kGoods;
        }
    }

    Profile Observe() {
        Profile p{Count(ItemType::Coin2Hours), Count(ItemType::Coin), Count(ItemType::AdventureExp),
                  Count(ItemType::ResolveCoin), Count(ItemType::GameCoin)};
        p.level = user->UserAccountLv.Value();
        p.exp = user->UserCurrentExperience.Value();
        p.sold = static_cast<int32_t>(
            Vrel::DataCoder::LoadValue<std::vector<int32_t>>(RedeemShopManager::kSoldKeyPrefix + std::to_string(kShop))
                .size());
        for (const auto& [id, record] : PassRecords::Instance().Infos()) {
            auto row = record->StaticInfo();
            if (row && row->type == PassCardType::AdventureLevel && row->num <= p.level &&
                record->normalRewardState == DynamicPassCardItemStete::kWaiting)
                ++p.passCardsBehind;
        }
        return p;
    }

    // A bundle gives the offline output of the level it is opened at.
    std::vector<int64_t> bundleAmount;
};

TEST_F(ItemOperationKillTest, NoSpendWithoutItsGrantAfterAKillAtAnyMoment) {
    const auto rows = static_cast<int32_t>(Vrel::StaticGroup<LevelTableInfo>::Infos().size());
    user->UserAccountLv.isAutoSave = false;
    bundleAmount.push_back(0);
    for (int32_t level = 1; level <= rows; ++level) {
        user->UserAccountLv.SetValue(level);
        bundleAmount.push_back(ItemUse::BundleAmount(ItemType::Coin2Hours));
    }
    ASSERT_GT(bundleAmount[1], 0);
    Restart();
    ASSERT_TRUE(user->AddUserItem(ItemType::Coin2Hours, kBundles, false));
    ASSERT_TRUE(user->AddUserItem(ItemType::ResolveCoin, kResolveCoins, false));
    Restart();
    Profile expected = Observe();
    ASSERT_EQ(expected.passCardsBehind, 0);

    std::mt19937 seeds(4101);
    int broken = 0;
    constexpr int kRounds = 150;
    constexpr uint32_t kMaxOps = 2000;
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t seed = seeds();
        const uint32_t killAfter = seeds() % 24;
        const uint64_t spin = seeds() % 400000;
        const int32_t firstOffer = round * 10000; // every offer a new one
        const uint32_t done = Vrel::test::RunAndKill(killAfter, spin, [&](auto report) {
            Restart();
            std::mt19937 rng(seed);
            for (uint32_t i = 0; i < kMaxOps; ++i) {
                Operate(NextOp(rng), firstOffer + static_cast<int32_t>(i));
                report(i);
            }
        });
        ASSERT_GE(done, killAfter) << "round " << round << ": the child failed";
        // The operation under way at the kill may have landed or not, never in part.
        std::mt19937 rng(seed);
        for (uint32_t i = 0; i < done; ++i) Model(NextOp(rng), expected);
        Profile later = expected;
        if (done < kMaxOps) Model(NextOp(rng), later);
        Restart();
        const Profile seen = Observe();
        if (!(seen == expected || seen == later)) {
            ++broken;
            ADD_FAILURE() << "round " << round << ", killed after " << done << " operations: holds " << Describe(seen)
                          << "; expected " << Describe(expected) << " or " << Describe(later);
        }
        expected = seen;
    }
    EXPECT_EQ(broken, 0) << "of " << kRounds << " kills";
}

} // namespace
