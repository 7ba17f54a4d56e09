/*
 * Checks the artifact rules on a test profile: grants, equip slots, fragment limits, growth of
 * values, upgrades, sorting and the effect lists. Most tests grant a record by type, rank and
 * level, act on it through the manager and read it back with Get. Where saving matters they call
 * Restart and then Reload, so the later checks see stored data and not what was left in memory.
 * The table row test needs no profile and feeds a row by hand.
 */
#include "heroes/ArtifactManager.h"

#include <gtest/gtest.h>

#include "battle/cards/SkillInfo.h"
#include "framework/VrelExtend.h"
#include "framework/save/UniversalValueConverter.h"
#include "player/ItemTables.h"
#include "run/GameManager.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using player::test::ProfileTest;
using Data = std::shared_ptr<ArtifactDynamicData>;

class ArtifactManagerTest : public ProfileTest {
protected:
    void TearDown() override {
        // The flag is static: left on after a failed assertion, it would hide the equipped
        // artifacts from the tests that follow.
        GameManager::isInTryOut = false;
        ProfileTest::TearDown();
    }
    // Looked up afresh after a Reload; no test carries a record pointer across one.
    static Data Get(int type) { return ArtifactManager::GetArtifactData(type); }
    int64_t Count(ItemType t) { return UserDataManager::GetItemCount(t); }
    // Reaches n by adding the signed difference, so going from 110 to 90 adds -20. The difference
    // must fit in 32 bits, and an equal count makes no call.
    void Hold(ItemType t, int64_t n) {
        const int64_t now = Count(t);
        if (n != now) {
            ASSERT_TRUE(user->AddUserItem(t, static_cast<int32_t>(n - now), false));
        }
    }
    void ListenToArtifacts() {
        // Must be called before the grants it is to see. Events whose first argument is not a
        // record are passed over.
        Vrel::VrelExtend::AddEventListener(go, "ArtifactItemChange", [this](Vrel::GameEvent& e) {
            if (const auto* d = e.Arg<Data>(0)) changed.push_back((*d)->Id());
        });
    }
    std::vector<int> changed;
};

TEST_F(ArtifactManagerTest, GrantingKeepsRankAndLevelInTheirRanges) {
    EXPECT_EQ(ArtifactManager::GetArtifactMaxLv(), -1) << "nothing owned yet";
    const int maxLv = ArtifactManager::GetArtifactInfo(2)->maxLv;
    struct Case {
        int type, rank, lv, wantRank, wantLv;
    };
    // Rank 9 is cut to 5 and rank 0 raised to 1; level 0 becomes 1 and 999 the row's maximum. The
    // third case is in range and must pass unchanged.
    for (const Case c : {Case{1, 9, 0, 5, 1}, Case{2, 0, 999, 1, maxLv}, Case{3, 3, 4, 3, 4}}) {
        ASSERT_TRUE(ArtifactManager::GetArtifact(c.type, c.rank, c.lv));
        EXPECT_EQ(Get(c.type)->Rank(), c.wantRank) << c.type;
        EXPECT_EQ(Get(c.type)->Lv(), c.wantLv) << c.type;
    }
    EXPECT_EQ(ArtifactManager::GetArtifactMaxLv(), maxLv);
    EXPECT_EQ(ArtifactManager::GetHaveArtifact(), (std::vector<int32_t>{1, 2, 3}));

    // No Save is called here, so the grants themselves have to reach the store.
    Restart();
    ArtifactManager::Reload();
    EXPECT_TRUE(Get(3)->isHave);
    EXPECT_EQ(Get(3)->Rank(), 3);
    EXPECT_EQ(Get(3)->Lv(), 4);
}

TEST_F(ArtifactManagerTest, ASecondGrantGivesTheReplacementAndKeepsLevelAndRank) {
    ListenToArtifacts();
    ASSERT_TRUE(ArtifactManager::GetArtifact(4, 2, 6));
    // The return value tells a new artifact from a copy. The higher rank asked for is ignored:
    // rank 2 and level 6 stay.
    EXPECT_FALSE(ArtifactManager::GetArtifact(4, 5, 1));
    const ResourceItem replace = ArtifactManager::GetArtifactReplaceItem(4);
    EXPECT_EQ(Count(replace.itemType), replace.num);
    EXPECT_EQ(tips, (std::vector<std::string>{Vrel::VrelExtend::ToText("飘分提示_神器重复获取")}));
    // The copy sends the change event as well, so listeners hear of both grants.
    EXPECT_EQ(changed, (std::vector<int>{4, 4}));
    EXPECT_EQ(Get(4)->Rank(), 2);
    EXPECT_EQ(Get(4)->Lv(), 6);
}

TEST_F(ArtifactManagerTest, SlotsFillTheFirstEmptyOneAndAreSaved) {
    for (int t : {3, 5, 6}) ASSERT_TRUE(ArtifactManager::GetArtifact(t, 1, 1));
    ArtifactManager::EquipArtifact(Get(3));
    EXPECT_TRUE(ArtifactManager::CanEquipArtifact());
    ArtifactManager::EquipArtifact(Get(5));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{3, 5}));
    EXPECT_FALSE(ArtifactManager::CanEquipArtifact()) << "no free slot";
    {
        Vrel::test::LogCatcher log;
        // Artifact 5 already has a slot and artifact 6 finds both taken, so the two refusals have
        // different reasons.
        ArtifactManager::EquipArtifact(Get(5));
        ArtifactManager::EquipArtifact(Get(6));
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "不能重复装备神器"));
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "没有空位装备神器"));
        // Frees a slot first, so that artifact 8 can be refused only for not being owned.
        ArtifactManager::TakeDownArtifact(Get(5));
        ArtifactManager::EquipArtifact(Get(8));
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "artifact 8 is not owned"));
        EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{3, 0}));
        ArtifactManager::EquipArtifact(Get(5));
    }
    // Slots keep their positions: emptying the first leaves a 0 there and does not move 5 forward.
    // The next artifact then goes into that gap.
    ArtifactManager::TakeDownArtifact(Get(3));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{0, 5}));
    EXPECT_FALSE(Get(3)->isEquip);
    ArtifactManager::EquipArtifact(Get(6));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{6, 5}));

    Restart();
    ArtifactManager::Reload();
    const auto equipped = ArtifactManager::EquippedArtifact();
    ASSERT_EQ(equipped.size(), 2u);
    EXPECT_EQ(equipped[0]->Id(), 6);
    EXPECT_EQ(equipped[1]->Id(), 5);
    EXPECT_TRUE(Get(6)->isEquip);
    EXPECT_EQ(ArtifactManager::GetEquippedArtifactNum(), 2);
}

TEST_F(ArtifactManagerTest, ATryOutHidesTheEquippedArtifactsButKeepsTheSlots) {
    for (int t : {3, 5}) {
        ASSERT_TRUE(ArtifactManager::GetArtifact(t, 1, 1));
        ArtifactManager::EquipArtifact(Get(t));
    }
    // Owned but not equipped, so there is still something to put in a slot when CanEquipArtifact
    // is asked.
    ASSERT_TRUE(ArtifactManager::GetArtifact(7, 1, 1));
    GameManager::isInTryOut = true;
    EXPECT_EQ(ArtifactManager::EquippedArtifact(), (std::vector<Data>{nullptr, nullptr}));
    EXPECT_EQ(ArtifactManager::GetEquippedArtifactNum(), 0);
    EXPECT_TRUE(ArtifactManager::CanEquipArtifact()) << "every slot counts as empty";
    // GetEquippedArtifact reads the slots whatever the flag says, while EquippedArtifact gives
    // nulls during a try-out. The two are easy to mix up.
    const auto saved = ArtifactManager::GetEquippedArtifact();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], Get(3));
    EXPECT_EQ(saved[1], Get(5));
}

// Artifact 1 needs 10 fragments to unlock and 10 + 20 + 30 + 40 to reach the top rank.
TEST_F(ArtifactManagerTest, IncomingFragmentsAreCappedAtWhatTheArtifactStillNeeds) {
    const int32_t rate = UIDataManager::GetMiscInfo(1701)->num;
    // The cases below are worked out from this total, so a changed table fails here first.
    ASSERT_EQ(ArtifactManager::ArtifactMaxRankNeedItemNum(1), 110);
    struct Case {
        int64_t held;
        int32_t incoming;
        std::vector<ResourceItem> want;
        int64_t heldAfter;
    };
    const ItemType shard = ItemType::LonginusLanceFragment;
    EXPECT_FALSE(ArtifactManager::IsHaveDebri());
    EXPECT_TRUE(ArtifactManager::GetCanUnlockArtifactList().empty());
    // Exactly the unlock price, the lowest count at which the artifact must be listed.
    Hold(shard, 10);
    EXPECT_TRUE(ArtifactManager::IsHaveDebri());
    const auto unlockable = ArtifactManager::GetCanUnlockArtifactList();
    ASSERT_EQ(unlockable.size(), 1u);
    EXPECT_EQ(unlockable[0]->Id(), 1);
    // The limit is 110. With 100 held there is room for 10 of the 20, and the other 10 convert.
    // With 120 held, the 10 already over are taken away and convert with the 5 incoming, 15 in
    // all. With 90 held, all 20 fit.
    const Case cases[] = {
        {100, 20, {{shard, 10}, {ItemType::ChallengeCoin, 10 * rate}}, 100},
        {120, 5, {{ItemType::ChallengeCoin, 15 * rate}}, 110},
        {90, 20, {{shard, 20}}, 90},
    };
    for (const Case& c : cases) {
        Hold(shard, c.held);
        const auto got = ArtifactManager::GetArtifactFullItemNum(shard, c.incoming);
        ASSERT_EQ(got.size(), c.want.size()) << c.held;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].IsEqual(c.want[i])) << c.held << " entry " << i;
        // The fragments in the result are not added to the count by the call: 100 stays 100. Just
        // the surplus already held is removed, 120 to 110.
        EXPECT_EQ(Count(shard), c.heldAfter) << c.held;
    }
    // An owned rank-5 artifact needs nothing more: every fragment converts.
    Hold(shard, 0);
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 5, 1));
    const auto got = ArtifactManager::GetArtifactFullItemNum(shard, 10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].IsEqual({ItemType::ChallengeCoin, 10 * rate}));
    // An item that is no artifact's fragment gives an empty list, not the item itself.
    EXPECT_TRUE(ArtifactManager::GetArtifactFullItemNum(ItemType::Coin, 10).empty());
}

TEST_F(ArtifactManagerTest, ARecordOfAnOlderVersionReadsItsLevelAndRank) {
    auto old = Get(2);
    old->isHave = true;
    // The shape of an old record: values in lv and rank, zeros in the newer pair.
    old->lv = 7;
    old->rank = 3;
    old->lvNew = old->rankNew = 0;
    ASSERT_TRUE(old->Save());
    Restart();
    ArtifactManager::Reload();
    EXPECT_EQ(Get(2)->Lv(), 7);
    EXPECT_EQ(Get(2)->Rank(), 3);
    // The old field is emptied once its value has moved, so a later load finds nothing to move
    // again.
    EXPECT_EQ(Get(2)->lv, 0);
    EXPECT_EQ(ArtifactManager::GetArtifactMaxLv(), 7);
}

TEST_F(ArtifactManagerTest, ValuesGrowFromTheFirstLevelAndSumOverOwnedArtifacts) {
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 1, 3)); // star1 10|50|2|2, lvup 1|5|0|1
    // Growth is multiplied by the level itself, not by the level minus one: 10 + 1 * 3 = 13, 50 +
    // 5 * 3 = 65, 2 + 0 * 3 = 2 and 2 + 1 * 3 = 5.
    EXPECT_EQ(Get(1)->MainValue(), (std::array<int32_t, 4>{13, 65, 2, 5}));
    EXPECT_EQ(ArtifactManager::GetAllArtifactEffect(3), Get(1)->MainValue());
    // Kind 2 is the growth part alone, 3 times lvup, while kind 3 above is the whole value. An
    // unknown kind gives four zeros.
    EXPECT_EQ(ArtifactManager::GetAllArtifactEffect(2), (std::array<int32_t, 4>{3, 15, 0, 3}));
    EXPECT_EQ(ArtifactManager::GetAllArtifactEffect(7), (std::array<int32_t, 4>{}));
}

TEST_F(ArtifactManagerTest, UpgradesStopAtTheirCapsAndTheSortPutsEquippedAndOwnedFirst) {
    ASSERT_TRUE(ArtifactManager::GetArtifact(5, 4, 1));
    auto data = Get(5);
    const ResourceItem cost = ArtifactManager::GetUpRankCost(5, 4);
    EXPECT_FALSE(data->CanUpRank());
    Hold(cost.itemType, cost.num);
    EXPECT_TRUE(data->CanUpRank());
    EXPECT_TRUE(data->CanOperation());
    // Raises the rank without touching the stock, so a caller has to take the price itself.
    ArtifactManager::ArtifactUpRank(data);
    EXPECT_EQ(data->Rank(), 5);
    EXPECT_EQ(Count(cost.itemType), cost.num) << "ranking up does not pay";
    {
        Vrel::test::LogCatcher log;
        ArtifactManager::ArtifactUpRank(data);
        EXPECT_EQ(data->Rank(), 5);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "神器已经达到最高品质"));
        data->SetLv(data->StaticInfo()->maxLv);
        ArtifactManager::ArtifactUpgrade(data);
        EXPECT_EQ(data->Lv(), data->StaticInfo()->maxLv);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "神器已经达到最大等级"));
    }
    ASSERT_TRUE(ArtifactManager::GetArtifact(8, 1, 1));
    ArtifactManager::EquipArtifact(Get(8));
    const auto sorted = ArtifactManager::GetAllArtifactBySort();
    ASSERT_EQ(sorted.size(), 8u);
    // Artifact 8 is at rank 1 and level 1, yet stands before artifact 5 at its top rank and level:
    // being equipped outweighs both.
    EXPECT_EQ(sorted[0]->Id(), 8) << "equipped first";
    EXPECT_EQ(sorted[1]->Id(), 5) << "then owned";
    EXPECT_EQ(sorted[2]->StaticInfo()->quality, 4) << "then by quality among equal ranks and levels";
}

TEST(ArtifactTableInfoTest, ABadValueListOrEffectListFailsTheRowNamingTheColumn) {
    struct Case {
        const char* column;
        std::vector<int32_t> star3;
        const char* effect2;
    };
    // One column is bad in each case: star3 has three values where the other lists have four, and
    // effect2 has two parts after the colon instead of three.
    for (const Case& c : {Case{"star3", {1, 2, 3}, "0:349|0|2"}, Case{"effect2", {1, 2, 3, 4}, "0:349|0"}}) {
        ArtifactTableInfo row;
        row.SetId(9);
        row.star1 = row.star2 = row.star4 = row.star5 = row.lvup = {1, 2, 3, 4};
        row.star3 = c.star3;
        row.effect2 = c.effect2;
        Vrel::FieldLoadProgressInfo done;
        done.ObjectInstance = &row;
        // The columns were filled directly, so this finished notice is what sets off the check of
        // the whole row.
        done.IsFinished = true;
        Vrel::test::LogCatcher log;
        EXPECT_THROW(row.OnFieldLoadProgress(done), Vrel::ConvertError) << c.column;
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string("artifact row 9, column ") + c.column)) << c.column;
    }
}

TEST_F(ArtifactManagerTest, EachRankHasItsOwnEffectList) {
    const auto& rank3 = ArtifactManager::GetArtifactEffectByTypeLv(7, 3);
    ASSERT_FALSE(rank3.empty());
    EXPECT_EQ(rank3.front()->lv, 3);
    EXPECT_EQ(rank3.front()->attributeSource, AttributeSource::Other);
    EXPECT_EQ(rank3.front()->infos.dic.begin()->second.attributeSource, AttributeSource::Skill);
    // A rank out of range falls back to the list of rank 1, unlike a grant, which cuts rank 9 to
    // 5. Comparing addresses shows that it is the same list and not an equal copy.
    EXPECT_EQ(&ArtifactManager::GetArtifactEffectByTypeLv(7, 9), &ArtifactManager::GetArtifactEffectByTypeLv(7, 1));
    ASSERT_TRUE(ArtifactManager::GetArtifact(7, 3, 1));
    EXPECT_EQ(&Get(7)->Effect(), &rank3);
    EXPECT_TRUE(ArtifactManager::GetArtifactEffectByTypeLv(42, 1).empty());
}

} // namespace
