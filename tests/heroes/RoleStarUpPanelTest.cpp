/*
 * Covers raising a hero's star level, from the panel with stars and costs through the confirm
 * question to the stored level, and the endless layer rewards claimed on the same panel. A tap on
 * the panel checks the stock and opens the question; confirming checks again, pays, raises the
 * level and sends the star-up event. The fixture records that event's flag, which tells whether
 * the hero is the worn one. Only then are the worn hero's attributes recomputed, on a later tick.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/text/TextFormat.h"
#include "heroes/RoleManager.h"
#include "heroes/RoleStarUpPanel.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/UIDefine.h"

namespace {

using equip_test::EquipOpsFixture;

// The hero worn when a test starts, so a star for this one changes the current power.
constexpr int32_t kHero = 101;
// A hero who is not worn, for the case where nothing may be recomputed.
constexpr int32_t kOther = 303;

class RoleStarUpPanelTest : public EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        RoleManager::Instance();
        RoleManager::InitAllRoleStarLv();
        // 0 means that no hero has been picked in the panel. The choice is kept statically in
        // EquipManager, so it is cleared before each test.
        EquipManager::SetRoleStarSwitchProfession(0);
        Count(RoleManager::kStarUpEvent);
        Vrel::VrelExtend::AddEventListener(profile, RoleManager::kStarUpEvent, [this](Vrel::GameEvent& e) {
            const bool* worn = e.Arg<bool>(0);
            // One entry for each event, so an empty list means that no star-up was announced. An
            // event without its argument is recorded as false.
            starUpArgs.push_back(worn && *worn);
        });
    }
    // Opening the form and choosing its hero are two steps, and Init has to follow the opening.
    // The result may be null, so callers assert on it.
    RoleStarUpPanel* Open(int32_t profession) {
        auto* panel = ui->OpenUIForms<RoleStarUpPanel>(UIPanelType::RoleStarUpPanel);
        EXPECT_TRUE(panel);
        if (panel) panel->Init(profession);
        return panel;
    }
    // Finds the question under the canvas and returns it only while it is visible. Null therefore
    // covers both a question that was never opened and one that has been closed.
    static RoleStarUpConfirmPanel* Confirm() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        auto* c = canvas ? canvas->GetComponentInChildren<RoleStarUpConfirmPanel>() : nullptr;
        return c && c->gameObject()->activeInHierarchy() ? c : nullptr;
    }
    // Rows are keyed by the level being left: the row for level 9 holds the price from 9 to 10. A
    // missing row fails the test and yields an empty list.
    static std::vector<ResourceItem> Cost(int32_t profession, int32_t level) {
        auto row = RoleManager::GetRoleStarLvInfo(profession, level);
        EXPECT_TRUE(row) << profession << " " << level;
        return row ? row->require : std::vector<ResourceItem>{};
    }
    // Sets the stock to exactly the price, so that one successful star-up brings each of these
    // items to zero.
    void HoldCost(int32_t profession, int32_t level) {
        for (const auto& item : Cost(profession, level)) Hold(item.itemType, item.num);
    }
    static RoleManager& Role() { return RoleManager::Instance(); }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : ""; }

    std::vector<bool> starUpArgs;
};

TEST_F(RoleStarUpPanelTest, StarsShowUpgradedLooksAboveTheImageCount) {
    struct Case {
        int32_t stars;
        std::vector<int> sprites;
    };
    // There are five images for ten stars. 0 is an empty star, 1 a plain one and 2 an upgraded
    // one. Past five, the surplus upgrades images from the left: 7 stars are 5 plus 2, so two
    // upgraded and three plain.
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0, 0}}, {3, {1, 1, 1, 0, 0}}, {5, {1, 1, 1, 1, 1}}, {7, {2, 2, 1, 1, 1}}, {10, {2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(RoleStarLevel::StarSprites(c.stars, 5), c.sprites) << c.stars;
}

TEST_F(RoleStarUpPanelTest, CostCellsShowHeldCountsRedWhenShort) {
    RoleManager::SetRoleStarLv(kHero, 3);
    const auto cost = Cost(kHero, 3);
    // This level asks for two items, which is why the third of the panel's cells has to be hidden
    // below.
    ASSERT_EQ(cost.size(), 2u);
    Hold(cost[0].itemType, cost[0].num);
    // One short, while the first item is held in exactly the needed number. The pair marks the
    // boundary: an equal count is enough and stays white, one less turns red.
    Hold(cost[1].itemType, cost[1].num - 1);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->costCells.size(), 3u);
    EXPECT_TRUE(panel->costCells[0]->gameObject()->activeSelf());
    EXPECT_TRUE(panel->costCells[1]->gameObject()->activeSelf());
    EXPECT_FALSE(panel->costCells[2]->gameObject()->activeSelf());
    // The needed number comes first and the held number second, so the short cell reads like 10/9.
    EXPECT_EQ(Text(panel->costCells[0]->num), std::to_string(cost[0].num) + "/" + std::to_string(cost[0].num));
    EXPECT_EQ(panel->costCells[0]->num->color(), engine::Color::white());
    EXPECT_EQ(Text(panel->costCells[1]->num), std::to_string(cost[1].num) + "/" + std::to_string(cost[1].num - 1));
    EXPECT_EQ(panel->costCells[1]->num->color(), engine::Color::red());
}

TEST_F(RoleStarUpPanelTest, ShortItemsRefuseWithTheirTip) {
    EXPECT_EQ(RoleStarUpPanel::ShortTip(ItemType::HeroStarStone), "飘分提示_角色升星石不足");
    EXPECT_EQ(RoleStarUpPanel::ShortTip(ItemType::HeroBreakStone), "飘分提示_角色突破石不足");
    // An item without a message of its own gives an empty key.
    EXPECT_EQ(RoleStarUpPanel::ShortTip(ItemType::Coin), "");

    RoleManager::SetRoleStarLv(kHero, 2);
    HoldCost(kHero, 2);
    // HoldCost has just filled both items, so the break stones have to be emptied after it.
    Hold(ItemType::HeroBreakStone, 0);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    panel->OnRoleStarUpClick();
    EXPECT_FALSE(Confirm());
    EXPECT_EQ(RoleManager::GetRoleStarLv(kHero), 2);
    // The item that was in stock is untouched: a refused tap neither pays in part nor opens the
    // question.
    EXPECT_EQ(Held(ItemType::HeroStarStone), Cost(kHero, 2)[0].num);
}

TEST_F(RoleStarUpPanelTest, NineToTenPaysRaisesAndShowsTheTop) {
    RoleManager::SetRoleStarLv(kHero, 9);
    HoldCost(kHero, 9);
    // Five more than the price, so that the remainder shows that the exact price was taken and not
    // the whole stock.
    Hold(ItemType::HeroStarStone, Held(ItemType::HeroStarStone) + 5);
    // OpenForEquippedHero takes its hero from the current profession, so the rest of the test
    // depends on this.
    ASSERT_EQ(EquipManager::GetCurProfession(), kHero);
    auto* panel = RoleStarUpPanel::OpenForEquippedHero();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->equipRoleProfession, kHero);
    EXPECT_EQ(Text(panel->upBtnText), Vrel::VrelExtend::ToText("升星系统_按钮_升星"));
    panel->OnRoleStarUpClick();
    auto* confirm = Confirm();
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->isEquipRole);
    // Read before confirming, because the refresh count and the power are compared with these
    // values after the star-up.
    const int before = Role().refreshCount;
    const int32_t power = Role().GetFight();
    EXPECT_TRUE(confirm->OnConfirmClick());

    EXPECT_EQ(RoleManager::GetRoleStarLv(kHero), 10);
    EXPECT_EQ(RoleManager::RoleProfessionStarLvDic().at(kHero), 10);
    EXPECT_EQ(Held(ItemType::HeroStarStone), 5);
    EXPECT_EQ(Held(ItemType::HeroBreakStone), 0);
    // Exactly one event, flagged as the worn hero's.
    EXPECT_EQ(starUpArgs, std::vector<bool>{true});
    Wait(1.0f); // the close animation
    EXPECT_FALSE(Confirm());
    // The maximum look.
    EXPECT_EQ(Text(panel->upBtnText), Vrel::VrelExtend::ToText("升星系统_满级"));
    EXPECT_FALSE(panel->upBtn->GetComponent<engine::Button>()->interactable());
    EXPECT_FALSE(Active(panel->upArrow));
    EXPECT_FALSE(panel->nextEffect->gameObject()->activeSelf());
    for (auto& c : panel->costCells) EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(panel->starLevel->shown, (std::vector<int>{2, 2, 2, 2, 2}));
    // The worn hero's attributes followed at the end of the frame.
    EXPECT_EQ(Role().refreshCount, before + 1);
    EXPECT_GT(Role().GetFight(), power);
    // At the top a tap opens nothing.
    panel->OnRoleStarUpClick();
    EXPECT_FALSE(Confirm());
}

TEST_F(RoleStarUpPanelTest, ConfirmChecksAgainAndChangesNothingWhenShort) {
    RoleManager::SetRoleStarLv(kHero, 4);
    HoldCost(kHero, 4);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    panel->OnRoleStarUpClick();
    auto* confirm = Confirm();
    ASSERT_TRUE(confirm);
    // Spent elsewhere while the question was open.
    Hold(ItemType::HeroBreakStone, 0);
    // The star stones are still sufficient here. They must stay, because both items have to be
    // checked before either is paid.
    const int64_t stars = Held(ItemType::HeroStarStone);
    EXPECT_FALSE(confirm->OnConfirmClick());
    EXPECT_EQ(RoleManager::GetRoleStarLv(kHero), 4);
    EXPECT_EQ(Held(ItemType::HeroStarStone), stars);
    EXPECT_TRUE(starUpArgs.empty());
}

TEST_F(RoleStarUpPanelTest, AnotherHeroStarsUpWithoutRecomputingTheWornOne) {
    RoleManager::SetRoleStarLv(kOther, 1);
    HoldCost(kOther, 1);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    // The switch handler takes a position in the list, not a profession, so the entry is searched
    // for and its distance from the start is passed on.
    auto it = std::find_if(panel->switchItems.begin(), panel->switchItems.end(),
                           [](auto& c) { return c->roleProfession == kOther; });
    ASSERT_NE(it, panel->switchItems.end());
    panel->OnSwitchProfessionClick(static_cast<int>(it - panel->switchItems.begin()));
    // The choice is stored outside the panel, which is why closing it has to set the value back to
    // 0.
    EXPECT_EQ(EquipManager::RoleStarSwitchProfession(), kOther);
    EXPECT_TRUE((*it)->bg->activeSelf());
    panel->OnRoleStarUpClick();
    auto* confirm = Confirm();
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->isEquipRole);
    const auto shownBefore = panel->starLevel->shown;
    // Lets refreshes that are already pending run first, so that they are not counted against the
    // star-up below.
    Tick();
    const int before = Role().refreshCount;
    EXPECT_TRUE(confirm->OnConfirmClick());
    EXPECT_EQ(starUpArgs, std::vector<bool>{false});
    EXPECT_EQ(RoleManager::GetRoleStarLv(kOther), 2);
    Tick();
    // Unchanged even after a tick: this star belongs to a hero who is not worn, so the current
    // attributes have no reason to move.
    EXPECT_EQ(Role().refreshCount, before);
    // The panel redrew for the hero it shows.
    EXPECT_EQ(panel->starLevel->shown, RoleStarLevel::StarSprites(2, 5));
    EXPECT_NE(panel->starLevel->shown, shownBefore);
    panel->Close();
    EXPECT_EQ(EquipManager::RoleStarSwitchProfession(), 0);
}

TEST_F(RoleStarUpPanelTest, EndlessLayerRewardsAreClaimedOnceInOrder) {
    const int32_t rows = EndLessDeepManager::EndLessRewardRowCount();
    // The test claims layer 1 and then looks at layer 2, so the table needs both rows.
    ASSERT_GE(rows, 2);
    // The stored difficulty is the layer being played, not the last one passed. At 1, layer 1 is
    // still open; it becomes claimable at 2.
    EndLessDeepManager::SetEndLessDeepdifficulty(1);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    // Layer 1 is not passed yet.
    EXPECT_EQ(panel->rewardLayer, 1);
    EXPECT_FALSE(Active(panel->claimBtn));
    EXPECT_TRUE(Active(panel->notYetBtn));

    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    // The panel is already open, so its reward part is refreshed here to take in the new
    // difficulty.
    panel->RefreshLayerReward();
    EXPECT_TRUE(Active(panel->claimBtn));
    const auto reward = EndLessDeepManager::GetEndLessRewardStaticInfo(1)->starLevelReward;
    ASSERT_FALSE(reward.empty());
    const int64_t held = Held(reward[0].itemType);
    panel->OnGetLayerRewardClick();
    EXPECT_EQ(Held(reward[0].itemType), held + reward[0].num);
    EXPECT_EQ(EndLessDeepManager::GetLayerRoleUpRewardState(1)->roleUpRewardSate, RewardGetState::Claimed);
    // The claim moves on to the next unclaimed layer. Layer 2 is the one being played, so its
    // button stays hidden.
    EXPECT_EQ(panel->rewardLayer, 2);
    EXPECT_FALSE(Active(panel->claimBtn));
    // A claim of a layer not reached changes nothing.
    panel->OnGetLayerRewardClick();
    EXPECT_EQ(EndLessDeepManager::GetLayerRoleUpRewardState(2)->roleUpRewardSate, RewardGetState::NotClaimed);
    EXPECT_EQ(Held(reward[0].itemType), held + reward[0].num);
}

TEST_F(RoleStarUpPanelTest, LastLayerClaimableAtTheTopThenAllHidden) {
    const int32_t rows = EndLessDeepManager::EndLessRewardRowCount();
    // Marks all layers below the last as claimed and saves each state, so that the panel opens
    // directly on the last one.
    for (int32_t layer = 1; layer < rows; ++layer) {
        auto state = EndLessDeepManager::GetLayerRoleUpRewardState(layer);
        ASSERT_TRUE(state);
        state->roleUpRewardSate = RewardGetState::Claimed;
        state->Save();
    }
    // The last layer is the exception to the rule that the difficulty must be above the layer:
    // here both are equal and the reward can still be claimed.
    EndLessDeepManager::SetEndLessDeepdifficulty(rows);
    auto* panel = Open(kHero);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->rewardLayer, rows);
    EXPECT_TRUE(Active(panel->claimBtn));
    panel->OnGetLayerRewardClick();
    // 0 means that no layer is left, and then the claim button and the "not yet" button are both
    // hidden.
    EXPECT_EQ(panel->rewardLayer, 0);
    EXPECT_FALSE(Active(panel->claimBtn));
    EXPECT_FALSE(Active(panel->notYetBtn));
    EXPECT_EQ(Text(panel->layerDesc),
              Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("升星系统_界面_任务"), rows + 1));
    const int64_t held = Held(ItemType::HeroStarStone);
    // With no layer left the handler must do nothing, so the stock stays as it was after the last
    // claim.
    panel->OnGetLayerRewardClick();
    EXPECT_EQ(Held(ItemType::HeroStarStone), held);
}

} // namespace
