// Compound item operations in a process killed with SIGKILL at seeded moments, round after round:
// after each kill the profile, or the run, starts again and every operation is there whole or not
// at all (no spend without its grant, no level without its experience and pass cards, no reward
// drawn and lost). The paid changes of the equipment and hero screens are killed just before each
// of their file writes instead.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "equipment/EquipTables.h"
#include "framework/EnergyManager.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactBoxUsePanel.h"
#include "heroes/ArtifactManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/PassCardData.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/Backpack.h"
#include "player/ItemTables.h"
#include "player/LevelTable.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "run/CampPanel.h"
#include "run/ForgePanel.h"
#include "run/SettlementItem.h"
#include "shop/RedeemShopManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/run/RunMapFixture.h"
#include "tests/run/RunRelaunch.h"
#include "ui/framework/UIManager.h"

namespace {

using PassRecords = Vrel::SingleDynamicGroup<DynamicPassCardItemStete>;

// Both stocks must outlast the whole test. 150 rounds of at most 2000 operations make 300000, so a
// million bundles suffice even if each operation opened one, and 300000 redeems at a price of 3
// take 900000 of the million resolve coins. More rounds, more operations or a higher price need
// larger stocks.
constexpr int32_t kBundles = 1000000;
constexpr int32_t kResolveCoins = 1000000;
constexpr int32_t kShop = 7;
constexpr int32_t kPrice = 3;
constexpr int32_t kGoods = 5;

// One operation of the child: open a coin bundle, gain experience, or buy a redeem offer.
struct Op {
    // NextOp casts a number from 0 to 2 straight to this enum, so a new kind also needs the
    // modulus there, a case in Operate and one in Model.
    enum Kind { Bundle, Experience, Redeem } kind = Bundle;
    // Read for Experience alone; the other kinds carry 0.
    int32_t gain = 0;
};
// Draws one number for a bundle or a redeem and two for experience, where the gain is 1 to 400.
// The child and the expected profile stay in step because both seed their own generator alike and
// take each operation through this function; an extra draw on one side would shift all that
// follow.
Op NextOp(std::mt19937& rng) {
    const auto kind = static_cast<Op::Kind>(rng() % 3);
    return {kind, kind == Op::Experience ? 1 + static_cast<int32_t>(rng() % 400) : 0};
}

// What the operations change, as the profile holds it after a restart.
struct Profile {
    // Observe fills these five counts by position, so their order here must match its initializer.
    // expGained is the running total of experience gained, while exp below is what remains of it
    // within the current level.
    int64_t bundles = 0, coins = 0, expGained = 0, resolveCoins = 0, gameCoins = 0;
    // Model leaves passCardsBehind alone, so it stays at the 0 asserted before the rounds, and a
    // level saved without its pass cards shows up as a difference.
    int32_t level = 1, exp = 0, sold = 0, passCardsBehind = 0;
    // Compares each field, so a newly added one is checked as soon as Observe and Model both fill
    // it.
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
    // Experience needed to leave the given level, from the same table the game reads.
    static int32_t Need(int32_t level) { return UserDataManager::GetLvData(level)->account; }

    // Carries the operation out through the game's own entry points. The offer index matters to a
    // redeem alone; callers pass a fresh one each time so that no offer comes up twice.
    void Operate(const Op& op, int32_t offerIdx) {
        switch (op.kind) {
        case Op::Bundle: ItemUse::Use(ItemType::CoinPack2h, 1); break;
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
            // Paid at the level held at this moment, so the order of operations counts: a bundle
            // opened before a level-up gives the earlier level's amount.
            p.coins += bundleAmount[static_cast<size_t>(p.level)];
            break;
        case Op::Experience:
            p.expGained += op.gain;
            // The gain may cross several levels at once. If levels 1 and 2 needed 100 and 150, a
            // gain of 280 from level 1 with 0 would leave level 3 with 30. Need takes the old
            // level, since the increment is postfix. At the table's last row the loop stops and
            // experience just piles up.
            p.exp += op.gain;
            while (p.level < rows && p.exp >= Need(p.level)) p.exp -= Need(p.level++);
            break;
        case Op::Redeem:
            ++p.sold;
            p.resolveCoins -= kPrice;
            p.gameCoins += kGoods;
        }
    }

    // Reads the profile as currently loaded, so the test calls Restart first whenever it wants
    // what the save holds.
    Profile Observe() {
        Profile p{Count(ItemType::CoinPack2h), Count(ItemType::Coin), Count(ItemType::AdventureExp),
                  Count(ItemType::ResolveCoin), Count(ItemType::GameCoin)};
        p.level = user->UserAccountLv.Value();
        p.exp = user->UserCurrentExperience.Value();
        // The shop's saved list of sold offers, counted by length. It grows by one a sale because
        // each redeem uses its own index.
        p.sold = static_cast<int32_t>(
            Vrel::DataCoder::LoadValue<std::vector<int32_t>>(RedeemShopManager::kSoldKeyPrefix + std::to_string(kShop))
                .size());
        // Counts adventure level cards whose level has been reached but whose normal reward is
        // still in the waiting state. Records without a table row are passed over.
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
    // The sweep below sets each level in turn just to read its bundle amount. With autosave off
    // these levels stay out of the save, and the Restart after it brings the real level back.
    user->UserAccountLv.isAutoSave = false;
    // Fills index 0, as levels start at 1 and bundleAmount is indexed by level.
    bundleAmount.push_back(0);
    for (int32_t level = 1; level <= rows; ++level) {
        user->UserAccountLv.SetValue(level);
        bundleAmount.push_back(ItemUse::BundleAmount(ItemType::CoinPack2h));
    }
    // With an amount of 0, a bundle spent without its coins would look the same as one opened
    // whole, and the test could not tell them apart.
    ASSERT_GT(bundleAmount[1], 0);
    Restart();
    ASSERT_TRUE(user->AddUserItem(ItemType::CoinPack2h, kBundles, false));
    ASSERT_TRUE(user->AddUserItem(ItemType::ResolveCoin, kResolveCoins, false));
    // The starting point is read after a restart, so it describes the saved profile rather than
    // what was in memory.
    Restart();
    Profile expected = Observe();
    ASSERT_EQ(expected.passCardsBehind, 0);

    // A fixed seed, with three draws a round in the same order, gives each round the same
    // operations and kill settings on every run.
    std::mt19937 seeds(4101);
    int broken = 0;
    constexpr int kRounds = 150;
    constexpr uint32_t kMaxOps = 2000;
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t seed = seeds();
        // 0 to 23 operations must be reported before the kill; the spin then varies the moment
        // further, so that it can fall inside the next operation.
        const uint32_t killAfter = seeds() % 24;
        const uint64_t spin = seeds() % 400000;
        // The 2000 operations of a round fit well inside the step of 10000: round 3 uses 30000 to
        // 31999 and round 4 starts at 40000. Offers sold by an earlier child are thus not offered
        // again.
        const int32_t firstOffer = round * 10000; // every offer a new one
        const uint32_t done = Vrel::test::RunAndKill(killAfter, spin, [&](auto report) {
            // The child loads the saved profile first, so it starts from the same state as
            // `expected`.
            Restart();
            std::mt19937 rng(seed);
            for (uint32_t i = 0; i < kMaxOps; ++i) {
                Operate(NextOp(rng), firstOffer + static_cast<int32_t>(i));
                // Reported after the operation has returned, so `done` counts finished operations
                // and the one under way is at most one further.
                report(i);
            }
        });
        // Fewer reports than asked for mean the child ended by itself before the kill, and the
        // comparison below would prove nothing.
        ASSERT_GE(done, killAfter) << "round " << round << ": the child failed";
        // The operation under way at the kill may have landed or not, never in part.
        std::mt19937 rng(seed);
        // Replays exactly the finished operations. The generator is then left at the operation
        // that was under way, which the next draw below yields.
        for (uint32_t i = 0; i < done; ++i) Model(NextOp(rng), expected);
        Profile later = expected;
        // If all 2000 operations finished, none was under way and both accepted profiles are the
        // same.
        if (done < kMaxOps) Model(NextOp(rng), later);
        Restart();
        const Profile seen = Observe();
        if (!(seen == expected || seen == later)) {
            ++broken;
            ADD_FAILURE() << "round " << round << ", killed after " << done << " operations: holds " << Describe(seen)
                          << "; expected " << Describe(expected) << " or " << Describe(later);
        }
        // The next child carries on from what was really saved, whether or not the last operation
        // landed. It also keeps one broken round from failing all the rounds after it.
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
    // Sorted by Observe, as are the props, so two saves that differ just in the order of their
    // holdings count as equal.
    std::vector<std::pair<int32_t, int32_t>> cards; // type, level
    std::vector<int32_t> props;
    // Kept in the order the reveal gives, so a changed order of the cells counts as a difference.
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
    // kHeld is in the deck from the start, which gives the forge a card to list even when its
    // block runs before kCard is bought.
    static constexpr int kHeld = 1001;
    static constexpr int kCard = 1005;
    static constexpr PropType kRelic = PropType::GemCoat;
    // Given to the run in SetUp, since the removal block needs it to be there.
    static constexpr PropType kCurse = PropType::RustedChain;

    void SetUp() override {
        RunMapFixture::SetUp();
        GameManager::isNewGame = false; // the map above is the run's saved map
        ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(kHeld)));
        ASSERT_TRUE(CardManager::AddProp(kCurse));
        // Medals to pay for the buys, the removal and the box.
        run->SetCurMedal(1000);
        // The changes above must reach the files before the folder is copied; otherwise `start`
        // would lack them and each relaunch would begin without the card, the curse or the medals.
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        start = Vrel::test::FolderAsKilledNow();
    }

    // Puts the run back on the given folder and gives it a new hero. The manager must be pointed
    // at that hero, as later blocks act on `hero` and on the manager together.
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
        // A list that is not in the save leaves its part of the holdings empty instead of failing
        // here.
        if (auto cards = Vrel::DataCoder::LoadCollection<std::vector<SavedHolding>>("curSkillList"))
            for (const SavedHolding& c : *cards) h.cards.emplace_back(c.type, c.lv);
        if (auto props = Vrel::DataCoder::LoadCollection<std::vector<SavedHolding>>("curPropLists"))
            for (const SavedHolding& p : *props) h.props.push_back(p.type);
        std::sort(h.cards.begin(), h.cards.end());
        std::sort(h.props.begin(), h.props.end());
        for (const ItemInfo& c : RoomEventManager::Instance().RevealedRewardsLeft())
            h.revealLeft.emplace_back(static_cast<int32_t>(c.settlementItemType), c.num);
        // The two rooms the operations enter: the fight at (0, 0) and the box at (1, 1).
        for (auto [r, c] : {std::pair{0, 0}, {1, 1}})
            h.rooms.push_back((*PlayerMapManager::CurrentMap())(r, c).roomState);
        return h;
    }

    // Other panels can share this component type, and closed ones can still be found, so both the
    // panel name and the active state are checked. Null means no reveal is open, which the cell
    // loops in Operate take as their end.
    static OpenBoxPanel* Reveal() {
        for (auto* p : engine::GameObject::FindObjectsOfType<OpenBoxPanel>())
            if (p->uiPanelName == UIPanelType::OpenBoxPanel && p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    // Takes the reveal's first cell, leaving any picker it opens without a pick.
    static void TakeCell() {
        // Needs an open reveal with a cell left, as neither is checked here; the loops in Operate
        // call Reveal first.
        Reveal()->OpenCells().front()->OnClick();
        // Ten frames of 0.05 s, half a second of game time, let the click play out before the
        // pickers are looked for. The same wait follows their closing, so the reveal has settled
        // before the next look at it.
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
        // In order: card buy, relic buy, curse removal, forge upgrade, fight, box. The first four
        // are one step each, the fight is up to 5 and the box up to 7, so a round has at most 16
        // steps. The shuffle depends on the seed alone, so the child and the replay take the same
        // order.
        std::vector<int> blocks{0, 1, 2, 3, 4, 5};
        std::shuffle(blocks.begin(), blocks.end(), rng);
        uint32_t i = 0;
        // The index runs on across the blocks, so it numbers the steps of the whole round and not
        // those within a block.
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
            // Both go through the same panel: block 1 buys the relic and block 2 pays to have the
            // curse removed.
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
                // Taking the front of an empty list would be undefined, so the round stops here
                // with a recorded failure.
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
                // Passing the room is a step of its own, apart from taking the cells, so a kill
                // between the two must leave the revealed cells in the save.
                rooms.PassOneRoom(-1, true);
                arpg::test::RunFrames(30, 0.05f);
                if (!step()) return;
                // Ends as soon as no reveal is open; the limit of 4 keeps a cell that does not go
                // away from looping forever.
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
                // The payment and the revealed cells count as one step, before any cell is taken.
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

    // The save as SetUp left it. Each round relaunches on it, so rounds do not build on one
    // another.
    KilledFolder start;
};

TEST_F(RunItemOperationKillTest, NoSpendWithoutItsGrantNorALostRewardAfterAKillAtAnyMoment) {
    // The box block relies on this room of the fixture's map being a box room.
    ASSERT_EQ((*PlayerMapManager::CurrentMap())(1, 1).roomType, RoomType::BoxRoom);
    std::mt19937 seeds(6409);
    constexpr int kRounds = 8;
    int broken = 0;
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t seed = seeds();
        // 0 to 13 steps. A round may hold fewer than that, which the check on `done` below allows
        // for.
        const uint32_t killAfter = seeds() % 14;
        const uint64_t spin = seeds() % 3000000;
        Relaunch(start);
        const uint32_t done = Vrel::test::RunAndKill(killAfter, spin, [&](auto report) {
            Operate(seed, [&](uint32_t i) {
                // Must come before the report, so that a step counted as done is already in the
                // files. Observe makes the same call after each step of the replay.
                Vrel::DataCoder::CheckDirtyToSaveKeys(); // the frame of the operation ended
                report(i);
                return true;
            });
        });
        // Copied before the replay below, which plays on and saves in this process and would
        // otherwise overwrite what the kill left.
        const KilledFolder killed = Vrel::test::FolderAsKilledNow();

        // The same operations whole in this process, from the same start: what the run holds
        // after each.
        std::vector<RunHoldings> whole{Observe()};
        // Adds one entry a step after the starting one, so whole[n] is the run after n steps.
        Operate(seed, [&](uint32_t) {
            whole.push_back(Observe());
            return true;
        });
        // The number of steps, one less than the entries. With 5 steps reported, the save must
        // equal whole[5] or whole[6].
        const size_t all = whole.size() - 1;
        ASSERT_LE(done, all) << "round " << round << ": the operations did not run again alike";
        // A child that ran through all its steps before reaching killAfter is fine; one that
        // stopped earlier by itself is not.
        ASSERT_TRUE(done >= killAfter || done == all) << "round " << round << ": the child failed";
        const RunHoldings& expected = whole[done];
        // When all steps were done there is no next one, and the index is held at the last entry.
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

namespace {

// The paid changes of the equipment and hero screens, each killed just before every file write it
// makes: a launch on what each kill left finds every key the change touched as before it or every
// one as after it.
class PaidChangeKillTest : public equip_test::EquipOpsFixture {
public:
    using EquipOpsFixture::Hold;

protected:
    static constexpr int32_t kPurpleHelm = 231010; // part 2, made for hero 101
    static constexpr int32_t kPurpleArmour = 331010;
    // The challenge chest's first opening adds shards of the last artifact.
    static constexpr auto kChallengeChest = static_cast<ItemType>(601);
    static constexpr auto kShard = static_cast<ItemType>(520);
    // An artifact's id is its shard's item id less the shard base, which ties the two constants
    // together.
    static constexpr int32_t kShardArtifact = 520 - ItemIds::kArtifactShardBase;

    void SetUp() override {
        EquipOpsFixture::SetUp();
        profile->AddComponent<UIDataManager>();
        ArtifactManager::Reload();
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile("table/table_varia"));
    }
    // A missing frame is recorded as a failure, but the test goes on, so callers can receive null.
    static std::shared_ptr<DynamicEquipLinkFrameState> Frame(int32_t id) {
        for (const auto& frame : EquipManager::LinkFrames())
            if (frame->Id() == id) return frame;
        ADD_FAILURE() << "no link frame " << id;
        return nullptr;
    }
    // Puts frame 3 into the state a case starts from and saves it, so that state is already on
    // disk before the killed change begins.
    static std::shared_ptr<DynamicEquipLinkFrameState> FrameIn(EquipLinkFrameState state) {
        auto frame = Frame(3);
        if (frame) {
            frame->state = static_cast<int32_t>(state);
            frame->Save();
        }
        return frame;
    }
};

TEST_F(PaidChangeKillTest, APaidChangeLandsWholeOrNotAtAllWhereverTheKillFalls) {
    using Change = std::function<bool()>;
    // The two stages keep the setup's own writes out of the kills: prepare runs to its end first,
    // and just the function it returns is killed.
    struct Case {
        const char* name;
        std::function<Change(PaidChangeKillTest&)> prepare; // sets the save up, gives the change
    };
    const Case cases[] = {
        {"an equipment upgrade",
         [](PaidChangeKillTest& t) -> Change {
             auto item = Own(kPurpleHelm, 3, 5);
             // Three times the price of one upgrade, so the change is not refused for lack of
             // items.
             for (const auto& cost : EquipManager::GetUpgradeItem(item->Lv())) t.Hold(cost.itemType, cost.num * 3);
             return [item] { return EquipManager::PayAndUpgradeOne(item); };
         }},
        {"the quick upgrade",
         [](PaidChangeKillTest& t) -> Change {
             // Two worn items, so the quick upgrade can touch more than one item in a single
             // change.
             Wear(Own(kPurpleHelm, 3, 2));
             Wear(Own(kPurpleArmour, 3, 3));
             for (const auto& cost : EquipManager::GetUpgradeItem(2)) t.Hold(cost.itemType, cost.num * 40);
             return [] { return EquipManager::QuickUpgrade(); };
         }},
        {"a star-up",
         [](PaidChangeKillTest& t) -> Change {
             t.Hold(ItemType::Coin, 500);
             return [] { return RoleManager::PayAndStarUp(101, {ResourceItem(ItemType::Coin, 200)}, 10); };
         }},
        {"an artifact upgrade",
         [](PaidChangeKillTest& t) -> Change {
             EXPECT_TRUE(ArtifactManager::GetArtifact(1, 1, 1));
             auto data = ArtifactManager::GetArtifactData(1);
             const ResourceItem price = ArtifactManager::GetUpgradeCost(data->StaticInfo()->quality, data->Lv());
             // Exactly the price and no more, so the upgrade must also accept a stock that it uses
             // up.
             t.Hold(price.itemType, price.num);
             return [data] { return ArtifactManager::PayAndUpgrade(data); };
         }},
        {"an artifact rank-up",
         [](PaidChangeKillTest& t) -> Change {
             auto data = ArtifactManager::GetArtifactData(1);
             // The case before has normally given artifact 1 already, as the cases share one
             // profile; the check lets this one stand alone too.
             if (!data->isHave) EXPECT_TRUE(ArtifactManager::GetArtifact(1, 1, 1));
             const ResourceItem price = ArtifactManager::GetUpRankCost(data->Id(), data->Rank());
             t.Hold(price.itemType, price.num);
             return [data] { return ArtifactManager::PayAndUpRank(data); };
         }},
        {"an artifact unlock",
         [](PaidChangeKillTest& t) -> Change {
             auto data = ArtifactManager::GetArtifactData(2);
             const ResourceItem price = data->StaticInfo()->unlockNeedItem;
             t.Hold(price.itemType, price.num);
             return [data] { return ArtifactManager::PayAndUnlock(data); };
         }},
        {"the end of a link frame's cooldown",
         [](PaidChangeKillTest& t) -> Change {
             auto frame = FrameIn(EquipLinkFrameState::Cooling);
             t.Hold(ItemType::Diamond, 80);
             return [frame] { return EquipManager::PayAndEndLinkCooldown(frame, 50, 1000); };
         }},
        {"a link frame opened with its items",
         [](PaidChangeKillTest& t) -> Change {
             auto frame = FrameIn(EquipLinkFrameState::NotOpen);
             t.Hold(ItemType::Coin, 30);
             return [frame] { return EquipManager::PayAndOpenLinkFrame(frame, ItemType::Coin, 20, 0); };
         }},
        {"a link frame opened with diamonds for the shortfall",
         [](PaidChangeKillTest& t) -> Change {
             auto frame = FrameIn(EquipLinkFrameState::NotOpen);
             // 5 of the 20 coins are held, so 15 are missing and the 30 diamonds passed cover them
             // out of 40. The change thus touches both currencies and the frame.
             t.Hold(ItemType::Coin, 5);
             t.Hold(ItemType::Diamond, 40);
             return [frame] { return EquipManager::PayAndOpenLinkFrame(frame, ItemType::Coin, 20, 30); };
         }},
        {"an item linked into a frame",
         [](PaidChangeKillTest&) -> Change {
             auto item = Own(kPurpleHelm, 3, 1);
             auto frame = FrameIn(EquipLinkFrameState::Open);
             return [item, frame] {
                 EquipManager::LinkEquip(item, frame);
                 // The link call's own result is not used; the item's flag tells whether it took
                 // place.
                 return item->isLinkEquip;
             };
         }},
        {"a linked item taken down",
         [](PaidChangeKillTest&) -> Change {
             auto item = Own(kPurpleHelm, 3, 1);
             auto frame = FrameIn(EquipLinkFrameState::Open);
             // Linked during the setup, so the kills fall on the taking down alone.
             EquipManager::LinkEquip(item, frame);
             return [item, frame] {
                 EquipManager::TakeDownLinkEquip(frame);
                 return !item->isLinkEquip;
             };
         }},
        {"a paid reset",
         [](PaidChangeKillTest& t) -> Change {
             auto item = Own(kPurpleHelm, 6, 5);
             t.Hold(ItemType::Diamond, 100);
             return [item] { return EquipManager::PayAndReset(item, 60).has_value(); };
         }},
        {"a paid transform",
         [](PaidChangeKillTest& t) -> Change {
             auto item = Own(kPurpleHelm, 5, 30);
             // The target is chosen beforehand, which keeps its own write out of the killed
             // change.
             EquipManager::SetEquipTransformSelectProfession(RoleProfessions::Bow);
             t.Hold(ItemType::Diamond, 100);
             return [item] { return EquipManager::PayAndTransform(item, 60) != nullptr; };
         }},
        {"an artifact box opened",
         [](PaidChangeKillTest& t) -> Change {
             constexpr auto kBox = static_cast<ItemType>(501);
             t.Hold(kBox, 3);
             const auto offer = UIDataManager::GetMiscInfo(1101)->itemList.front();
             return [offer] {
                 // Two of the three boxes held are opened, so the grant is two of the offered
                 // item.
                 const DataStruct::BoxUnit unit(DataStruct::BoxUnit::Item, ItemIds::Id(offer), 2);
                 return ChestGrant::SpendAndGrant(kBox, 2, {unit}).has_value();
             };
         }},
        {"a layer's star-up reward claimed",
         [](PaidChangeKillTest&) -> Change {
             EndLessDeepManager::SetEndLessDeepdifficulty(2);
             return [] { return EndLessDeepManager::ClaimLayerRoleUpReward(1); };
         }},
        {"an endless layer's reward claimed",
         [](PaidChangeKillTest&) -> Change {
             EndLessDeepManager::SetEndLessDeepdifficulty(1);
             // The layer is set to waiting for its reward first, as the claim is for a layer in
             // that state.
             EndLessDeepManager::SetLayerState(1, EndLessDiffState::RewardWaiting);
             return [] { return EndLessDeepManager::ClaimLayerReward(1, ChestGrant::GrantUnits).has_value(); };
         }},
        {"a challenge chest whose shards pass their artifact's need",
         [](PaidChangeKillTest& t) -> Change {
             t.Hold(kChallengeChest, 1);
             // The shards held already meet the artifact's whole need, so those from the chest go
             // past it and the surplus is handled within the same change.
             t.Hold(kShard, ArtifactManager::ArtifactMaxRankNeedItemNum(kShardArtifact));
             return [] { return ItemUse::Use(kChallengeChest, 1); };
         }},
        {"a resource list with shards past their artifact's need",
         [](PaidChangeKillTest& t) -> Change {
             // Already 4 past the need, and the list brings 3 more, so 7 are over.
             t.Hold(kShard, ArtifactManager::ArtifactMaxRankNeedItemNum(kShardArtifact) + 4);
             return [] {
                 auto* panel = UIManager::GetInstance()->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel);
                 if (panel) panel->Init({ResourceItem(kShard, 3)}, false);
                 // Tells just that the panel opened; whether the list changed the save is checked
                 // by ChangedKeys below.
                 return panel != nullptr;
             };
         }},
        {"a random challenge started",
         [](PaidChangeKillTest&) -> Change {
             // The clock that counts the challenges has to exist before one can be started.
             Vrel::EnergyManager::AddClock(
                 Vrel::EnergyClockSettings(ChallengeModeManager::kCountClockName, 5, 3600, false), true);
             return [] { return ChallengeModeManager::StartRandomChallenge(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Change change = c.prepare(*this);
        bool done = false;
        // `done` is set in this process, so the change also takes effect here and the next case
        // starts from the profile it leaves.
        const Vrel::test::WriteKills kills = Vrel::test::KillBeforeEachWrite([&] { done = change(); });
        // A refused change would have nothing to land in part. Being an ASSERT, it ends the test,
        // and the cases after it are not run.
        ASSERT_TRUE(done) << "the change was refused";
        // Without a changed key the check for partly landed changes would pass with nothing
        // examined.
        EXPECT_FALSE(Vrel::test::ChangedKeys(kills).empty()) << "the change wrote nothing";
        EXPECT_EQ(Vrel::test::PartLanded(kills), "");
    }
}

} // namespace
