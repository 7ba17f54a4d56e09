/*
 * Checks the reward reveal: a panel of cells that are taken by tapping, skipped together, or
 * withdrawn when their content is gained elsewhere. A test opens the panel, passes Init the
 * rewards, a callback and a flag, then taps cells and checks what was granted, how often the
 * callback ran and whether the panel closed. A SoulRing icon on the HUD strip serves as a probe,
 * since its flashes count the settlement moments that the panel plays. The helpers that read the
 * panel or the icon also advance time, so the order of the checks matters.
 */
#include "battle/screens/OpenBoxPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/screens/PropPanels.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/events/PerFrameCallbacker.h"
#include "player/ItemType.h"
#include "run/PurifyPanel.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/cards/StripTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

namespace {

using RT = RoomEventManager::RoomType;

// A run in a normal room with a hero holding one prop on the HUD strip, whose icon flashes when
// the reveal is left.
class OpenBoxPanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        // The prop table is loaded before a prop is added, and the strip exists before the drain
        // that puts the icon on it.
        ASSERT_TRUE(PropManager::LoadTable());
        strip = std::make_unique<StripScene>();
        ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing));
        DrainFightEvents();
        icon = strip->strip->GetItemByIdAndSource(static_cast<int>(PropType::SoulRing), AttributeSource::Prop);
        ASSERT_TRUE(icon);
        arpg::test::RunFrames(12, 0.05f); // the gain flash is over
        // Each of these moments now means exactly one flash, whatever the table says for the ring,
        // so a difference in the play count equals the number of moments played.
        for (GameTimePoint point : {GameTimePoint::SettlementOpenNormal, GameTimePoint::SettlementDoneNormal,
                                    GameTimePoint::SettlementDoneElite, GameTimePoint::SettlementDoneBoss})
            icon->info.skillItemEvents[point] = {SkillItemEvent::Flash};
        {
            // This is a copy of the entered room; changing its type has no effect until SetValue
            // hands it back.
            OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();
            entered.roomType = RT::NormalRoom;
            RoomEventManager::Instance().playerEnterOneRoomData.SetValue(entered);
        }
    }
    void TearDown() override {
        strip.reset();
        BattleSceneFixture::TearDown();
    }
    static OpenBoxPanel* Open(UIPanelType type = UIPanelType::OpenBoxPanel) {
        return UIManager::GetInstance()->OpenUIForms<OpenBoxPanel>(type);
    }
    static std::vector<SettlementItem*> Cells(const OpenBoxPanel* p) { return p->OpenCells(); }
    // Fade and tap blocking are read from a child node of the cell, the same node that moves
    // during the fly-in, not from the cell object itself.
    static engine::CanvasGroup* NodeGroup(SettlementItem* cell) {
        return cell->transform()->Find(OpenBoxPanel::kCellNode)->gameObject()->GetComponent<engine::CanvasGroup>();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static PurifyPanel* ShownPurify() {
        auto* p = engine::GameObject::FindObjectOfType<PurifyPanel>();
        return p && p->gameObject()->activeSelf() ? p : nullptr;
    }
    static bool IsOpen(const OpenBoxPanel* p) {
        // Four frames, 0.2 s, let a closing animation finish before the panel is judged. Asking
        // whether the panel is open therefore moves time forward for everything else too.
        arpg::test::RunFrames(4, 0.05f);
        return p->gameObject()->activeSelf();
    }
    int Flashes() {
        // A flash is counted when it starts, so two frames run first. The count only grows over a
        // test, which is why the tests compare it with an earlier reading instead of an absolute
        // number.
        arpg::test::RunFrames(2, 0.05f);
        return icon->plays;
    }
    // One reward per count, and so one cell each: {10, 20} gives two medal cells.
    static std::vector<ItemInfo> Medals(std::initializer_list<int> counts) {
        std::vector<ItemInfo> out;
        for (int n : counts) out.emplace_back(n, static_cast<int32_t>(ItemType::Medal));
        return out;
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    std::unique_ptr<StripScene> strip;
    ItemBase* icon = nullptr;
    int calls = 0;
};

} // namespace

TEST_F(OpenBoxPanelTest, TakingTheOnlyMedalCellGrantsOnceAndClosesWithoutTheDonePoint) {
    int before = Flashes();
    OpenBoxPanel* panel = Open();
    ASSERT_TRUE(panel);
    panel->Init(
        Medals({30}), [this] { ++calls; }, true);
    EXPECT_EQ(Flashes(), before + 1) << "opening in a normal room";
    // Read again after the opening flash, so the final check shows that taking the last cell plays
    // no further moment, unlike leaving through the skip button.
    before = icon->plays;
    EXPECT_TRUE(Shown(panel->bg));
    EXPECT_TRUE(Shown(panel->SettlementBG));
    EXPECT_FALSE(Shown(panel->commonBG));
    auto cells = Cells(panel);
    ASSERT_EQ(cells.size(), 1u);
    SettlementItem* cell = cells.front();
    EXPECT_EQ(cell->num, 30);

    cell->OnClick();
    cell->OnClick(); // a second tap in the same frame grants nothing more
    // Stays 30, not 60: the first tap already marks the cell as taken, although the panel has not
    // yet had a frame in which to close.
    EXPECT_EQ(run->BattleMedal.Value(), 30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsOpen(panel));
    EXPECT_EQ(Flashes(), before);
}

TEST_F(OpenBoxPanelTest, LeavingThroughSkipPlaysTheDonePointUnlessTheSecondRevealIsOpen) {
    // Each fight room has its moment; other rooms none.
    const std::pair<RT, int> rooms[] = {{RT::NormalRoom, 1}, {RT::EliteRoom, 1}, {RT::BossRoom, 1}, {RT::BoxRoom, 0}};
    for (auto [room, flashes] : rooms) {
        SCOPED_TRACE(static_cast<int>(room));
        {
            // The room type is set before the panel opens, as both the opening and the leaving
            // moment depend on it.
            OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();
            entered.roomType = room;
            RoomEventManager::Instance().playerEnterOneRoomData.SetValue(entered);
        }
        OpenBoxPanel* panel = Open();
        panel->Init(
            Medals({10, 20}), [this] { ++calls; }, true);
        // The single medal cell above did show bg with the same flag; two cells do not.
        EXPECT_FALSE(Shown(panel->bg));
        // Read after Init, so the flash of opening in a normal room is already included and only
        // the leaving moment can add to it.
        const int before = Flashes();
        panel->breakReward->GetComponent<engine::Button>()->onClick.Invoke();
        EXPECT_FALSE(IsOpen(panel));
        EXPECT_EQ(run->BattleMedal.Value(), 0) << "untaken cells are forfeited";
        EXPECT_EQ(Flashes(), before + flashes);
    }
    // One call per room: the box room runs the callback as well, although it plays no moment.
    EXPECT_EQ(calls, 4);

    {

        // The loop ended in the box room, where leaving plays nothing anyway. Going back to a
        // normal room makes the missing flash below the effect of the second reveal being open.
        OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();

        entered.roomType = RT::NormalRoom;

        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(entered);
    }
    OpenBoxPanel* panel = Open();
    panel->Init(Medals({10}), nullptr, true);
    // The second type gets its own panel object, so both reveals can be up together; closing the
    // first must leave the second alone.
    OpenBoxPanel* choices = Open(UIPanelType::OpenBoxPanel2);
    ASSERT_TRUE(choices);
    ASSERT_NE(choices, panel);
    choices->Init({ItemInfo::Skills(Cards({1005, 1012}))}, nullptr, false);
    const int before = Flashes();
    panel->Close();
    EXPECT_FALSE(IsOpen(panel));
    EXPECT_TRUE(IsOpen(choices));
    EXPECT_EQ(Flashes(), before);
}

TEST_F(OpenBoxPanelTest, CellsFlyInOneTenthApartAndTheSkipShowsWhenTheLastLanded) {
    OpenBoxPanel* panel = Open();
    panel->Init(Medals({1, 2, 3}), nullptr, true);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f) << "the reveal pauses the game";
    // With the animator running, the opening clip would start the fly-in as well and the frame
    // counts below would no longer hold.
    panel->animator->setEnabled(false); // the fly-in is started by hand here
    panel->AniCallBack();
    const auto cells = Cells(panel);
    ASSERT_EQ(cells.size(), 3u);
    engine::Transform* node = cells[0]->transform()->Find(OpenBoxPanel::kCellNode);
    EXPECT_FLOAT_EQ(node->localPosition().y, -OpenBoxPanel::kFlyDrop);
    // Reads the cells in order. Exact comparison works because a cell jumps from 0 to 1 when its
    // turn comes, with no values between: the turns are at 0, 0.1 and 0.2 s, and the samples fall
    // halfway between them.
    auto alphas = [&] {
        std::vector<float> a;
        for (SettlementItem* c : cells) a.push_back(NodeGroup(c)->alpha());
        return a;
    };
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
    arpg::test::RunFrames(1, 0.05f); // 0.05 s
    EXPECT_EQ(alphas(), (std::vector<float>{1, 0, 0}));
    arpg::test::RunFrames(2, 0.05f); // 0.15 s
    EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 0}));
    arpg::test::RunFrames(2, 0.05f); // 0.25 s
    EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 1}));
    arpg::test::RunFrames(2, 0.05f); // 0.35 s: the last one still moves
    EXPECT_FALSE(Shown(panel->breakReward));
    arpg::test::RunFrames(2, 0.05f); // 0.45 s
    EXPECT_TRUE(Shown(panel->breakReward));
    for (SettlementItem* c : cells) {
        EXPECT_FLOAT_EQ(c->transform()->Find(OpenBoxPanel::kCellNode)->localPosition().y, 0);
        // Landed cells have to accept taps, or the rewards could not be taken.
        EXPECT_TRUE(NodeGroup(c)->blocksRaycasts());
    }
}

TEST_F(OpenBoxPanelTest, TheOpeningClipStartsTheFlyInWhileTheGameIsPaused) {
    OpenBoxPanel* panel = Open();
    panel->Init(Medals({1, 2}), nullptr, false);
    ASSERT_TRUE(panel->animator);
    EXPECT_TRUE(panel->animator->GetCurrentAnimatorStateInfo(0).IsName(OpenBoxPanel::kOpenState));
    EXPECT_FALSE(Shown(panel->breakReward));
    // 1.5 s at time scale 0. The skip button can only appear if both the clip and the fly-in that
    // it starts run on real time; unlike the test above, nothing calls AniCallBack by hand.
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(panel->breakReward));
}

TEST_F(OpenBoxPanelTest, GrantedCardChoicesOpenTheSecondRevealWithOneCellPerChoice) {
    // Adds just the gap to 2, whatever the hero starts with: from 3 it would add -1. Each choice
    // then holds two cards.
    hero->AddOtherInfos(SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed,
                        2.0f - hero->Final(SkillAttribute::SkillChoiceCardCount));
    CardManager::GetRandomSelectSkill(2);
    DrainFightEvents();
    OpenBoxPanel* choices = nullptr;
    // Both reveals are the same class, so the search goes by panel type and takes the one that is
    // active.
    for (auto* p : engine::GameObject::FindObjectsOfType<OpenBoxPanel>())
        if (p->uiPanelName == UIPanelType::OpenBoxPanel2 && p->gameObject()->activeSelf()) choices = p;
    ASSERT_TRUE(choices);
    const auto cells = Cells(choices);
    ASSERT_EQ(cells.size(), 2u);
    for (SettlementItem* c : cells) {
        EXPECT_EQ(c->settlementItemType, SettlementItemType::Skill);
        EXPECT_EQ(c->skillTypes.size(), 2u);
    }
    EXPECT_TRUE(Shown(choices->commonBG));
}

TEST_F(OpenBoxPanelTest, CellsWithoutRewardsStayAndACurseRemovalWithoutCursesGoes) {
    OpenBoxPanel* panel = Open();
    // A prop cell with an empty list: tapping it has nothing to open, so it stays. The curse
    // removal below also has nothing to open, but it counts as dealt with and goes.
    ItemInfo noProps;
    noProps.settlementItemType = SettlementItemType::Prop;
    ItemInfo removal;
    removal.settlementItemType = SettlementItemType::RemoveCurse;
    panel->Init(
        {noProps, removal, Medals({5}).front()}, [this] { ++calls; }, true);
    auto cells = Cells(panel);
    ASSERT_EQ(cells.size(), 3u);
    cells[0]->OnClick();
    EXPECT_FALSE(cells[0]->taken());
    cells[1]->OnClick(); // the hero holds no curse: nothing to open
    EXPECT_TRUE(cells[1]->taken());
    EXPECT_FALSE(ShownPurify());
    EXPECT_TRUE(IsOpen(panel));
    EXPECT_EQ(Cells(panel).size(), 2u);
    EXPECT_EQ(calls, 0);
}

TEST_F(OpenBoxPanelTest, ASingleCardCellGoesWhenItsCardIsGainedElsewhere) {
    OpenBoxPanel* panel = Open();
    panel->Init(
        {ItemInfo::Skills(Cards({1005})), ItemInfo::Skills(Cards({1012}))}, [this] { ++calls; }, true);
    // The card is gained outside the reveal. The cell that offered just this card leaves at once,
    // without a frame or a drain, so a card already held cannot be taken a second time.
    ASSERT_TRUE(CardManager::AddSkill(Card(1005)));
    auto cells = Cells(panel);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells.front()->skillTypes, Cards({1012}));
    EXPECT_TRUE(IsOpen(panel));
    // The last cell going that way closes the reveal through its callback.
    ASSERT_TRUE(CardManager::AddSkill(Card(1012)));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsOpen(panel));
}

TEST_F(OpenBoxPanelTest, ACurseRemovalGoesWhenThePurifyPanelIsDone) {
    // Guards the test's own data: if 501 were no curse, the removal cell would go at the first tap
    // and the rest would check the wrong path.
    ASSERT_EQ(PropManager::GetPropProperty(static_cast<PropType>(501)), PropProperty::Curse);
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(501)));
    OpenBoxPanel* panel = Open();
    ItemInfo removal;
    removal.settlementItemType = SettlementItemType::RemoveCurse;
    panel->Init(
        {removal}, [this] { ++calls; }, true);
    Cells(panel).front()->OnClick();
    PurifyPanel* purify = ShownPurify();
    ASSERT_TRUE(purify && purify->CallBack);
    EXPECT_TRUE(IsOpen(panel));
    // Copied so that it can be called twice even if the purify panel changes its own member after
    // the first call.
    const std::function<void()> done = purify->CallBack; // what the purify panel runs when it is done
    done();
    done(); // told twice, taken once
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsOpen(panel));
}

TEST_F(OpenBoxPanelTest, EachCellTypeOpensItsPickerAndGoesWhenThePickerIsDone) {
    enum class Picker { PropInfo, PropSelect, Cards };
    struct Case {
        ItemInfo info;
        Picker picker;
        SelectPanelType cards; // for the card picker
        int adsRerolls;
    };
    ItemInfo all;
    all.settlementItemType = SettlementItemType::AllSkillChooseOne;
    all.skillTypes = Cards({1005, 1012});
    const PropType ward = static_cast<PropType>(101), badge = static_cast<PropType>(102);
    // One prop opens the info panel and two open the picker; one card gives GiveOne and two give
    // Common. The last two rows hold the same two cards, so the reroll count, 1 against 0, comes
    // from the cell type alone.
    const Case cases[] = {
        {ItemInfo::Props({ward}), Picker::PropInfo, SelectPanelType::None, 0},
        {ItemInfo::Props({ward, badge}), Picker::PropSelect, SelectPanelType::None, 0},
        {ItemInfo::Skills(Cards({1005})), Picker::Cards, SelectPanelType::GiveOne, 1},
        {ItemInfo::Skills(Cards({1005, 1012})), Picker::Cards, SelectPanelType::Common, 1},
        {all, Picker::Cards, SelectPanelType::Common, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        OpenBoxPanel* panel = Open();
        // A medal cell beside it keeps the reveal open.
        panel->Init({c.info, Medals({1}).front()}, nullptr, true);
        auto cells = Cells(panel);
        ASSERT_EQ(cells.size(), 2u);
        SettlementItem* cell = cells.front();
        cell->OnClick();
        // Opening a picker does not use up the cell; it is taken when the picker ends, whether
        // something was chosen or not.
        EXPECT_FALSE(cell->taken());
        switch (c.picker) {
        case Picker::PropInfo: {
            auto* picker = engine::GameObject::FindObjectOfType<PropInfoPanel>();
            ASSERT_TRUE(picker && picker->gameObject()->activeSelf());
            EXPECT_EQ(picker->panelType, PropPanelType::Get);
            picker->BtnOK();
            EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(ward)) << "the picker grants the prop";
            break;
        }
        case Picker::PropSelect: {
            auto* picker = engine::GameObject::FindObjectOfType<PropSelectPanel>();
            ASSERT_TRUE(picker && picker->gameObject()->activeSelf());
            picker->OnCloseClick(); // skipped: the cell goes all the same
            break;
        }
        case Picker::Cards: {
            auto* picker = engine::GameObject::FindObjectOfType<CardSelectPanel>();
            ASSERT_TRUE(picker && picker->gameObject()->activeSelf());
            EXPECT_EQ(picker->PanelType, c.cards);
            EXPECT_EQ(picker->lookAdsCount, c.adsRerolls);
            picker->BtnCloseFunc();
            break;
        }
        }
        EXPECT_TRUE(cell->taken());
        // One second lets the picker close. The medal cell is then the front one, and taking it
        // empties the reveal so the next case starts with a newly opened panel.
        arpg::test::RunFrames(20, 0.05f);
        Cells(panel).front()->OnClick(); // the medal closes this reveal
        arpg::test::RunFrames(20, 0.05f);
    }
}
