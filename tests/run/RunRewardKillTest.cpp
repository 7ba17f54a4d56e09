// A run's rewards and purchases with the process killed at the moment between two of their writes:
// the save folder is taken as the kill leaves it, the store starts again on it, and what it holds
// must be each operation whole or not at all, with a reveal not yet taken shown again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/UIDataManager.h"
#include "run/CampPanel.h"
#include "run/ForgePanel.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/run/RunMapFixture.h"
#include "tests/run/RunRelaunch.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

using Vrel::DataCoder;

// A kill is played by copying the save folder at the chosen moment while the live game carries on.
// Relaunch() then drops the live state and starts again on the copy, so whatever was written after
// the copy is lost, as it would be in a real kill.
class RunRewardKillTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        GameManager::isNewGame = false; // the map above is the run's saved map
        // The listeners of KillAtFirst() are registered on this object, so it has to exist before
        // a test arms one.
        owner = engine::GameObject::Create("Kill point");
    }
    void TearDown() override {
        owner = nullptr;
        RunMapFixture::TearDown();
    }

    // The process dies when `event` is first sent (every event of the game is sent after the
    // write it announces).
    void KillAtFirst(const char* event) {
        // Writes out what earlier steps left unsaved, so that a difference found after the
        // relaunch comes from the operation under test.
        DataCoder::CheckDirtyToSaveKeys(); // a frame ended before the operation
        armed = event;
        Vrel::VrelExtend::AddEventListener(owner, event, [this, name = std::string(event)](Vrel::GameEvent&) {
            // Listeners are not removed, so in the purchase test two of them hear "MedalChange" in
            // the forge row. The first to run clears armed and fills killed, and the other returns
            // here. The name is compared so that a listener of an earlier kill point stays quiet
            // while another event is armed.
            if (killed || armed != name) return;
            armed.clear();
            KillNow();
        });
    }
    void KillNow() {
        // Outside a group the pending keys are written first, as at the end of a frame. Inside a
        // group they are left alone, so the copy shows the group as a kill in its middle would
        // leave it.
        if (!DataCoder::InGroup()) DataCoder::CheckDirtyToSaveKeys();
        killed = std::make_unique<Vrel::test::KilledFolder>(Vrel::test::FolderAsKilledNow());
    }

    // The next launch on what the kill left.
    void Relaunch() {
        ASSERT_TRUE(killed) << "the kill point never came";
        // The callback runs after the old hero is destroyed and the lists are reloaded. It must
        // make the new hero the controlled one before returning, because the run's saved skills
        // are added straight afterwards.
        arpg::test::RelaunchRunOn(*killed, *run, hero, [this] {
            CharacterBase* fresh = Hero();
            manager->SetControllPlayer(fresh);
            return fresh;
        });
        // Emptied so that another kill point can be used in the same test: the listener ignores
        // events while a copy is held.
        killed.reset();
    }
    // What a resumed run does with the room it was in.
    static void Resume() {
        RoomEventManager& rooms = RoomEventManager::Instance();
        const OneMapRoomData room = rooms.playerEnterOneRoomData.Value();
        switch (GameManager::ResumeActionFor(room.roomType, rooms.IsBattleRoomKillAll.Value(), false)) {
        case GameManager::ResumeAction::PassWithoutRewardNextFrame: rooms.PassOneRoom(-1, false); break;
        case GameManager::ResumeAction::PassNextFrame: rooms.PassOneRoom(-1, true); break;
        default: ADD_FAILURE() << "room " << room.roomID << " is not resumed by a pass";
        }
        arpg::test::RunFrames(30, 0.05f);
    }
    // Looks up the current map on each call, so after a relaunch it reads the reloaded map.
    static const OneMapRoomData& Cell(int row, int column) { return (*PlayerMapManager::CurrentMap())(row, column); }
    // Several objects can be of this class, so the panel's name and its being active both have to
    // match.
    static OpenBoxPanel* Reveal() {
        for (auto* p : engine::GameObject::FindObjectsOfType<OpenBoxPanel>())
            if (p->uiPanelName == UIPanelType::OpenBoxPanel && p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    // Adds up the cells that hold an amount and skips cards and props: cells of 10 medals, a card
    // and 5 medals give 15. MedalCells() counts the same way over the cells on screen, so the two
    // can be compared.
    static int Medals(const std::vector<ItemInfo>& cells) {
        int sum = 0;
        for (const ItemInfo& c : cells)
            if (c.settlementItemType == SettlementItemType::Object) sum += c.num;
        return sum;
    }
    static int MedalCells(const OpenBoxPanel* reveal) {
        int sum = 0;
        for (const SettlementItem* c : reveal->OpenCells())
            if (c->settlementItemType == SettlementItemType::Object) sum += c->num;
        return sum;
    }
    // Asks the save and not the managers, so it tells what outlived the kill. A missing list
    // counts as not held.
    static bool Saved(const char* key, int type) {
        auto list = DataCoder::LoadCollection<std::vector<SavedHolding>>(key);
        if (!list) return false;
        for (const SavedHolding& h : *list)
            if (h.type == type) return true;
        return false;
    }
    // Gives 0 both for a card not in the list and for a missing list, so it cannot be mistaken for
    // a card that was upgraded.
    static int SavedLevel(int card) {
        auto list = DataCoder::LoadCollection<std::vector<SavedHolding>>("curSkillList");
        if (list)
            for (const SavedHolding& h : *list)
                if (h.type == card) return h.lv;
        return 0;
    }
    // A passed first room of the map whose reveal shows only medal cells.
    OpenBoxPanel* PassFightRoomForMedals() {
        RoomEventManager& rooms = RoomEventManager::Instance();
        const OneMapRoomData first = Cell(0, 0);
        EXPECT_EQ(first.roomType, RoomType::NormalRoom);
        rooms.EnterIntoOneRoom(first);
        manager->playerPickMedal = 7;
        // Lowering the number of cards to choose from keeps a card cell out of the reveal, so the
        // amounts of its cells can simply be added up. The refresh has to come before the pass,
        // which makes the reveal from the hero's attributes.
        CardManager::AddAttribute(hero, SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed, -3.0f);
        hero->RefreshAllAttributes();
        rooms.PassOneRoom(-1, true);
        arpg::test::RunFrames(30, 0.05f);
        // Null when no reveal came up, so callers check it first.
        return Reveal();
    }

    engine::GameObject* owner = nullptr;
    std::unique_ptr<Vrel::test::KilledFolder> killed;
    std::string armed;
};

TEST_F(RunRewardKillTest, TheLastRewardCellLandsWithTheRoomsEnd) {
    const int before = run->BattleMedal.Value();
    OpenBoxPanel* reveal = PassFightRoomForMedals();
    ASSERT_TRUE(reveal);
    std::vector<SettlementItem*> cells = reveal->OpenCells();
    ASSERT_EQ(cells.size(), 2u);
    // Added up before the first tap, because a taken cell leaves the reveal.
    const int total = cells[0]->num + cells[1]->num;
    cells[0]->OnClick();
    arpg::test::RunFrames(2, 0.05f);
    // Killed once the map has saved the room's end, in the last cell's tap.
    KillAtFirst("RefreshMapRoomInfo");
    // The tap runs to its end in the live game, but the copy was taken inside it, so either
    // outcome of that tap may be in the save.
    reveal->OpenCells().front()->OnClick();
    Relaunch();
    const int held = run->BattleMedal.Value();
    const std::vector<ItemInfo> left = RoomEventManager::Instance().RevealedRewardsLeft();
    // With cells of 7 and 5 and the 7 already taken, the save may hold 12 more medals and no cell,
    // or 7 more and the cell of 5. Both add up to 12; a lost or doubled cell would not.
    EXPECT_EQ(held + Medals(left), before + total) << "no medal of the room lost";
    // The room must be passed exactly when no cell is left. Passed with a cell left would lose
    // that cell, and not passed with none left would let the room pay again.
    EXPECT_EQ(Cell(0, 0).roomState == RoomState::Pass, left.empty()) << "the room ends with its last cell";
}

TEST_F(RunRewardKillTest, AKillWhileTheRevealIsOpenShowsItAgainWithTheCellsLeft) {
    const int before = run->BattleMedal.Value();
    OpenBoxPanel* reveal = PassFightRoomForMedals();
    ASSERT_TRUE(reveal);
    std::vector<SettlementItem*> cells = reveal->OpenCells();
    ASSERT_EQ(cells.size(), 2u);
    const int total = cells[0]->num + cells[1]->num;
    // Copied as a number, because the relaunch closes the panel that its cell belongs to.
    const int second = cells[1]->num;
    cells[0]->OnClick();
    arpg::test::RunFrames(2, 0.05f);
    // Killed between two taps, so the first cell's medals are in the copy and the second cell is
    // still to be taken.
    KillNow();
    Relaunch();
    // An open reveal does not end the room: it stays enterable until the last cell is taken.
    EXPECT_EQ(Cell(0, 0).roomState, RoomState::CanPass);
    Resume();
    OpenBoxPanel* again = Reveal();
    ASSERT_TRUE(again) << "the resumed room shows its reveal again";
    ASSERT_EQ(again->OpenCells().size(), 1u) << "only the cell not yet taken";
    EXPECT_EQ(again->OpenCells()[0]->num, second);
    again->OpenCells()[0]->OnClick();
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_EQ(run->BattleMedal.Value(), before + total);
    EXPECT_EQ(Cell(0, 0).roomState, RoomState::Pass);
    EXPECT_TRUE(RoomEventManager::Instance().RevealedRewardsLeft().empty());
    // Taking the last cell through the new reveal must also leave the room, or the next launch
    // would resume it once more.
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
}

TEST_F(RunRewardKillTest, APaidBoxKeepsItsCellsUntilTheyAreTaken) {
    RoomEventManager& rooms = RoomEventManager::Instance();
    const OneMapRoomData box = Cell(1, 1);
    ASSERT_EQ(box.roomType, RoomType::BoxRoom);
    rooms.EnterIntoOneRoom(box);
    auto* panel = engine::GameObject::FindObjectOfType<TreasureBoxPanel>();
    ASSERT_TRUE(panel);
    // The box costs 100 here: 150 before it and 50 after the relaunch.
    run->SetCurMedal(150);
    panel->OpenBox(0);
    OpenBoxPanel* reveal = Reveal();
    ASSERT_TRUE(reveal);
    // The count and the medals are noted before the kill, as they are the measure for the reveal
    // shown again.
    const size_t count = reveal->OpenCells().size();
    ASSERT_GT(count, 0u);
    const int boxMedals = MedalCells(reveal);
    KillNow();
    Relaunch();
    ASSERT_EQ(run->BattleMedal.Value(), 50) << "the price was paid";
    Resume();
    OpenBoxPanel* again = Reveal();
    ASSERT_TRUE(again) << "the paid box shows its cells again";
    EXPECT_EQ(again->OpenCells().size(), count);
    EXPECT_EQ(MedalCells(again), boxMedals);
    // Taken with nothing picked: the medals come, the pickers are skipped, the room passes.
    for (int i = 0; i < 5 && Reveal(); ++i) {
        // The reveal is looked up again in each round, since the tap and the pickers change what
        // is on screen. A cell may open one of three pickers, and whichever is up is closed
        // without a choice.
        SettlementItem* cell = Reveal()->OpenCells().front();
        cell->OnClick();
        arpg::test::RunFrames(10, 0.05f);
        if (auto* cards = engine::GameObject::FindObjectOfType<CardSelectPanel>();
            cards && cards->gameObject()->activeInHierarchy())
            cards->BtnCloseFunc();
        if (auto* props = engine::GameObject::FindObjectOfType<PropInfoPanel>();
            props && props->gameObject()->activeInHierarchy())
            props->BreakGet();
        if (auto* props = engine::GameObject::FindObjectOfType<PropSelectPanel>();
            props && props->gameObject()->activeInHierarchy())
            props->OnCloseClick();
        arpg::test::RunFrames(10, 0.05f);
    }
    // The loop also stops after five rounds, so this confirms that the cells really ran out.
    EXPECT_FALSE(Reveal());
    EXPECT_EQ(run->BattleMedal.Value(), 50 + boxMedals);
    EXPECT_EQ(Cell(1, 1).roomState, RoomState::Pass);
}

// A purchase killed between its two writes holds both or neither: the medals held and the price
// of what was bought add up to the medals before it.
TEST_F(RunRewardKillTest, APurchaseIsPaidAndGivenTogether) {
    // The card owned beforehand for the forge row. The card bought in the first row joins it only
    // if that purchase outlived the kill, and the forge row expects this one in front either way.
    constexpr int kHeld = 1001;
    constexpr int kCard = 1005;
    constexpr PropType kRelic = PropType::GemCoat;
    struct Case {
        const char* name;
        const char* killAt;          // the event of the purchase's first write
        std::function<int()> buy;    // buys, giving the price
        std::function<bool()> given; // read from the save
    };
    // The rows run one after the other on the same run, so each starts from what the kill of the
    // one before left.
    const Case cases[] = {
        {"a card of the shop", "GetSkill",
         [] {
             auto* p = UIManager::GetInstance()->OpenUIForms<CardSelectPanel>(UIPanelType::CardSelectPanel);
             p->Init(SelectPanelType::Buy, {static_cast<SkillType>(kCard)}, [] {});
             p->BtnOK();
             return CardManager::GetCurrentPrice(static_cast<SkillType>(kCard));
         },
         [] { return Saved("curSkillList", kCard); }},
        {"a relic of the shop", "MedalChange",
         [] {
             auto* p = UIManager::GetInstance()->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel);
             p->Init(PropPanelType::Buy, kRelic, [] {});
             const int price = p->propValue;
             p->BtnOK();
             return price;
         },
         [] { return Saved("curPropLists", static_cast<int>(kRelic)); }},
        {"an upgrade of the camp forge", "MedalChange",
         [] {
             auto* camp = engine::GameObject::Create("Camp")->AddComponent<CampPanel>();
             auto* forge = UIManager::GetInstance()->OpenUIForms<GoldForgePanel>(UIPanelType::GoldForgePanel);
             forge->Init(camp, nullptr, true);
             // The empty test comes first because front() on an empty list is undefined. The 0
             // returned below then fails the price check of the row, so nothing is compared on a
             // purchase that never took place.
             if (forge->packCardList.empty() || forge->packCardList.front()->skillType() != kHeld) {
                 ADD_FAILURE() << forge->packCardList.size() << " cards to forge, the first "
                               << (forge->packCardList.empty() ? 0 : forge->packCardList.front()->skillType());
                 return 0;
             }
             forge->packCardList.front()->ClickInCard();
             // The cost belongs to the chosen card, so it is read after the card is tapped and
             // before the upgrade is confirmed.
             const int price = camp->NeedCostCoin;
             forge->BtnOKForget();
             return price;
         },
         [] { return SavedLevel(kHeld) == 2; }},
    };
    // Given before a kill point is armed, so its own events cannot trigger one.
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(kHeld)));
    run->SetCurMedal(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each row, since a purchase that survived has lowered the medals for the
        // next one.
        const int before = run->BattleMedal.Value();
        KillAtFirst(c.killAt);
        const int price = c.buy();
        ASSERT_GT(price, 0);
        Relaunch();
        const int paid = before - run->BattleMedal.Value();
        // At a price of 60, paid and given compares 60 with 60, and neither compares 0 with 0.
        // Paid but not given is 60 against 0, and given but not paid is 0 against 60, so both
        // halves fail.
        EXPECT_EQ(paid, c.given() ? price : 0) << "paid " << paid << " of " << price;
    }
}

} // namespace
