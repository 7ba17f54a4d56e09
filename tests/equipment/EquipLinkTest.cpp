/*
 * Checks equipment linking: a linked item sits in a frame and reads its level from the six best
 * owned items instead of from its own. The tests add items through the fixture's Own, call
 * EquipManager's static methods, then read the item marks, the frame states and the link level
 * back. Frames move between not open, open, linked and cooling, and the last test pins the order
 * in which a screen lists them. Owned items and frames are shared manager state, so SetUp empties
 * the stock before each test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "equipment/EquipTables.h"
#include "meta/modes/EndLessDeepManager.h"
#include "services/net/WebTime.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LevelLog.h"

namespace {

using equip_test::EquipOpsFixture;
using FramePtr = std::shared_ptr<DynamicEquipLinkFrameState>;

constexpr int32_t kHelm = 231010;   // purple, part 2: up to level 100 at rank 3
constexpr int32_t kArmour = 331010; // purple, part 3

// A frame keeps its state as a plain integer, so the enum is cast before the two are compared.
int32_t StateOf(EquipLinkFrameState state) { return static_cast<int32_t>(state); }

// Owns nothing at the start; the frames are as a first start leaves them (the table's frames 1
// and 2 open, the others not).
class EquipLinkTest : public EquipOpsFixture {
protected:
    // The material list is worked out again after the items are cleared, so that a test starts
    // from an empty stock. ClearInfos has to follow the base SetUp, or items owned by then would
    // still count towards the six.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
        EquipManager::RefreshLinkEquipMaterial();
    }
    // Searches the manager's current frames by id. An unknown id records a failure and gives null,
    // which the callers here dereference at once, so a wrong id shows up as the "no frame" message
    // first.
    static FramePtr Frame(int32_t id) {
        for (const auto& frame : EquipManager::LinkFrames())
            if (frame->Id() == id) return frame;
        ADD_FAILURE() << "no frame " << id;
        return nullptr;
    }
    // Six plain items of level 10, so the link level is 10.
    static void SixMaterials() {
        for (int i = 0; i < 6; ++i) Own(kArmour, 3, 10);
    }
};

TEST_F(EquipLinkTest, TheLinkLevelIsTheSixthBestLevel) {
    // Five items leave the sixth place empty, and the link level falls back to 1. The item of
    // level 5 added next fills that place, so the level becomes 5.
    for (int32_t lv : {50, 40, 30, 20, 10}) Own(kHelm, 3, lv);
    EXPECT_EQ(EquipManager::GetLinkLv(), 1) << "fewer than six";
    auto first5 = Own(kHelm, 3, 5);
    EXPECT_EQ(EquipManager::GetLinkLv(), 5);
    auto second5 = Own(kHelm, 3, 5);
    EXPECT_TRUE(first5->isLinkEquipMaterial) << "on a tie the earlier item";
    EXPECT_FALSE(second5->isLinkEquipMaterial);
    // The best six are now 60, 50, 40, 30, 20 and 10. The link level rises to 10, and the first
    // level 5 item loses its material mark.
    Own(kHelm, 3, 60);
    EXPECT_EQ(EquipManager::GetLinkLv(), 10);
    EXPECT_FALSE(first5->isLinkEquipMaterial);
    ASSERT_EQ(EquipManager::GetLinkMaterialList().size(), 6u);
    EXPECT_EQ(EquipManager::GetLinkMaterialList().front()->Lv(), 60);

    // A resolved material hands its place to the next item.
    EquipManager::RemoveEquip(EquipManager::GetLinkMaterialList().front(), false, true, true);
    // With the 60 gone the order is 50, 40, 30, 20, 10, 5, 5, so the earlier level 5 item is sixth
    // again.
    EXPECT_TRUE(first5->isLinkEquipMaterial);
    EXPECT_EQ(EquipManager::GetLinkLv(), 5);
}

TEST_F(EquipLinkTest, FramesOpenByDefaultAndByTheEndlessDeepsDifficulty) {
    EXPECT_EQ(Frame(1)->state, StateOf(EquipLinkFrameState::Open));
    EXPECT_EQ(Frame(3)->state, StateOf(EquipLinkFrameState::NotOpen));
    EXPECT_EQ(Frame(5)->state, StateOf(EquipLinkFrameState::NotOpen));
    // Frames 5 and 6 need difficulties 3 and 6 passed: the saved difficulty is one above.
    struct Case {
        int32_t difficulty;
        bool five, six;
    };
    // A saved 3 means difficulty 2 is passed, which opens neither frame. A saved 4 means 3 is
    // passed and opens frame 5, and a saved 7 means 6 is passed and opens both.
    for (const auto& c : std::vector<Case>{{3, false, false}, {4, true, false}, {7, true, true}}) {
        SCOPED_TRACE(c.difficulty);
        EndLessDeepManager::SetEndLessDeepdifficulty(c.difficulty);
        EquipManager::RefreshEquipLinkFrameState();
        EXPECT_EQ(Frame(5)->state == StateOf(EquipLinkFrameState::Open), c.five);
        EXPECT_EQ(Frame(6)->state == StateOf(EquipLinkFrameState::Open), c.six);
        EXPECT_EQ(Frame(3)->state, StateOf(EquipLinkFrameState::NotOpen)) << "paid frames never open by this";
    }
    EquipManager::ReloadLinkFrames();
    EXPECT_EQ(Frame(6)->state, StateOf(EquipLinkFrameState::Open)) << "saved";
}

TEST_F(EquipLinkTest, ALinkedItemReadsTheLinkLevelUntilTakenDown) {
    SixMaterials();
    auto item = Own(kHelm, 3, 1);
    auto high = Own(kHelm, 3, 2);
    // Eight items are owned, but just the one of level 1 is offered; the level 2 item and the six
    // materials of level 10 are not.
    EXPECT_EQ(EquipManager::GetCanLinkEquip(-1, PackageSortType::ByLevel, true),
              (std::vector<std::shared_ptr<EquipData>>{item}));
    {
        arpg::test::LevelLog errors(engine::LogLevel::Error);
        EquipManager::LinkEquip(high, Frame(1));
        EXPECT_EQ(errors.Count({"只能共鸣等级为1级的装备"}), 1);
    }
    EXPECT_EQ(Frame(1)->state, StateOf(EquipLinkFrameState::Open));
    Count(EquipManager::kChangeEvent);
    EquipManager::LinkEquip(item, Frame(1));
    EXPECT_TRUE(item->isLinkEquip);
    EXPECT_EQ(item->Lv(), 10);
    EXPECT_EQ(item->linkLv, 10);
    EXPECT_EQ(Frame(1)->state, StateOf(EquipLinkFrameState::Linked));
    EXPECT_EQ(Frame(1)->equipDataUuid, item->uuid);
    EXPECT_EQ(sent[EquipManager::kChangeEvent].back(), 1u);
    {
        arpg::test::LevelLog errors(engine::LogLevel::Error);
        // Both calls are refused with an error: the item already sits in frame 1, and frame 2
        // holds nothing to take down. Frame 2 has to stay open afterwards.
        EquipManager::LinkEquip(item, Frame(2));
        EXPECT_EQ(errors.Count({"已经是共鸣装备，不能重复共鸣"}), 1);
        EquipManager::TakeDownLinkEquip(Frame(2));
        EXPECT_EQ(errors.Count({"只能取消已共鸣的装备"}), 1);
    }
    EXPECT_EQ(Frame(2)->state, StateOf(EquipLinkFrameState::Open));

    // Raising every material raises the link level at once.
    for (const auto& material : EquipManager::GetLinkMaterialList())
        EquipManager::EquipUpgrade(material, 2, false, false);
    EXPECT_EQ(item->Lv(), 12);
    EXPECT_EQ(item->linkLv, 12);
    const auto resettable = EquipManager::GetCanResetEquipByPart(-1);
    EXPECT_EQ(std::count(resettable.begin(), resettable.end(), item), 0) << "a link item is never offered";
    // Eight items are owned and the linked one is left out: six materials and the level 2 item
    // remain.
    EXPECT_EQ(resettable.size(), 7u);

    const int64_t now = WebTime::NowUnixSeconds();
    EquipManager::TakeDownLinkEquip(Frame(1));
    EXPECT_FALSE(item->isLinkEquip);
    // The link level never replaced the item's own level, so taking it down brings back 1.
    EXPECT_EQ(item->Lv(), 1);
    EXPECT_EQ(Frame(1)->state, StateOf(EquipLinkFrameState::Cooling));
    EXPECT_EQ(Frame(1)->equipDataUuid, 0);
    EXPECT_EQ(Frame(1)->refreshTime, now + EquipManager::takeDownLinkEquipCd);
    EXPECT_EQ(sent[EquipManager::kChangeEvent].back(), 0u);

    // A restart rebuilds the link marks from the frames.
    EquipManager::LinkEquip(item, Frame(2));
    // Clearing the mark by hand leaves it out of step with frame 2, which still holds the item;
    // RefreshLinkEquip has to set it again from the frame.
    item->isLinkEquip = false;
    EquipManager::RefreshLinkEquip();
    EXPECT_TRUE(item->isLinkEquip);
}

TEST_F(EquipLinkTest, FramesShowLinkedCoolingOpenNextAndBigLockedLast) {
    SixMaterials();
    EquipManager::LinkEquip(Own(kHelm, 3, 1), Frame(1));
    EquipManager::LinkEquip(Own(kHelm, 3, 1), Frame(2));
    EquipManager::TakeDownLinkEquip(Frame(2));
    Frame(4)->state = StateOf(EquipLinkFrameState::Open);
    Frame(8)->state = StateOf(EquipLinkFrameState::Open);
    // Not open: 3 (paid, the next of its kind), 5 (difficulty 3, the next of its kind), 6 and 7.
    const auto frames = EquipManager::GetDynamicEquipLinkFrameStates(PackageSortType::ByLevel);
    ASSERT_EQ(frames.size(), 8u);
    std::vector<int32_t> states, ids;
    std::vector<bool> locks;
    for (const auto& frame : frames) {
        states.push_back(frame->state);
        locks.push_back(frame->isBigLock);
        ids.push_back(frame->Id());
    }
    // Linked (1) comes first, then cooling (3), open (2) and not open (4). Of the four closed
    // frames, 3 and 5 are the next to open in their kinds and carry no big lock, so they come
    // before 6 and 7.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 3, 2, 2, 4, 4, 4, 4}));
    EXPECT_EQ(locks, (std::vector<bool>{false, false, false, false, false, false, true, true}));
    // The order inside each pair of closed frames is not part of the rule, so both pairs are
    // sorted before the ids are compared.
    std::sort(ids.begin() + 4, ids.begin() + 6);
    std::sort(ids.begin() + 6, ids.end());
    EXPECT_EQ(std::vector<int32_t>(ids.begin() + 4, ids.end()), (std::vector<int32_t>{3, 5, 6, 7}));
}

} // namespace
