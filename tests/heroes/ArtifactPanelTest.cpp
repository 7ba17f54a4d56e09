/*
 * Drives the artifact screen by taps, events and waits, and checks what it shows against what the
 * profile holds. Records and stock change at the moment of a tap, while flights, count-ups and the
 * unlock animation need time. Tests therefore check once right after the tap and again after a
 * Wait. Taps mostly call the panel's handlers directly, so a handler has to keep its own rules
 * even when its button is off.
 */
#include "heroes/ArtifactPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactViews.h"
#include "meta/daily/GuideManager.h"
#include "player/PlayerTips.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/RepeatButton.h"

namespace {

using Data = std::shared_ptr<ArtifactDynamicData>;

class ArtifactPanelTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        ArtifactManager::Reload();
        // The callback holds a pointer to this fixture, so it must be cleared before the fixture
        // is gone.
        PlayerTips::SetTipShower([this](const std::string& text) { tips.push_back(text); });
        // Counting starts before a panel opens, so events sent during the opening are included.
        for (const char* e :
             {ArtifactPanel::kSelectEvent, ArtifactPanel::kEquipEvent, ArtifactPanel::kUpgradeEvent,
              ArtifactPanel::kRefreshStarEvent, ArtifactPanel::kUnlockEvent, ArtifactPanel::kChangeEvent})
            Count(e);
    }
    void TearDown() override { PlayerTips::SetTipShower({}); }
    static Data Get(int id) { return ArtifactManager::GetArtifactData(id); }
    // Works once for an id: a second grant of the same artifact returns false and fails the
    // expectation.
    static Data Own(int id, int rank = 1, int lv = 1) {
        EXPECT_TRUE(ArtifactManager::GetArtifact(id, rank, lv)) << id;
        return Get(id);
    }
    ArtifactPanel* Open(Data selection = nullptr) {
        panel = ArtifactPanel::Open(std::move(selection));
        EXPECT_TRUE(panel);
        return panel;
    }
    // The list cell showing an artifact, or null.
    Artifact* ListCell(int id) const {
        // Needs an opened panel. Only visible cells are searched, because a recycling list has no
        // cell for an artifact that is scrolled out of view. A cell can be reused for another
        // artifact, so keep the pointer no longer than the list stays where it is.
        engine::RecyclingScrollList* l = panel->listComponent.get();
        for (int i : l->visibleIndices())
            if (auto* a = l->CellAt(i)->GetComponentInChildren<Artifact>(); a && a->artifactDynamic->Id() == id)
                return a;
        return nullptr;
    }
    // A missing object counts as off, so a false result does not prove that the object exists.
    // Text treats a missing label alike and gives an empty string.
    static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : ""; }
    size_t Sent(const char* e) { return sent[e].size(); }

    ArtifactPanel* panel = nullptr;
    std::vector<std::string> tips;
};

TEST_F(ArtifactPanelTest, FirstOpenShowsInfoWithTotalsAndSlots) {
    Own(3, 2, 4);
    Own(5);
    ArtifactManager::EquipArtifact(Get(5));
    // By panel type alone, as a slot of the hero screen opens it.
    panel = dynamic_cast<ArtifactPanel*>(ui->OpenUIForms(UIPanelType::ArtifactPanel));
    ASSERT_TRUE(panel);
    // With no selection given the screen starts on artifact 1, although 3 and 5 are the owned
    // ones.
    EXPECT_EQ(panel->curArtifast->Id(), 1);
    EXPECT_EQ(panel->curPanelType, ArtifactPanelType::Info);
    EXPECT_TRUE(On(panel->go_info));
    EXPECT_FALSE(On(panel->go_upgrade));
    // Kind 1 fills the base labels and kind 2 the growth labels, both summed over the owned
    // artifacts, equipped or not.
    const auto base = ArtifactManager::GetAllArtifactEffect(1);
    const auto extra = ArtifactManager::GetAllArtifactEffect(2);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(panel->baseAttrTxts[i]), "+" + std::to_string(base[i])) << i;
        EXPECT_EQ(Text(panel->extraAttrTxts[i]), "+" + std::to_string(extra[i])) << i;
    }
    // Artifact 5 took the first slot. The second is empty, so it shows its empty mark and has no
    // button to take anything down.
    EXPECT_EQ(panel->artifacts[0]->artifactDynamic->Id(), 5);
    EXPECT_TRUE(On(panel->artifacts[0]->extraBtn));
    EXPECT_TRUE(On(panel->artifacts[1]->img_unequip));
    EXPECT_FALSE(On(panel->artifacts[1]->extraBtn));
    // Opening may send these more than once, so the test asks for at least one.
    EXPECT_GE(Sent(ArtifactPanel::kSelectEvent), 1u);
    EXPECT_GE(Sent(ArtifactPanel::kEquipEvent), 1u);
    // Only the equipped list cell carries the mark on the info page.
    ASSERT_TRUE(ListCell(5) && ListCell(3));
    EXPECT_TRUE(On(ListCell(5)->img_equip));
    EXPECT_FALSE(On(ListCell(3)->img_equip));
    EXPECT_TRUE(On(ListCell(8)->img_lock)) << "not owned";
}

TEST_F(ArtifactPanelTest, InfoPageEquipsAtMostTwoAndTakesDown) {
    for (int id : {2, 4, 6}) Own(id);
    Open();
    panel->OnListTap(Get(1));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{0, 0})) << "not owned: nothing";

    panel->OnListTap(Get(2));
    EXPECT_TRUE(On(panel->img_mask)) << "the equip flight blocks input";
    // The slot is filled when the tap is handled; the flight that follows is display only.
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{2, 0}));
    EXPECT_FALSE(panel->artifacts[0]->gameObject()->activeSelf()) << "the copy flies in its place";
    Wait(0.5f);
    EXPECT_FALSE(On(panel->img_mask));
    EXPECT_TRUE(panel->artifacts[0]->gameObject()->activeSelf()) << "back when the copy lands";
    // Two children are the two slots; a copy left behind would make three.
    EXPECT_EQ(panel->artifactGroup_go->transform()->childCount(), 2) << "the copy is gone";

    panel->OnListTap(Get(4));
    Wait(0.5f);
    // Both slots are taken by 2 and 4, so this tap must change nothing and show a tip.
    panel->OnListTap(Get(6));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{2, 4})) << "a third is refused";
    EXPECT_EQ(tips.back(), Vrel::StaticText::GetText("飘分提示_神器装备超出"));
    Wait(0.5f);

    // The same tap that equips a free artifact takes down an equipped one. Its slot becomes 0 and
    // artifact 4 keeps the second place.
    panel->OnListTap(Get(2));
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{0, 4})) << "a list tap takes down";
    panel->artifacts[1]->extraBtn->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(ArtifactManager::EquipSlots(), (std::vector<int32_t>{0, 0})) << "so does the filled slot";
    EXPECT_FALSE(Get(4)->isEquip);
}

TEST_F(ArtifactPanelTest, UpgradePageLevelsUpWithACountUp) {
    const Data a = Own(1, 1, 1);
    Open(a);
    panel->OnTabTap(ArtifactPanelType::Upgrade);
    EXPECT_TRUE(On(panel->go_upgrade));
    EXPECT_FALSE(On(panel->upBtnRedPoint)) << "never on the upgrade page";
    const auto row = a->StaticInfo();
    const ResourceItem price = ArtifactManager::GetUpgradeCost(row->quality, 1);

    // Without the material the handler must leave the level alone.
    panel->OnUpgradeClick(); // nothing held
    EXPECT_EQ(a->Lv(), 1);

    // The 3 extra must be left after the upgrade, which shows that exactly the price was paid.
    Hold(price.itemType, price.num + 3);
    panel->RefreshAll();
    EXPECT_TRUE(On(panel->go_select));
    const auto oldExtra = a->ExtraValue();
    panel->OnUpgradeClick();
    EXPECT_EQ(a->Lv(), 2);
    EXPECT_EQ(Held(price.itemType), 3) << "paid";
    EXPECT_EQ(Sent(ArtifactPanel::kUpgradeEvent), 1u);
    const auto extra = a->ExtraValue();
    // Picks a value that really grew, the first if it did and otherwise the second. One that
    // stayed equal would show its final text at once and could not reveal the count-up.
    const size_t grew = extra[0] > oldExtra[0] ? 0 : 1;
    ASSERT_GT(extra[grew], oldExtra[grew]);
    EXPECT_NE(Text(panel->txt_extralVals[grew]), "+" + std::to_string(extra[grew])) << "still counting";
    Wait(0.8f);
    EXPECT_EQ(Text(panel->txt_extralVals[grew]), "+" + std::to_string(extra[grew]));
    EXPECT_EQ(Text(panel->artifact->txt_level), "Lv:2");

    // Set directly instead of by many upgrades, so the panel has to be refreshed to show it.
    a->SetLv(row->maxLv);
    panel->RefreshAll();
    EXPECT_FALSE(panel->btn_upgrade->interactable()) << "top level";
    EXPECT_FALSE(panel->img_upgradeCost->gameObject()->activeSelf());
}

TEST_F(ArtifactPanelTest, UnlockPaysAndPlaysToItsEnd) {
    Open(Get(2));
    panel->OnTabTap(ArtifactPanelType::Upgrade);
    // An artifact that is not owned shows zeros, not the values it would have at level 1.
    for (const auto& t : panel->txt_baseVals) EXPECT_EQ(Text(t), "0");
    for (const auto& t : panel->txt_extralVals) EXPECT_EQ(Text(t), "0");
    EXPECT_TRUE(On(panel->artifact->img_lock));
    EXPECT_TRUE(panel->txt_unlock->gameObject()->activeSelf());

    const ResourceItem price = Get(2)->StaticInfo()->unlockNeedItem;
    Hold(price.itemType, price.num);
    // The same handler unlocks an artifact that is not owned and ranks up one that is. Ownership
    // and payment are settled here, before the animation ends.
    panel->OnUnlockClick();
    EXPECT_TRUE(Get(2)->isHave);
    EXPECT_EQ(Held(price.itemType), 0);
    EXPECT_EQ(Sent(ArtifactPanel::kUnlockEvent), 0u) << "at the end of the animation";
    Wait(1.0f);
    EXPECT_EQ(Sent(ArtifactPanel::kUnlockEvent), 1u);
    EXPECT_TRUE(On(panel->effectBgLight));
    EXPECT_FALSE(On(panel->artifact->img_lock));
}

TEST_F(ArtifactPanelTest, RankUpFliesAStarBehindTheMaskAndStopsAtTheTop) {
    // One rank below the top, so a single rank-up reaches the limit.
    const Data a = Own(3, 4, 1);
    Open(a);
    panel->OnTabTap(ArtifactPanelType::Upgrade);
    const ResourceItem price = ArtifactManager::GetUpRankCost(3, 4);
    Hold(price.itemType, price.num + 50);
    panel->OnUnlockClick();
    EXPECT_EQ(a->Rank(), 5);
    EXPECT_EQ(Held(price.itemType), 50);
    EXPECT_TRUE(On(panel->img_mask));
    EXPECT_FALSE(panel->btn_jiesuo->interactable());
    // The star in flight is an extra child of the group, so the count returns to kStars once it
    // has landed.
    EXPECT_EQ(panel->starGroup->transform()->childCount(), Artifact::kStars + 1) << "the flying star";
    Wait(0.4f);
    EXPECT_FALSE(On(panel->img_mask));
    EXPECT_EQ(Sent(ArtifactPanel::kRefreshStarEvent), 1u);
    EXPECT_EQ(panel->starGroup->transform()->childCount(), Artifact::kStars) << "the star has landed";

    // The top rank: the mark, no price, the button off, and a forced tap pays nothing.
    EXPECT_TRUE(On(panel->go_bestRank));
    EXPECT_FALSE(On(panel->go_rank));
    EXPECT_FALSE(panel->btn_jiesuo->interactable());
    // Called past the disabled button, so the handler itself has to refuse; the 50 left over would
    // show a wrong payment.
    panel->OnUnlockClick();
    EXPECT_EQ(a->Rank(), 5);
    EXPECT_EQ(Held(price.itemType), 50);
}

TEST_F(ArtifactPanelTest, ListCellsFollowTheSelectionOnTheUpgradePage) {
    Own(1);
    const Data other = Own(2);
    const ResourceItem price = ArtifactManager::GetUpgradeCost(other->StaticInfo()->quality, 1);
    // Enough to upgrade artifact 2, so its red point is on until it is selected. When the point
    // goes out after the tap, the cause is the selection and not a lack of material.
    Hold(price.itemType, price.num * 10);
    Open(Get(1));
    panel->OnTabTap(ArtifactPanelType::Upgrade);
    Artifact* sel = ListCell(1);
    Artifact* rest = ListCell(2);
    ASSERT_TRUE(sel && rest);
    EXPECT_FLOAT_EQ(sel->transform()->localScale().x, Artifact::kSelectedScale);
    EXPECT_TRUE(On(sel->img_selectEff));
    EXPECT_FALSE(On(sel->redPoint)) << "the selection never shows its red point";
    EXPECT_FLOAT_EQ(rest->transform()->localScale().x, Artifact::kListScale);
    EXPECT_TRUE(On(rest->redPoint));

    // The cell pointers stay in use after the tap: the marks change places on the same cells.
    panel->OnListTap(other);
    EXPECT_EQ(panel->curArtifast, other);
    EXPECT_TRUE(On(rest->img_selectEff));
    EXPECT_FALSE(On(sel->img_selectEff));
    EXPECT_FALSE(On(rest->redPoint));
    // The tap sets off a scale animation on the large artifact, which has to end at its normal
    // size.
    Wait(0.5f);
    EXPECT_FLOAT_EQ(panel->artifact->transform()->localScale().x, 1.0f) << "the squash ends at 1";
}

TEST_F(ArtifactPanelTest, ListCellsReactToTheScreensEventsForTheSelection) {
    Open(Get(2));
    panel->OnTabTap(ArtifactPanelType::Upgrade);
    Artifact* sel = ListCell(2);
    Artifact* other = ListCell(1);
    ASSERT_TRUE(sel && other);
    EXPECT_TRUE(On(sel->img_lock));
    const std::string otherLevel = Text(other->txt_level);

    // The records change behind the cells; only the events redraw them.
    Get(2)->isHave = true;
    Get(2)->SetLv(5);
    Get(2)->SetRank(3);
    // This level changes too, so a cell that redrew for events not meant for it would show a new
    // text at the end.
    Get(1)->SetLv(4);
    struct Case {
        const char* event;
        std::function<bool()> drawn;
    };
    // Each drawing is checked to be absent before its event and present after it. That also shows
    // that an earlier event in the list did not redraw the parts of a later one.
    for (const Case& c : {Case{ArtifactPanel::kUnlockEvent, [&] { return !On(sel->img_lock) && !On(sel->mask); }},
                          Case{ArtifactPanel::kUpgradeEvent, [&] { return Text(sel->txt_level) == "Lv:5"; }},
                          Case{ArtifactPanel::kRefreshStarEvent, [&] {
                                   // Rank 3 lights the stars at index 0 to 2, so index 2 has the
                                   // lit sprite and index 3 the unlit one.
                                   return sel->starlists[2]->spritePath() == sel->startSprites[1] &&
                                          sel->starlists[3]->spritePath() == sel->startSprites[0];
                               }}}) {
        EXPECT_FALSE(c.drawn()) << c.event;
        Vrel::VrelExtend::SendEvent(nullptr, c.event);
        EXPECT_TRUE(c.drawn()) << c.event;
    }
    EXPECT_EQ(Text(other->txt_level), otherLevel) << "not the selection";

    // A long press on a list cell opens its info pop-up.
    other->extraBtn->GetComponent<RepeatButton>()->invokeAct();
    ArtifactInfoPanel* info = nullptr;
    for (auto& form : ui->_dicAllUIForms)
        if (auto* p = dynamic_cast<ArtifactInfoPanel*>(form.get()); p && p->gameObject()->activeSelf()) info = p;
    ASSERT_TRUE(info && info->curData);
    // The pop-up follows the pressed cell, artifact 1, and not the selection, which is still 2.
    EXPECT_EQ(info->curData->Id(), 1);
}

TEST_F(ArtifactPanelTest, InfoPopUpShowsEveryRankAndClosingAnnouncesTheChange) {
    Open();
    auto* info = ArtifactInfoPanel::Open(Get(4));
    ASSERT_TRUE(info);
    EXPECT_EQ(Text(info->txt_artifactName), Vrel::StaticText::GetText("artifact_name_4"));
    EXPECT_EQ(Text(info->txt_useCount), Vrel::StaticText::GetText(Get(4)->StaticInfo()->Describe()));
    ASSERT_EQ(info->descList.size(), 5u);
    for (int r = 1; r <= 5; ++r) {
        const std::string key = "artifact_desc_4_" + std::to_string(r);
        EXPECT_EQ(Text(info->descList[static_cast<size_t>(r - 1)]), Vrel::StaticText::GetText(key));
        // A text equal to its key would mean that nothing was written for this rank.
        EXPECT_NE(Vrel::StaticText::GetText(key), key) << "authored";
    }
    info->Close();
    panel->Close();
    // Closing the pop-up and then the screen must announce the change once, not twice.
    EXPECT_EQ(Sent(ArtifactPanel::kChangeEvent), 1u);
}

TEST_F(ArtifactPanelTest, TutorialStepsActOnlyWhenSet) {
    const ResourceItem price = Get(1)->StaticInfo()->unlockNeedItem;
    Hold(price.itemType, price.num);
    Open();
    EXPECT_EQ(panel->curPanelType, ArtifactPanelType::Info) << "no tutorial: nothing moves";
    // The tutorial state set below is picked up when a panel opens, so the first one is closed.
    panel->Close();

    GuideManager::tutorialLive = true;
    GuideManager::stepNum = ArtifactPanel::kGuideStep;
    // Set before Open because opening does this step itself: it turns to the upgrade page on
    // artifact 1 and moves the progress to 3.
    GuideManager::progress = 2;
    Open();
    EXPECT_EQ(panel->curPanelType, ArtifactPanelType::Upgrade);
    EXPECT_EQ(panel->curArtifast->Id(), 1);
    EXPECT_EQ(GuideManager::progress, 3);
    panel->OnUnlockClick();
    EXPECT_EQ(GuideManager::progress, 4);
    // Lets the unlock animation finish before the next step taps a tab.
    Wait(1.0f);
    panel->OnTabTap(ArtifactPanelType::Info);
    EXPECT_EQ(GuideManager::progress, 5);
    // Artifact 1 is owned since the unlock step, so this tap on the info page equips it.
    panel->OnListTap(Get(1));
    EXPECT_EQ(GuideManager::progress, 6);
    Wait(0.5f);
    // Outside the tutorial this tap takes the artifact down; at this step it must stay in its
    // slot.
    panel->artifacts[0]->extraBtn->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Get(1)->isEquip) << "the slot's tap waits for the hint";
}

} // namespace
