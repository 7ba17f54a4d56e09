/*
 * Drives the equipment operation panel as a player would: it opens a tab, taps list cells, lets
 * the flying copies land and then reads cell states, slots and owned items. Awakening takes up
 * most of it, along the path from main item to materials, confirmation, grant and show. The grant
 * is complete before the show begins, so the show may be cut off without loss. Other tabs reach
 * their work through the static hooks in EquipOperationPanel::calls, which some tests fill in to
 * observe the panel alone. Part changes, flights and shows take time, so checks depend on the Tick
 * and Wait before them.
 */
#include "equipment/EquipOperationPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "equipment/AwakenPanels.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "framework/save/DataCoder.h"
#include "meta/daily/GuideManager.h"
#include "player/RewardDisplay.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/support/LevelLog.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/RepeatButton.h"
#include "ui/framework/UIDefine.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using Type = EquipOperationType;

// Blue helmets start at rank 1; rank 2 asks for two helmets of rank 1.
constexpr int32_t kBlueHelm = 221000, kBlueHelm2 = 222000, kBlueHelm3 = 223000;
// A purple helmet starts at rank 3 and asks for one more of its own kind at rank 3.
constexpr int32_t kPurpleHelm = 231010;
constexpr int32_t kBlueBoots = 321000; // another part

class EquipOperationPanelTest : public equip_test::EquipOpsFixture {
protected:
    // The detail panel is installed as well because its awaken button opens the operation panel,
    // and a long press on a cell opens the detail panel.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        InstallEquipInfoPanel();
        InstallEquipOperationPanel();
    }
    // Opens the panel on all parts, then picks the tab. The two frames let the list fill, since a
    // move to another part completes a frame late. If the panel does not open, a failure is
    // recorded and null returned, which callers check.
    EquipOperationPanel* Open(Type tab) {
        auto* panel = ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel);
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->InitShowAll();
        panel->SetType(static_cast<int>(tab));
        Tick(2);
        return panel;
    }
    // Looks through the cells the list holds at the moment. Null can mean that the item is
    // filtered out or merely scrolled out of view, so a test with a long list must scroll before
    // it relies on this.
    static EquipItem* CellOf(EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        for (EquipItem* cell : p.equipPackForPartView->GetAllEquip())
            if (cell->equipData && cell->equipData->uuid == item->uuid) return cell;
        return nullptr;
    }
    // A missing cell records a failure and then answers None, the same value a free cell gives, so
    // look for that failure before trusting a None.
    static EquipItemState StateOf(EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        EquipItem* cell = CellOf(p, item);
        EXPECT_TRUE(cell) << item->Id();
        return cell ? cell->lockState() : EquipItemState::None;
    }
    // A tap on the cell; taps caught by the mask do nothing.
    static bool Tap(EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        EquipItem* cell = CellOf(p, item);
        if (!cell || cell->lockMask->raycastTarget()) return false;
        cell->extraBtn->onClick.Invoke();
        return true;
    }
    // Taps and lets the cell's copy land.
    void Pick(EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        ASSERT_TRUE(Tap(p, item)) << item->Id();
        Wait(EquipOperationPanel::kFlyTime + 0.1f);
    }
    // Looks at the object's own switch and not at its parents, so a child of a hidden group can
    // still count as active. Null counts as inactive.
    static bool Active(const engine::GameObject* go) { return go && go->activeSelf(); }
    template <class C> static bool Active(const engine::Ref<C>& c) { return c && c->gameObject()->activeSelf(); }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return Active(go.get()); }
    // Inactive panels are included in the search and then passed over, so a closed panel that
    // still exists is not taken for a shown one. Without a canvas the answer is null.
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        for (auto* p : canvas ? canvas->GetComponentsInChildren<P>(true) : std::vector<P*>{})
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    // Shown cells straight under the panel: the copies of tapped cells in flight.
    static int FlyingCopies(EquipOperationPanel& p) {
        int n = 0;
        for (int i = 0; i < p.transform()->childCount(); ++i) {
            auto* go = p.transform()->GetChild(i)->gameObject();
            n += go->activeSelf() && go->GetComponent<EquipItem>() ? 1 : 0;
        }
        return n;
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
};

TEST_F(EquipOperationPanelTest, TheDetailPanelsAwakenButtonOpensTheAwakenTabOnThatItemAcrossAllParts) {
    auto main = Own(kBlueHelm, 2, 1);
    auto boots = Own(kBlueBoots, 1, 1);
    auto* detail = ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel);
    ASSERT_TRUE(detail);
    detail->Init(main, EquipInfoPanelType::Normal);
    detail->OnAwakenClick();
    Tick(2);
    auto* p = EquipOperationPanel::instance.get();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    EXPECT_EQ(p->equipOperationType, static_cast<int>(Type::Awaken));
    EXPECT_EQ(p->mainEquipData, main);
    EXPECT_EQ(p->currentPage, 1) << "the main item's part";
    // The page follows the main item's part while isShowAll keeps the list unfiltered, which is
    // why the boots are listed as well.
    EXPECT_TRUE(p->isShowAll);
    EXPECT_FALSE(Active(p->goSelectBg));
    EXPECT_TRUE(CellOf(*p, boots)) << "the list shows every part once the move completes";
    EXPECT_EQ(StateOf(*p, main), EquipItemState::Ticked);
}

TEST_F(EquipOperationPanelTest, TabsShowTheirTitleBubbleAndGroupsBehindTheirGates) {
    GuideManager::isSkipGuide = true; // every gate open, none asked for real yet
    struct Case {
        Type tab;
        std::string title, bubble;
        bool list;
    };
    const std::vector<Case> cases = {
        {Type::Awaken, "装备觉醒_标题", "装备觉醒_对话1", true},
        {Type::Resolve, "装备分解_标题", "装备分解_对话1", true},
        {Type::Reset, "装备重置_标题", "装备重置_对话1", true},
        {Type::Link, "装备共鸣_标题", "", false},
        {Type::Transform, "", "", true},
    };
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        // Tabs count from 1 and the buttons from 0, so the awaken tab is button 0.
        p->btnList[static_cast<size_t>(c.tab) - 1]->onClick.Invoke();
        Tick();
        EXPECT_EQ(p->equipOperationType, static_cast<int>(c.tab));
        EXPECT_EQ(p->TitleKey(), c.title);
        EXPECT_EQ(p->DialogKey(), c.bubble);
        EXPECT_EQ(Text(p->txt_tile), Vrel::VrelExtend::ToText(c.title));
        EXPECT_EQ(Active(p->awakenGos), c.tab == Type::Awaken);
        EXPECT_EQ(Active(p->resolveGos), c.tab == Type::Resolve);
        EXPECT_EQ(Active(p->autoResolveGo), c.tab == Type::Resolve);
        EXPECT_EQ(Active(p->linkGos), c.tab == Type::Link);
        EXPECT_EQ(Active(p->dropdown), c.tab == Type::Link);
        EXPECT_EQ(Active(p->equipPackForPartViewGo), c.list);
        EXPECT_EQ(Active(p->be_eff), c.tab == Type::Awaken || c.tab == Type::Resolve || c.tab == Type::Reset);
        for (int i = 0; i < EquipOperationPanel::kTabs; ++i) {
            const bool selected = i + 1 == static_cast<int>(c.tab);
            EXPECT_EQ(p->btnTxtList[i]->color() == engine::Color(1, 1, 1, 1), selected) << "tab button " << i;
        }
        // The bubble pops from nothing in 0.2 s of real time.
        EXPECT_LT(p->go_diglog->transform()->localScale().x, 1.0f);
        Wait(0.25f);
        EXPECT_FLOAT_EQ(p->go_diglog->transform()->localScale().x, 1.0f);
    }
    p->Close();
    // The wait is kept shorter than the closing. The check after reopening proves that the rest of
    // the old closing does not hide the panel again.
    Wait(0.1f); // reopened while its close still runs

    GuideManager::isSkipGuide = false;
    p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Wait(0.5f);
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Active(p->btnList[2])) << "the reset tab's first question answers closed";
    EXPECT_FALSE(Active(p->btnList[4])) << "the transform tab's gate stays shut";
    // These three tabs follow the guide's own answer, so the test holds for whichever of them are
    // open at this point.
    for (int i : {0, 1, 3})
        EXPECT_EQ(Active(p->btnList[i]), GuideManager::IsOpenEquipGate(i + 1)) << "tab button " << i;
}

TEST_F(EquipOperationPanelTest, PartFilterRefillsOnTheNextFrameAndAllPartsShowsEverything) {
    auto helm = Own(kBlueHelm, 1, 1);
    auto boots = Own(kBlueBoots, 1, 1);
    auto* p = Open(Type::Resolve);
    ASSERT_TRUE(p);
    ASSERT_TRUE(CellOf(*p, helm) && CellOf(*p, boots));
    p->partBtnList[2]->onClick.Invoke(); // boots
    // The old cells stay until the next frame, so code that runs right after a part button still
    // sees the former list. The all-parts button below needs no such frame.
    EXPECT_TRUE(CellOf(*p, helm)) << "the move completes on the next frame";
    Tick();
    EXPECT_FALSE(p->isShowAll);
    EXPECT_TRUE(Active(p->goSelectBg));
    EXPECT_EQ(p->currentPage, 2);
    EXPECT_FALSE(CellOf(*p, helm));
    EXPECT_TRUE(CellOf(*p, boots));
    p->allPartBtn->onClick.Invoke();
    EXPECT_TRUE(p->isShowAll);
    EXPECT_TRUE(CellOf(*p, helm)) << "all parts refill at once";
    EXPECT_FALSE(Active(p->goSelectBg));
}

TEST_F(EquipOperationPanelTest, AwakenCellsFollowTheMainItemAndItsSlots) {
    // At rank 2 the main helmet needs two helmets of rank 1, so m1 and m2 fill it and m3 is one
    // too many. The others each give one reason for a lock: worn, another part, highest rank.
    auto main = Own(kBlueHelm, 2, 1);
    auto m1 = Own(kBlueHelm2, 1, 1);
    auto m2 = Own(kBlueHelm3, 1, 1);
    auto m3 = Own(kBlueHelm, 1, 1);
    auto worn = Wear(Own(kBlueHelm2, 1, 1));
    auto otherPart = Own(kBlueBoots, 1, 1);
    auto top = Own(kBlueBoots, 6, 1); // blue items rise no higher
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);

    // No main item: only items at their highest rank are locked; the worn one can be the main.
    EXPECT_EQ(StateOf(*p, top), EquipItemState::Locked);
    for (const auto& item : {main, m1, worn, otherPart}) EXPECT_EQ(StateOf(*p, item), EquipItemState::None);
    EXPECT_FALSE(Active(p->AwakenBtn));

    // A tap flies a pooled copy; the main item is set when it lands.
    ASSERT_TRUE(Tap(*p, main));
    // The tick appears with the tap, but mainEquipData is set on landing. In between the panel has
    // no main item yet.
    EXPECT_EQ(StateOf(*p, main), EquipItemState::Ticked);
    EXPECT_FALSE(p->mainEquipData);
    EXPECT_EQ(FlyingCopies(*p), 1);
    Wait(EquipOperationPanel::kFlyTime + 0.1f);
    EXPECT_EQ(p->mainEquipData, main);
    EXPECT_EQ(FlyingCopies(*p), 0) << "the copy went back to the pool";

    // The list has one place per required material from the start, with null for an empty place.
    // Its size says what is needed, not what was picked.
    ASSERT_EQ(p->materialsEquipData.size(), 2u);
    EXPECT_TRUE(Active(p->equipMaterialTips[0]) && Active(p->equipMaterialTips[1]));
    EXPECT_FALSE(Active(p->equipMaterialTips[2]));
    EXPECT_EQ(p->DialogKey(), "装备觉醒_对话2");
    EXPECT_TRUE(Active(p->materialTipTxt));
    EXPECT_EQ(Text(p->materialTipTxt), p->GetMaterialTip());
    EXPECT_EQ(StateOf(*p, main), EquipItemState::Ticked);
    EXPECT_EQ(StateOf(*p, worn), EquipItemState::Locked) << "worn items are never materials";
    EXPECT_EQ(StateOf(*p, otherPart), EquipItemState::Locked);
    EXPECT_EQ(StateOf(*p, m1), EquipItemState::None);
    EXPECT_TRUE(Active(CellOf(*p, m1)->awakenMaterialTip));

    Pick(*p, m1);
    EXPECT_EQ(p->materialsEquipData[0], m1);
    EXPECT_EQ(StateOf(*p, m1), EquipItemState::Ticked);
    EXPECT_TRUE(Active(p->materialTipTxt)) << "a slot is still empty";
    EXPECT_FALSE(Active(p->AwakenBtn));
    Pick(*p, m2);
    EXPECT_TRUE(p->ConformMaterials());
    EXPECT_TRUE(Active(p->AwakenBtn));
    EXPECT_FALSE(Active(p->materialTipTxt));
    EXPECT_EQ(p->DialogKey(), "装备觉醒_对话3");
    EXPECT_EQ(StateOf(*p, m3), EquipItemState::Locked) << "every slot filled";

    // Taking the first material down frees its slot, and the next pick fills that slot first.
    p->materialsEquipItems[0]->extraBtn->onClick.Invoke();
    // Taking a material down empties its place and does not move the others up, so m2 keeps index
    // 1 and m3 can land at index 0.
    EXPECT_FALSE(p->materialsEquipData[0]);
    EXPECT_TRUE(Active(p->equipMaterialTips[0]));
    EXPECT_FALSE(Active(p->AwakenBtn));
    Pick(*p, m3);
    EXPECT_EQ(p->materialsEquipData[0], m3);
    EXPECT_EQ(p->materialsEquipData[1], m2);

    // Taking the main item down starts over.
    p->mainEquipItem->extraBtn->onClick.Invoke();
    EXPECT_FALSE(p->mainEquipData);
    // The places belong to the main item, so they go with it. The list becomes empty instead of
    // keeping nulls, and m3 is free again.
    EXPECT_TRUE(p->materialsEquipData.empty());
    EXPECT_EQ(StateOf(*p, m3), EquipItemState::None);
}

TEST_F(EquipOperationPanelTest, AMaterialTappedTwiceFillsOneSlot) {
    auto main = Own(kBlueHelm, 2, 1);
    auto m1 = Own(kBlueHelm2, 1, 1);
    Own(kBlueHelm3, 1, 1);
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Pick(*p, main);
    EquipItem* cell = CellOf(*p, m1);
    ASSERT_TRUE(cell);
    cell->extraBtn->onClick.Invoke();
    // The click is invoked directly, without the mask check in Tap, so the panel itself has to
    // refuse the second one while the first copy is in flight.
    cell->extraBtn->onClick.Invoke(); // before the first copy lands
    Wait(EquipOperationPanel::kFlyTime + 0.1f);
    EXPECT_EQ(p->materialsEquipData[0], m1);
    EXPECT_FALSE(p->materialsEquipData[1]);
}

TEST_F(EquipOperationPanelTest, AwakeningGrantsAndSavesInOneStepAndTheShowOnlyDisplays) {
    auto main = Own(kBlueHelm, 2, 1);
    auto m1 = Own(kBlueHelm2, 1, 5); // its levels give back their cost
    auto m2 = Own(kBlueHelm3, 1, 1);
    // The return is worked out before the awakening, because m1 is gone afterwards. Its level 5 is
    // what makes the list non-empty; a material of level 1 gives nothing back.
    const auto refund = EquipManager::GetCostUpgradeItemByData(m1);
    ASSERT_FALSE(refund.empty());
    const ItemType refundType = refund[0].itemType;
    const int64_t before = Held(refundType);
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Pick(*p, main);
    Pick(*p, m1);
    Pick(*p, m2);
    p->AwakenBtn->onClick.Invoke();
    auto* confirm = Shown<AwakenInfoPanel>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->mainEquipData, main);
    confirm->sureBtn->onClick.Invoke(); // no purple material: no question
    EXPECT_FALSE(Shown<TipsPanel>());

    // Done before any frame of the show: materials gone, rank up, returns held, all saved.
    EXPECT_EQ(main->EquipRank(), 3);
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(m1->uuid));
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(m2->uuid));
    EXPECT_EQ(Held(refundType), before + refund[0].num);
    EXPECT_FALSE(Vrel::DataCoder::InGroup());
    EXPECT_TRUE(p->isPlayingAwakenShow());

    // The show runs on real time while the panel holds the game paused.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active(p->awakenParticleGo));
    EXPECT_TRUE(Active(p->awakenBeforeItem));
    EXPECT_FALSE(Active(p->awakenLaterItem));
    // The show first displays the item before the awakening, then after it. The extra 0.05 s puts
    // the checks just past the change.
    Wait(EquipOperationPanel::kShowBefore + 0.05f);
    EXPECT_FALSE(Active(p->awakenBeforeItem));
    EXPECT_TRUE(Active(p->awakenLaterItem));
    EXPECT_FALSE(Shown<AwakenSuccessPanel>());
    Wait(EquipOperationPanel::kShowAfter);
    auto* done = Shown<AwakenSuccessPanel>();
    ASSERT_TRUE(done);
    // The main item is already at rank 3, so the panel cannot read the old rank from it and needs
    // a record of its own from before the change.
    EXPECT_EQ(done->curRankEquipItem->equipData->EquipRank(), 2);
    EXPECT_EQ(done->nextRankEquipItem->equipData->EquipRank(), 3);
    auto* reward = Shown<GetResourcePanel>();
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->itemResources.size(), refund.size());
    EXPECT_EQ(Held(refundType), before + refund[0].num) << "the pop-up only shows what was granted";
    EXPECT_FALSE(Active(p->awakenParticleGo));
    EXPECT_TRUE(p->mainEquipData) << "the tab starts over 0.5 s later";
    Wait(EquipOperationPanel::kShowEnd);
    EXPECT_FALSE(p->mainEquipData);
    EXPECT_FALSE(p->isPlayingAwakenShow());
    // Closing the reward pop-up must not pay out again; the amount stays as it was before the
    // show.
    reward->OnOkClick();
    EXPECT_EQ(Held(refundType), before + refund[0].num);
}

TEST_F(EquipOperationPanelTest, ClosingTheAppDuringTheShowLosesNothing) {
    auto main = Own(kBlueHelm, 2, 1);
    auto m1 = Own(kBlueHelm2, 1, 5);
    auto m2 = Own(kBlueHelm3, 1, 1);
    const auto refund = EquipManager::GetCostUpgradeItemByData(m1);
    ASSERT_FALSE(refund.empty());
    const int64_t before = Held(refund[0].itemType);
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Pick(*p, main);
    Pick(*p, m1);
    Pick(*p, m2);
    // Starts the awakening directly, without the confirmation dialog, since just the interruption
    // matters here.
    p->PlayerAwakenParticle(p->materialsEquipData);
    Wait(0.5f); // the app goes in the middle of the show

    // The uuids are copied out first, because the items are looked up by uuid in the new manager
    // and the old objects belong to the old one.
    const int32_t uuid = main->uuid, gone1 = m1->uuid, gone2 = m2->uuid;
    // Both components are destroyed before the save is reopened, and new ones are added to the
    // same profile object. Whatever they report afterwards can come just from what was stored when
    // the show began.
    engine::Object::DestroyImmediate(EquipManager::instance());
    engine::Object::DestroyImmediate(user);
    Vrel::test::RestartSave();
    engine::StateRegistry::ResetSaved();
    user = profile->AddComponent<UserDataManager>();
    profile->AddComponent<EquipManager>();
    Tick();
    ASSERT_TRUE(EquipManager::GetEquipDataByUUID(uuid));
    EXPECT_EQ(EquipManager::GetEquipDataByUUID(uuid)->EquipRank(), 3);
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(gone1));
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(gone2));
    EXPECT_EQ(Held(refund[0].itemType), before + refund[0].num);
}

TEST_F(EquipOperationPanelTest, APurpleMaterialAsksFirstAndCancelChangesNothing) {
    // At rank 3 a purple helmet needs a single helmet of its own kind and rank, so one pick fills
    // the slots.
    auto main = Own(kPurpleHelm, 3, 1);
    auto purple = Own(kPurpleHelm, 3, 1);
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Pick(*p, main);
    Pick(*p, purple);
    ASSERT_TRUE(p->ConformMaterials());
    p->AwakenBtn->onClick.Invoke();
    auto* confirm = Shown<AwakenInfoPanel>();
    ASSERT_TRUE(confirm);
    confirm->AwakenEquip();
    auto* ask = Shown<TipsPanel>();
    ASSERT_TRUE(ask);
    EXPECT_NE(ask->tips->text().find(Vrel::VrelExtend::ToText(purple->Name())), std::string::npos);
    // Refusing closes the question but leaves the confirmation usable, so the same panel can ask
    // again below.
    ask->OnClickClose();
    Tick();
    EXPECT_EQ(main->EquipRank(), 3);
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(purple->uuid));
    EXPECT_FALSE(p->isPlayingAwakenShow());

    confirm->AwakenEquip();
    ask = Shown<TipsPanel>();
    ASSERT_TRUE(ask);
    ask->OnClickOK();
    EXPECT_EQ(main->EquipRank(), 4);
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(purple->uuid));
    // Long enough for the show to reach its success panel. The reward pop-up is checked at the
    // same moment, so its absence is not a matter of being too early.
    Wait(3.1f);
    EXPECT_FALSE(Shown<GetResourcePanel>()) << "level-1 materials return nothing";
    EXPECT_TRUE(Shown<AwakenSuccessPanel>());
}

TEST_F(EquipOperationPanelTest, SameClassTipsFollowTheRequiredRank) {
    struct Case {
        int32_t rank;
        int bg;
        bool plus;
    };
    // A plus rank shares the background of the rank below it: 7 gives 4, and 8 gives 4 with the
    // plus. From 9 to 14 the background is 5 without a plus, and 15 lies outside the range and
    // gives -1.
    for (const auto& c : std::vector<Case>{{0, 0, false},
                                           {1, 1, false},
                                           {2, 1, true},
                                           {4, 2, true},
                                           {7, 4, false},
                                           {8, 4, true},
                                           {9, 5, false},
                                           {14, 5, false},
                                           {15, -1, false}}) {
        // Starts as true so that the function has to write false itself; a value left untouched
        // would fail the cases without a plus.
        bool plus = true;
        EXPECT_EQ(OtherEquipAwankeMaterial::BackgroundOfRank(c.rank, plus), c.bg) << c.rank;
        EXPECT_EQ(plus, c.plus) << c.rank;
    }
}

TEST_F(EquipOperationPanelTest, ResolveTapsToggleOnlyTheirOwnCell) {
    auto a = Own(kBlueHelm, 1, 1);
    auto b = Own(kBlueHelm2, 1, 1);
    // The hooks are set before the panel opens and do no more than keep the list, so the test sees
    // which items the panel hands over and when. The cells' ticks remain the panel's own work.
    EquipOperationPanel::calls.addResolveData = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.selectResolveData.push_back(item);
    };
    EquipOperationPanel::calls.removeResolveData = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        auto& list = p.selectResolveData;
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    };
    auto* p = Open(Type::Resolve);
    ASSERT_TRUE(p);
    ASSERT_TRUE(Tap(*p, a));
    ASSERT_TRUE(Tap(*p, b));
    EXPECT_EQ(p->selectResolveData, (EquipDataList{a, b}));
    EXPECT_EQ(p->selectResolveItem.size(), 2u);
    EXPECT_EQ(StateOf(*p, a), EquipItemState::Ticked);
    ASSERT_TRUE(Tap(*p, a)) << "a ticked cell still takes taps";
    // The second tap on a takes out that item alone; b keeps both its place in the list and its
    // tick.
    EXPECT_EQ(p->selectResolveData, (EquipDataList{b}));
    EXPECT_EQ(StateOf(*p, a), EquipItemState::None);
    EXPECT_EQ(StateOf(*p, b), EquipItemState::Ticked);
}

TEST_F(EquipOperationPanelTest, LinkTabRefreshesOnUpgradesAndKeepsAnUnknownOrder) {
    int refreshes = 0;
    EquipOperationPanel::calls.refreshLinkItemViewShow = [&](EquipOperationPanel&) { ++refreshes; };
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kUpgradeEvent);
    // The upgrade event is ignored while another tab is shown.
    EXPECT_EQ(refreshes, 0);
    p->SetType(static_cast<int>(Type::Link));
    // Entering the tab may refresh more than once, so the count is noted here and later checks
    // measure from it.
    const int entered = refreshes;
    EXPECT_GE(entered, 1);
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kUpgradeEvent);
    EXPECT_EQ(refreshes, entered + 1);
    p->OnValueChange(1);
    EXPECT_EQ(p->curLinkPageageSortType, 1);
    p->OnValueChange(7);
    EXPECT_EQ(p->curLinkPageageSortType, 1);
    // One refresh came from the upgrade event and one from each order change. The unknown order 7
    // is not taken over, but it still refreshes.
    EXPECT_EQ(refreshes, entered + 3);
}

TEST_F(EquipOperationPanelTest, RulesDialogShowsTheTabsTexts) {
    auto* p = Open(Type::Resolve);
    ASSERT_TRUE(p);
    p->infoBtn->onClick.Invoke();
    auto* tips = Shown<EquipOperationTipsPanel>();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->txt_title->text(), Vrel::VrelExtend::ToText("装备分解_标题"));
    EXPECT_EQ(tips->txt_desc->text(), Vrel::VrelExtend::ToText("装备分解_规则"));
    // The comparison above would also pass if both texts were empty, so the rule text is checked
    // to hold something.
    EXPECT_FALSE(tips->txt_desc->text().empty());
    EXPECT_TRUE(Active(tips->tipTxt));
}

TEST_F(EquipOperationPanelTest, TheAwakenTabsBadgeShowsElsewhereAndClosingSendsTheBadgeRefresh) {
    // The badges are driven by RedPointsManager, so this test creates one before the panel opens.
    engine::GameObject::Create("RedPoints")->AddComponent<RedPointsManager>();
    Own(kBlueHelm, 1, 1);
    Own(kBlueHelm, 1, 1); // two of a kind: one can awaken with the other
    Count("EquipItemRedPointRefresh");
    auto* p = Open(Type::Resolve);
    ASSERT_TRUE(p);
    EXPECT_TRUE(Active(p->goAwakenBtnRedPoint));
    EXPECT_FALSE(Active(p->goLinkBtnRedPoint));
    p->SetType(static_cast<int>(Type::Awaken));
    EXPECT_FALSE(Active(p->goAwakenBtnRedPoint)) << "not on its own tab";
    // Earlier sends are dropped, so the single entry expected below has to come from the return
    // button.
    sent.clear();
    p->returnBtn->onClick.Invoke();
    EXPECT_EQ(sent["EquipItemRedPointRefresh"], (std::vector<size_t>{0}));
}

TEST_F(EquipOperationPanelTest, AwakeningGuideActsOnlyAtItsStepsAndScrollsToTheFirstFittingMaterial) {
    auto main = Own(kBlueHelm, 2, 30);
    // Boots that can awaken each other sort first and push the only fitting materials below the view.
    for (int i = 0; i < 60; ++i) Own(kBlueBoots, 1, 1);
    auto material = Own(kBlueHelm2, 1, 1);
    auto second = Own(kBlueHelm3, 1, 1);
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    ASSERT_FALSE(CellOf(*p, material)) << "out of view at first";
    Pick(*p, main);
    Wait(0.2f);
    EXPECT_EQ(GuideManager::lastHighlight, nullptr) << "without the tutorial nothing is pointed at";
    // The first pass ran without the tutorial and had to leave the highlight empty. The panel is
    // closed and opened again so that the second pass starts with no main item.
    p->Close();
    Wait(0.5f);

    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 122;
    GuideManager::progress = 4;
    p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Pick(*p, main);
    Wait(0.2f);
    EquipItem* cell = CellOf(*p, material);
    ASSERT_TRUE(cell) << "scrolled to the first fitting material";
    // A position of 1 is the top of the list, so a smaller value proves that the panel scrolled
    // and that the cell was not in view by chance.
    EXPECT_LT(p->equipPackForPartView->scrollRect->verticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(GuideManager::lastHighlight, cell->gameObject());
    EXPECT_TRUE(cell->blockLongPress);
    Pick(*p, material);
    Wait(0.2f);
    // Picking the first material must leave the list where the second one has a cell, as Pick can
    // tap just what is in view.
    ASSERT_TRUE(CellOf(*p, second));
    Pick(*p, second);
    EXPECT_EQ(GuideManager::lastHighlight, p->AwakenBtn->gameObject()) << "every slot filled: the awaken button";
}

TEST_F(EquipOperationPanelTest, AwakeningGuideStartsOnTheFirstCellWithABadge) {
    engine::GameObject::Create("RedPoints")->AddComponent<RedPointsManager>();
    // The main helmet is at rank 2 and the two helmets of rank 1 fill its slots, so it can awaken
    // and carries the badge the guide looks for.
    auto main = Own(kBlueHelm, 2, 1);
    Own(kBlueHelm2, 1, 1);
    Own(kBlueHelm3, 1, 1);
    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 122;
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Tick(2);
    EquipItem* cell = CellOf(*p, main);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(Active(cell->goRedPoint)) << "the main item can awaken";
    EXPECT_EQ(GuideManager::lastGuideStep, 122);
    EXPECT_EQ(GuideManager::lastGuideTarget, cell->gameObject());
    // The guide takes over the cell's click while it points at it.
    EXPECT_TRUE(cell->blockClick);
}

TEST_F(EquipOperationPanelTest, ARefusedAwakeningCostsNoMaterials) {
    auto top = Own(kBlueBoots, 6, 1); // blue items rise no higher
    // Level 5 gives this item a return if it were consumed, so unchanged coins at the end say that
    // nothing was paid out.
    auto material = Own(kBlueBoots, 1, 5);
    const int64_t coins = Held(ItemType::Coin);
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    // Two reasons to refuse: the first item is already at its highest rank, and the second is
    // offered as its own material. Each gives an empty result and one logged error.
    EXPECT_TRUE(AwakenAndGrant(top, {material}).empty());
    EXPECT_TRUE(AwakenAndGrant(material, {material}).empty());
    EXPECT_EQ(errors.Count({"nothing changed"}), 2);
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(material->uuid));
    EXPECT_EQ(material->EquipRank(), 1);
    EXPECT_EQ(top->EquipRank(), 6);
    EXPECT_EQ(Held(ItemType::Coin), coins);
}

TEST_F(EquipOperationPanelTest, ResetAndTransformCellsTickTheChosenItemAndLongPressShowsDetails) {
    auto a = Own(kBlueHelm, 2, 5);
    auto b = Own(kBlueHelm2, 2, 5);
    EquipOperationPanel::calls.setMainResetEquip = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.mainResetData = item;
    };
    auto* p = Open(Type::Reset);
    ASSERT_TRUE(p);
    EXPECT_EQ(StateOf(*p, a), EquipItemState::None);
    // There is no wait after this tap: the reset tab hands the item over at once, without a
    // flight.
    ASSERT_TRUE(Tap(*p, a));
    EXPECT_EQ(p->mainResetData, a);
    EXPECT_EQ(StateOf(*p, a), EquipItemState::Ticked);
    EXPECT_EQ(StateOf(*p, b), EquipItemState::None);
    ASSERT_TRUE(Tap(*p, a)) << "the chosen cell only clicks";
    EXPECT_EQ(p->mainResetData, a);

    auto* repeat = CellOf(*p, b)->extraBtn->gameObject()->GetComponent<RepeatButton>();
    ASSERT_TRUE(repeat && repeat->invokeAct);
    // The long press is triggered through the button's stored action, so the test does not have to
    // hold the button down.
    repeat->invokeAct();
    auto* detail = Shown<EquipInfoPanel>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->equipData, b);
    EXPECT_EQ(detail->type, EquipInfoPanelType::Show);
}

} // namespace
