/*
 * Puts the battle HUD on its own, without a battle room, and checks what its methods do to texts,
 * visibility, positions and sliders. The fixture fills the HUD's static hooks before the template
 * is instantiated, so tests feed it by changing fixture state or the run's data, calling a HUD
 * method and stepping frames with Tick. One tick is 0.05 s, which is how the tests catch an
 * animation midway and then finished. Game mode and hooks are static, so they are put back after
 * each test.
 */
#include "battle/screens/BattleGamePanel.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/screens/ControlPanel.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "meta/modes/SpecialModeManager.h"
#include "run/GameManager.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

using engine::GameObject;

class BattleGamePanelTest : public panels::test::PanelFixture {
protected:
    // The hooks are cleared first, then only the two the HUD is tested with are filled.
    void SetUp() override {
        PanelFixture::SetUp();
        scene = GameObject::Create("BattleScene");
        control = scene->AddComponent<ControlManager>();
        data = scene->AddComponent<BattleDataManager>();
        BattleGamePanel::calls = {};
        // Reads the fixture's array at call time: a test assigns bossHp, then calls a HUD method
        // to have the new numbers picked up.
        BattleGamePanel::calls.bossHp = [this] { return bossHp; };
        BattleGamePanel::calls.runMedals = [] { return 42; };
    }
    void TearDown() override {
        // The bossHp hook captures this fixture, so it must not outlive it.
        BattleGamePanel::calls = {};
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        GameManager::curSpecialMode = 0;
    }
    // Call it after setting a mode that the HUD reads while starting. The tick lets start-up code
    // run before the caller looks at the fields.
    BattleGamePanel* Hud() {
        GameObject* tpl = engine::Resources::Load(BattleGamePanel::kTemplatePath);
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        go->SetActive(true);
        Tick();
        return go->GetComponent<BattleGamePanel>();
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t->text(); }
    // Looks at the text object's own flag, so a hidden parent does not make it false.
    static bool Shown(const engine::Ref<engine::Text>& t) { return t->gameObject()->activeSelf(); }

    GameObject* scene = nullptr;
    ControlManager* control = nullptr;
    BattleDataManager* data = nullptr;
    // Current HP first, then the maximum.
    std::array<float, 2> bossHp{0, 0};
};

TEST_F(BattleGamePanelTest, ArtifactButtonsFollowTheChosenLayout) {
    auto* hud = Hud();
    ASSERT_EQ(BattleGamePanel::instance.get(), hud);
    // Both the parent and the local position are compared, since an anchor's offset only means
    // something under the right side's parent.
    auto check = [&](engine::Transform* parent, const std::vector<engine::Ref<engine::Transform>>& anchors) {
        for (size_t i = 0; i < 2; ++i) {
            engine::Transform* t = hud->artifactBtns[i]->transform();
            EXPECT_EQ(t->parent(), parent);
            EXPECT_EQ(t->localPosition(), anchors[i]->localPosition());
        }
    };
    check(hud->trans_r.get(), hud->trans_artifact_r); // never chosen: right
    // chosen in the settings' dialog
    auto* panel = ui->OpenUIForms<ControlPanel>(UIPanelType::ControlPanel);
    ASSERT_TRUE(panel);
    panel->Init();
    panel->OnClickSelect(0);
    check(hud->trans_l.get(), hud->trans_artifact_l);
    // This time the choice is made on the manager directly, so the refresh event is what tells the
    // HUD to move the buttons.
    control->SelectControlMode(ControlType::Both);
    Vrel::VrelExtend::SendEvent(nullptr, ControlManager::kRefreshEvent);
    check(hud->trans_m.get(), hud->trans_artifact_m);
    control->SelectControlMode(static_cast<ControlType>(9)); // a damaged value moves nothing
    // The buttons stand in the middle from the step before, so finding them there again proves
    // that the unknown value left them alone.
    hud->RefreshArtifactGroup();
    check(hud->trans_m.get(), hud->trans_artifact_m);
}

// Two conditions decide a button's visibility: uses left above zero and a closed map. Either one
// failing hides it.
TEST_F(BattleGamePanelTest, ArtifactButtonShowsWithUsesLeftAndWhileTheMapIsClosed) {
    auto* hud = Hud();
    auto shown = [&](int i) { return hud->artifactBtns[static_cast<size_t>(i)]->gameObject()->activeSelf(); };
    hud->SetArtifactRemainCount(0, 2);
    hud->SetArtifactRemainCount(1, 0);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(Text(hud->artifactTexts[0]), "2");
    data->isGameMapOpen = true;
    // Changing the map flag alone is not relied on; the refresh applies it.
    hud->RefreshArtifactBtnStatus();
    EXPECT_FALSE(shown(0));
    data->isGameMapOpen = false;
    // Setting slot 1 also brings back button 0, although no refresh is called for it: a count
    // change re-evaluates both buttons.
    hud->SetArtifactRemainCount(1, 1);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    hud->SetArtifactRemainCount(5, 1); // no such slot: logged, nothing changes
    EXPECT_EQ(hud->artifactRemainCount, (std::vector<int>{2, 1}));
}

TEST_F(BattleGamePanelTest, HeroHpAndRunMedalsAreShown) {
    auto* hud = Hud();
    hud->SetHpNumTxt(350, 1200);
    hud->RefrshMedalNumShow();
    EXPECT_EQ(Text(hud->hpTxt), "350/1200");
    // 42 comes from the runMedals hook set in SetUp.
    EXPECT_EQ(Text(hud->medalNumTxt), "42");
    EXPECT_TRUE(hud->MedalGo->activeSelf());
}

TEST_F(BattleGamePanelTest, BossBarJumpsAndItsBackgroundTrails) {
    auto* hud = Hud();
    bossHp = {800, 1000};
    hud->ShowBossHp(true);
    EXPECT_TRUE(hud->bossHpGO->activeSelf());
    bossHp = {500, 1000};
    // The front bar takes 500 at once, while the background still holds the earlier 800 and only
    // then starts to fall.
    hud->UpateBossHp();
    EXPECT_FLOAT_EQ(hud->bossSlider->value(), 500);
    EXPECT_FLOAT_EQ(hud->bossBgSlider->value(), 800);
    Tick(3); // 0.15 s
    EXPECT_GT(hud->bossBgSlider->value(), 500);
    EXPECT_LT(hud->bossBgSlider->value(), 800);
    // Seven ticks in all, 0.35 s, by which time the trail must have arrived at exactly 500.
    Tick(4);
    EXPECT_FLOAT_EQ(hud->bossBgSlider->value(), 500);
    bossHp = {1500, 2000}; // a second boss joins: above the old maximum
    hud->UpateBossHp();
    // 1500 is above the former maximum of 1000, so a value clamped to the old range would fail
    // here.
    EXPECT_FLOAT_EQ(hud->bossSlider->value(), 1500);
    EXPECT_FLOAT_EQ(hud->bossSlider->maxValue(), 2000);
    bossHp = {0, 1000};
    // Zero current HP hides the whole bar, even with a maximum above zero.
    hud->UpateBossHp();
    EXPECT_FALSE(hud->bossHpGO->activeSelf());
}

TEST_F(BattleGamePanelTest, CountdownShowsMinutesAndSecondsOnly) {
    // Hours are dropped: 3725 s is 1 h 2 min 5 s and reads 02:05. Negative time reads as zero.
    const std::pair<int, const char*> cases[] = {
        {65, "01:05"}, {3725, "02:05"}, {0, "00:00"}, {599, "09:59"}, {-3, "00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(BattleGamePanel::CountdownText(seconds), text) << seconds;
}

TEST_F(BattleGamePanelTest, WavePanelIsHiddenAtMapStartAndKeepsItsTextsCurrent) {
    auto* hud = Hud();
    hud->EnemyGroupShow(1);
    EXPECT_FALSE(hud->enemyGroupGO->activeSelf());
    // The texts are written while the panel is hidden, so they are right whenever it appears.
    hud->SetEnemyGroupTip(2, 5);
    hud->SetEnemyGroupReminTime(65);
    EXPECT_EQ(Text(hud->enemyGroupTip), Vrel::VrelExtend::ToText("战斗模式_条件_波数") + "2/5");
    EXPECT_EQ(Text(hud->reminEnemyGroupTimeTip), "01:05");
    // Shown by hand, because the first wave left it hidden and the slide needs a visible panel to
    // hide.
    hud->enemyGroupGO->SetActive(true);
    hud->HideEnemyGroup(true); // slides out from x 37 to 600, then hides
    EXPECT_FLOAT_EQ(hud->enemyGroupMoveGO->transform()->localPosition().x, 37);
    Tick(3);
    EXPECT_TRUE(hud->enemyGroupGO->activeSelf());
    Tick(4);
    EXPECT_FLOAT_EQ(hud->enemyGroupMoveGO->transform()->localPosition().x, 600);
    EXPECT_FALSE(hud->enemyGroupGO->activeSelf());
}

TEST_F(BattleGamePanelTest, TimedSurvivalTipPopsInAtFiveCountsDownAndShrinksAwayAtZero) {
    GameManager::gameSchemaType = GameSchemaType::SpecialModeSchema;
    GameManager::curSpecialMode = 2;
    auto* hud = Hud();
    // Six is just above the threshold, so the tip must stay away.
    hud->SetEnemyGroupReminTime(6);
    EXPECT_FALSE(hud->specialModeTipGO->activeSelf());
    std::vector<std::string> texts;
    for (int s = 5; s >= 1; --s) {
        hud->SetEnemyGroupReminTime(s);
        texts.push_back(Text(hud->specialModeTipTxt));
        EXPECT_TRUE(hud->specialModeTipGO->activeSelf());
        // Twenty ticks make one second, the real pace of the countdown.
        Tick(20);
    }
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[0].find('5'), std::string::npos); // the seconds are formatted in
    EXPECT_NE(texts[4].find('1'), std::string::npos);
    hud->SetEnemyGroupReminTime(0);
    Tick(3);
    EXPECT_FALSE(hud->specialModeTipGO->activeSelf());
}

TEST_F(BattleGamePanelTest, TimedKillShowsTheBigDigitForTheLastFiveSeconds) {
    GameManager::gameSchemaType = GameSchemaType::SpecialModeSchema;
    GameManager::curSpecialMode = 1;
    // The mode is set before the HUD is made, as nothing in this test asks for a later refresh of
    // the icons.
    auto* hud = Hud();
    EXPECT_FALSE(hud->MedalGo->activeSelf()); // the kill count takes the medals' place
    EXPECT_TRUE(Shown(hud->txt_killCount));
    hud->SetBattleLimitReminTime(6);
    EXPECT_FALSE(Shown(hud->reminTimeTxt));
    // Unlike the survival tip, the digit is still shown at 0.
    for (int s = 5; s >= 0; --s) {
        hud->SetBattleLimitReminTime(s);
        EXPECT_TRUE(Shown(hud->reminTimeTxt));
        EXPECT_EQ(Text(hud->reminTimeTxt), std::to_string(s));
        EXPECT_EQ(hud->lastTimeSecond, s);
    }
    EXPECT_TRUE(hud->specialModeGO->activeSelf());
}

TEST_F(BattleGamePanelTest, BattleLimitPanelShowsOnlyInEndlessAndChallengeRuns) {
    auto* hud = Hud();
    hud->BattleLimitShow(2); // normal run
    EXPECT_FALSE(hud->battleLimitTimeGO->activeSelf());
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    hud->BattleLimitShow(3);
    EXPECT_TRUE(hud->battleLimitTimeGO->activeSelf());
    EXPECT_EQ(hud->reminBttleLimitTimeTip->color(), (engine::Color{66 / 255.0f, 228 / 255.0f, 138 / 255.0f, 1}));
    EXPECT_FLOAT_EQ(hud->battleLimitMoveGO->transform()->localPosition().x, -600);
    Tick(7);
    EXPECT_FLOAT_EQ(hud->battleLimitMoveGO->transform()->localPosition().x, 37);
    // Wave 1 hides the panel even in an endless run that has just shown it.
    hud->BattleLimitShow(1);
    EXPECT_FALSE(hud->battleLimitTimeGO->activeSelf());
}

TEST_F(BattleGamePanelTest, BonusTimeTipFloatsUpAndReturnsToThePool) {
    auto* hud = Hud();
    hud->ShowSpecialTip("+ 5s");
    ASSERT_EQ(hud->specialModeBg->transform()->childCount(), 1);
    GameObject* item = hud->specialModeBg->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(item->GetComponent<engine::Text>()->text(), "+ 5s");
    EXPECT_EQ(item->transform()->localPosition(), (engine::Vector3{186, 0, 0}));
    // Frozen game time must not stop the tip.
    engine::Time::setTimeScale(0); // runs on real time
    Wait(1.0f);
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 0.7f);
    Wait(0.6f);
    EXPECT_FALSE(item->activeSelf()); // back in the pool
    // The scale is global and would freeze later tests.
    engine::Time::setTimeScale(1);
}

TEST_F(BattleGamePanelTest, DelayedTipHidesAfterItsDelay) {
    auto* hud = Hud();
    hud->ShowSpecialTipTxtDelayHide("go", 0.5f);
    EXPECT_EQ(Text(hud->specialModeTipTxt), "go");
    // Ten ticks reach the 0.5 s delay, yet the tip is still active; six more leave time for it to
    // disappear.
    Tick(10);
    EXPECT_TRUE(hud->specialModeTipGO->activeSelf());
    Tick(6);
    EXPECT_FALSE(hud->specialModeTipGO->activeSelf());
}

TEST_F(BattleGamePanelTest, FlashTintsTowardsTheColourAndEndsExactlyOnTheRestColour) {
    auto* hud = Hud();
    const engine::Color rest = hud->blind->color();
    hud->Blind({1, 0, 0, 1}, 1.0f);
    // Halfway through the one-second flash the tint is close to full red.
    Tick(10); // 0.5 s
    EXPECT_GT(hud->blind->color().r, 0.9f);
    EXPECT_GT(hud->blind->color().a, 0.9f);
    // 21 ticks are 1.05 s, just past the end, and the colour must equal the rest colour exactly,
    // without a rounding remainder.
    Tick(11);
    EXPECT_EQ(hud->blind->color(), rest);
    hud->Blind({0, 0, 1, 1}, 1.0f);
    Tick(4);
    engine::Tweens::Kill(hud->blind.get()); // killed midway: back to rest
    EXPECT_EQ(hud->blind->color(), rest);
}

} // namespace
