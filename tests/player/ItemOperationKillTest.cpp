// Compound item operations in a process killed with SIGKILL at seeded moments, round after round:
// after each kill the profile, or the run, starts again and every operation is there whole or not
// at all (no spend without its grant, no level without its experience and pass cards, no reward
// drawn and lost).
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "meta/daily/PassCardData.h"
#include "player/Backpack.h"
#include "player/LevelTable.h"
#include "run/CampPanel.h"
#include "run/ForgePanel.h"
#include "run/SettlementItem.h"
#include "shop/RedeemShopManager.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/run/RunMapFixture.h"
#include "tests/run/RunRelaunch.h"
#include "ui/framework/UIManager.h"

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

namespace {

using Vrel::test::KilledFolder;

// What a run's save holds of its buys and rewards, read on the next launch.
struct RunHoldings {
    int32_t medals = 0;
    std::vector<std::pair<int32_t, int32_t>> cards; // type, level
    std::vector<int32_t> props;
    std::vector<std::pair<int32_t, int32_t>> revealLeft; // kind, count of each cell not yet taken
    std::vector<RoomState> rooms;
    bool operator==(const RunHoldings&) const = default;
};

std::string Describe(const RunHoldings& h) {
    std::string s = "medals " + std::to_string(h.medals) + ", cards";
    for (auto [type, lv] : h.cards) s += " " + std::to_string(type) + "@" + std::to_string(lv);
    s += ", props";
    for (int32_t p : h.props) s += " " + std::to_string(p);
    s += ", reveal left";
    for (auto [kind, num] : h.revealLeft) s += " " + std::to_string(kind) + "x" + std::to_string(num);
    s += ", rooms";
    for (RoomState r : h.rooms) s += " " + std::to_string(static_cast<int>(r));
    return s;
}

// A run's compound operations (shop card, relic, curse removal, forge upgrade, a fight's reward
// cells, the paid box and its cells) in a process killed at seeded moments. Each round the same
// seeded operations run once whole in this process, giving the save after as many operations as
// the killed child finished and after one more; the killed save must be one of the two.
class RunItemOperationKillTest : public RunMapFixture {
protected:
    static constexpr int kHeld = 1001;
    static constexpr int kCard = 1005;
    static constexpr PropType kRelic = PropType::GemCoat;
    static constexpr PropType kCurse = PropType::RustedChain;

    void SetUp() override {
        RunMapFixture::SetUp();
        GameManager::isNewGame = false; // the map above is the run's saved map
        ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(kHeld)));
        ASSERT_TRUE(CardManager::AddProp(kCurse));
        run->SetCurMedal(1000);
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        start = Vrel::test::FolderAsKilledNow();
    }

    void Relaunch(const KilledFolder& folder) {
        arpg::test::RelaunchRunOn(folder, *run, hero, [this] {
            CharacterBase* fresh = Hero();
            manager->SetControllPlayer(fresh);
            return fresh;
        });
    }
    // What the run holds now; between two operations, what the save holds.
    RunHoldings Observe() {
        Vrel::DataCoder::CheckDirtyToSaveKeys(); // the frame of the operation ended
        RunHoldings h;
        h.medals = run->BattleMedal.Value();
        if (auto cards = Vrel::DataCoder::LoadCollection<std::vector<SavedHolding>>("curSkillList"))
            for (const SavedHolding& c : *cards) h.cards.emplace_back(c.type, c.lv);
        if (auto props = Vrel::DataCoder::LoadCollection<std::vector<SavedHolding>>("curPropLists"))
            for (const SavedHolding& p : *props) h.props.push_back(p.type);
        std::sort(h.cards.begin(), h.cards.end());
        std::sort(h.props.begin(), h.props.end());
        for (const ItemInfo& c : RoomEventManager::Instance().RevealedRewardsLeft())
            h.revealLeft.emplace_back(static_cast<int32_t>(c.settlementItemType), c.num);
        for (auto [r, c] : {std::pair{0, 0}, {1, 1}})
            h.rooms.push_back((*PlayerMapManager::CurrentMap())(r, c).roomState);
        return h;
    }

    static OpenBoxPanel* Reveal() {
        for (auto* p : engine::GameObject::FindObjectsOfType<OpenBoxPanel>())
            if (p->uiPanelName == UIPanelType::OpenBoxPanel && p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    // Takes the reveal's first cell, leaving any picker it opens without a pick.
    static void TakeCell() {
        Reveal()->OpenCells().front()->OnClick();
        arpg::test::RunFrames(10, 0.05f);
        if (auto* cards = Shown<CardSelectPanel>()) cards->BtnCloseFunc();
        if (auto* props = Shown<PropInfoPanel>()) props->BreakGet();
        if (auto* props = Shown<PropSelectPanel>()) props->OnCloseClick();
        arpg::test::RunFrames(10, 0.05f);
    }

    // Runs the round's operations in a seeded order, calling `done(i)` after the i-th; stops when it
    // answers false.
    template <class Done> void Operate(uint32_t seed, Done done) {
        std::mt19937 rng(seed);
        std::vector<int> blocks{0, 1, 2, 3, 4, 5};
        std::shuffle(blocks.begin(), blocks.end(), rng);
        uint32_t i = 0;
        auto step = [&] { return done(i++); };
        RoomEventManager& rooms = RoomEventManager::Instance();
        for (int block : blocks) {
            switch (block) {
            case 0: {
                auto* p = UIManager::GetInstance()->OpenUIForms<CardSelectPanel>(UIPanelType::CardSelectPanel);
                p->Init(SelectPanelType::Buy, {static_cast<SkillType>(kCard)}, [] {});
                p->BtnOK();
                arpg::test::RunFrames(10, 0.05f);
                if (!step()) return;
                break;
            }
            case 1:
            case 2: {
                auto* p = UIManager::GetInstance()->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel);
                p->Init(block == 1 ? PropPanelType::Buy : PropPanelType::CostDelete, block == 1 ? kRelic : kCurse,
                        [] {});
                p->BtnOK();
                arpg::test::RunFrames(10, 0.05f);
                if (!step()) return;
                break;
            }
            case 3: {
                auto* camp = engine::GameObject::Create("Camp")->AddComponent<CampPanel>();
                auto* forge = UIManager::GetInstance()->OpenUIForms<GoldForgePanel>(UIPanelType::GoldForgePanel);
                forge->Init(camp, nullptr, true);
                if (forge->packCardList.empty()) {
                    ADD_FAILURE() << "the forge lists no card";
                    return;
                }
                forge->packCardList.front()->ClickInCard();
                forge->BtnOKForget();
                arpg::test::RunFrames(10, 0.05f);
                UIManager::GetInstance()->CloseUIForms(UIPanelType::GoldForgePanel);
                if (!step()) return;
                break;
            }
            case 4: { // a won fight, its reveal and its medal cells
                rooms.EnterIntoOneRoom((*PlayerMapManager::CurrentMap())(0, 0));
                manager->playerPickMedal = 7;
                CardManager::AddAttribute(hero, SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed, -3.0f);
                hero->RefreshAllAttributes();
                rooms.PassOneRoom(-1, true);
                arpg::test::RunFrames(30, 0.05f);
                if (!step()) return;
                for (int c = 0; c < 4 && Reveal(); ++c) {
                    TakeCell();
                    if (!step()) return;
                }
                break;
            }
            case 5: { // the paid box and its cells
                rooms.EnterIntoOneRoom((*PlayerMapManager::CurrentMap())(1, 1));
                auto* box = Shown<TreasureBoxPanel>();
                if (!box) {
                    ADD_FAILURE() << "the box room shows no box";
                    return;
                }
                box->OpenBox(0);
                if (!step()) return;
                for (int c = 0; c < 6 && Reveal(); ++c) {
                    TakeCell();
                    if (!step()) return;
                }
                break;
            }
            }
        }
    }

    KilledFolder start;
};

TEST_F(RunItemOperationKillTest, NoSpendWithoutItsGrantNorALostRewardAfterAKillAtAnyMoment) {
    ASSERT_EQ((*PlayerMapManager::CurrentMap())(1, 1).roomType, RoomType::BoxRoom);
    std::mt19937 seeds(6409);
    constexpr int kRounds = 8;
    int broken = 0;
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t seed = seeds();
        const uint32_t killAfter = seeds() % 14;
        const uint64_t spin = seeds() % 3000000;
        Relaunch(start);
        const uint32_t done = Vrel::test::RunAndKill(killAfter, spin, [&](auto report) {
            Operate(seed, [&](uint32_t i) {
                Vrel::DataCoder::CheckDirtyToSaveKeys(); // the frame of the operation ended
                report(i);
                return true;
            });
        });
        const KilledFolder killed = Vrel::test::FolderAsKilledNow();

        // The same operations whole in this process, from the same start: what the run holds
        // after each.
        std::vector<RunHoldings> whole{Observe()};
        Operate(seed, [&](uint32_t) {
            whole.push_back(Observe());
            return true;
        });
        const size_t all = whole.size() - 1;
        ASSERT_LE(done, all) << "round " << round << ": the operations did not run again alike";
        ASSERT_TRUE(done >= killAfter || done == all) << "round " << round << ": the child failed";
        const RunHoldings& expected = whole[done];
        const RunHoldings& later = whole[std::min<size_t>(done + 1, whole.size() - 1)];

        Relaunch(killed);
        const RunHoldings seen = Observe();
        if (!(seen == expected || seen == later)) {
            ++broken;
            ADD_FAILURE() << "round " << round << ", killed after " << done << " operations: holds " << Describe(seen)
                          << "; expected " << Describe(expected) << " or " << Describe(later);
        }
    }
    EXPECT_EQ(broken, 0) << "of " << kRounds << " kills";
}

} // namespace
