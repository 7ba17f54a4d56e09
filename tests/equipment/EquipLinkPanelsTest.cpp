/*
 * Plays the equipment link tab as a player would, with a local server as the source of trusted
 * time. Tests prepare frames, items and coins, open the tab, click a frame's cell and look for the
 * panel the click brought up, then check the frame's state, the held coins and the cell's picture.
 * Frames pass between closed, open, linked and cooling, and a cooldown starts or runs out only on
 * trusted time. Frame states are prepared before the tab opens, so that its cells show them. Two
 * small checks of the price and clock arithmetic come first.
 */
#include "equipment/EquipLinkPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemTables.h"
#include "services/net/WebTime.h"
#include "shop/OpenTreasureBoxTipsPanel.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"

namespace {

using State = EquipLinkFrameState;
constexpr int32_t kArmour = 331010; // purple, part 3

// 15 at a rate of 10 needs one and a half diamonds and so costs 2. Nothing short, or a negative
// shortfall, costs 0. A rate of 0 cannot divide, so the shortfall itself is the price: 7 gives 7.
TEST(EquipLinkMath, DiamondsForAShortfallRoundUp) {
    struct Case {
        int32_t shortfall, rate, diamonds;
    } cases[] = {{15, 10, 2}, {10, 10, 1}, {1, 10, 1}, {0, 10, 0}, {-5, 10, 0}, {7, 0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(LinkUnlockDiamonds(c.shortfall, c.rate), c.diamonds) << c.shortfall << " at " << c.rate;
}

// Hours are not wrapped at a day: 90000 seconds is 25 times 3600 and reads as 25:00:00. A time
// already past is held at zero.
TEST(EquipLinkMath, CooldownClockFoldsDaysIntoHours) {
    EXPECT_EQ(LinkCdClock(3661), "01:01:01");
    EXPECT_EQ(LinkCdClock(90000), "25:00:00");
    EXPECT_EQ(LinkCdClock(-3), "00:00:00");
}

// Trusted time a day after the device's, from a local time server.
constexpr int64_t kServerSeconds = arpg::test::kTestEpochMs / 1000 + 86400;

// The link tab open on a fresh save (frames 1 and 2 open), trusted time from a local time server.
class EquipLinkPanelsTest : public equip_test::EquipOpsFixture {
protected:
    // Order matters here: the time sites are redirected before the base SetUp, the panels are
    // installed before any test opens them, and start is read last so that cooldowns count from
    // trusted time where the fixture has it.
    void SetUp() override {
        // Both time sources are the local server from the start: it fails until TrustTime.
        timeServer.On("GET", "/ts", [this](const arpg::test::HttpRequestRecord&) {
            return serverUp ? arpg::test::HttpReply(200, std::to_string(kServerSeconds) + ".0")
                            : arpg::test::HttpReply(503, "down");
        });
        WebTime::webTimeSite() = WebTime::webTimeSiteBackup() = timeServer.Url("/ts");
        EquipOpsFixture::SetUp();
        InstallEquipInfoPanel();
        InstallEquipOperationPanel();
        InstallEquipLinkPanels();
        EquipManager::OwnedEquipment().ClearInfos();
        EquipManager::RefreshLinkEquipMaterial();
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile("table/table_varia"));
        if (StartsTrusted()) TrustTime();
        start = WebTime::NowUnixSeconds();
    }
    virtual bool StartsTrusted() const { return true; }
    // The time server answers; trusted time runs on from its answer.
    void TrustTime() {
        serverUp = true;
        WebTime::NormalWebTimeSite(false);
        // The answer arrives some frames later, so requests and Ticks alternate until it is in;
        // the bound of 3000 turns a silent server into a failure instead of an endless loop.
        for (int i = 0; i < 3000 && !WebTime::IsWebTimeAvailable(); ++i) {
            WebTime::RequestWebTime(); // none while one runs
            Tick();
        }
        ASSERT_TRUE(WebTime::IsWebTimeAvailable());
    }
    void TearDown() override {
        // The time scale is global, and a test that sets it to 0 would freeze scaled time for the
        // tests after it.
        engine::Time::setTimeScale(1);
        EquipOpsFixture::TearDown();
    }
    // Shows the panel, switches it to the link part and gives it two frames to build its cells.
    // Callers must check for null, since a missing form is only recorded here.
    EquipOperationPanel* OpenLinkTab() {
        auto* p = ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel);
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        p->InitShowAll();
        p->SetType(static_cast<int>(EquipOperationType::Link));
        Tick(2);
        EXPECT_TRUE(p->equipLinkItemView);
        return p;
    }
    static std::shared_ptr<DynamicEquipLinkFrameState> Frame(int32_t id) {
        for (const auto& frame : EquipManager::LinkFrames())
            if (frame->Id() == id) return frame;
        ADD_FAILURE() << "no frame " << id;
        return nullptr;
    }
    // Finds the cell by its frame's id. Look it up again after a change, as the view may have
    // rebuilt its cells.
    static EquipLinkItem* CellOf(EquipOperationPanel& p, int32_t id) {
        for (auto* cell : p.equipLinkItemView->Cells())
            if (cell->equipLinkFrameState && cell->equipLinkFrameState->Id() == id) return cell;
        ADD_FAILURE() << "no cell for frame " << id;
        return nullptr;
    }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    template <class C> static bool Active(const engine::Ref<C>& c) { return c && c->gameObject()->activeSelf(); }
    // Searches the canvas with inactive objects included, then takes the first panel whose whole
    // parent chain is active. Null therefore means closed as well as never opened.
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        for (auto* p : canvas ? canvas->GetComponentsInChildren<P>(true) : std::vector<P*>{})
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    static std::string LastTip() {
        for (TipTxt* tip : engine::GameObject::FindObjectsOfType<TipTxt>())
            if (tip->tipTxt && tip->gameObject()->activeInHierarchy()) return tip->tipTxt->text();
        return {};
    }
    // Texts are compared through their keys, so expectations follow the loaded language.
    static std::string T(const char* key) { return Vrel::VrelExtend::ToText(key); }
    // Clicks the frame and confirms the spend dialog it opens.
    OpenTreasureBoxTipsPanel* ClickForDialog(EquipLinkItem& cell) {
        // Only the click happens here: the dialog comes back still open, or as null when none
        // shows, and each test calls OnSureClick itself.
        cell.btn->onClick.Invoke();
        Tick(2);
        return Shown<OpenTreasureBoxTipsPanel>();
    }
    // refreshAt is an absolute time in Unix seconds, the moment the cooldown ends. Call this
    // before the tab opens.
    void Cool(int32_t id, int64_t refreshAt) {
        auto f = Frame(id);
        f->state = static_cast<int32_t>(State::Cooling);
        f->refreshTime = refreshAt;
        f->Save();
    }

    arpg::test::LocalHttpServer timeServer;
    bool serverUp = false;
    int64_t start = 0;
};

// The same before any time server has answered.
class EquipLinkPanelsUntrustedTest : public EquipLinkPanelsTest {
protected:
    bool StartsTrusted() const override { return false; }
};

TEST_F(EquipLinkPanelsTest, FramesShowByStateAndTheBigLockHidesTheRest) {
    Cool(2, start + 3661);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->equipLinkItemView->Cells().size(), EquipManager::LinkFrames().size());
    auto* open = CellOf(*p, 1);
    EXPECT_TRUE(Active(open->addImg));
    EXPECT_FALSE(Active(open->lockImg));
    auto* cooling = CellOf(*p, 2);
    EXPECT_TRUE(Active(cooling->cdGo));
    EXPECT_EQ(cooling->cdTime->text(), "01:01:01");
    auto* next = CellOf(*p, 3); // kind 1, the cheapest closed: 200 diamonds
    EXPECT_TRUE(Active(next->lockImg));
    EXPECT_TRUE(Active(next->costGo));
    EXPECT_FALSE(Active(next->mapLockGo));
    EXPECT_EQ(next->costNum->text(), "x200");
    auto* progress = CellOf(*p, 5); // kind 2, opens with layer 3
    EXPECT_TRUE(Active(progress->mapLockGo));
    EXPECT_NE(progress->mapLockTxt->text().find('3'), std::string::npos);
    // Frame 4 is of the same kind as frame 3 and waits behind it, so it shows the big lock and not
    // the ordinary one.
    auto* big = CellOf(*p, 4);
    EXPECT_TRUE(Active(big->bigLockImg));
    EXPECT_FALSE(Active(big->lockImg));
    EXPECT_FALSE(Active(big->costGo) && Active(big->unlockGo));

    // Big-locked and progress frames ignore clicks.
    big->btn->onClick.Invoke();
    progress->btn->onClick.Invoke();
    Tick(2);
    EXPECT_FALSE(Shown<OpenTreasureBoxTipsPanel>());
}

TEST_F(EquipLinkPanelsTest, TheLinkGuidePointsAtTheFirstOpenFrame) {
    Own(332010, 3, 1); // a bow hunter's piece opens a second hero
    ASSERT_GE(ProfessionManager::GetOpenProfession().size(), 2u);
    // With frame 1 cooling, the first open frame is 2. The guide state below has to be set before
    // the tab opens, because opening is what places the highlight.
    Cool(1, start + 100);
    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 123;
    GuideManager::progress = 1;
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    EXPECT_EQ(GuideManager::lastHighlight, CellOf(*p, 2)->gameObject());
}

TEST_F(EquipLinkPanelsTest, ACoolingFrameOpensWithinASecondOnUnscaledTime) {
    Cool(2, start + 2);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    engine::Time::setTimeScale(0);
    auto* cell = CellOf(*p, 2);
    EXPECT_EQ(cell->cdTime->text(), "00:00:02");
    // Each wait is a little over a second so that one update of the clock falls inside it: 2
    // becomes 1, then the frame opens.
    Wait(1.1f);
    EXPECT_EQ(cell->cdTime->text(), "00:00:01");
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Cooling));
    Wait(1.1f);
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Open));
    EXPECT_TRUE(Active(cell->addImg));
}

TEST_F(EquipLinkPanelsUntrustedTest, ACoolingFrameWaitsForTrustedTime) {
    // start was read without trusted time here, so the end is given in the server's time, two
    // seconds after its answer.
    Cool(2, kServerSeconds + 2);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    auto* cell = CellOf(*p, 2);
    // The wait outlasts the two seconds, but they do not start to count before the server has
    // answered.
    Wait(3.1f);
    EXPECT_EQ(cell->cdTime->text(), T("通用文本_提示_请连接网络"));
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Cooling)) << "no trusted time, no opening";
    TrustTime();
    Wait(1.1f);
    EXPECT_NE(cell->cdTime->text(), T("通用文本_提示_请连接网络")) << "the countdown shows";
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Cooling));
    Wait(2.2f);
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Open));
    EXPECT_TRUE(Active(cell->addImg));
}

TEST_F(EquipLinkPanelsTest, TheCooldownResetCostsTheMiscPrice) {
    Cool(2, start + 5000);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    // One diamond below the price of 20: the confirmation must take nothing and leave the frame
    // cooling.
    Hold(ItemType::Diamond, 19);
    auto* dialog = ClickForDialog(*CellOf(*p, 2));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->type, OpenTreasureBoxTipsPanelType::EquipLinkCdReset);
    EXPECT_EQ(dialog->count, 20);
    dialog->OnSureClick();
    Wait(1); // the dialog's close runs out
    EXPECT_EQ(LastTip(), T("飘分提示_钻石不足"));
    EXPECT_EQ(Held(ItemType::Diamond), 19);
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Cooling));

    Hold(ItemType::Diamond, 20);
    dialog = ClickForDialog(*CellOf(*p, 2));
    ASSERT_TRUE(dialog);
    dialog->OnSureClick();
    Tick();
    EXPECT_EQ(Held(ItemType::Diamond), 0);
    EXPECT_EQ(Frame(2)->state, static_cast<int32_t>(State::Open));
    EXPECT_TRUE(Active(CellOf(*p, 2)->addImg));
}

TEST_F(EquipLinkPanelsTest, UnlockPaysTheCostOrMakesUpTheShortfallInDiamonds) {
    // With frames 3 and 4 open, frame 8 (800 link coins) is the next of its kind.
    for (int32_t id : {3, 4}) {
        Frame(id)->state = static_cast<int32_t>(State::Open);
        Frame(id)->Save();
    }
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    ASSERT_FALSE(CellOf(*p, 8)->isBigLock);

    // 785 held: 15 short at 10 a diamond is 2 diamonds; 1 is not enough.
    Hold(ItemType::ResonanceCoin, 785);
    Hold(ItemType::Diamond, 1);
    auto* dialog = ClickForDialog(*CellOf(*p, 8));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->type, OpenTreasureBoxTipsPanelType::EquipLockLinkFrame);
    EXPECT_EQ(dialog->count, 2);
    EXPECT_NE(dialog->contentTxt->text().find("785"), std::string::npos);
    dialog->OnSureClick();
    Wait(1); // the dialog's close runs out
    EXPECT_EQ(LastTip(), T("飘分提示_钻石不足"));
    // The refused unlock leaves coins and frame as they were; the coins go only when the diamonds
    // cover the rest.
    EXPECT_EQ(Held(ItemType::ResonanceCoin), 785);
    EXPECT_EQ(Frame(8)->state, static_cast<int32_t>(State::NotOpen));

    Hold(ItemType::Diamond, 2);
    dialog = ClickForDialog(*CellOf(*p, 8));
    ASSERT_TRUE(dialog);
    dialog->OnSureClick();
    Tick(2);
    EXPECT_EQ(Held(ItemType::Diamond), 0);
    EXPECT_EQ(Held(ItemType::ResonanceCoin), 0) << "the held coins go as well";
    EXPECT_EQ(Frame(8)->state, static_cast<int32_t>(State::Open));
    EXPECT_TRUE(Active(CellOf(*p, 8)->addImg)) << "the panel refreshed";
}

TEST_F(EquipLinkPanelsTest, UnlockWithTheExactCountTakesNoDiamonds) {
    for (int32_t id : {3, 4}) {
        Frame(id)->state = static_cast<int32_t>(State::Open);
        Frame(id)->Save();
    }
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    Hold(ItemType::ResonanceCoin, 800);
    Hold(ItemType::Diamond, 7);
    auto* dialog = ClickForDialog(*CellOf(*p, 8));
    ASSERT_TRUE(dialog);
    // count is the amount to pay in whichever currency applies: 800 coins here, but 2 diamonds in
    // the shortfall case.
    EXPECT_EQ(dialog->count, 800);
    dialog->OnSureClick();
    Tick(2);
    EXPECT_EQ(Held(ItemType::ResonanceCoin), 0);
    EXPECT_EQ(Held(ItemType::Diamond), 7);
    EXPECT_EQ(Frame(8)->state, static_cast<int32_t>(State::Open));
}

// Linking needs no trusted time; the take-down (a cooldown starts) waits for it.
TEST_F(EquipLinkPanelsUntrustedTest, AFrameIsFilledFromTheSelectionAndEmptiedThroughTheTakeDown) {
    // Six items at level 10 make the link level 10, and the level-1 item added next is the
    // seventh, outside them and so free to be linked.
    for (int i = 0; i < 6; ++i) Own(kArmour, 3, 10);
    auto item = Own(kArmour, 3, 1);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    CellOf(*p, 1)->btn->onClick.Invoke();
    Tick(2);
    auto* select = Shown<SelectLinkEquipPanel>();
    ASSERT_TRUE(select);
    EXPECT_TRUE(select->isShowAll);
    EXPECT_FALSE(Active(select->sureBtn));
    auto cells = select->Cells();
    ASSERT_EQ(cells.size(), 1u) << "only the level-1 item";
    EXPECT_EQ(cells[0]->equipData, item);
    cells[0]->extraBtn->onClick.Invoke();
    Tick();
    EXPECT_EQ(select->selectEquipData, item);
    EXPECT_EQ(cells[0]->lockState(), EquipItemState::Ticked);
    EXPECT_TRUE(Active(select->sureBtn));

    // A part tab without candidates shows the empty mark.
    select->OnChangeEquipPartOnClick(0);
    Tick();
    EXPECT_TRUE(select->Cells().empty());
    EXPECT_TRUE(Active(select->nullImg));

    // The choice survives the switch to an empty part tab, so confirming still links the item
    // picked earlier.
    select->OnSureClick();
    Tick(2);
    EXPECT_EQ(Frame(1)->state, static_cast<int32_t>(State::Linked));
    EXPECT_TRUE(item->isLinkEquip);
    // Lv() now reads the link level of 10, while the item's own level stays 1 and returns after
    // the take-down.
    EXPECT_EQ(item->Lv(), 10);
    auto* success = Shown<EquipLinkSuccessPanel>();
    ASSERT_TRUE(success) << "the link raised the level";
    EXPECT_EQ(success->curMaxLv->text(), "1");
    EXPECT_EQ(success->nextMaxLv->text(), "10");
    EXPECT_TRUE(item->isLinkEquip) << "the pop-up shows a copy";
    success->Close();
    Tick(2);

    auto* linked = CellOf(*p, 1);
    EXPECT_TRUE(Active(linked->equipItem));
    // A linked frame swaps its own button for the item's cell, whose extra button leads to the
    // take-down.
    EXPECT_FALSE(Active(linked->btn));
    linked->equipItem->extraBtn->onClick.Invoke();
    Tick(2);
    auto* down = Shown<TakeDownLinkItemPanel>();
    ASSERT_TRUE(down);
    EXPECT_NE(down->cdTimeTxt->text().find("24h0m0s"), std::string::npos) << down->cdTimeTxt->text();
    EXPECT_EQ(down->curLvTxt->text(), "10");
    EXPECT_EQ(down->takeDownLvTxt->text(), "1");

    // Without trusted time the confirmation only shows a tip. The panel stays usable, so the same
    // one is confirmed again once the server has answered.
    down->OnSureClick();
    Tick();
    EXPECT_EQ(LastTip(), T("飘分提示_网络连接"));
    EXPECT_EQ(Frame(1)->state, static_cast<int32_t>(State::Linked));
    TrustTime();
    down->OnSureClick();
    Tick(2);
    EXPECT_EQ(Frame(1)->state, static_cast<int32_t>(State::Cooling));
    EXPECT_FALSE(item->isLinkEquip);
    EXPECT_EQ(item->Lv(), 1);
    EXPECT_TRUE(Active(CellOf(*p, 1)->cdGo)) << "the view rebuilt on the change";
}

TEST_F(EquipLinkPanelsTest, TheLinkGuideLeadsFromTheWornWeaponToTheConfirmButton) {
    for (int i = 0; i < 6; ++i) Own(kArmour, 3, 10);
    auto weapon = Wear(Own(131010, 3, 1)); // a sword, level 1
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    // The guide is switched on after the tab is open, so opening the selection is the step it
    // reacts to.
    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 123;
    GuideManager::progress = 3;
    CellOf(*p, 1)->btn->onClick.Invoke();
    Tick(3);
    auto* select = Shown<SelectLinkEquipPanel>();
    ASSERT_TRUE(select);
    EquipItem* weaponCell = nullptr;
    for (auto* cell : select->Cells())
        if (cell->equipData == weapon) weaponCell = cell;
    ASSERT_TRUE(weaponCell);
    EXPECT_EQ(GuideManager::lastHighlight, weaponCell->gameObject());

    // The test sets each guide step by hand; the one advance checked as the code's own is from 5
    // to 6 on the confirmation.
    GuideManager::progress = 4;
    weaponCell->extraBtn->onClick.Invoke();
    Tick();
    EXPECT_EQ(select->selectEquipData, weapon);
    EXPECT_EQ(GuideManager::lastHighlight, select->sureBtn->gameObject()) << "a choice at step 4 points at OK";
    GuideManager::progress = 5;
    select->OnSureClick();
    // Checked without a Tick, so the step and the cleared highlight must follow within the
    // confirming call.
    EXPECT_EQ(GuideManager::progress, 6);
    EXPECT_EQ(GuideManager::lastHighlight, nullptr);
    EXPECT_TRUE(weapon->isLinkEquip);
}

TEST_F(EquipLinkPanelsTest, LinkingAtLinkLevelOneOpensNoSuccessAndReopeningStartsClean) {
    // Six level-1 materials (the earlier items win the tie): the link level stays 1.
    for (int i = 0; i < 6; ++i) Own(kArmour, 3, 1);
    auto item = Own(kArmour, 3, 1);
    auto* p = OpenLinkTab();
    ASSERT_TRUE(p);
    CellOf(*p, 1)->btn->onClick.Invoke();
    Tick(2);
    auto* select = Shown<SelectLinkEquipPanel>();
    ASSERT_TRUE(select);
    // The part tab is a zero-based index, so 2 selects part 3, the armour's.
    select->OnChangeEquipPartOnClick(2);
    Tick();
    ASSERT_EQ(select->Cells().size(), 1u) << "part 3";
    select->Cells()[0]->extraBtn->onClick.Invoke();
    // Closed without confirming, so the choice made here must be gone when the selection opens
    // again.
    select->Close();
    Wait(1);

    CellOf(*p, 1)->btn->onClick.Invoke();
    Tick(2);
    select = Shown<SelectLinkEquipPanel>();
    ASSERT_TRUE(select);
    EXPECT_TRUE(select->isShowAll);
    EXPECT_EQ(select->selectEquipData, nullptr);
    EXPECT_FALSE(Active(select->sureBtn));
    select->Cells()[0]->extraBtn->onClick.Invoke();
    Tick();
    select->OnSureClick();
    Tick(2);
    EXPECT_TRUE(item->isLinkEquip);
    EXPECT_EQ(item->Lv(), 1);
    // The item's own level was already 1, so the link raised nothing and there is no success to
    // show.
    EXPECT_FALSE(Shown<EquipLinkSuccessPanel>());
}

} // namespace
