/*
 * Drives the forge panels through the handlers their buttons use, and checks card levels, medals
 * and panel state after each step. A test gives the player cards, gets a panel open directly, by
 * an upgrade effect or by an event reward, and then alternates clicks with stretches of simulated
 * frames. The frames matter: clips, slides and closing finish only as frames run, so a check made
 * too early sees the state in between. Card levels live in CardManager, which the helpers, the
 * panels and the checks share.
 */
#include "run/ForgePanel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/screens/BattleRunSeams.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "player/UIDataManager.h"
#include "run/CampPanel.h"
#include "run/EventCommonPanel.h"
#include "run/RoomTables.h"
#include "tests/run/RunMapFixture.h"
#include "ui/framework/UIManager.h"

namespace {

SkillType Card(int id) { return static_cast<SkillType>(id); }

class ForgePanelTest : public RunMapFixture {
protected:
    // A failed assertion here returns from this helper only, and the test goes on with fewer
    // cards.
    void Hold(std::initializer_list<int> cards) {
        for (int c : cards) ASSERT_TRUE(CardManager::AddSkill(Card(c)));
    }
    template <class P> static P* Open(UIPanelType type) { return UIManager::GetInstance()->OpenUIForms<P>(type); }
    // Null entries are skipped, so a position in the result equals its index in packCardList only
    // while no entry before it is null.
    static std::vector<int> ListOf(const ForgePanel* panel) {
        std::vector<int> out;
        for (const auto& view : panel->packCardList)
            if (view) out.push_back(view->skillType());
        return out;
    }
    // The forging clip's events, on real time.
    static void PlayClip() { arpg::test::RunFrames(40, 0.05f); }
    // 15 steps of 0.05 make 0.75, against 2.0 in PlayClip: used for slides and closing, not for
    // the forging clip.
    static void Settle() { arpg::test::RunFrames(15, 0.05f); }
    // The misc value counts in thousandths and the cast drops the fraction: 500 with a card value
    // of 75 gives 37.5, so 37. The card row and misc entry 2301 must both exist, since neither
    // pointer is checked.
    static int Price(int card) {
        const auto row = SkillTableInfo::Find(card);
        return static_cast<int>(static_cast<float>(UIDataManager::GetMiscInfo(2301)->num) / 1000.0f *
                                static_cast<float>(row->value));
    }
    // Looks for the translated text on active objects anywhere, so another visible label with the
    // same words would also count as the tip.
    static bool TipShown(const std::string& key) {
        const std::string text = Vrel::VrelExtend::ToText(key);
        for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>())
            if (t && t->text() == text && t->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    // Chooses, confirms and forges the list's card at index i, then lets the clip end.
    static void Forge(ForgePanel* panel, size_t i) {
        // Guards the indexing below. The helper stops before OnClick_OK, so the caller has to
        // press it before the card leaves the list.
        ASSERT_LT(i, panel->packCardList.size());
        panel->packCardList[i]->ClickInCard();
        ASSERT_TRUE(panel->ForgetNode->activeSelf());
        panel->BtnOKForget();
        PlayClip();
    }
};

} // namespace

TEST_F(ForgePanelTest, UpgradesNoMoreThanTheUpgradableCardsAndThenClosesWithItsAction) {
    Hold({1001, 1002});
    int closed = 0;
    auto* forge = Open<ForgePanel>(UIPanelType::ForgePanel);
    ASSERT_TRUE(forge);
    forge->Init(
        3, [&] { ++closed; }, false);
    // Three upgrades were asked for, but only two cards can take one, so the smaller number holds.
    EXPECT_EQ(forge->forgetCount, 2);
    EXPECT_EQ(ListOf(forge), (std::vector<int>{1001, 1002}));
    EXPECT_FALSE(forge->topRight->activeSelf());
    EXPECT_TRUE(forge->downRight->activeSelf());
    EXPECT_TRUE(forge->Content->transform()->Find(ForgePanel::kBackgroundNode));

    forge->packCardList[0]->ClickInCard();
    // The key's last number is the card's level: the view sets level 1 beside level 2.
    EXPECT_EQ(forge->cardNow->Name->text(), Vrel::VrelExtend::ToText("skill_name_1001_1"));
    EXPECT_EQ(forge->cardNext->Name->text(), Vrel::VrelExtend::ToText("skill_name_1001_2"));
    forge->BtnCloseForget(); // cancelled: nothing forged
    EXPECT_FALSE(forge->ForgetNode->activeSelf());
    EXPECT_EQ(CardManager::GetSkillLv(Card(1001)), 1);

    Forge(forge, 0);
    EXPECT_EQ(CardManager::GetSkillLv(Card(1001)), 2) << "the card is upgraded at the confirm";
    EXPECT_TRUE(forge->ShowList.back()->activeSelf()) << "the clip's end shows the OK";
    EXPECT_EQ(forge->forgetCount, 1);
    EXPECT_EQ(forge->cardItem->Name->text(), Vrel::VrelExtend::ToText("skill_name_1001_2"));
    forge->OnClick_OK();
    EXPECT_EQ(ListOf(forge), (std::vector<int>{1002})) << "a forged card leaves the list";
    EXPECT_EQ(closed, 0);

    // Index 0 now means 1002, because 1001 has left the list. This spends the last upgrade, so the
    // OK after it closes the panel.
    Forge(forge, 0);
    forge->OnClick_OK();
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shown<ForgePanel>());
    EXPECT_EQ(CardManager::GetSkillLv(Card(1002)), 2);
}

TEST_F(ForgePanelTest, TheCampForgeChargesEachUpgradeWhileTheMedalsLast) {
    Hold({1001, 1005});
    auto* camp = engine::GameObject::Create("Camp")->AddComponent<CampPanel>();
    auto* forge = Open<GoldForgePanel>(UIPanelType::GoldForgePanel);
    ASSERT_TRUE(forge);
    const int price = Price(1005);
    ASSERT_GT(price, 0);
    // Set before Init, so the medal text checked below comes from opening the panel.
    run->SetCurMedal(price);
    forge->Init(camp, nullptr, true);
    EXPECT_TRUE(forge->topRight->activeSelf());
    EXPECT_FALSE(forge->downRight->activeSelf());
    EXPECT_EQ(forge->coinText->text(), std::to_string(price));
    ASSERT_EQ(ListOf(forge), (std::vector<int>{1001, 1005}));

    // A card the medals do not cover: a tip, nothing paid, the confirm view stays.
    run->SetCurMedal(Price(1001) - 1);
    forge->packCardList[0]->ClickInCard();
    // Choosing a card writes its price to the camp panel handed to Init, before anything is
    // confirmed.
    EXPECT_EQ(camp->NeedCostCoin, Price(1001));
    forge->BtnOKForget();
    EXPECT_TRUE(TipShown(GoldForgePanel::kNoMedalsTip));
    EXPECT_TRUE(forge->ForgetNode->activeSelf());
    EXPECT_EQ(CardManager::GetSkillLv(Card(1001)), 1);
    EXPECT_EQ(run->BattleMedal.Value(), Price(1001) - 1);
    // The refused upgrade left the confirm view open, so it is closed before another card is
    // chosen.
    forge->BtnCloseForget();

    // Exactly enough: paid down to 0, the medal text follows.
    run->SetCurMedal(price);
    Forge(forge, 1);
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_EQ(forge->coinText->text(), "0");
    EXPECT_EQ(CardManager::GetSkillLv(Card(1005)), 2);
    forge->OnClick_OK();
    EXPECT_TRUE(Shown<GoldForgePanel>()) << "no limit but the cards and the medals";
    EXPECT_EQ(ListOf(forge), (std::vector<int>{1001}));
}

TEST_F(ForgePanelTest, TheSeveralCardForgeUpgradesDistinctCardsAtOnceAndPagesThroughThem) {
    Hold({1001, 1002, 1003});
    int closed = 0;
    auto* more = Open<ForgeMorePanel>(UIPanelType::ForgeMorePanel);
    ASSERT_TRUE(more);
    // Five is more than the three cards held, so each goes up once, before any clip has played.
    more->Init(5, [&] { ++closed; });
    for (int c : {1001, 1002, 1003}) EXPECT_EQ(CardManager::GetSkillLv(Card(c)), 2) << c;
    ASSERT_EQ(more->skillStatusInfos.size(), 3u);
    std::set<int> drawn;
    for (const auto& row : more->skillStatusInfos) drawn.insert(static_cast<int>(row->type));
    // A set drops repeats, so three rows give three entries only if no card was drawn twice.
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(more->buttonText->text(), Vrel::VrelExtend::ToText("通用文本_按钮_下一个"));
    PlayClip();
    ASSERT_EQ(more->cardItemsAni.size(), 3u);

    more->OnClik_OK();
    // The count falls at the press itself, not at the slide's end, which lets the next check tell
    // a refused press from an accepted one.
    EXPECT_EQ(more->cardItemsAni.size(), 2u);
    more->OnClik_OK(); // during the slide: refused
    EXPECT_EQ(more->cardItemsAni.size(), 2u);
    Settle();
    more->OnClik_OK();
    // One card is left after this press, so the label changes from next to OK and the following
    // press closes the panel.
    EXPECT_EQ(more->buttonText->text(), Vrel::VrelExtend::ToText("通用文本_按钮_确定"));
    Settle();
    more->OnClik_OK();
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shown<ForgeMorePanel>());
}

TEST_F(ForgePanelTest, TheSeveralCardForgeWithOneCardOrNoneToUpgrade) {
    Hold({1001});
    auto* more = Open<ForgeMorePanel>(UIPanelType::ForgeMorePanel);
    ASSERT_TRUE(more);
    more->Init(2);
    EXPECT_EQ(more->buttonText->text(), Vrel::VrelExtend::ToText("通用文本_按钮_确定"));
    PlayClip();
    more->OnClik_OK();
    Settle();
    EXPECT_FALSE(Shown<ForgeMorePanel>());

    // Nothing left to upgrade: the panel closes at once.
    int closed = 0;
    more = Open<ForgeMorePanel>(UIPanelType::ForgeMorePanel);
    ASSERT_TRUE(more);
    // 1001 reached level 2 in the first half, which leaves no card to upgrade; the action still
    // runs once.
    more->Init(2, [&] { ++closed; });
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shown<ForgeMorePanel>());
}

TEST_F(ForgePanelTest, AnUpgradeEffectOpensTheSeveralCardForge) {
    Hold({1001, 1002});
    CardManager::UpdateRandomSkillCards(1);
    DrainFightEvents();
    auto* more = Shown<ForgeMorePanel>();
    ASSERT_TRUE(more);
    // The draw is random, so the sum is checked: levels 1 and 1 become 2 and 1 in either order,
    // making 3.
    EXPECT_EQ(CardManager::GetSkillLv(Card(1001)) + CardManager::GetSkillLv(Card(1002)), 3);
}

TEST_F(ForgePanelTest, EventRewardsOpenTheForgesForTheirCounts) {
    Hold({1001, 1002, 1003});
    auto apply = [](EventRewardType type, int32_t number) {
        EventStaticInfo row;
        row.rewardType = {type};
        row.medal.push_back(Medal{number, number + 1});
        // The rolled number is passed apart from the row, whose medal pair is {2, 3} for a 2. With
        // three cards held, a forge count of 2 can come neither from the pair's second value nor
        // from the card limit.
        EventCommonPanel::ApplyOutcomes(row, {number});
    };
    apply(EventRewardType::ChooseUpgradeSkill, 2);
    auto* forge = Shown<ForgePanel>();
    ASSERT_TRUE(forge);
    EXPECT_EQ(forge->forgetCount, 2);
    EXPECT_TRUE(forge->downRight->activeSelf()) << "an event's forge closes with its action";
    EXPECT_EQ(ListOf(forge).size(), 3u);
    // Closed without forging, so all three cards are still at level 1 when the random upgrade is
    // counted.
    forge->OnClik_Close();
    Settle();

    apply(EventRewardType::RandomUpgradeSkill, 2);
    ASSERT_TRUE(Shown<ForgeMorePanel>());
    int raised = 0;
    // Each comparison adds 0 or 1: levels 2, 1, 2 give 2.
    for (int c : {1001, 1002, 1003}) raised += CardManager::GetSkillLv(Card(c)) == 2;
    EXPECT_EQ(raised, 2);
}
