/*
 * Exercises the equipment codex end to end: opening it through its hub, filtering, sorting,
 * activating slots, the bonus totals and the tutorial step. Own sets up collected items first,
 * OpenCodex then builds the list, and helpers find visible cells or open the detail panel from
 * one. Expected counts and sums are mostly read from EquipManager and not written down, so they
 * follow the shipped tables. Activation changes the collect record at once, while the detail rows
 * and totals follow only when their clip has run, which is why several checks stand before a Wait
 * and others after it.
 */
#include "equipment/CardViewEquipPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardCodexPanels.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "equipment/DeputySkill.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "meta/daily/GuideManager.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using equip_test::EquipOpsFixture;
using Vrel::VrelExtend;

// Shipped rows: a purple sword (slots at ranks 3, 6, 9, 12: attack 30, critical rate 15, ...), a
// purple helmet of the same class, a purple general staff-class item, a blue bow (slots at 1, 2, 4,
// 6).
constexpr int32_t kPurpleSword = 131010;
constexpr int32_t kPurpleHelmet = 231010;
constexpr int32_t kBlueBow = 122010;
// The collect record stores slot states as plain integers, so the enum values are cast once here
// for the comparisons below.
constexpr int kCan = static_cast<int>(EquipActivatedAttributeState::CanActivate);
constexpr int kActivated = static_cast<int>(EquipActivatedAttributeState::Activated);

// Counts the quality's table rows that pass the filter, as the expected length of the panel's
// list. A null row counts as nothing and never reaches keep. The filter is a plain function
// pointer, so only lambdas without captures fit.
int OpenRows(int quality, bool (*keep)(const EquipInfo&)) {
    int n = 0;
    for (const auto& row : EquipManager::GetEquipmentInfoList(0, -1, -1, quality)) n += row && keep(*row);
    return n;
}

// Activates every ready slot of the quality's items.
void ActivateEverything(int quality) {
    for (const auto& row : EquipManager::GetEquipmentInfoList(0, -1, -1, quality)) {
        auto record = EquipManager::GetCollectRecord(row->Id());
        // An item without a record has no slots to visit. The states are copied, so activating a
        // slot cannot disturb the loop that is reading them.
        const auto states = record ? record->equipActivatedAttributeStates : std::vector<int32_t>{};
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == kCan) EquipManager::ActivationOneAttribute(row->Id(), static_cast<int32_t>(i));
    }
}

// Builds the counter text the panel should show, for example the label followed by " 1/40" for one
// collected item out of forty listed.
std::string CountLine(int collected, int shown) {
    return VrelExtend::ToText("图鉴_已收集") + " " + std::to_string(collected) + "/" + std::to_string(shown);
}

class CardViewEquipPanelTest : public EquipOpsFixture {
protected:
    // The base fixture is set up before the two panels are installed, and both are needed: the
    // codex opens the detail panel when a cell is tapped.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        InstallCardViewEquipPanel();
        InstallEquipInfoPanel();
    }
    // The codex hook and the guide's fields are static and outlive a test. Left set, a live
    // tutorial would change which tab the next test's codex opens on.
    void TearDown() override {
        CardViewSystemPanel::initEquipCodex = nullptr;
        GuideManager::tutorialLive = false;
        GuideManager::stepNum = 0;
        GuideManager::progress = 0;
        GuideManager::FinishGuideStep();
    }
    // Through the hub, as the player reaches it.
    CardViewEquipPanel* OpenCodex() {
        auto* hub = ui->OpenUIForms<CardViewSystemPanel>(UIPanelType::CardViewSystemPanel);
        EXPECT_TRUE(hub);
        // ASSERT macros cannot be used in a function that returns a value, so a failure is
        // recorded with EXPECT and null is returned. Callers must check the result with ASSERT
        // before they use it.
        if (!hub) return nullptr;
        Tick();
        hub->OnOpenEquipCardViewClick();
        auto* codex = engine::GameObject::FindObjectOfType<CardViewEquipPanel>();
        EXPECT_TRUE(codex && codex->gameObject()->activeInHierarchy());
        Tick();
        return codex;
    }
    // Gives the ids in the panel's list order, which is what the sorting test compares.
    static std::vector<int32_t> Shown(const CardViewEquipPanel& p) {
        std::vector<int32_t> ids;
        for (const auto& item : p.showList) ids.push_back(item->Id());
        return ids;
    }
    // Looks only at cells the scroll list has in view, so an item scrolled away gives null. Cells
    // are reused: the pointer stands for this item only until the list scrolls or is built again.
    static CardViewEquipItem* CellOf(CardViewEquipPanel& p, int32_t id) {
        engine::RecyclingScrollList* list = p.listComponent.get();
        for (int i : list->visibleIndices())
            if (auto* cell = list->CellAt(i)->GetComponent<CardViewEquipItem>(); cell && cell->equipID == id)
                return cell;
        return nullptr;
    }
    // Tests the object's own active flag, not that of its parents, and counts a null reference as
    // off. A part can therefore be on while the panel above it is hidden.
    static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    EquipInfoPanel* TapCell(CardViewEquipPanel& p, int32_t id) {
        CardViewEquipItem* cell = CellOf(p, id);
        EXPECT_TRUE(cell) << id;
        if (!cell) return nullptr;
        // Invokes the button's callback directly, with no pointer or raycast involved. The test
        // that taps the first cell covers the path through real input.
        cell->transform()->Find("Button")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
        Tick();
        auto* detail = EquipInfoPanel::instance.get();
        EXPECT_TRUE(detail && detail->gameObject()->activeInHierarchy());
        return detail;
    }
    // Collects the texts of the active lines in order. Hidden lines are left out, but an active
    // line with no text still adds an empty string.
    static std::vector<std::string> Lines(const EquipCardViewAdditionTotalEffect& total) {
        std::vector<std::string> out;
        for (const auto& t : total.effectTxtList)
            if (t && t->gameObject()->activeSelf()) out.push_back(t->text());
        return out;
    }
};

TEST_F(CardViewEquipPanelTest, OpensOnThePurpleTabWithEverythingListedAndCollectedFirst) {
    Own(kPurpleHelmet, 3, 1);
    Own(kBlueBow, 1, 1); // a blue slot to activate: only the blue tab's red point shows
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->showEquipQualityType, 3);
    EXPECT_EQ(p->suitType, 0);
    EXPECT_EQ(p->showJobType, JobType::All);
    EXPECT_EQ(p->dropdown->value(), 0);
    // Option 0 stands for all, and options 1 to 8 are the bonus types, so an option's index is
    // also its type number.
    EXPECT_EQ(p->dropdown->options.size(), 9u);
    EXPECT_EQ(p->dropdown->options[0].text, VrelExtend::ToText("图鉴_筛选_全部"));
    EXPECT_EQ(p->dropdown->options[8].text, VrelExtend::ToText("equip_attribute_type_8"));
    EXPECT_EQ(p->dropdown2->options.size(), 5u);
    EXPECT_EQ(p->dropdown2->value(), 0);
    const int purple = OpenRows(3, [](const EquipInfo&) { return true; });
    EXPECT_EQ(p->showList.size(), static_cast<size_t>(purple));
    // Only the helmet counts as collected: the bow is owned too but is blue and not in this list.
    EXPECT_EQ(p->textCollectedCount->text(), CountLine(1, purple));
    ASSERT_FALSE(p->showList.empty());
    EXPECT_EQ(p->showList[0]->Id(), kPurpleHelmet);
    // The display record: the quality's level cap and the best rank.
    EXPECT_EQ(p->showList[0]->Lv(), p->showList[0]->CanUpgradMaxLv());
    EXPECT_EQ(p->showList[0]->EquipRank(), 3);
    // An item never collected is shown at the rank its quality starts with.
    EXPECT_EQ(p->showList[1]->EquipRank(), EquipManager::GetInitEquipRank(3));
    // Tabs: the purple one selected, the others dim; the current tab's red point never shows.
    EXPECT_EQ(p->img_equipQualitys[2]->spritePath(), p->equipQualitySprites[3]);
    EXPECT_EQ(p->img_equipQualitys[0]->spritePath(), p->equipQualitySprites[0]);
    EXPECT_FLOAT_EQ(p->txt_equipQualitys[2]->color().a, 1.0f);
    EXPECT_NEAR(p->txt_equipQualitys[1]->color().a, 200.0f / 255.0f, 1e-6);
    // The purple tab does have a slot to activate, so the hidden red point below is due to the tab
    // being selected and not to a lack of slots.
    EXPECT_TRUE(EquipManager::IsHaveEquipQualityCanActive(3));
    EXPECT_FALSE(On(p->redPoints[2]));
    EXPECT_TRUE(On(p->redPoints[1]));
    // No green item is set up here, so the expected state is asked from the manager and not
    // assumed.
    EXPECT_EQ(On(p->redPoints[0]), EquipManager::IsHaveEquipQualityCanActive(1));
    // A collected cell shows its slot dots; one never collected its lock.
    auto* have = CellOf(*p, kPurpleHelmet);
    ASSERT_TRUE(have);
    EXPECT_FALSE(On(have->go_lockImg));
    EXPECT_TRUE(On(have->go_activate));
    EXPECT_TRUE(On(have->go_CanGctivateText));
    EXPECT_EQ(static_cast<int>(std::count_if(have->activeNumImages.begin(), have->activeNumImages.end(),
                                             [](const auto& d) { return On(d.get()); })),
              4);
    // Only one purple item is owned and collected ones come first, so the entry at index 1 is one
    // never collected.
    auto* locked = CellOf(*p, p->showList[1]->Id());
    ASSERT_TRUE(locked);
    EXPECT_TRUE(On(locked->go_lockImg));
    EXPECT_TRUE(On(locked->txt_NotGet.get()));
    EXPECT_EQ(locked->txt_NotGet->text(), VrelExtend::ToText("图鉴_装备图鉴_未获得"));
    EXPECT_FALSE(On(locked->starNote));
}

// Applies each filter alone and combined, compares the list with a count taken straight from the
// table, then repeats the same choices to show that they cost no rebuild.
TEST_F(CardViewEquipPanelTest, FiltersListOnlyTheirRowsAndRebuildOnlyOnAChange) {
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    struct Case {
        int job, suitOption, quality;
        bool (*keep)(const EquipInfo&);
    };
    // Each case gives the job option, the bonus type option and the quality. The job option is not
    // the suit number in every case: option 4 selects suit 0, while 1 and 2 select suits 1 and 2.
    const std::vector<Case> cases = {
        {4, 0, 3, [](const EquipInfo& r) { return r.suit == 0; }},                          // General
        {1, 0, 3, [](const EquipInfo& r) { return r.suit == 1; }},                          // Melee
        {0, 6, 3, [](const EquipInfo& r) { return r.professionSuit == 6; }},                // one bonus type
        {2, 8, 3, [](const EquipInfo& r) { return r.suit == 2 && r.professionSuit == 8; }}, // both
        {0, 0, 2, [](const EquipInfo&) { return true; }},                                   // the blue tab
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.job) + "/" + std::to_string(c.suitOption) + "/" + std::to_string(c.quality));
        // The panel keeps its filters from one case to the next, so all three are set each time,
        // zeros included.
        p->OnJobChange(c.job);
        p->OnSuitChange(c.suitOption);
        p->OnQualityTab(c.quality);
        const int want = OpenRows(c.quality, c.keep);
        // Without this an empty list matching an empty count would pass and prove nothing about
        // the filter.
        EXPECT_GT(want, 0);
        EXPECT_EQ(p->showList.size(), static_cast<size_t>(want));
        for (const auto& item : p->showList) EXPECT_TRUE(c.keep(*item->StaticInfo())) << item->Id();
        // The counter is read after the filters are in place, so any rebuild from here on comes
        // from repeating a choice that is already active.
        const int before = p->rebuilds();
        p->OnJobChange(c.job);
        p->OnSuitChange(c.suitOption);
        p->OnQualityTab(c.quality);
        EXPECT_EQ(p->rebuilds(), before);
    }
    // Every opening starts from everything on the purple tab again.
    p->Init();
    // The last case left the panel on the blue tab, so returning to 3 shows a real reset.
    EXPECT_EQ(p->showEquipQualityType, 3);
    EXPECT_EQ(p->showJobType, JobType::All);
    EXPECT_EQ(p->suitType, 0);
}

TEST_F(CardViewEquipPanelTest, SortPutsCollectedThenActivatableThenLowerPartFirst) {
    Own(kPurpleSword, 3, 1);
    Own(kPurpleHelmet, 3, 1);
    // Both items are at rank 3, but the sword's only reachable slot is now used up. The helmet
    // still has one ready, and this is the difference the order must show.
    EquipManager::ActivationOneAttribute(kPurpleSword, 0); // collected, nothing left to activate
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    const auto ids = Shown(*p);
    ASSERT_GE(ids.size(), 3u);
    // By id alone the sword, 131010, would come before the helmet, 231010; the ready slot
    // outweighs that.
    EXPECT_EQ(ids[0], kPurpleHelmet);
    EXPECT_EQ(ids[1], kPurpleSword);
    // Never collected: all at the same level and rank, then by part, profession and id.
    for (size_t i = 3; i < ids.size(); ++i) {
        // Starting at 3 makes the first compared pair entries 2 and 3, past the two collected
        // items.
        auto a = p->showList[i - 1]->StaticInfo(), b = p->showList[i]->StaticInfo();
        // Tuples compare part first, then profession, then id, so a later field counts only when
        // the earlier ones are equal.
        EXPECT_LE(std::make_tuple(a->parts, a->profession, a->Id()), std::make_tuple(b->parts, b->profession, b->Id()));
    }
}

// Follows one activation through its two stages: the record and the codex cell change at once, the
// detail row and the total block only after the clip.
TEST_F(CardViewEquipPanelTest, ActivatingASlotInTheDetailPanelRedrawsOnlyItsCell) {
    Own(kPurpleSword, 3, 1);
    Own(kPurpleHelmet, 3, 1);
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    // Both cells are fetched before the detail panel opens, and their redraw counters are compared
    // later. The helmet serves as the control that must not be drawn again.
    auto* sword = CellOf(*p, kPurpleSword);
    auto* helmet = CellOf(*p, kPurpleHelmet);
    ASSERT_TRUE(sword && helmet);
    auto* detail = TapCell(*p, kPurpleSword);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type, EquipInfoPanelType::Codex);
    ASSERT_EQ(detail->effectItemList.size(), 4u);
    EXPECT_TRUE(On(detail->activeBtn));
    // Slot 0 is ready, the others wait for their rank.
    auto* row0 = detail->effectItemList[0].get();
    EXPECT_TRUE(row0->dotBtn->interactable());
    EXPECT_TRUE(On(row0->canActivateGo));
    EXPECT_EQ(row0->conditionTxt->text(),
              Vrel::TextFormat::Format(VrelExtend::ToText("图鉴_装备图鉴_条件2"), DeputySkill::ColoredRankName(3)));
    EXPECT_GE(row0->lineCount(), 1);
    // Rank 3 reaches only slot 0; the sword's other slots need ranks 6, 9 and 12.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(detail->effectItemList[i]->dotBtn->interactable()) << i;
        EXPECT_FALSE(On(detail->effectItemList[i]->dotImg.get())) << i;
    }
    // Nothing is activated yet, so the total block has no lines and shows its notice instead.
    EXPECT_TRUE(Lines(*detail->totalEffect).empty());
    EXPECT_TRUE(On(detail->totalEffect->noActiveTxt));

    const int swordDraws = sword->redraws(), helmetDraws = helmet->redraws();
    row0->dotBtn->onClick.Invoke();
    // The record is already changed here, before a single frame has passed.
    EXPECT_EQ(EquipManager::GetCollectRecord(kPurpleSword)->equipActivatedAttributeStates[0], kActivated);
    EXPECT_EQ(sword->redraws(), swordDraws + 1);
    EXPECT_EQ(helmet->redraws(), helmetDraws);
    EXPECT_EQ(sword->activeNumImages[0]->spritePath(), sword->activeSprites[1]);
    EXPECT_FALSE(On(sword->go_CanGctivateText));
    // Slot 0 was the only one ready, so the button that activates all has nothing left to do and
    // is hidden.
    EXPECT_FALSE(On(detail->activeBtn));
    // The row redraws and the total block fills when the activation clip reaches its event; a second
    // tap before then activates nothing again.
    EXPECT_TRUE(row0->dotBtn->interactable());
    row0->dotBtn->onClick.Invoke();
    // An unchanged count shows that the second tap sent no new activation to the cell, even though
    // the button still accepts taps.
    EXPECT_EQ(sword->redraws(), swordDraws + 1);
    // Gives the activation clip time to reach its event, after which the row shows its activated
    // look.
    Wait(1.0f);
    EXPECT_FALSE(row0->dotBtn->interactable());
    EXPECT_EQ(row0->dotImg->spritePath(), row0->dotSprList[1]);
    EXPECT_FLOAT_EQ(row0->group->alpha(), 1.0f);
    const auto total = EquipManager::GetOneCollectEquipAttributesDic(kPurpleSword, 0);
    ASSERT_FALSE(total.keys.empty());
    const SkillAttribute first = total.keys[0];
    // One activated slot gives exactly one line, the label and the formatted value. The comparison
    // is with the whole list, so an extra line fails too.
    EXPECT_EQ(Lines(*detail->totalEffect),
              std::vector<std::string>{VrelExtend::ToText(EquipCardViewAdditionTotalEffect::LabelKey(first)) +
                                       CodexAttributeValue(first, total.Get(first)).text});
    EXPECT_FALSE(On(detail->totalEffect->noActiveTxt));
}

TEST_F(CardViewEquipPanelTest, ActivateAllTurnsOnEveryReadySlotAndTheTotalPopUpSumsThem) {
    Own(kPurpleSword, 6, 1); // slots 0 and 1 ready
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    auto* detail = TapCell(*p, kPurpleSword);
    ASSERT_TRUE(detail);
    // One call activates both ready slots. Slot 2 needs rank 9 and must stay as it is.
    detail->ActiveEquip();
    const auto& states = EquipManager::GetCollectRecord(kPurpleSword)->equipActivatedAttributeStates;
    EXPECT_EQ(states[0], kActivated);
    EXPECT_EQ(states[1], kActivated);
    EXPECT_NE(states[2], kActivated);
    EXPECT_FALSE(On(detail->activeBtn));
    Wait(1.0f);
    EXPECT_EQ(detail->effectItemList[1]->dotImg->spritePath(), detail->effectItemList[1]->dotSprList[1]);
    // Expects one line for each attribute in the combined dictionary of both slots, not one for
    // each slot.
    EXPECT_EQ(Lines(*detail->totalEffect).size(), EquipManager::GetAttributesBySkillInfosList(
                                                      {EquipManager::GetCollectRecord(kPurpleSword)->GetSkillInfo(0),
                                                       EquipManager::GetCollectRecord(kPurpleSword)->GetSkillInfo(1)})
                                                      .keys.size());
    // The detail panel is closed and given half a second before the total pop-up is opened from
    // the codex.
    detail->OnCloseClick();
    Wait(0.5f);
    p->OnClick_Total();
    Tick();
    auto* pop = engine::GameObject::FindObjectOfType<CardViewEquipAddEffectPanel>();
    ASSERT_TRUE(pop);
    const auto sums = EquipManager::GetAllCollectEquipAttributeDic();
    // The two lists run in parallel: entry i of one names the attribute whose sum is shown in text
    // i of the other, so their lengths must match before the loop.
    ASSERT_EQ(pop->skillAttributes.size(), pop->skillAttributeText.size());
    bool someNonZero = false;
    for (size_t i = 0; i < pop->skillAttributes.size(); ++i) {
        const float v = sums.Get(static_cast<SkillAttribute>(pop->skillAttributes[i]));
        someNonZero = someNonZero || v != 0;
        // The pop-up writes each sum as a whole number with a plus sign, zero included, and
        // without a percent sign.
        EXPECT_EQ(pop->skillAttributeText[i]->text(), "+" + std::to_string(static_cast<long long>(std::nearbyint(v))));
    }
    // Guards against a pop-up that shows only zeros and would match sums that are all zero as
    // well.
    EXPECT_TRUE(someNonZero);
}

// Checks the formatting function by itself first, then a total block built by hand, without
// opening any panel.
TEST_F(CardViewEquipPanelTest, ValuesRoundHalvesToEvenAndTheTotalBlockSkipsWhatIsNotPositive) {
    struct Case {
        int attribute;
        float value;
        std::string text;
        bool known;
    };
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Other
    // values go to the nearest whole number, so 7.6 becomes 8. Some attributes add a percent sign.
    // An attribute the codex does not know returns known as false and an empty text.
    const std::vector<Case> cases = {
        {1, 2.5f, "+2", true},   {1, 3.5f, "+4", true},  {0, 120.4f, "+120", true}, {13, 2.5f, "+2%", true},
        {19, 7.6f, "+8%", true}, {9, 0.5f, "+0%", true}, {2, 5.0f, "", false}, // not a codex attribute: the line keeps
                                                                               // its text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const auto shown = CodexAttributeValue(static_cast<SkillAttribute>(c.attribute), c.value);
        EXPECT_EQ(shown.known, c.known);
        EXPECT_EQ(shown.text, c.text);
    }
    // Only the fields that Init works with are filled in: the notice object and four text lines,
    // one more than the three that the values below need.
    auto* go = engine::GameObject::Create("block");
    auto* block = go->AddComponent<EquipCardViewAdditionTotalEffect>();
    block->noActiveTxt = engine::Ref<engine::GameObject>(engine::GameObject::Create("none"));
    for (int i = 0; i < 4; ++i)
        block->effectTxtList.emplace_back(engine::GameObject::Create("line")->AddComponent<engine::Text>());
    SkillAttributeDic dic;
    dic.Plus(static_cast<SkillAttribute>(0), 0);     // nothing yet: no line
    dic.Plus(static_cast<SkillAttribute>(1), 30);    // attack
    dic.Plus(static_cast<SkillAttribute>(2), 3);     // positive but unnamed: a line without text
    dic.Plus(static_cast<SkillAttribute>(14), 3.5f); // critical damage, a percentage
    block->Init(dic);
    // The zero takes up no line, so attack comes first. The unnamed attribute still holds the
    // second line, empty, and 3.5 rounds to an even 4%.
    EXPECT_EQ(Lines(*block), (std::vector<std::string>{VrelExtend::ToText("角色详情_属性_攻击") + "+30", "",
                                                       VrelExtend::ToText("角色详情_属性_暴击伤害") + "+4%"}));
    EXPECT_FALSE(On(block->noActiveTxt));
    // The same block is filled again with nothing: lines left from the first call must be hidden
    // and the notice brought back.
    block->Init(SkillAttributeDic{});
    EXPECT_TRUE(Lines(*block).empty());
    EXPECT_TRUE(On(block->noActiveTxt));
}

TEST_F(CardViewEquipPanelTest, TutorialSwitchesToTheFirstQualityWithASlotAndPointsAtTheFirstCell) {
    // The tutorial picks the first quality with a ready slot, so green slots have to be used up or
    // the panel would stop at quality 1 before it reaches the blue bow.
    ActivateEverything(1); // the first weapon every save starts with is green
    Own(kBlueBow, 1, 1);
    // The guide is set before the codex opens, because the starting tab is chosen while the panel
    // opens.
    GuideManager::tutorialLive = true;
    GuideManager::stepNum = CardViewEquipPanel::kGuideStep;
    GuideManager::progress = 0;
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    // Blue, quality 2, replaces the usual purple start because the bow has the first ready slot.
    EXPECT_EQ(p->showEquipQualityType, 2);
    ASSERT_FALSE(p->showList.empty());
    EXPECT_EQ(p->showList[0]->Id(), kBlueBow);
    Tick();
    EXPECT_EQ(GuideManager::lastGuideStep, CardViewEquipPanel::kGuideStep);
    ASSERT_TRUE(GuideManager::lastGuideTarget);
    EXPECT_EQ(GuideManager::lastGuideTarget->name(), "Button");
    // The guide points at the button inside the first cell, and the parent's name shows which cell
    // that is.
    EXPECT_EQ(GuideManager::lastGuideTarget->transform()->parent()->gameObject()->name(), "item_0");
}

// Taps through the engine's pointer input, so that raycasting and the button's hit area are
// covered as well as the callback.
TEST_F(CardViewEquipPanelTest, ATapOnTheFirstCellOpensItsDetailInCodexMode) {
    auto* p = OpenCodex();
    ASSERT_TRUE(p);
    Wait(1.0f);
    engine::RecyclingScrollList* list = p->listComponent.get();
    ASSERT_FALSE(list->visibleIndices().empty());
    const int first = list->visibleIndices().front();
    auto* rect = list->CellAt(first)->transform()->Find("Button")->gameObject()->GetComponent<engine::RectTransform>();
    // The centre is in the button's local space. TransformPoint turns it into the position that is
    // fed to the pointer.
    const engine::Vector2 c = rect->rect().center();
    const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0});
    engine::Input::FeedPointer({at.x, at.y});
    // Press and release are fed in separate ticks so that the input system sees a whole click.
    engine::Input::FeedMouseButton(0, true);
    Tick();
    engine::Input::FeedMouseButton(0, false);
    Tick(2);
    auto* detail = EquipInfoPanel::instance.get();
    ASSERT_TRUE(detail && detail->gameObject()->activeInHierarchy());
    EXPECT_EQ(detail->type, EquipInfoPanelType::Codex);
    // The cell's index is also the index into showList, so the opened detail must be of the item
    // at that place.
    EXPECT_EQ(detail->equipData->Id(), p->showList[static_cast<size_t>(first)]->Id());
}

TEST_F(CardViewEquipPanelTest, CollectedMarkFollowsTheBestRank) {
    Own(kPurpleSword, 5, 1);
    auto* go = engine::GameObject::Create("mark");
    auto* mark = go->AddComponent<CollectEquipItem>();
    // Init looks up the item's collect record: the sword was collected at rank 5, so the mark is
    // set and carries that rank.
    mark->Init(kPurpleSword);
    EXPECT_TRUE(mark->isCollect);
    EXPECT_EQ(mark->equipRank, 5);
    // The same component is used for an item never collected, so the flag from the sword has to be
    // cleared.
    mark->Init(kBlueBow);
    EXPECT_FALSE(mark->isCollect);
}

} // namespace
