// The seams the battle room gets from the start-up wiring, played in a real room.
#include "battle/screens/BattleRunSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "map/arena/MapManager.h"
#include "map/arena/SpecialStage.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/SpecialModeManager.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "services/GameServicesRegistration.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kSpecialEnemy = 10108; // classification 3, 6 bonus seconds
constexpr int kNormalEnemy = 10101;  // classification 1

// A solo battle room with the game's start-up wiring in place.
class BattleRunSeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Random::InitState(3);
        RegisterGameComponentTypes();
        RegisterGameServices();
        BattleScene::Build(nullptr);
        room = BattleScene::instance.get();
        ASSERT_TRUE(room && room->hero);
        hud = BattleGamePanel::instance.get();
        ASSERT_TRUE(hud && hud->medalNumTxt);
        run = BattleDataManager::instance.get();
        ASSERT_TRUE(run);
        Seconds(0.1f);
    }
    void TearDown() override {
        engine::Engine::Reset();
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        GameManager::curSpecialMode = 1;
        SpecialStage::args = {0, 0};
        SpecialStage::addTime = 0;
        RoomEventManager::Instance() = RoomEventManager{};
    }
    static void Seconds(float s) { arpg::test::RunFrames(static_cast<int>(s / kDt + 0.5f), kDt); }

    BattleScene* room = nullptr;
    BattleGamePanel* hud = nullptr;
    BattleDataManager* run = nullptr;
};

} // namespace

// A tapped medal cell flies its medals to the HUD's counter, which then shows the new count in the
// same room.
TEST_F(BattleRunSeamsTest, ATappedMedalCellRaisesTheHudCountInTheSameRoom) {
    const int before = run->BattleMedal.Value();
    ASSERT_EQ(hud->medalNumTxt->text(), std::to_string(before));
    auto* reveal = UIManager::GetInstance()->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel);
    ASSERT_TRUE(reveal);
    reveal->Init({ItemInfo(33, static_cast<int32_t>(ItemType::Medal))}, nullptr, true);
    Seconds(0.5f); // the cell flies in
    const auto cells = reveal->OpenCells();
    ASSERT_EQ(cells.size(), 1u);
    cells.front()->OnClick();
    EXPECT_EQ(run->BattleMedal.Value(), before + 33);
    Seconds(1.5f);
    EXPECT_EQ(hud->medalNumTxt->text(), std::to_string(before + 33));
}

// Without a panel manager nothing flies, and the counter shows the count at once.
TEST_F(BattleRunSeamsTest, AMedalGainWithoutAPanelManagerShowsTheCountAtOnce) {
    engine::Object::DestroyImmediate(UIManager::GetInstance()->gameObject());
    ASSERT_FALSE(UIManager::_instance);
    const int before = run->BattleMedal.Value();
    run->AddUserMedal(5, true);
    arpg::test::RunFrames(1, kDt); // the room applies the gain once its frame has run
    EXPECT_EQ(hud->medalNumTxt->text(), std::to_string(before + 5));
    EXPECT_FALSE(UIManager::_instance) << "no manager is made for the flight";
}

// In the timed-kill special mode every normal or special enemy's death counts one kill on the HUD;
// a special enemy adds its bonus seconds and shows them.
TEST_F(BattleRunSeamsTest, TimedKillDeathsCountOnTheHudAndSpecialEnemiesAddTheirSeconds) {
    GameManager::gameSchemaType = GameSchemaType::SpecialModeSchema;
    GameManager::curSpecialMode = 1;
    SpecialStage::args = {0, 10};
    hud->RefreshSpecialIconShow();
    ASSERT_TRUE(hud->txt_killCount && hud->txt_killCount->gameObject()->activeSelf());
    auto* registry = CharacterManager::instance.get();
    ASSERT_TRUE(registry);
    auto spawn = [&](int id) {
        CharacterBase* u = registry->CreateEnemy(id, engine::Vector3(2, 0, 2), engine::Quaternion::identity(), true);
        EXPECT_TRUE(u);
        return u;
    };
    auto tips = [&] {
        std::vector<std::string> out;
        engine::Transform* bg = hud->specialModeBg ? hud->specialModeBg->transform() : nullptr;
        for (int i = 0; bg && i < bg->childCount(); ++i) {
            engine::GameObject* go = bg->GetChild(i)->gameObject();
            if (go->name() != BattleGamePanel::kSpecialTipItem || !go->activeSelf()) continue;
            if (auto* t = go->GetComponentInChildren<engine::Text>()) out.push_back(t->text());
        }
        return out;
    };

    spawn(kNormalEnemy)->Dead(true, false);
    arpg::test::RunFrames(1, kDt); // the room applies the kill once its frame has run
    EXPECT_EQ(SpecialStage::args[0], 1);
    EXPECT_FLOAT_EQ(SpecialStage::addTime, 0);
    EXPECT_TRUE(tips().empty());

    spawn(kNormalEnemy)->Dead(true, true);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(SpecialStage::args[0], 1) << "an enemy removed at once is no kill";

    spawn(kSpecialEnemy)->Dead(true, false);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(SpecialStage::args[0], 2);
    EXPECT_FLOAT_EQ(SpecialStage::addTime, 6);
    EXPECT_EQ(tips(), std::vector<std::string>{"+ 6s"});
    EXPECT_NE(hud->txt_killCount->text().find('2'), std::string::npos) << hud->txt_killCount->text();

    // Outside the timed kill nothing is counted.
    GameManager::curSpecialMode = 2;
    spawn(kSpecialEnemy)->Dead(true, false);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(SpecialStage::args[0], 2);
}

// The hero's fall: the room's drain picks the screen from the run's state and spends the revive.
TEST_F(BattleRunSeamsTest, TheHerosFallOpensTheRetryTheReviveOrTheLoss) {
    struct Case {
        bool tryOut;
        int revives;
        bool retry, revive, loss;
        int revivesAfter;
    };
    const Case cases[] = {
        {false, 1, false, true, false, 0},
        {false, 0, false, false, true, 0},
        {true, 1, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revives + (c.tryOut ? 10 : 0));
        UIManager* ui = UIManager::GetInstance();
        for (UIPanelType t : {UIPanelType::TipsPanel, UIPanelType::RevivePanel, UIPanelType::GameOverPanel})
            ui->CloseUIForms(t);
        Seconds(1.0f);
        GameManager::isInTryOut = c.tryOut;
        run->SetCanReviveNum(c.revives);
        FightEvents::Current().Push(fight::HeroFell{c.revives});
        arpg::test::RunFrames(1, kDt);
        auto shown = [](auto* panel) { return panel && panel->gameObject()->activeInHierarchy(); };
        EXPECT_EQ(shown(engine::GameObject::FindObjectOfType<TipsPanel>()), c.retry);
        EXPECT_EQ(shown(engine::GameObject::FindObjectOfType<RevivePanel>()), c.revive);
        EXPECT_EQ(shown(engine::GameObject::FindObjectOfType<GameOverPanel>()), c.loss);
        EXPECT_EQ(run->CanReviveNum.Value(), c.revivesAfter);
    }
    GameManager::isInTryOut = false;
}

// A death early in the battle tutorial keeps the run with full HP; any other makes the next start new.
TEST_F(BattleRunSeamsTest, TheHerosDeathDecidesWhetherTheNextStartIsANewGame) {
    run->BattleCurHp.SetValue(10);
    FightEvents::Current().Push(fight::HeroDied{500});
    arpg::test::RunFrames(1, kDt);
    EXPECT_TRUE(GameManager::isNewGame);
    EXPECT_TRUE(Vrel::DataCoder::LoadValue<bool>("IsNewGame"));
    EXPECT_EQ(run->BattleCurHp.Value(), 10);

    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 3;
    UserDataManager* user = UserDataManager::instance();
    if (!user) user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    user->IsInBattleGuide.SetValue(1);
    FightEvents::Current().Push(fight::HeroDied{500});
    arpg::test::RunFrames(1, kDt);
    EXPECT_FALSE(GameManager::isNewGame);
    EXPECT_FALSE(Vrel::DataCoder::LoadValue<bool>("IsNewGame"));
    EXPECT_EQ(run->BattleCurHp.Value(), 500);
    user->IsInBattleGuide.SetValue(0);
    GuideManager::stepNum = 0;
    GuideManager::tutorialLive = false;
    GameManager::isNewGame = true;
}
