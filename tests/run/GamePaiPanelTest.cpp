/*
 * Plays the card-turning game from the deal to the event dialog that follows, and checks the deal,
 * the shuffle, the helps, the judging and the replay offer. A test writes the difficulty row and
 * adds helps to the hero before it opens the panel, because both are read on opening. The panel
 * then moves by itself from dealing to ready, and after the start through the shuffle and any
 * reveal to picking, judging and over; Until runs frames while waiting for a step. The table row,
 * the hero's attributes and the panel object are shared by the games of one test, so loops must
 * undo helps and close the dialog between rows.
 */
#include "run/GamePaiPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/CardTurnOver.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/TextFormat.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/SmallGameModeInfo.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "shop/ads/AdsManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/run/RunMapFixture.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

// Length of one test frame in seconds, also the amount by which Until counts its time.
constexpr float kDt = 0.05f;
// Event 10301 plays difficulty row 1; its won list leads to 10302, its lost list to 10303.
constexpr int kEvent = 10301;
constexpr int kWonNext = 10302;
constexpr int kLostNext = 10303;

struct Row {
    // Right cards in the deal before helps are added.
    int start = 3;
    // The panel adds the speed help to this and multiplies by 100, so 8 with a help of 2.5 becomes
    // 1050.
    float speed = 8;
    // Number of shuffle passes; 0 still gives one pass.
    int passes = 1;
    // Right picks needed to win.
    int need = 2;
    // Picks allowed before extra draws are added.
    int picks = 3;
    float pause = 0.2f;
};

class GamePaiPanelTest : public RunMapFixture {
protected:
    // A fatal failure in the base set-up returns only from that function, hence the check before
    // going on. Pending events are cleared and the sink added last, so that the tests count only
    // what happens after the set-up.
    void SetUp() override {
        RunMapFixture::SetUp();
        if (HasFatalFailure()) return;
        RoomEventManager::Instance().Init();
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        engine::GameObject::Create("UIData")->AddComponent<UIDataManager>();
        FightEvents::Current().Clear();
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    }
    // Tests change table rows in place and one changes the game mode. The tables are marked as not
    // loaded and the mode is put back so that the next test starts from the stored values.
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        Vrel::StaticGroup<SmallGameModeInfo>::SetHasReloaded(false);
        Vrel::StaticGroup<EventStaticInfo>::SetHasReloaded(false);
        Vrel::StaticGroup<RoomStaticInfo>::SetHasReloaded(false);
        RunMapFixture::TearDown();
    }
    // Edits the shared row itself and not a copy, so it has to run before Open. A missing row
    // fails the assertion, which returns from this helper only.
    static void SetRow(const Row& r) {
        auto row = SmallGameModeInfo::Find(1);
        ASSERT_TRUE(row);
        row->startRightCount = r.start;
        row->exchangeCardSpeed = r.speed;
        row->exchangeCardCount = r.passes;
        row->needRightCount = r.need;
        row->chooseHaveCount = r.picks;
        row->onceMoveInterval = r.pause;
    }
    // Adds a fixed amount to one of the hero's attributes. Calling it again with the negated
    // amount takes the help back, which the loops need because the hero stays the same from row to
    // row.
    void Help(SkillAttribute a, float v) { CardManager::AddAttribute(hero, a, SkillAttributeType::Fixed, v); }
    // The game opened by the event, optionally with fewer cards.
    GamePaiPanel* Open(int event = kEvent, int cards = GamePaiPanel::kCardCount) {
        auto* game = UIManager::GetInstance()->OpenUIForms<GamePaiPanel>(UIPanelType::GamePaiPanel);
        if (!game) return nullptr;
        // Start places are removed from the end before Init deals, since the deal follows the
        // places that are left. Open(kEvent, 6) keeps the first six.
        while (static_cast<int>(game->cardStartTransList.size()) > cards) {
            engine::Object::DestroyImmediate(game->cardStartTransList.back().get());
            game->cardStartTransList.pop_back();
        }
        game->Init(event);
        return game;
    }
    // Tests the condition before each frame, so no frame runs if it already holds. The default
    // limit is 30 seconds, or about 600 frames, after which the last result is returned and the
    // caller's assertion fails instead of hanging.
    static bool Until(const std::function<bool()>& done, float seconds = 30) {
        for (float t = 0; t < seconds && !done(); t += kDt) arpg::test::RunFrames(1, kDt);
        return done();
    }
    static bool FaceDown(const GamePaiPanel* g, int i) {
        return g->cardTurnOversList[static_cast<size_t>(i)]->cardState == CardState::Back;
    }
    // The right list holds positions in cardTurnOversList, not places on the table. A card keeps
    // its index while the shuffle moves it, so the answer stays true after the shuffle.
    static bool IsRight(const GamePaiPanel* g, int i) {
        const auto& r = g->rightCardIndexList;
        return std::find(r.begin(), r.end(), i) != r.end();
    }
    // A face-down card that is right (or wrong); -1 when there is none.
    static int DownCard(const GamePaiPanel* g, bool right) {
        for (int i = 0; i < static_cast<int>(g->cardTurnOversList.size()); ++i)
            if (FaceDown(g, i) && IsRight(g, i) == right) return i;
        return -1;
    }
    static bool Tappable(const GamePaiPanel* g, int i) {
        return g->cardTurnOversList[static_cast<size_t>(i)]->turnOverBtn->interactable();
    }
    // Starts the game and waits until the cards take taps.
    static bool StartAndShuffle(GamePaiPanel* g) {
        if (!Until([g] { return g->step() == GamePaiStep::Ready; })) return false;
        g->OnStartBtnClick();
        return Until([g] { return g->step() == GamePaiStep::Picking; });
    }
    // Calls the click handler directly and waits until judging is over. Afterwards the step is
    // either picking again or over, and the caller checks which.
    static void Pick(GamePaiPanel* g, bool right) {
        const int i = DownCard(g, right);
        ASSERT_GE(i, 0) << "no face-down " << (right ? "right" : "wrong") << " card";
        g->OnChooseCardClick(i);
        ASSERT_TRUE(Until([g] { return g->step() != GamePaiStep::Judging; }));
    }
    // The continue button serves as the sign that the result is on screen; the step turns to over
    // earlier than that.
    static bool ResultShown(const GamePaiPanel* g) { return g->btn_continue->activeSelf(); }
    // Copies of the flying light still in the panel.
    static int Lights(const GamePaiPanel* g) {
        // Copies are siblings of the template and their names begin with its name. The template
        // itself is left out of the count.
        const engine::Transform* parent = g->flyLigthGo->transform()->parent();
        int n = 0;
        for (int i = 0; i < parent->childCount(); ++i) {
            const engine::GameObject* go = parent->GetChild(i)->gameObject();
            if (go != g->flyLigthGo.get() && go->name().starts_with("flyLigthGo")) ++n;
        }
        return n;
    }
    // A tap at the middle of the object through the event system, as a player's.
    static void Tap(engine::GameObject* go) {
        auto* rect = go->GetComponent<engine::RectTransform>();
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0});
        engine::Input::FeedPointer({at.x, at.y});
        engine::Input::FeedMouseButton(0, true);
        arpg::test::RunFrames(1, kDt);
        engine::Input::FeedMouseButton(0, false);
        arpg::test::RunFrames(1, kDt);
    }
    // A rewarded-ad scene "Restart Minigame" whose one unit is ready.
    std::shared_ptr<AdsUnit> ReadyAd() {
        shop_test::WriteOneRewardedAdScene(assets, GamePaiPanel::kAdsScene);
        AdsManager::Init();
        auto queue = AdsManager::GetAdsQueue(GamePaiPanel::kAdsScene);
        if (!queue || queue->adsUnitsInfos.empty()) return nullptr;
        queue->adsUnitsInfos.front()->_isReady = true;
        return queue->adsUnitsInfos.front();
    }
    // Loses the game on screen by picking wrong cards, and waits for the result.
    static void Lose(GamePaiPanel* g) {
        ASSERT_TRUE(StartAndShuffle(g));
        while (g->step() == GamePaiStep::Picking) Pick(g, false);
        ASSERT_FALSE(g->isSucceed);
        ASSERT_TRUE(Until([g] { return ResultShown(g); }));
    }
    // Counts the lines that contain the text; two hits in one line count once.
    int Count(const std::string& part) const {
        return static_cast<int>(
            std::count_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
    // Gives 0 when no event dialog is shown, which matches none of the expected events.
    static int NextEvent() {
        auto* dialog = Shown<EventCommonPanel>();
        return dialog ? dialog->eventID : 0;
    }

    services_test::TempAssets assets;
    UserDataManager* user = nullptr;
    // The daily-task progress reported since the set-up.
    static std::vector<std::pair<int, int>> Tasks() {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::DailyTask>()) out.emplace_back(e.task, e.num);
        return out;
    }
    int sink = 0;
    // Holds every line logged since the set-up, not only those of the panel.
    std::vector<std::string> logged;
};

TEST_F(GamePaiPanelTest, DealsShufflesOnRealTimeAndAWinContinuesWithTheWonList) {
    SetRow({.start = 3, .passes = 2, .need = 2, .picks = 3});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    // With the time scale at 0, a deal or shuffle that ran on scaled time would never advance, and
    // the waits below would run out.
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the open game pauses the battle";
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    EXPECT_TRUE(g->btn_start->activeSelf());
    EXPECT_EQ(g->rightCardIndexList.size(), 3u);
    EXPECT_EQ(g->errorCardIndexList.size(), 9u);
    // Positions are cut to whole numbers so that small rounding differences do not matter. Two
    // cards on the same place would make the later set smaller than this one, so the comparison
    // also catches overlaps.
    std::set<std::pair<int, int>> slots;
    for (int i = 0; i < GamePaiPanel::kCardCount; ++i) {
        CardTurnOver* c = g->cardTurnOversList[static_cast<size_t>(i)].get();
        EXPECT_EQ(c->cardState, CardState::Fornt);
        EXPECT_EQ(c->isRigthCard, IsRight(g, i));
        EXPECT_FALSE(Tappable(g, i)) << "no pick before the shuffle";
        const auto p = c->transform()->localPosition();
        slots.emplace(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    EXPECT_EQ(g->txt_targe->text(), Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("翻卡牌_目标"), 2));

    ASSERT_TRUE(StartAndShuffle(g));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Two passes were played, yet the value equals a single pass: it counts the cards of the
    // current pass and not a running total.
    EXPECT_EQ(g->moveNum, GamePaiPanel::kMovePerPass);
    std::set<std::pair<int, int>> after;
    for (int i = 0; i < GamePaiPanel::kCardCount; ++i) {
        EXPECT_TRUE(FaceDown(g, i));
        EXPECT_TRUE(Tappable(g, i));
        const auto p = g->cardTurnOversList[static_cast<size_t>(i)]->transform()->localPosition();
        after.emplace(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    EXPECT_EQ(after, slots) << "every card ends on one of the places";
    EXPECT_TRUE(g->desBggo->activeSelf());
    EXPECT_EQ(g->txt_gameDes->text(), Vrel::VrelExtend::ToText("翻卡牌_提示1"));

    Pick(g, true);
    EXPECT_EQ(g->step(), GamePaiStep::Picking);
    EXPECT_EQ(g->txt_gameDes->text(), Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("翻卡牌_提示2"), "2/2"));
    EXPECT_FALSE(Tappable(g, g->clickCardIndex)) << "a turned card takes no second pick";
    Pick(g, true);
    EXPECT_EQ(g->step(), GamePaiStep::Over);
    EXPECT_TRUE(g->isSucceed);
    EXPECT_FALSE(ResultShown(g)) << "the result follows half a second later";
    ASSERT_TRUE(Until([g] { return ResultShown(g); }));
    // The cards turn over gradually once the result appears, so this waits and does not check at
    // once.
    EXPECT_TRUE(Until([g] {
        for (int i = 0; i < GamePaiPanel::kCardCount; ++i)
            if (FaceDown(g, i)) return false;
        return true;
    })) << "all cards are shown";
    EXPECT_FALSE(g->adsGo->activeSelf());
    EXPECT_TRUE(g->continueGO->activeSelf());
    // A single entry shows that the win was reported once and nothing else was.
    EXPECT_EQ(Tasks(), (std::vector<std::pair<int, int>>{{GamePaiPanel::kDailyTaskWins, 1}}));
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::CardWins), 1);
    EXPECT_EQ(Count("游戏胜利"), 1);

    // False leaves the game and continues the event; true asks for a replay instead.
    g->OnGameOverClick(false);
    arpg::test::RunFrames(2, kDt);
    EXPECT_FALSE(Shown<GamePaiPanel>());
    EXPECT_EQ(NextEvent(), kWonNext);
}

TEST_F(GamePaiPanelTest, APlayerWinsByTapsOnTheRightCardsWhereverTheShuffleTookThem) {
    // All three picks must be right, so one tap landing on a wrong card loses the game.
    SetRow({.start = 3, .passes = 3, .need = 3, .picks = 3});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    Tap(g->btn_start.get());
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Picking; }));
    // A copy is taken so that the loop does not depend on the panel leaving its own list unchanged
    // while cards are judged.
    const std::vector<int> right = g->rightCardIndexList;
    for (int i : right) {
        ASSERT_EQ(g->step(), GamePaiStep::Picking);
        Tap(g->cardTurnOversList[static_cast<size_t>(i)]->turnOverBtn->gameObject());
        // Shows that the tap hit the card it was aimed at and not one that was moved over it.
        EXPECT_EQ(g->clickCardIndex, i);
        ASSERT_TRUE(Until([g] { return g->step() != GamePaiStep::Judging; }));
    }
    EXPECT_TRUE(g->isSucceed);
    ASSERT_TRUE(Until([g] { return ResultShown(g); }));
    Tap(g->continueGO.get());
    arpg::test::RunFrames(2, kDt);
    EXPECT_FALSE(Shown<GamePaiPanel>());
    EXPECT_EQ(NextEvent(), kWonNext);
}

TEST_F(GamePaiPanelTest, PicksAreJudgedAgainstWhatIsLeft) {
    struct Case {
        const char* name;
        Row row;
        float extraDraws;
        std::vector<bool> picks;    // right or wrong, in order
        std::vector<int> picksLeft; // after each pick
        bool won;
    };
    // A game is lost once the picks left are fewer than the right cards still needed. With need 2
    // and 3 picks, the first wrong pick leaves 2 for 2 and play goes on; the second leaves 1 for 2
    // and ends the game with a pick unused.
    const Case cases[] = {
        {"need 2 of 3: a wrong pick goes on, a second is lost",
         {.need = 2, .picks = 3},
         0,
         {false, false},
         {2, 1},
         false},
        {"need 1: a right first pick wins at once", {.need = 1, .picks = 3}, 0, {true}, {2}, true},
        {"two extra draws on one pick make three", {.need = 1, .picks = 1}, 2, {false, false, true}, {2, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRow(c.row);
        if (c.extraDraws > 0) Help(SkillAttribute::CardGameExtraDraws, c.extraDraws);
        GamePaiPanel* g = Open();
        ASSERT_TRUE(g);
        ASSERT_TRUE(StartAndShuffle(g));
        EXPECT_EQ(g->chooseHaveCount, c.row.picks + static_cast<int>(c.extraDraws));
        for (size_t k = 0; k < c.picks.size(); ++k) {
            Pick(g, c.picks[k]);
            EXPECT_EQ(g->chooseHaveCount, c.picksLeft[k]) << "pick " << k;
            // Only the last pick of a row may end the game; ending on an earlier one fails here.
            const bool last = k + 1 == c.picks.size();
            EXPECT_EQ(g->step(), last ? GamePaiStep::Over : GamePaiStep::Picking) << "pick " << k;
            // The row allows a single pick, so from the second one on the player is using the
            // extra draws, and their lamp must be lit.
            if (!last && c.extraDraws > 0) EXPECT_TRUE(g->gamePaiSkillGo[2]->LightOn()) << "the extra picks act";
        }
        EXPECT_EQ(g->isSucceed, c.won);
        EXPECT_FALSE(g->gamePaiSkillGo[2]->LightOn());
        ASSERT_TRUE(Until([g] { return ResultShown(g); }));
        g->OnGameOverClick(false);
        arpg::test::RunFrames(2, kDt);
        EXPECT_EQ(NextEvent(), c.won ? kWonNext : kLostNext);
        // The hero keeps attributes from one row to the next, so the help is taken back before
        // another row is opened.
        if (c.extraDraws > 0) Help(SkillAttribute::CardGameExtraDraws, -c.extraDraws);
        if (auto* dialog = Shown<EventCommonPanel>()) dialog->Close();
        arpg::test::RunFrames(2, kDt);
    }
}

TEST_F(GamePaiPanelTest, TheHelpsSpeedUpAddRightCardsAndRevealWrongOnes) {
    SetRow({.start = 3, .speed = 8, .passes = 1, .need = 2, .picks = 3});
    Help(SkillAttribute::CardGameExtraSpeed, 2.5f);
    Help(SkillAttribute::CardGameRightHints, 2.9f); // counts are truncated
    Help(SkillAttribute::CardGameWrongHints, 2);
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    EXPECT_FLOAT_EQ(g->exchangeCardSpeed, (8 + 2.5f) * 100);
    EXPECT_EQ(g->skill1AdditionalRightNum, 2);
    // The lamps have fixed places: 0 for speed, 1 for extra right cards, 2 for extra picks and 3
    // for revealed wrong cards. A help with no value hides its lamp.
    for (int k : {0, 1, 3}) EXPECT_TRUE(g->gamePaiSkillGo[static_cast<size_t>(k)]->gameObject()->activeSelf()) << k;
    EXPECT_FALSE(g->gamePaiSkillGo[2]->gameObject()->activeSelf()) << "no extra picks";
    EXPECT_EQ(g->step(), GamePaiStep::Dealing);
    EXPECT_FALSE(g->btn_start->activeSelf()) << "not while the extra right cards fly in";

    ASSERT_TRUE(Until([g] { return g->gamePaiSkillGo[1]->LightOn(); }));
    EXPECT_EQ(Lights(g), 2) << "one light flies to each extra right card";
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    EXPECT_TRUE(g->btn_start->activeSelf());
    // Three dealt right cards and two from the help, since 2.9 counts as 2.
    EXPECT_EQ(g->rightCardIndexList.size(), 5u);
    for (int i : g->rightCardIndexList) {
        EXPECT_TRUE(g->cardTurnOversList[static_cast<size_t>(i)]->isRigthCard);
        EXPECT_FALSE(FaceDown(g, i));
    }
    EXPECT_FALSE(g->gamePaiSkillGo[1]->LightOn());
    EXPECT_EQ(g->flightsLeft(), 0);

    g->OnStartBtnClick();
    ASSERT_TRUE(Until([g] { return g->gamePaiSkillGo[0]->LightOn(); })) << "the speed help lights while shuffling";
    // The start is made by hand in this test because StartAndShuffle would run past the reveal
    // without showing it.
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Revealing; }));
    EXPECT_FALSE(g->gamePaiSkillGo[0]->LightOn());
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Picking; }));
    int up = 0;
    for (int i = 0; i < GamePaiPanel::kCardCount; ++i) {
        if (FaceDown(g, i)) continue;
        ++up;
        EXPECT_FALSE(IsRight(g, i)) << "a revealed card is a wrong one";
        EXPECT_FALSE(Tappable(g, i));
    }
    EXPECT_EQ(up, 2);
    // Of 12 cards 5 are right, which leaves 7 wrong ones, and two of these have been revealed.
    EXPECT_EQ(g->errorCardIndexList.size(), 5u) << "revealed cards leave the wrong list";
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(Lights(g), 0) << "landed lights are gone";
}

TEST_F(GamePaiPanelTest, TheGameNeverLocksWhenHelpsOutnumberTheCards) {
    struct Case {
        const char* name;
        int cards;
        Row row;
        float rightHints, wrongHints;
        size_t right; // right cards after the deal
        int revealed; // face-up cards when picking opens
        int moveNum;
    };
    // Rows one to three ask for more than the deck can give. Ten right cards plus five would be
    // 15, but only two wrong cards can change, so 12 result; five reveals with two wrong cards
    // turn up two. A pass moves nine of 12 cards, or all of them when there are fewer. The card
    // counts must not rise from row to row, because the panel is reused and Open only removes
    // places.
    const Case cases[] = {
        {"more extra right cards than wrong ones", 12, {.start = 10, .need = 1, .picks = 1}, 5, 0, 12, 0, 9},
        {"no wrong card left for the extra right ones", 6, {.start = 6, .need = 1, .picks = 1}, 3, 0, 6, 0, 6},
        {"more wrong reveals than wrong cards", 6, {.start = 4, .need = 1, .picks = 1}, 0, 5, 4, 2, 6},
        {"a pass in which the one card keeps its place", 1, {.start = 1, .need = 1, .picks = 1}, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRow(c.row);
        if (c.rightHints > 0) Help(SkillAttribute::CardGameRightHints, c.rightHints);
        if (c.wrongHints > 0) Help(SkillAttribute::CardGameWrongHints, c.wrongHints);
        GamePaiPanel* g = Open(kEvent, c.cards);
        ASSERT_TRUE(g);
        // This is the wait that would run out if the deal went on expecting lights for cards that
        // do not exist.
        ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
        EXPECT_EQ(g->rightCardIndexList.size(), c.right);
        ASSERT_TRUE(StartAndShuffle(g));
        EXPECT_EQ(g->moveNum, c.moveNum);
        int up = 0;
        for (int i = 0; i < c.cards; ++i) up += FaceDown(g, i) ? 0 : 1;
        EXPECT_EQ(up, c.revealed);
        Pick(g, true);
        EXPECT_TRUE(g->isSucceed);
        ASSERT_TRUE(Until([g] { return ResultShown(g); }));
        g->OnGameOverClick(false);
        arpg::test::RunFrames(2, kDt);
        if (c.rightHints > 0) Help(SkillAttribute::CardGameRightHints, -c.rightHints);
        if (c.wrongHints > 0) Help(SkillAttribute::CardGameWrongHints, -c.wrongHints);
        if (auto* dialog = Shown<EventCommonPanel>()) dialog->Close();
        arpg::test::RunFrames(2, kDt);
    }
}

TEST_F(GamePaiPanelTest, TheRowSetsTheNumberOfShufflePasses) {
    // The pairs hold the passes in the row and the passes expected, so a row with 0 is still
    // shuffled once.
    for (const std::pair<int, int>& c : {std::pair{0, 1}, std::pair{1, 1}, std::pair{3, 3}}) {
        const int passes = c.first, expected = c.second;
        SCOPED_TRACE(passes);
        SetRow({.passes = passes, .pause = 0.3f});
        GamePaiPanel* g = Open();
        ASSERT_TRUE(g);
        ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
        g->OnStartBtnClick();
        int most = 0;
        ASSERT_TRUE(Until([&] {
            // The counter is back at 0 when picking opens, so its highest value has to be caught
            // while frames are running.
            most = std::max(most, g->alreadyCount);
            return g->step() == GamePaiStep::Picking;
        }));
        EXPECT_EQ(most, expected);
        EXPECT_EQ(g->alreadyCount, 0);
        g->OnGameOverClick(false);
        arpg::test::RunFrames(2, kDt);
        if (auto* dialog = Shown<EventCommonPanel>()) dialog->Close();
        arpg::test::RunFrames(2, kDt);
    }
}

TEST_F(GamePaiPanelTest, LeavingMidShuffleIsALossAndTheNextGameDealsOnTheGrid) {
    // A low speed keeps the cards on their way long enough for the test to leave in the middle of
    // a move.
    SetRow({.speed = 1, .passes = 2});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    auto places = [g] {
        std::set<std::pair<int, int>> at;
        for (const auto& c : g->cardTurnOversList) {
            const auto p = c->transform()->localPosition();
            at.emplace(static_cast<int>(p.x), static_cast<int>(p.y));
        }
        return at;
    };
    const auto grid = places();
    g->OnStartBtnClick();
    ASSERT_TRUE(Until([g] {
        return std::any_of(g->cardTurnOversList.begin(), g->cardTurnOversList.end(),
                           [](const auto& c) { return c->isMove; });
    }));
    // Three more frames carry the moving cards away from their places, so leftover positions would
    // show in the next deal.
    arpg::test::RunFrames(3, kDt);
    g->OnGameOverClick(false);
    arpg::test::RunFrames(2, kDt);
    EXPECT_EQ(NextEvent(), kLostNext);
    Shown<EventCommonPanel>()->Close();
    arpg::test::RunFrames(2, kDt);

    GamePaiPanel* again = Open();
    // Being the same object, the panel could carry moved cards or an unfinished pass into the new
    // game. The checks below rule out both: the deal matches the first grid and a whole shuffle
    // completes.
    ASSERT_EQ(again, g) << "the panel is reused";
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    EXPECT_EQ(places(), grid);
    EXPECT_TRUE(StartAndShuffle(g));
}

TEST_F(GamePaiPanelTest, ALossOffersOneReplayByAdvertOrTicket) {
    auto ad = ReadyAd();
    ASSERT_TRUE(ad);
    SetRow({.need = 2, .picks = 2});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    Lose(g);
    EXPECT_TRUE(g->adsGo->activeSelf());
    EXPECT_EQ(Count("游戏失败"), 1);
    EXPECT_TRUE(Tasks().empty());

    // An advert cut short replays nothing: the offer stays, the result stays hidden.
    g->OnGameOverClick(true);
    EXPECT_FALSE(g->gameResult->gameObject()->activeSelf());
    // False reports that the advert was closed before its end, so the one replay must not be used
    // up.
    AdsManager::DelegateAdsClosed(ad, false);
    arpg::test::RunFrames(2, kDt);
    EXPECT_EQ(g->step(), GamePaiStep::Over);
    EXPECT_EQ(g->adsNum, 1);

    // Watched to its end: a fresh deal of the same difficulty.
    ad->_isReady = true;
    g->OnGameOverClick(true);
    AdsManager::DelegateAdsClosed(ad, true);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(g->adsNum, 0);
    // The replay keeps the difficulty of the first game and does not move to another row.
    EXPECT_EQ(g->gameDifficulty, 1);
    ASSERT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
    EXPECT_FALSE(g->btn_continue->activeSelf());

    Lose(g);
    EXPECT_FALSE(g->adsGo->activeSelf()) << "one replay per opening";
    // The handler is called although the offer is hidden, to show that the used-up count itself
    // blocks a second replay.
    g->OnGameOverClick(true);
    EXPECT_EQ(g->step(), GamePaiStep::Over) << "no second replay";
    g->OnGameOverClick(false);
    arpg::test::RunFrames(2, kDt);
    EXPECT_EQ(NextEvent(), kLostNext);
}

TEST_F(GamePaiPanelTest, AHeldTicketPaysForTheReplay) {
    ASSERT_TRUE(ReadyAd());
    ASSERT_TRUE(user->AddUserItem(ItemType::AdSkipTicket, 1, false));
    SetRow({.need = 2, .picks = 2});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    Lose(g);
    // An advert is ready as well, but the test never reports one as closed. The new deal can
    // therefore only have been paid for with the ticket.
    g->OnGameOverClick(true);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::AdSkipTicket), 0);
    EXPECT_EQ(g->adsNum, 0);
    EXPECT_TRUE(Until([g] { return g->step() == GamePaiStep::Ready; }));
}

TEST_F(GamePaiPanelTest, NoReplayOfferWithoutAReadyAdvertOrInTheSmallGameMode) {
    // The order matters: the first pass needs no advert to exist, and the second adds one so that
    // only the game mode can be hiding the offer.
    for (bool smallGameMode : {false, true}) {
        SCOPED_TRACE(smallGameMode);
        if (smallGameMode) {
            ASSERT_TRUE(ReadyAd());
            GameManager::gameSchemaType = GameSchemaType::SmallGameModeSchma;
        }
        SetRow({.need = 2, .picks = 2});
        GamePaiPanel* g = Open();
        ASSERT_TRUE(g);
        Lose(g);
        EXPECT_FALSE(g->adsGo->activeSelf());
        EXPECT_TRUE(g->continueGO->activeSelf());
        g->OnGameOverClick(false);
        arpg::test::RunFrames(2, kDt);
        EXPECT_EQ(NextEvent(), kLostNext);
        if (auto* dialog = Shown<EventCommonPanel>()) dialog->Close();
        arpg::test::RunFrames(2, kDt);
    }
}

TEST_F(GamePaiPanelTest, AnEventWithoutADifficultyRowEndsAsALoss) {
    auto event = EventStaticInfo::Find(kEvent);
    ASSERT_TRUE(event);
    // Points the event at a row that is not in the table, so the panel has nothing to deal from.
    event->game = 999;
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    // No input is given: the panel has to close by itself and hand over to the lost list,
    // otherwise the player would be stuck in an empty game.
    arpg::test::RunFrames(3, kDt);
    EXPECT_FALSE(Shown<GamePaiPanel>());
    EXPECT_EQ(NextEvent(), kLostNext);
    EXPECT_EQ(Count("table/table_smallGameMode has no row 999"), 1);
}

TEST_F(GamePaiPanelTest, TheResultClipShowsItsParticleAtItsEvent) {
    // With one pick and one right card needed, a single wrong card decides the game.
    SetRow({.need = 1, .picks = 1});
    GamePaiPanel* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(StartAndShuffle(g));
    Pick(g, false);
    ASSERT_TRUE(Until([g] { return ResultShown(g); }));
    GameResult* r = g->gameResult.get();
    ASSERT_TRUE(r->gameObject()->activeSelf());
    EXPECT_TRUE(r->failed2->activeSelf());
    EXPECT_FALSE(r->succed2->activeSelf());
    EXPECT_EQ(r->textFailed->text(), Vrel::VrelExtend::ToText(CardTurnOver::kErrorText));
    EXPECT_TRUE(r->aniOver->GetCurrentAnimatorStateInfo(0).IsName(GameResult::kLostState));
    // The particle is switched on while the clip plays, so it is waited for, with a limit of two
    // seconds in place of the usual 30.
    ASSERT_TRUE(Until([r] { return r->failedParticle->activeSelf(); }, 2));
    EXPECT_FALSE(r->succedParticle->activeSelf());
    for (const auto& node : r->gameResultNode) EXPECT_TRUE(node->activeSelf());
}

} // namespace
