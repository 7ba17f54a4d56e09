/*
 * Checks how challenge mode deals hands of equipment, counts the use of pieces and restores the
 * chosen set from the save. Several tests first fix a weapon with ChooseOneEquip, because the hero
 * of that weapon decides which other parts RandomOneSetEquip may offer. The hand dealt before is
 * static state that the next draw excludes, so SetUp clears it. Restart separates what is held in
 * memory from what was saved: values read after it must come from the store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/framework/save/SaveTestSupport.h"

namespace {

using Hand = std::vector<std::shared_ptr<EquipData>>;
using CM = ChallengeModeManager;

// Repeated ids collapse, so the result is as large as the hand only when nothing repeats. A null
// piece counts as id 0 instead of being dereferenced.
std::set<int32_t> Ids(const Hand& hand) {
    std::set<int32_t> ids;
    for (const auto& p : hand) ids.insert(p ? p->Id() : 0);
    return ids;
}

std::shared_ptr<EquipData> Piece(int32_t id) {
    auto piece = EquipManager::GetEquipData(EquipManager::GetEquipInfo(id));
    // staticId is the row number that a saved piece is found by after a restart, so it is filled
    // in here for pieces that go through ChooseOneEquip.
    if (piece) piece->staticId = id;
    return piece;
}

// The app started again on the same save: state read from the save is read anew.
void Restart() {
    // The store restarts before the cached state is dropped, so the next read of that state goes
    // to the restarted store.
    Vrel::test::RestartStore();
    engine::StateRegistry::ResetSaved();
}

class ChallengeEquipDrawTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        // A hand left over from another test would shut its pieces out of the first draw here.
        CM::lastOneSetEquip().clear();
    }
    static constexpr int32_t kSwordWeapon = 131010, kBowWeapon = 132010;
};

} // namespace

TEST_F(ChallengeEquipDrawTest, HandsArePurpleRaisedPiecesOfTheAllowedHeroesWithoutRepeats) {
    const auto heroes = CM::GetChallengeModeProfession(CM::kRoleLimitRow);
    ASSERT_FALSE(heroes.empty());
    const Hand weapons = CM::RandomOneSetEquip(2, EquipPart::Weapon, true, true);
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(Ids(weapons).size(), 2u) << "no table id twice";
    for (const auto& piece : weapons) {
        auto row = piece->StaticInfo();
        EXPECT_EQ(row->parts, 1);
        EXPECT_EQ(row->quality, 3);
        EXPECT_NE(std::find(heroes.begin(), heroes.end(), row->profession), heroes.end()) << row->Id();
        EXPECT_EQ(piece->EquipRank(), CM::kHandRank);
        // The level is kRandomLv unless the piece's own maximum is lower.
        EXPECT_EQ(piece->Lv(), std::min(CM::kRandomLv, piece->CanUpgradMaxLv()));
        EXPECT_EQ(piece->staticId, row->Id());
        EXPECT_EQ(piece->uuid, 0) << "a preview, never owned";
    }

    // Other parts are the set weapon's hero's and its class's.
    CM::ChooseOneEquip(EquipPart::Weapon, Piece(kSwordWeapon));
    // Just two helmets fit the sword's hero, so a hand of two must hold both. Comparing sets
    // leaves their order free.
    EXPECT_EQ(Ids(CM::RandomOneSetEquip(2, EquipPart::Helmet, true, true)), (std::set<int32_t>{231010, 231000}));

    // A re-deal never brings back a piece of the hand before.
    for (int deal = 0; deal < 12; ++deal) {
        // Copied before the draw, since lastOneSetEquip is overwritten at the end of the loop. The
        // draw is random, so one deal could differ by luck; twelve in a row make a repeat likely
        // to show.
        const Hand previous = CM::lastOneSetEquip();
        const Hand next = CM::RandomOneSetEquip(1, EquipPart::Weapon, true, true);
        ASSERT_EQ(next.size(), 1u);
        if (!previous.empty()) EXPECT_NE(next[0]->Id(), previous[0]->Id()) << "deal " << deal;
        CM::lastOneSetEquip() = next;
    }
}

TEST_F(ChallengeEquipDrawTest, AHandThePoolCannotFillTakesOneMoreDrawAndSaysSo) {
    CM::ChooseOneEquip(EquipPart::Weapon, Piece(kSwordWeapon));
    Vrel::test::LogCatcher log;
    // Four pieces are asked for and two exist. The draw hands out both, adds one more that may be
    // a repeat, logs the error and stops at three, not four.
    const Hand hand = CM::RandomOneSetEquip(4, EquipPart::Shoes, true, true);
    EXPECT_TRUE(log.HasError(CM::kNotEnoughError));
    ASSERT_EQ(hand.size(), 3u) << "the two candidates, then whatever came";
    EXPECT_EQ(Ids({hand[0], hand[1]}), (std::set<int32_t>{431010, 431000}));
    EXPECT_TRUE(CM::RandomOneSetEquip(0, EquipPart::Shoes, true, true).empty());
}

TEST_F(ChallengeEquipDrawTest, ALockedHerosWeaponIsOfferedOnlyUntilItsFirstChallenge) {
    const auto open = ProfessionManager::GetOpenProfession();
    ASSERT_EQ(std::count(open.begin(), open.end(), 201), 0) << "the bow's hero is locked";
    // Counts how many of forty one-piece hands hold the bow. A hand adds 0 or 1, because Ids
    // returns a set. The check for more than zero relies on forty draws being enough to meet the
    // bow at least once.
    auto offered = [] {
        int n = 0;
        for (int deal = 0; deal < 40; ++deal)
            n += Ids(CM::RandomOneSetEquip(1, EquipPart::Weapon, true, false)).count(kBowWeapon);
        return n;
    };
    EXPECT_GT(offered(), 0);
    CM::AddChallengeModeEquipUseCount(kBowWeapon, 1);
    EXPECT_EQ(offered(), 0);
    // Counts add up, 1 + 2 = 3, and an id that was never used reads 0 instead of failing.
    CM::AddChallengeModeEquipUseCount(kSwordWeapon, 1);
    CM::AddChallengeModeEquipUseCount(kSwordWeapon, 2);
    Restart();
    EXPECT_EQ(CM::ChallengeModeEquipUseCount(kSwordWeapon), 3);
    EXPECT_EQ(CM::ChallengeModeEquipUseCount(kBowWeapon), 1);
    EXPECT_EQ(CM::ChallengeModeEquipUseCount(kSwordWeapon + 1), 0);
}

TEST_F(ChallengeEquipDrawTest, TheWholeSetIsDrawnForOneHeroAndComesBackAfterARestart) {
    CM::RandomAllEquip();
    const EquippedMap set = CM::equipDatas();
    ASSERT_EQ(set.size(), 6u);
    const int32_t hero = set.at(EquipPart::Weapon)->StaticInfo()->profession;
    for (const auto& [part, piece] : set) {
        ASSERT_TRUE(piece) << static_cast<int>(part);
        auto row = piece->StaticInfo();
        EXPECT_EQ(row->parts, static_cast<int32_t>(part));
        EXPECT_EQ(row->quality, 3);
        // Integer division drops the last two digits, which turns a hero into its class: 201 / 100
        // * 100 = 200. A piece may belong to either.
        EXPECT_TRUE(row->profession == hero || row->profession == hero / 100 * 100) << row->Id();
        EXPECT_EQ(piece->EquipRank(), CM::kSetRank);
    }

    Restart();
    const EquippedMap again = CM::equipDatas();
    ASSERT_EQ(again.size(), 6u);
    for (const auto& [part, piece] : set) {
        ASSERT_TRUE(again.at(part));
        EXPECT_NE(again.at(part), piece) << "made anew from the save";
        EXPECT_EQ(again.at(part)->Id(), piece->Id());
        EXPECT_EQ(again.at(part)->EquipRank(), piece->EquipRank());
        EXPECT_EQ(again.at(part)->Lv(), piece->Lv());
    }

    // One part re-drawn, of the same kind, kept over a restart.
    const auto helmet = again.at(EquipPart::Helmet);
    CM::ChangeOneEquip(EquipPart::Helmet);
    const auto redrawn = CM::equipDatas().at(EquipPart::Helmet);
    ASSERT_TRUE(redrawn);
    // Compares objects, not ids: the new helmet may come from the same table row as the old one.
    EXPECT_NE(redrawn, helmet);
    EXPECT_EQ(redrawn->StaticInfo()->parts, 2);
    Restart();
    EXPECT_EQ(CM::equipDatas().at(EquipPart::Helmet)->Id(), redrawn->Id());
}

TEST_F(ChallengeEquipDrawTest, ASavedPieceWithoutItsRowLeavesThePartEmptyAndSaysWhere) {
    auto ghost = Piece(kSwordWeapon);
    // The piece keeps the sword's data in memory, but the save refers to row 999, so the problem
    // first appears when the set is loaded again.
    ghost->staticId = 999;
    CM::ChooseOneEquip(EquipPart::Weapon, ghost);
    CM::ChooseOneEquip(EquipPart::Ring, Piece(531010));
    Restart();
    // Created after the restart and before the first read, so the logged error has to come from
    // equipDatas() rebuilding the set.
    Vrel::test::LogCatcher log;
    const EquippedMap set = CM::equipDatas();
    EXPECT_TRUE(log.HasError("part 1 names equipment 999, which has no row"));
    // Either no entry or a null entry counts as empty. The ring below proves that one unreadable
    // part does not stop the others from loading.
    EXPECT_FALSE(set.count(EquipPart::Weapon) && set.at(EquipPart::Weapon));
    ASSERT_TRUE(set.count(EquipPart::Ring));
    EXPECT_EQ(set.at(EquipPart::Ring)->Id(), 531010);
}
