// The seams the battle room gets from the start-up wiring, played in a real room.
#include "battle/screens/BattleRunSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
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
#include "map/arena/MapManager.h"
#include "map/arena/SpecialStage.h"
#include "player/ItemType.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "services/GameServicesRegistration.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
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
        CharacterBase::battleCalls.specialModeKill = nullptr;
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        GameManager::curSpecialMode = 1;
        SpecialStage::args = {0, 0};
        SpecialStage::addTime = 0;
        CharacterManager::instance = {};
        MapManager::instance = {};
        BattleDataManager::instance = {};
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
    EXPECT_EQ(SpecialStage::args[0], 1);
    EXPECT_FLOAT_EQ(SpecialStage::addTime, 0);
    EXPECT_TRUE(tips().empty());

    spawn(kSpecialEnemy)->Dead(true, false);
    EXPECT_EQ(SpecialStage::args[0], 2);
    EXPECT_FLOAT_EQ(SpecialStage::addTime, 6);
    EXPECT_EQ(tips(), std::vector<std::string>{"+ 6s"});
    EXPECT_NE(hud->txt_killCount->text().find('2'), std::string::npos) << hud->txt_killCount->text();

    // Outside the timed kill nothing is counted.
    GameManager::curSpecialMode = 2;
    spawn(kSpecialEnemy)->Dead(true, false);
    EXPECT_EQ(SpecialStage::args[0], 2);
}
