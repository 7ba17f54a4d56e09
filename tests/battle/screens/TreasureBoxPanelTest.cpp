/*
 * Opens boxes in a staged box room and follows the medals, the revealed rewards and the passing of
 * the room. OpenBox(0) is the paid box at 100 medals and OpenBox(1) the free one. A successful
 * draw stores its rewards on the panel and shows them as cells in an OpenBoxPanel, and the room
 * passes when the last cell has been collected. A failed opening logs an error, leaves the medals
 * where they started and passes the room at once. Table rows, templates and medals must be set
 * before OpenBox, since the draw and the payment happen inside that call.
 */
#include "battle/screens/TreasureBoxPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

namespace {

// A hero in a box room; the room's passes are counted.
class TreasureBoxPanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        ASSERT_TRUE(PropManager::LoadTable());
        // The tests change box rows of their own copy of the loaded table.
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile(UIDataManager::kTableVaria));
        RoomEventManager& rooms = RoomEventManager::Instance();
        {
            // The value is copied, changed and stored back whole, so the room's other fields stay
            // as they were. Changing the copy alone would not reach the manager.
            OneMapRoomData entered = rooms.playerEnterOneRoomData.Value();
            entered.roomType = RoomEventManager::RoomType::BoxRoom;
            rooms.playerEnterOneRoomData.SetValue(entered);
        }
        // The expectations sit inside the hook, so every pass is checked for its arguments as well
        // as counted, whichever test causes it.
        rooms.onPassOneRoom = [this](int row, bool reward) {
            ++passes;
            EXPECT_EQ(row, -1);
            EXPECT_TRUE(reward);
        };
        Vrel::VrelExtend::AddEventListener(run, "MedalChange", [this](Vrel::GameEvent&) { ++medalChanges; });
    }
    // Medals are set before Init so that the pay button is judged against them. The change counter
    // is cleared last, which leaves the setup's own medal change out of it. A panel that does not
    // open is reported as a failure and returned as null.
    TreasureBoxPanel* Open(int medals) {
        run->SetCurMedal(medals);
        auto* p = UIManager::GetInstance()->OpenUIForms<TreasureBoxPanel>(UIPanelType::TreasureBoxPanel);
        EXPECT_TRUE(p);
        if (p) p->Init();
        medalChanges = 0;
        return p;
    }
    // Matches the panel name as well as the type. The result is null if there is no such panel and
    // may also be an inactive one, so callers check activeSelf too.
    static OpenBoxPanel* Reveal() {
        for (auto* p : engine::GameObject::FindObjectsOfType<OpenBoxPanel>())
            if (p->uiPanelName == UIPanelType::OpenBoxPanel) return p;
        return nullptr;
    }
    static std::vector<SettlementItem*> Cells(const OpenBoxPanel* p) { return p->OpenCells(); }
    // Runs ten frames, half a second, before looking, so a panel that closes over several frames
    // has time to go inactive. A null panel counts as not up.
    static bool Up(const engine::Component* p) {
        arpg::test::RunFrames(10, 0.05f);
        return p && p->gameObject()->activeSelf();
    }
    // Makes one box library give only `box`.
    static void OnlyBox(int library, int box) {
        BoxRoomLibUnit only;
        only.boxID = box;
        only.weight = 1;
        // Replaces the whole weight list in the table row, so a weighted draw has one possible
        // result. The library must be an existing row, because the pointer is used unchecked.
        UIDataManager::GetMiscInfo(library)->boxRoomWeight = {only};
    }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int passes = 0;
    int medalChanges = 0;
};

} // namespace

TEST_F(TreasureBoxPanelTest, BelowThePriceThePayButtonIsGreyAndTheFreeBoxStillOpens) {
    // 99 here and 100 at the end of the test sit on both sides of the price, which shows that
    // exactly 100 is enough.
    TreasureBoxPanel* panel = Open(99);
    BtnItemAni* pay = panel->payCoinNode.get();
    ASSERT_TRUE(pay);
    EXPECT_FALSE(pay->button->interactable());
    EXPECT_FALSE(pay->raybtnImg->raycastTarget());
    // A material on the image gives the grey look, and a null material is the normal one.
    EXPECT_NE(pay->showbtnImg->material(), nullptr);

    panel->OpenBox(0); // refused: nothing drawn, nothing taken, the room stays
    // Holds both when no reveal was ever created and when one exists but is inactive.
    EXPECT_EQ(Reveal() && Reveal()->gameObject()->activeSelf(), false);
    EXPECT_EQ(run->BattleMedal.Value(), 99);
    EXPECT_EQ(passes, 0);

    panel->OpenBox(1);
    OpenBoxPanel* reveal = Reveal();
    ASSERT_TRUE(reveal && reveal->gameObject()->activeSelf());
    EXPECT_EQ(run->BattleMedal.Value(), 99);
    // The free library's boxes hold cards or props, never both.
    bool props = false, cards = false;
    for (SettlementItem* c : Cells(reveal)) {
        props |= c->settlementItemType == SettlementItemType::Prop;
        cards |= c->settlementItemType == SettlementItemType::Skill;
    }
    // Unequal flags mean exactly one is set, so a reveal with neither cards nor props fails here
    // too.
    EXPECT_TRUE(props != cards);

    panel = Open(100);
    EXPECT_TRUE(panel->payCoinNode->button->interactable());
    EXPECT_TRUE(panel->payCoinNode->raybtnImg->raycastTarget());
    EXPECT_EQ(panel->payCoinNode->showbtnImg->material(), nullptr);
}

TEST_F(TreasureBoxPanelTest, ABoxWhoseMedalsComeToNothingShowsNoMedalCell) {
    OnlyBox(TreasureBoxPanel::kFreeLibrary, 1454);
    // With this pair the medal amount comes to 0, as madelNum confirms below.
    UIDataManager::GetMiscInfo(1454)->medal = {0, 1};
    TreasureBoxPanel* panel = Open(0);
    panel->OpenBox(1);
    EXPECT_EQ(panel->madelNum, 0);
    OpenBoxPanel* reveal = Reveal();
    ASSERT_TRUE(reveal);
    const auto cells = Cells(reveal);
    // A zero amount leaves the medal cell out altogether instead of showing a cell with 0, so the
    // prop is the only one.
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells.front()->settlementItemType, SettlementItemType::Prop);
    EXPECT_TRUE(reveal->bg->activeSelf());
}

TEST_F(TreasureBoxPanelTest, AFailedOpeningTakesNoMedalsAndStillPassesTheRoom) {
    ErrorLog errors;
    OnlyBox(TreasureBoxPanel::kPaidLibrary, 1499); // no such box row
    TreasureBoxPanel* panel = Open(150);
    panel->OpenBox(0);
    EXPECT_TRUE(errors.Has("宝箱房报错 BoxID:1499"));
    EXPECT_EQ(run->BattleMedal.Value(), 150);
    EXPECT_EQ(medalChanges, 0) << "the draw fails before anything is paid";
    // The room passes even though nothing was drawn, so a bad table row cannot hold the run in
    // this room.
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(Up(panel));
    EXPECT_FALSE(Reveal() && Reveal()->gameObject()->activeSelf());
}

TEST_F(TreasureBoxPanelTest, ARevealThatCannotOpenGivesThePaidMedalsBack) {
    ErrorLog errors;
    // A bonus on medals gained would lift a refund of 100 above 100. A final total of exactly 150,
    // from 150 - 100 + 100, shows that the plain price comes back.
    hero->AddOtherInfos(SkillAttribute::AllMedalBonus, SkillAttributeType::Fixed, 0.5f); // never on a refund
    // A factory that yields null lets the draw and the payment succeed and makes only the reveal
    // fail, which is the one case that needs a refund.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::OpenBoxPanel),
                                        [] { return std::shared_ptr<engine::GameObject>(); });
    TreasureBoxPanel* panel = Open(150);
    panel->OpenBox(0);
    // Puts the working templates back ahead of the checks, so nothing after this line meets the
    // null factory.
    RegisterOpenBoxPanelTemplates();
    // The box is drawn from the normal paid library here, so its number varies and only the start
    // of the message can be matched.
    EXPECT_TRUE(errors.Has("宝箱房报错 BoxID:"));
    EXPECT_EQ(run->BattleMedal.Value(), 150);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(Up(panel));
}

TEST_F(TreasureBoxPanelTest, ABoxRoomFromOpeningToTheLastRewardPassesTheRoomOnce) {
    TreasureBoxPanel* panel = Open(150);
    panel->OpenBox(0);
    panel->OpenBox(0); // the box is open: a second tap takes nothing
    // 150 less one price of 100. The medals inside the box are not added until their cell is
    // clicked.
    EXPECT_EQ(run->BattleMedal.Value(), 50);
    OpenBoxPanel* reveal = Reveal();
    ASSERT_TRUE(reveal);
    arpg::test::RunFrames(20, 0.05f); // the fly-in ends
    const auto cells = Cells(reveal);
    // Both paid boxes hold medals, a prop and a card.
    ASSERT_EQ(cells.size(), 3u);
    const int medals = panel->madelNum;
    ASSERT_GT(medals, 0);
    ASSERT_EQ(panel->propTypes.size(), 1u);
    ASSERT_EQ(panel->skillTypes.size(), 1u);

    // The cells come in the order medals, prop, card, and the indexes below rely on it.
    cells[0]->OnClick();
    EXPECT_EQ(run->BattleMedal.Value(), 50 + medals);
    cells[1]->OnClick();
    auto* props = engine::GameObject::FindObjectOfType<PropInfoPanel>();
    ASSERT_TRUE(props);
    EXPECT_EQ(props->panelType, PropPanelType::Get);
    // Clicking the prop cell only opens its panel; BtnOK completes the reward.
    props->BtnOK();
    EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(panel->propTypes.front()));
    // Two of three rewards are collected, so the room must still be waiting.
    EXPECT_EQ(passes, 0);
    cells[2]->OnClick();
    auto* cards = engine::GameObject::FindObjectOfType<CardSelectPanel>();
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->PanelType, SelectPanelType::GiveOne);
    cards->BtnOK();
    EXPECT_TRUE(CardManager::HavedSkill(panel->skillTypes.front()));
    // Confirming the card finishes the last reward, which passes the room and closes both panels.
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(Up(reveal));
    EXPECT_FALSE(Up(panel));
    panel->GoForward(); // already passed
    EXPECT_EQ(passes, 1);
}
