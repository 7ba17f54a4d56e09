/*
 * Drives the equipment panel's reset and transform tabs through their real buttons and checks what
 * the player sees and owns afterwards. A test gives the player an item, opens a tab, picks the
 * item's cell, sets the diamond balance and clicks. It then advances time in steps, because
 * payment and item changes land only after an animation or effect. Checks before and after those
 * moments pin down the order. The refusal cases wait as well, so a late charge would also be
 * caught.
 */
#include "equipment/EquipOperationReset.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationPanel.h"
#include "meta/daily/GuideManager.h"
#include "player/Backpack.h"
#include "player/RewardDisplay.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"

namespace {

using Type = EquipOperationType;

// Purple helmets start at rank 3; the first is made for profession 101.
constexpr int32_t kPurpleHelm = 231010;
constexpr int32_t kBlueHelm = 221000;

class EquipOperationResetTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        InstallEquipInfoPanel();
        InstallEquipOperationPanel();
        InstallEquipOperationReset();
    }
    // A failed open is recorded with EXPECT, which does not stop the test, and null is returned.
    // Callers therefore need their own ASSERT_TRUE before using the pointer.
    EquipOperationPanel* Open(Type tab) {
        auto* panel = ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel);
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->InitShowAll();
        panel->SetType(static_cast<int>(tab));
        Tick(2);
        return panel;
    }
    // Finds the cell by uuid rather than item id, since several owned copies can share one id. The
    // click goes through the cell's own button, so the panel's selection handling runs as it would
    // for a player. A missing cell adds a non-fatal failure and the test carries on with nothing
    // chosen.
    static void Choose(EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        for (EquipItem* cell : p.equipPackForPartView->GetAllEquip())
            if (cell->equipData && cell->equipData->uuid == item->uuid) {
                cell->extraBtn->onClick.Invoke();
                return;
            }
        ADD_FAILURE() << "no cell for " << item->Id();
    }
    // Searches inactive children too, then keeps the first component whose whole parent chain is
    // active. A panel hidden through an ancestor therefore counts as not shown. A missing canvas
    // gives an empty list and so null.
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        for (auto* p : canvas ? canvas->GetComponentsInChildren<P>(true) : std::vector<P*>{})
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    static std::string ShownTip() {
        auto* tip = Shown<TipTxt>();
        return tip && tip->tipTxt ? tip->tipTxt->text() : "";
    }
    static bool InputOn() { return UIManager::GetInstance()->GetCurrentCanvasGroup()->blocksRaycasts(); }
    // Looks only at the object's own flag, unlike Shown, so a hidden parent does not make this
    // false. A null reference counts as inactive, which means a false result alone does not prove
    // the object exists.
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    template <class C> static bool Active(const engine::Ref<C>& c) { return c && c->gameObject()->activeSelf(); }
    // The shown children in order (recycled cells wait under their parent, inactive).
    static std::vector<engine::GameObject*> Cells(engine::Transform* parent) {
        std::vector<engine::GameObject*> cells;
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* go = parent->GetChild(i)->gameObject(); go->activeSelf()) cells.push_back(go);
        return cells;
    }
    // Counts owned entries with this id. The comparison adds 0 or 1 per entry, and a null entry
    // adds 0.
    static size_t Owned(int32_t id) {
        size_t n = 0;
        for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos()) n += item && item->Id() == id;
        return n;
    }
    // Reads the state on layer 0; a null animator gives an empty string, which matches none of the
    // state names expected here.
    static std::string CurrentState(engine::Animator* a) { return a ? a->GetCurrentAnimatorStateInfo(0).name : ""; }
};

TEST_F(EquipOperationResetTest, PreviewShowsTheItemAtLevelOneAndStartRankWithCopiesAndOneCellPerSpentItem) {
    auto item = Own(kPurpleHelm, 5, 30);
    auto other = Own(kBlueHelm, 2, 1);
    const auto spent = EquipManager::GetCostUpgradeItemByData(item);
    ASSERT_FALSE(spent.empty()) << "the fixture needs levels bought with upgrade items";
    auto* p = Open(Type::Reset);
    ASSERT_TRUE(p);
    EXPECT_FALSE(Active(p->restorationGo));
    // Without a chosen item the button is tinted grey, 0x6A of 255 or about 0.42 per channel;
    // choosing one turns it white.
    EXPECT_EQ(p->btn_reset->GetComponent<engine::Image>()->color(),
              engine::Color(0x6A / 255.0f, 0x6A / 255.0f, 0x6A / 255.0f, 1));

    Choose(*p, item);
    EXPECT_EQ(p->mainResetData, item);
    EXPECT_TRUE(Active(p->needResetGo));
    EXPECT_FALSE(Active(p->go_diglog));
    EXPECT_EQ(p->btn_reset->GetComponent<engine::Image>()->color(), engine::Color::white());
    auto cells = Cells(p->restorationContent.get());
    // The equipment cell comes first, followed by one cell per spent item in the order of the cost
    // list. The size must be asserted before cells are indexed, hence ASSERT.
    ASSERT_EQ(cells.size(), 1 + spent.size());
    auto* first = cells[0]->GetComponent<RestEquipItem>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->equipItem->equipData->Lv(), 1);
    EXPECT_EQ(first->equipItem->equipData->EquipRank(), 3);
    EXPECT_EQ(first->txt_num->text(), "x2") << "rank 5 of a purple item gives two";
    for (size_t i = 0; i < spent.size(); ++i) {
        auto* cell = cells[i + 1]->GetComponent<ConsumeItem>();
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->itemType, spent[i].itemType);
        EXPECT_EQ(cell->num, spent[i].num);
        EXPECT_FALSE(cell->canClick);
    }
    EXPECT_EQ(item->Lv(), 30) << "a preview changes nothing";

    // Choosing another item replaces the preview.
    Choose(*p, other);
    Tick();
    EXPECT_EQ(p->mainResetData, other);
    cells = Cells(p->restorationContent.get());
    ASSERT_EQ(cells.size(), 1u) << "a blue item at level 1 spent no upgrade items";
    ASSERT_TRUE(cells[0]->GetComponent<RestEquipItem>());
    EXPECT_EQ(cells[0]->GetComponent<RestEquipItem>()->txt_num->text(), "x1");
}

TEST_F(EquipOperationResetTest, ExactPriceIsTakenOnlyAtTheClipsEndAndTheRefundPopUpGrantsTheSpentItems) {
    auto item = Own(kPurpleHelm, 5, 30);
    // Must be read before the reset: it is computed from the item, whose level drops from 30 to 1
    // later in this test.
    const auto spent = EquipManager::GetCostUpgradeItemByData(item);
    ASSERT_FALSE(spent.empty());
    // Balances are noted beforehand so that the refund is checked as a difference, whatever the
    // player already held.
    std::map<ItemType, int64_t> before;
    for (const auto& s : spent) before[s.itemType] = Held(s.itemType);
    auto* p = Open(Type::Reset);
    ASSERT_TRUE(p);
    ASSERT_GT(p->diamondNum, 0);
    EXPECT_EQ(p->diamondNumTxt->text(), std::to_string(p->diamondNum));
    // Exactly the price, so a successful payment leaves 0. The refusal test uses one diamond less,
    // which covers both sides of the limit.
    Hold(ItemType::Diamond, p->diamondNum);
    Choose(*p, item);
    // Already includes the item being reset. The refund adds one, which agrees with the "x2" in
    // the pop-up: the reset item plus one extra copy.
    const size_t copies = Owned(kPurpleHelm);

    p->btn_reset->onClick.Invoke();
    EXPECT_EQ(CurrentState(p->EquipResetNode->GetComponent<engine::Animator>()), "ResetEquip");
    // Still inside the clip. The next wait brings the total to 1.6 seconds, by which time the
    // payment and the reset must both have happened.
    Wait(0.6f);
    EXPECT_EQ(Held(ItemType::Diamond), p->diamondNum) << "nothing is paid while the clip plays";
    EXPECT_EQ(item->Lv(), 30);

    Wait(1.0f);
    EXPECT_EQ(Held(ItemType::Diamond), 0);
    EXPECT_EQ(item->Lv(), 1);
    EXPECT_EQ(item->EquipRank(), 3);
    EXPECT_EQ(Owned(kPurpleHelm), copies + 1) << "rank 5 gives one more copy";
    for (const auto& s : spent) EXPECT_EQ(Held(s.itemType), before[s.itemType] + s.num) << static_cast<int>(s.itemType);
    auto* refund = Shown<GetResourcePanel>();
    ASSERT_TRUE(refund);
    auto cells = Cells(refund->itemParents->transform());
    ASSERT_EQ(cells.size(), spent.size() + 1);
    // The refund pop-up puts the equipment cell last, the reverse of the preview, where it comes
    // first.
    auto* reset = cells.back()->GetComponent<RestEquipItem>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->txt_num->text(), "x2");
    EXPECT_EQ(reset->equipItem->equipData->Lv(), 1);
    EXPECT_FALSE(p->mainResetData) << "the tab starts over";
}

TEST_F(EquipOperationResetTest, ResetIsRefusedWithoutAnItemOrWithoutEnoughDiamonds) {
    auto item = Own(kPurpleHelm, 5, 30);
    auto* p = Open(Type::Reset);
    ASSERT_TRUE(p);
    Hold(ItemType::Diamond, p->diamondNum - 1);

    // Here both the item and one diamond are missing, and the request to pick an item must still
    // appear.
    p->btn_reset->onClick.Invoke();
    EXPECT_TRUE(Shown<BubbleItem>()) << "the bubble asks for an item";

    Choose(*p, item);
    p->btn_reset->onClick.Invoke();
    EXPECT_EQ(ShownTip(), Vrel::VrelExtend::ToText("飘分提示_钻石不足"));
    // Longer than the 1.6 seconds within which a successful reset pays, so a delayed charge would
    // show up in the checks below.
    Wait(2.0f);
    EXPECT_EQ(Held(ItemType::Diamond), p->diamondNum - 1);
    EXPECT_EQ(item->Lv(), 30);
    EXPECT_EQ(item->EquipRank(), 5);
    EXPECT_EQ(p->mainResetData, item);
}

TEST_F(EquipOperationResetTest, TransformTabStaysHiddenAndShowsThePriceByRankAndTheSavedProfession) {
    auto* p = Open(Type::Awaken);
    ASSERT_TRUE(p);
    Wait(0.5f);
    EXPECT_FALSE(Active(p->btnList[4])) << "the transform gate is closed";

    struct Case {
        int32_t rank;
        int cost;
    };
    for (const Case& c : std::vector<Case>{{4, 150}, {6, 250}}) {
        SCOPED_TRACE(c.rank);
        auto item = Own(kPurpleHelm, c.rank, 10);
        // The tab's button is hidden, so the tab is entered by calling SetType directly. Doing it
        // again for each case re-enters the tab before the next item is chosen.
        p->SetType(static_cast<int>(Type::Transform));
        Tick();
        Choose(*p, item);
        EXPECT_TRUE(Active(p->btn_transform));
        EXPECT_TRUE(Active(p->transformReturn));
        EXPECT_EQ(p->transformEquip->equipData, item);
        EXPECT_EQ(p->needDiamond, c.cost);
        EXPECT_EQ(p->txt_needDiamond->text(), std::to_string(c.cost));
        // The sprite list counts from 0, so part 2 is found at index 1.
        EXPECT_EQ(p->img_targePart->spritePath(), p->targePartSprites[1]) << "helmets are part 2";
        EXPECT_EQ(CurrentState(p->transformAnimator.get()), "EquipTransformReadyAnim");
        EXPECT_TRUE(p->isPalyTransformReadyAnim);
    }
    EXPECT_EQ(p->txt_professionName->text(), Vrel::VrelExtend::ToText("装备信息_提示_剑魂")) << "101 by default";

    p->OnChooseTransFormProfessionClick();
    Tick(2);
    auto* choice = Shown<EquipTransformProfessionPanel>();
    ASSERT_TRUE(choice);
    for (auto& mark : choice->selectGos) EXPECT_FALSE(mark->activeSelf());
    choice->OnSelectClick(202);
    // Gives the choice panel time to close before the tab beneath it is checked.
    Wait(1.0f);
    EXPECT_FALSE(Shown<EquipTransformProfessionPanel>());
    EXPECT_EQ(EquipManager::EquipTransformSelectProfession(), 202);
    EXPECT_EQ(p->txt_professionName->text(), Vrel::VrelExtend::ToText("装备信息_提示_爆破师"))
        << "shown once uncovered";
    EXPECT_EQ(p->img_profession->spritePath(), p->professionSprites[3]);
    EXPECT_EQ(p->img_professionBg->spritePath(), p->professionBgSprites[3]);

    // A number outside the nine keeps the name but still sets the pictures by its index.
    EquipManager::SetEquipTransformSelectProfession(999);
    p->TransformProfessionShow();
    EXPECT_EQ(p->txt_professionName->text(), Vrel::VrelExtend::ToText("装备信息_提示_爆破师"));
    EXPECT_EQ(p->img_profession->spritePath(), p->professionSprites[0]);
}

TEST_F(EquipOperationResetTest, TransformLocksInputThroughTheEffectThenPaysGivesTheNewItemAndUnlocks) {
    auto item = Own(kPurpleHelm, 4, 10);
    auto* p = Open(Type::Transform);
    ASSERT_TRUE(p);
    Choose(*p, item);
    // Set after choosing, because the price depends on the chosen item's rank: 150 for rank 4.
    Hold(ItemType::Diamond, p->needDiamond);
    // Covers owned equipment of every id, so the gain is seen whichever item the transform gives.
    const size_t helms = EquipManager::OwnedEquipment().Infos().size();

    p->btn_transform->onClick.Invoke();
    // Input is locked at the click. The first effect has given way to the second by 1.6 seconds,
    // payment and the new item are in place by 2.3, and input is back by 3.9.
    EXPECT_FALSE(InputOn());
    EXPECT_TRUE(Active(p->effect_WishXL));
    EXPECT_EQ(CurrentState(p->transformAnimator.get()), "New State");
    Wait(1.6f);
    EXPECT_FALSE(Active(p->effect_WishXL));
    EXPECT_TRUE(Active(p->effect_WishBF));
    EXPECT_EQ(Held(ItemType::Diamond), p->needDiamond) << "paid only after the effect";
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), helms);
    EXPECT_FALSE(InputOn());

    Wait(0.7f);
    EXPECT_FALSE(Active(p->effect_WishBF));
    EXPECT_EQ(Held(ItemType::Diamond), 0);
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), helms + 1);
    ASSERT_TRUE(Active(p->transformToEquip));
    auto created = p->transformToEquip->equipData;
    ASSERT_TRUE(created);
    // A different uuid shows that a new item was added rather than the old one being altered in
    // place.
    EXPECT_NE(created->uuid, item->uuid);
    EXPECT_EQ(created->EquipRank(), 4);
    const int32_t job = created->StaticInfo()->profession;
    // Either value is accepted, so the test does not depend on which candidate is drawn for the
    // default selection, 101.
    EXPECT_TRUE(job == 101 || job == 100) << job;
    EXPECT_EQ(item->EquipRank(), 3) << "the old item goes back to its start";
    EXPECT_FALSE(InputOn()) << "locked through the result's show";

    Wait(1.6f);
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(Active(p->btn_transform)) << "the tab starts over";
    EXPECT_FALSE(Active(p->transformReturn));
}

TEST_F(EquipOperationResetTest, TransformIsRefusedWithAnEmptyPoolOrTooFewDiamondsAndNothingChanges) {
    auto item = Own(kPurpleHelm, 4, 10);
    auto* p = Open(Type::Transform);
    ASSERT_TRUE(p);
    Choose(*p, item);
    struct Case {
        RoleProfession target;
        int64_t diamonds;
        std::string tip;
    };
    // Each case breaks one condition only. The first has 1000 diamonds against a price of 150, so
    // money cannot be the reason; the second keeps a usable profession but holds 149.
    const std::vector<Case> cases = {
        {999, 1000, "装备转换_提示_无目标"}, // no hero: nothing to become
        {101, p->needDiamond - 1, "飘分提示_钻石不足"},
    };
    const size_t owned = EquipManager::OwnedEquipment().Infos().size();
    // Both cases share one panel and one chosen item. This works because a refusal keeps the
    // selection, as the last check in the loop confirms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EquipManager::SetEquipTransformSelectProfession(c.target);
        Hold(ItemType::Diamond, c.diamonds);
        p->btn_transform->onClick.Invoke();
        // Checked right after the click, with no time passing: a refused transform must not leave
        // the player locked out.
        EXPECT_TRUE(InputOn());
        EXPECT_EQ(ShownTip(), Vrel::VrelExtend::ToText(c.tip));
        // Outlasts the 2.3 seconds by which a successful transform has paid and added its item.
        Wait(3.0f);
        EXPECT_EQ(Held(ItemType::Diamond), c.diamonds);
        EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), owned);
        EXPECT_EQ(item->EquipRank(), 4);
        EXPECT_TRUE(Active(p->btn_transform));
    }
}

} // namespace
