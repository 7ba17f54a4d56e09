/*
 * Plays event rooms on the run map from entering to leaving, then checks the dialog, the hero, the
 * medals, the cards and the room's pass. Dialog tests enter through EnterEvent, cut the typed
 * description short with OnBreakDescTypeing, run frames where the choices must slide in, and then
 * click a choice or leave. Outcome and requirement rules are also tested without a dialog, by
 * handing built data to ApplyOutcomes, DrawOutcomeNumbers and ChoiceItem::Evaluate. The room
 * manager and the static tables are shared between tests, so TearDown has to reset what a test
 * changed there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/RoomTally.h"
#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typewriter.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"
#include "meta/modes/DiceMinGamePanel.h"
#include "run/ChoiceItem.h"
#include "run/EventCommonPanel.h"
#include "run/GamePaiPanel.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "run/ShopRoomPanel.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/run/RunMapFixture.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

namespace {

using E = EventRewardType;

class EventDialogTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a hero that may not exist.
        if (HasFatalFailure()) return;
        RoomEventManager::Instance().Init();
        ASSERT_TRUE(CardManager::AddCharacterSkillController(hero));
    }
    // The room manager outlives the test. A callback left in onPassOneRoom could refer to a local
    // of a finished test, and isTest would keep the forced event on. The reload flags are cleared
    // because AddEventRow puts rows of its own into the shared event table.
    void TearDown() override {
        RoomEventManager::Instance().isTest = false;
        RoomEventManager::Instance().onPassOneRoom = nullptr;
        Vrel::StaticGroup<RoomStaticInfo>::SetHasReloaded(false);
        Vrel::StaticGroup<EventStaticInfo>::SetHasReloaded(false);
        BattleSceneFixture::TearDown();
    }
    // The room the player can enter now, made an event room that opens `eventID`.
    static EventCommonPanel* EnterEvent(int eventID, RoomType type = RoomType::EventRoom) {
        auto& rooms = RoomEventManager::Instance();
        // The event is chosen while the room is being entered, so isTest and event_ID must be set
        // before EnterIntoOneRoom. A boss room uses row 50105; other types use the event room's
        // row 41001.
        rooms.isTest = true;
        rooms.event_ID = eventID;
        rooms.EnterIntoOneRoom(Enterable(type, type == RoomType::BossRoom ? 50105 : 41001));
        return Shown<EventCommonPanel>();
    }
    // An event row of our own beside the table's.
    static void AddEventRow(int id, const std::string& cells) {
        // The table's rows are loaded first so that the new row joins them. It is parsed by the
        // table loader into a local dictionary and then added by its shared pointer, which keeps
        // it alive after that dictionary is gone.
        RoomTables::EnsureLoaded();
        Vrel::InfoDictionary<int32_t, std::shared_ptr<EventStaticInfo>> rows;
        const std::string text =
            "{\"" + std::to_string(id) + "\": {\"id\": \"" + std::to_string(id) + "\", " + cells + "}}";
        // A failed assertion leaves just this helper; the calling test carries on without the row.
        ASSERT_TRUE(
            Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, engine::OrderedJson::parse(text), nullptr));
        Vrel::StaticGroup<EventStaticInfo>::Infos().Add(id, *rows.Find(id));
    }
    // An event row of our own that heals and then spends medals, entered with 100 medals and 1 HP.
    EventCommonPanel* EnterHealAndSpend(int id) {
        // The heal is 100 to 300 thousandths of the max HP and the cost 10 to 40 medals, as the
        // upper bound of a range is not drawn. With 100 medals the cost can always be paid in
        // full, and from 1 HP the heal has room to land. Type -1 makes it an end event, so no
        // choice comes first.
        AddEventRow(id, R"("title": "1", "name": "1", "type": "-1", "choiceText": "101023", "rewardType": "6|105",
            "medal": "100|301;10|41")");
        run->SetCurMedal(100);
        hero->SetCurHp(1);
        return EnterEvent(id);
    }
    static std::vector<ChoiceItem*> ActiveChoices(EventCommonPanel* dialog) {
        std::vector<ChoiceItem*> out;
        // Empty references and choices that are switched off are passed over, so index 0 of the
        // result is the first choice on screen.
        for (const auto& ref : dialog->choiceItemsList)
            if (ChoiceItem* c = ref.get(); c && c->gameObject()->activeSelf()) out.push_back(c);
        return out;
    }
    static float SlideX(ChoiceItem* c) { return c->moveNode->transform()->localPosition().x; }
};

TEST_F(EventDialogTest, TheDescriptionTypesThenTheChoicesSlideInOnRealTimeWhilePaused) {
    EventCommonPanel* dialog = EnterEvent(10101);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->txt_title->text(), Vrel::VrelExtend::ToText("UI_event_text_101011"));
    EXPECT_TRUE(dialog->typewriter->isPlaying());
    EXPECT_TRUE(dialog->btn_endTyping->activeSelf());
    EXPECT_FALSE(dialog->goChoice->activeSelf()) << "no choice before the text is typed";
    // With the time scale at 0, typing and sliding can only advance on unscaled time; on scaled
    // time the frames run below would move nothing.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the dialog pauses the game";

    arpg::test::RunFrames(2, 0.05f);
    EXPECT_TRUE(dialog->typewriter->isPlaying());
    // Breaking off the typing puts the whole text up at once, hides the button that ends it and
    // brings up the choices, all without another frame.
    dialog->OnBreakDescTypeing();
    EXPECT_FALSE(dialog->btn_endTyping->activeSelf());
    EXPECT_EQ(dialog->txt_des->text(), Vrel::VrelExtend::ToText("UI_event_text_101012"));
    ASSERT_TRUE(dialog->goChoice->activeSelf());
    const auto choices = ActiveChoices(dialog);
    ASSERT_EQ(choices.size(), 2u);
    for (ChoiceItem* c : choices) EXPECT_FALSE(c->interactable()) << "not before every choice is in";

    // 0.2 s apart: at 0.3 s the first slides, the second still waits.
    arpg::test::RunFrames(6, 0.05f);
    EXPECT_GT(SlideX(choices[0]), ChoiceItem::kSlideFrom);
    EXPECT_EQ(SlideX(choices[1]), ChoiceItem::kSlideFrom);
    // Eight more frames make 0.7 s in all, enough for the second choice to arrive. Both become
    // clickable together, so an early tap can't hit the first while the second is still moving.
    arpg::test::RunFrames(8, 0.05f);
    for (ChoiceItem* c : choices) {
        EXPECT_EQ(SlideX(c), 0.0f);
        EXPECT_TRUE(c->interactable()) << "together once the last one is in";
    }
}

TEST_F(EventDialogTest, OutsideStoryAndEventRoomsTheTextIsSetAtOnce) {
    // Neither OnBreakDescTypeing nor any frame is run here: in a boss room the choices must be up
    // as soon as the dialog opens.
    EventCommonPanel* dialog = EnterEvent(10410, RoomType::BossRoom);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->typewriter->isPlaying());
    EXPECT_FALSE(dialog->btn_endTyping->activeSelf());
    EXPECT_TRUE(dialog->goChoice->activeSelf());
}

TEST_F(EventDialogTest, AChoiceOfAChoiceEventShowsTheNextEventInTheSameDialogAndAddsItsBuffs) {
    EventCommonPanel* dialog = EnterEvent(10101);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    // 0.6 s lets the choices slide in, as they are not interactable before the last one has
    // arrived.
    arpg::test::RunFrames(12, 0.05f);
    ChoiceItem* first = ActiveChoices(dialog).at(0);
    EXPECT_EQ(first->nextEventID, 10102);
    BuffSystem* buffs = hero->buffSystem.get();
    // The hero may have no buff system; the buff check further down is then skipped rather than
    // failed.
    const size_t buffsBefore = buffs ? buffs->buffs.size() : 0;
    first->OnChoiceClick();
    arpg::test::RunFrames(6, 0.05f);
    EXPECT_EQ(Shown<EventCommonPanel>(), dialog) << "the same dialog";
    EXPECT_EQ(dialog->eventID, 10102);
    // The events opened in one room are collected in the order they were shown, the first one
    // included.
    EXPECT_EQ(RoomEventManager::Instance().oneEventRoomEventIDs, (std::vector<int32_t>{10101, 10102}));
    if (buffs) {
        EXPECT_GT(buffs->buffs.size(), buffsBefore) << "10102's buff";
    }
    // The next event types its own description, so it must be broken off again. 10102 is an end
    // event: its reward screen takes the place of the choices.
    dialog->OnBreakDescTypeing();
    EXPECT_TRUE(dialog->goEndReward->activeSelf());
    EXPECT_FALSE(dialog->goChoice->activeSelf());
    EXPECT_EQ(dialog->txt_endChioce->text(), Vrel::VrelExtend::ToText("UI_event_text_101023"));

    // Leaving applies the outcomes and passes the room.
    dialog->OnLeaveClick();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_FALSE(Shown<EventCommonPanel>());
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_TRUE(run->BattlePassEventID.Value().contains(10102));
}

TEST_F(EventDialogTest, CardAndDiceChoicesOpenTheirGamesAndALossGoesOnWithTheFailureList) {
    struct Case {
        int event;
        int lostNext;
    };
    // Each event has a list of next events for a win and one for a loss; the second number is the
    // event expected from the loss list.
    for (const Case& c : {Case{10301, 10303}, Case{10501, 10503}}) {
        SCOPED_TRACE(c.event);
        EventCommonPanel* dialog = EnterEvent(c.event);
        ASSERT_TRUE(dialog);
        dialog->OnBreakDescTypeing();
        arpg::test::RunFrames(12, 0.05f);
        ActiveChoices(dialog).at(0)->OnChoiceClick();
        if (c.event == 10301) {
            GamePaiPanel* game = Shown<GamePaiPanel>();
            ASSERT_TRUE(game);
            EXPECT_EQ(game->currentEventID, c.event);
            arpg::test::RunFrames(10, 0.05f);
            EXPECT_EQ(game->step(), GamePaiStep::Ready) << "the card game waits for its player";
            // Leaving before a win counts as a loss.
            game->OnGameOverClick(false);
        } else {
            auto* dice = Shown<DiceMinGamePanel>();
            ASSERT_TRUE(dice);
            EXPECT_EQ(dice->gameType, DiceMinGameType::Greater);
            EXPECT_FALSE(dice->isRetry);
        }
        arpg::test::RunFrames(10, 0.05f);
        EXPECT_FALSE(Shown<GamePaiPanel>());
        EXPECT_FALSE(Shown<DiceMinGamePanel>());
        ASSERT_TRUE(Shown<EventCommonPanel>());
        EXPECT_EQ(Shown<EventCommonPanel>()->eventID, c.lostNext) << "the failure list";
        // The failure event is played to its end, and a reward box closed if one opened, so that
        // the next case enters its room with no panel left over.
        ASSERT_TRUE(PlayEventThrough());
        if (auto* reveal = Shown<OpenBoxPanel>()) reveal->Close();
        arpg::test::RunFrames(10, 0.05f);
    }
}

TEST_F(EventDialogTest, AnEventBattleLoadsItsStageAndReturnsWithTheWonOrLostEvent) {
    // A special-mode battle: list 0 when won, list 1 when lost.
    AddEventRow(99001,
                R"("title": "1", "name": "1", "type": "10", "choiceReach": "1|0", "choiceId": "99002|100;99003|100",
        "choiceText": "1", "scene": "1|31002")");
    // Each list of 99001 holds a single event, so the weighted draw has one possible result and
    // the event ID tells which list was used. Both follow-ups are end events, which lets the round
    // be finished before the next one starts.
    AddEventRow(99002, R"("title": "1", "name": "1", "type": "-1", "choiceText": "1")");
    AddEventRow(99003, R"("title": "1", "name": "1", "type": "-1", "choiceText": "1")");
    // The arena object is made by hand and no fight is run; the test sets the fields a finished
    // battle would have left on it.
    auto* arena = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        EventCommonPanel* dialog = EnterEvent(99001);
        ASSERT_TRUE(dialog);
        dialog->OnBreakDescTypeing();
        arpg::test::RunFrames(12, 0.05f);
        auto& rooms = RoomEventManager::Instance();
        // Set to true beforehand, so that finding it false after the click proves that starting
        // the battle cleared the old pass.
        RoomPass::Current().passed = true;
        ActiveChoices(dialog).at(0)->OnChoiceClick();
        EXPECT_FALSE(RoomPass::Current().passed);
        // Either the choices are gone or the first can no longer be clicked; both keep the battle
        // from being started twice.
        EXPECT_FALSE(dialog->goChoice->activeSelf() && ActiveChoices(dialog).at(0)->interactable());
        auto row = RoomStaticInfo::Find(31002);
        ASSERT_TRUE(row);
        // The stage is drawn from the room's list, so the check accepts any member instead of one
        // fixed ID.
        EXPECT_NE(std::find(row->scene.begin(), row->scene.end(), rooms.enterSceneID), row->scene.end())
            << "a stage of the event's room for chapter 1";
        arpg::test::RunFrames(10, 0.05f);
        EXPECT_FALSE(Shown<EventCommonPanel>()) << "the battle closes the dialog";
        // The arena's end as the battle reports it.
        arena->enterMapSource = 2;
        // The result has to be on the arena before PassOneRoom is called, because that call picks
        // the follow-up: list 0 with 99002 for a win, list 1 with 99003 for a loss. It also sets
        // enterMapSource from 2 back to 1.
        arena->eventBattleSuccess = won;
        rooms.PassOneRoom(-1, true);
        ASSERT_TRUE(Shown<EventCommonPanel>());
        EXPECT_EQ(Shown<EventCommonPanel>()->eventID, won ? 99002 : 99003);
        EXPECT_EQ(arena->enterMapSource, 1);
        ASSERT_TRUE(PlayEventThrough());
        arpg::test::RunFrames(10, 0.05f);
    }
}

TEST_F(EventDialogTest, EveryOutcomeIsAppliedOnLeaving) {
    CardManager::AddSkill(hero, static_cast<SkillType>(1401));
    CardManager::AddProp(hero, static_cast<PropType>(101));
    run->SetCurMedal(100);
    // The boss is in the last row of the map, which is XSize() - 1 as rows count from 0.
    const int rows = PlayerMapManager::CurrentMap()->XSize();
    struct Case {
        E type;
        int number;
        std::function<void(const EventCommonPanel::Outcome&)> check;
    };
    // Builds a check for outcomes that give one cell of cards: the cell must have type t and n
    // entries, counted in propTypes for props and in skillTypes otherwise.
    auto cellOf = [](SettlementItemType t, size_t n) {
        return [t, n](const EventCommonPanel::Outcome& o) {
            ASSERT_EQ(o.cells.size(), 1u);
            EXPECT_EQ(o.cells[0].settlementItemType, t);
            EXPECT_EQ(t == SettlementItemType::Prop ? o.cells[0].propTypes.size() : o.cells[0].skillTypes.size(), n);
        };
    };
    const std::vector<Case> cases = {
        {E::Medal, 7,
         [](const auto& o) {
             ASSERT_EQ(o.cells.size(), 1u);
             EXPECT_EQ(o.cells[0].itemType, 6);
             EXPECT_EQ(o.cells[0].num, 7);
         }},
        {E::RandomSkill, 0, cellOf(SettlementItemType::Skill, 1)},
        {E::RandomProp, 0, cellOf(SettlementItemType::Prop, 1)},
        {E::ChooseProp, 0, cellOf(SettlementItemType::Prop, 3)},
        {E::RemoveCurseChance, 0,
         [](const auto& o) {
             ASSERT_EQ(o.cells.size(), 1u);
             EXPECT_EQ(o.cells[0].settlementItemType, SettlementItemType::RemoveCurse);
         }},
        {E::GivenSkillCard, 0, [](const auto& o) { EXPECT_EQ(o.cells.size(), 2u) << "one cell per card"; }},
        {E::CustomSkillCardPool, 0, cellOf(SettlementItemType::Skill, 1)},
        {E::ChallengeBossDirectly, 0, [rows](const auto& o) { EXPECT_EQ(o.transferRow, rows - 1); }},
        {E::EnterNextMap, 0,
         [](const auto& o) {
             EXPECT_EQ(o.transferRow, -2);
             EXPECT_EQ(RoomEventManager::curFloor(), 2);
             // Entering the next map really moves the run to floor 2, so the floor is put back for
             // the cases that follow.
             RoomEventManager::SetCurChapterFloor(1, 1);
         }},
        {E::SpendMedals, 30,
         [this](const auto& o) {
             EXPECT_TRUE(o.cells.empty());
             EXPECT_EQ(run->BattleMedal.Value(), 70);
         }},
        {E::SpendMedals, 500, [this](const auto&) { EXPECT_EQ(run->BattleMedal.Value(), 0) << "never below 0"; }},
        {E::SpendMedalPercent, 250, [this](const auto&) { EXPECT_EQ(run->BattleMedal.Value(), 75); }},
        {E::DeleteRandomProp, 3,
         [](const auto&) { EXPECT_TRUE(CardManager::GetCharacterProp(PropProperty::Gain).empty()); }},
        {E::YouWin, 50,
         [](const auto& o) {
             EXPECT_TRUE(o.cells.empty());
             EXPECT_EQ(o.transferRow, -1);
         }},
        {E::Default, 0, [](const auto& o) { EXPECT_TRUE(o.cells.empty()); }},
        {E::Null, 0, [](const auto& o) { EXPECT_TRUE(o.cells.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Every case starts from 100 medals whatever the one before spent: a cost of 30 leaves 70,
        // a cost of 500 stops at 0, and 250 thousandths take 25 and leave 75.
        run->SetCurMedal(100);
        EventStaticInfo row;
        row.rewardType = {c.type};
        // One row is filled with every pool the outcomes may draw from, so the cases differ in
        // type and number alone. The range spans a single value, the same number that is passed to
        // ApplyOutcomes.
        row.medal = {Medal{c.number, c.number + 1}};
        row.skill = {WeightSkillLibUnit{}};
        row.skill[0].skillQuality = 1;
        row.skill[0].weight = 100;
        // Four props of equal weight, one more than the three that ChooseProp has to offer.
        for (int id : {101, 102, 109, 110}) {
            WeightItemLibUnit unit;
            unit.itemID = id;
            unit.weight = 10;
            row.item.push_back(unit);
        }
        // Two fixed cards, which GivenSkillCard turns into two cells; the group below has one
        // card, so its draw is certain.
        row.Fixed = {static_cast<SkillType>(1401), static_cast<SkillType>(1418)};
        WeightFixedSkillLibUnit fixed;
        fixed.skillType = static_cast<SkillType>(1418);
        fixed.weight = 1;
        row.FixedGroup = {fixed};
        c.check(EventCommonPanel::ApplyOutcomes(row, {c.number}));
    }
}

TEST_F(EventDialogTest, HpAndCardLossesAndTheTransferRow) {
    const float max = hero->GetAttributesValue(SkillAttribute::MaxHp, false);
    // The steps below use fixed HP values such as 30 and 10, which only make sense while the max
    // HP is well above them.
    ASSERT_GT(max, 100.0f);
    // Runs outcomes on a row without cards or props. Numbers and reward types go by position, so
    // both lists must have the same length.
    auto apply = [](std::vector<E> types, std::vector<int32_t> numbers) {
        EventStaticInfo row;
        row.rewardType = std::move(types);
        for (int n : numbers) row.medal.push_back(Medal{n, n + 1});
        return EventCommonPanel::ApplyOutcomes(row, numbers);
    };
    // A loss of HP never kills: at 30 HP a loss of 50 becomes 29.
    hero->SetCurHp(30);
    // Losses are given in thousandths of the max HP. Rounding up makes sure that at least 50 HP
    // are asked for: with a max of 1200, 41.67 becomes 42, which is 50.4 HP.
    const int fifty = static_cast<int>(std::ceil(50.0f * 1000.0f / max));
    apply({E::LoseHpPercent}, {fifty});
    EXPECT_EQ(static_cast<int>(hero->CurHp()), 1);

    hero->SetCurHp(10);
    apply({E::RestoreHp}, {200});
    // 200 thousandths are a fifth of the max HP; the expected gain is cut to a whole number before
    // it is added to the 10 HP.
    EXPECT_EQ(static_cast<int>(hero->CurHp()), 10 + static_cast<int>(0.2f * max));

    const float before = hero->Final(SkillAttribute::MaxHp);
    apply({E::RaiseMaxHp}, {100});
    EXPECT_GT(hero->Final(SkillAttribute::MaxHp), before);
    apply({E::LoseMaxHp}, {100});
    // Raising and then lowering by the same 100 must end where it began; the tolerance of 1 allows
    // for rounding on the way.
    EXPECT_NEAR(hero->Final(SkillAttribute::MaxHp), before, 1.0f);
    const float attack = hero->Final(SkillAttribute::Attack);
    apply({E::RaiseAttack}, {500});
    EXPECT_GT(hero->Final(SkillAttribute::Attack), attack);

    // Three cards to remove, one removable: one goes, reported as "1个技能".
    CardManager::AddSkill(hero, static_cast<SkillType>(1401));
    ASSERT_EQ(CardManager::GetCanRemoveSkill().size(), 1u);
    apply({E::DeleteSkill}, {3});
    EXPECT_TRUE(CardManager::GetCanRemoveSkill().empty());

    // Upgrades without cards to upgrade only tell the player.
    apply({E::RandomUpgradeSkill}, {2});
    // This relies on the deletion above having taken the hero's last removable card. Nothing may
    // stay pending, or a later reward would still offer upgrades.
    EXPECT_EQ(CardManager::pendingReward.upgradeCount, 0);

    // The later entry decides the transfer row.
    const int rows = PlayerMapManager::CurrentMap()->XSize();
    // Both outcomes set the transfer row: the boss one sets the last row, then the next map
    // replaces it with -2. The floor has moved by then and is put back below.
    EXPECT_EQ(apply({E::ChallengeBossDirectly, E::EnterNextMap}, {0, 0}).transferRow, -2);
    RoomEventManager::SetCurChapterFloor(1, 1);
    // The boss row is read on the map of the floor the player is on by then.
    const int nextRows = PlayerMapManager::GetChapterMapInfo(ChapterFloorKey(1, 2)).Value().XSize();
    // In the opposite order the run is already on floor 2 when the boss row is worked out, so the
    // result is the last row of that floor's map, not of the one the player left.
    EXPECT_EQ(apply({E::EnterNextMap, E::ChallengeBossDirectly}, {0, 0}).transferRow, nextRows - 1);
    RoomEventManager::SetCurChapterFloor(1, 1);
    EXPECT_EQ(apply({E::ChallengeBossDirectly}, {0}).transferRow, rows - 1);
    RoomEventManager::SetCurChapterFloor(1, 1);

    // A curse gained is shown by the prop panel.
    EventStaticInfo curse;
    curse.rewardType = {E::GainCurse};
    WeightItemLibUnit unit;
    unit.itemID = 501;
    unit.weight = 1;
    curse.item = {unit};
    EventCommonPanel::ApplyOutcomes(curse, {0});
    EXPECT_TRUE(Shown<PropInfoPanel>());
}

TEST_F(EventDialogTest, EachOutcomeNumberIsDrawnOnceAndTheLineShowsWhatLeavingApplies) {
    EventCommonPanel* dialog = EnterHealAndSpend(99010);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    // The numbers are drawn when the end screen comes up and kept in the dialog, one per reward
    // type. Drawing again on leaving could apply something other than what the player read.
    ASSERT_EQ(dialog->endRewardNumbers.size(), 2u);
    const int heal = dialog->endRewardNumbers[0];
    const int spend = dialog->endRewardNumbers[1];
    EXPECT_GE(heal, 100);
    EXPECT_LT(heal, 301);
    const float max = hero->GetAttributesValue(SkillAttribute::MaxHp, false);
    // The line shows the heal rounded, while the HP check below cuts it to a whole number: 150
    // thousandths of a max of 1010 are 151.5, shown as 152 and counted as 151.
    const int shownHeal = engine::Mathf::RoundToInt(static_cast<float>(heal) / 1000.0f * max);
    EXPECT_NE(dialog->GetEndRewardTextID(0).find(std::to_string(shownHeal)), std::string::npos);
    EXPECT_NE(dialog->GetEndRewardTextID(1).find(std::to_string(spend)), std::string::npos);
    dialog->OnLeaveClick();
    EXPECT_EQ(run->BattleMedal.Value(), 100 - spend) << "the number on the line";
    EXPECT_EQ(static_cast<int>(hero->CurHp()), 1 + static_cast<int>(static_cast<float>(heal) / 1000.0f * max));

    // With maxValue = minValue + 1 the draw is the minimum.
    EventStaticInfo fixed;
    fixed.rewardType = {E::SpendMedals, E::AddBuff};
    fixed.medal = {Medal{25, 26}, Medal{9, 10}};
    EXPECT_EQ(EventCommonPanel::DrawOutcomeNumbers(fixed), (std::vector<int32_t>{25, 9}));
}

// A kill just before any file write of leaving an event leaves its outcomes with the room's pass,
// or neither (a room not passed shows the event again, which would apply them twice).
TEST_F(EventDialogTest, LeavingLandsTheOutcomesWithThePassWhereverAKillFalls) {
    EventCommonPanel* dialog = EnterHealAndSpend(99011);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    const Vrel::test::WriteKills kills = Vrel::test::KillBeforeEachWrite([dialog] { dialog->OnLeaveClick(); });
    // These three checks show that leaving did spend medals, pass the room and change several
    // saved keys. Without them the last check could hold simply because nothing was written.
    EXPECT_LT(run->BattleMedal.Value(), 100);
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    EXPECT_GE(Vrel::test::ChangedKeys(kills).size(), 3u);
    EXPECT_EQ(Vrel::test::PartLanded(kills), "");
}

TEST_F(EventDialogTest, AnEndScreenWithoutOutcomesShowsTheEmptyImageAndStillPassesTheRoom) {
    EventCommonPanel* dialog = EnterEvent(10203);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    EXPECT_TRUE(dialog->goNullImage->activeSelf());
    // The log is attached after the dialog is up, so the single message counted below belongs to
    // leaving.
    arpg::test::LevelLog debug(engine::LogLevel::Debug);
    dialog->OnLeaveClick();
    EXPECT_FALSE(Shown<OpenBoxPanel>());
    EXPECT_EQ(debug.Count({"没有奖励"}), 1);
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
}

TEST_F(EventDialogTest, AShopEventPassesTheRoomOnceAndItsShopOnlyCloses) {
    int passes = 0;
    // The callback refers to a local of this test; TearDown drops it before another test can pass
    // a room.
    RoomEventManager::Instance().onPassOneRoom = [&passes](int, bool) { ++passes; };
    EventCommonPanel* dialog = EnterEvent(10601);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    dialog->OnLeaveClick();
    arpg::test::RunFrames(10, 0.05f);
    ShopRoomPanel* shop = Shown<ShopRoomPanel>();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->roomID, 71001);
    // The event's pass stands: the map moved on when the dialog was left.
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(RoomEventManager::Instance().IsInEnterRoom.Value());
    // The shop was opened by an event that has already passed its room, so leaving it must not
    // pass again; a second pass would be counted and raise passes to 2.
    EXPECT_FALSE(shop->passesRoomOnLeave());
    shop->Leave();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(Shown<ShopRoomPanel>());
}

TEST_F(EventDialogTest, ChoiceRequirementsGateTheirButtons) {
    struct Case {
        ChoiceReachType type;
        int value;
        int medals;
        float curHp;
        bool holdsCurse;
        bool can;
        int number; // -1: none shown
        bool front;
    };
    using R = ChoiceReachType;
    // Skill-layer max HP 1000, base 800.
    const Case cases[] = {
        {R::SpendMedalPercent, 300, 200, 500, false, true, 60, true},
        {R::SpendMedalPercent, 300, 40, 500, false, false, 45, true},
        {R::SpendMedalPercent, 300, 45, 500, false, true, 13, true},
        {R::SpendHpPercent, 200, 0, 200, false, false, 200, true},
        {R::SpendHpPercent, 200, 0, 201, false, true, 200, true},
        {R::SpendMedals, 30, 29, 500, false, false, 30, true},
        {R::SpendMedals, 30, 30, 500, false, true, 30, true},
        {R::SpendRandomCurse, 1, 0, 500, false, false, 1, true},
        {R::SpendRandomCurse, 1, 0, 500, true, true, 1, true},
        {R::ReduceMaxHpPercent, 100, 0, 1, false, true, 80, true},
        {R::GainHpPercent, 150, 0, 1, false, true, 150, true},
        {R::GainMedals, 50, 0, 1, false, true, 50, true},
        {R::HideCondition, 0, 0, 1, false, true, -1, true},
        {R::GainCurse, 0, 0, 1, false, true, -1, true},
        {R::NoCondition, 0, 0, 1, false, true, -1, false},
    };
    // Percentages are in thousandths. 300 of 200 medals cost 60; with 40 medals the choice is
    // refused and shows the least of 45; with 45 the cost is 13.5, cut to 13. HP costs use the max
    // of 1000, so 200 cost 200 HP, and 200 HP are not enough because the hero must keep some. The
    // max HP cost uses the base: 100 of 800 give 80.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SCOPED_TRACE(c.medals);
        ChoiceReachContext context{1000, 800, c.curHp, c.medals, c.holdsCurse};
        const ChoiceReachState s = ChoiceItem::Evaluate(ChoiceReach{c.type, c.value}, context);
        EXPECT_EQ(s.canChoose, c.can);
        EXPECT_EQ(s.hasNumber, c.number >= 0);
        // -1 in the table only means that no number is shown, so it is never compared with the
        // state's number.
        if (c.number >= 0) {
            EXPECT_EQ(s.number, c.number);
        }
        EXPECT_EQ(s.showFront, c.front);
    }
    // A requirement type without a rule is reported through the known flag, whatever the context
    // holds.
    EXPECT_FALSE(ChoiceItem::Evaluate(ChoiceReach{static_cast<R>(77), 0}, {}).known);
}

TEST_F(EventDialogTest, AnUnmetRequirementGreysTheButtonAndShowsItsCost) {
    run->SetCurMedal(40);
    // 10701: 30 % of the medals, 20 % of the HP, 10 % of the max HP.
    EventCommonPanel* dialog = EnterEvent(10701);
    ASSERT_TRUE(dialog);
    dialog->OnBreakDescTypeing();
    const auto choices = ActiveChoices(dialog);
    ASSERT_EQ(choices.size(), 3u);
    // 0.8 s is enough for all three choices to slide in, so a choice that still can't be clicked
    // is held back by its requirement and not by the animation.
    arpg::test::RunFrames(16, 0.05f);
    EXPECT_FALSE(choices[0]->interactable()) << "40 medals are below the least of 45";
    EXPECT_EQ(choices[0]->img_BgBack->color(), Vrel::ExTools::GetColor("999999"));
    EXPECT_NE(choices[0]->txt_choiceReach->text().find("45"), std::string::npos);
    EXPECT_TRUE(choices[1]->interactable());
    EXPECT_EQ(choices[1]->img_BgBack->color(), Vrel::ExTools::GetColor("4D97BE"));
    EXPECT_EQ(choices[2]->img_BgBack->color(), Vrel::ExTools::GetColor("41B196"));
    // The click is called directly, past the button, so the choice itself has to refuse it.
    choices[0]->OnChoiceClick();
    EXPECT_EQ(dialog->eventID, 10701) << "a greyed choice takes no tap";
    // The fourth, fifth ... choices share the schemes of the first ones.
    choices[1]->Init(10702, 4, 10701);
    // Index 4 is the fifth choice and gets scheme 1, that of the second choice, as 4 modulo 3
    // gives.
    EXPECT_EQ(choices[1]->showType, 1);
}

} // namespace
