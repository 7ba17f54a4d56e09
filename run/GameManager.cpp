/*
 * Sets up the state that outlives a single scene and keeps it in step as scenes change. Awake
 * claims the single instance, fixes the capped render size and plugs this class and the mode
 * managers into hooks that other screens call. From then on each scene load passes through one
 * listener, which clears what the old scene left behind, prepares the main or battle scene and
 * records the scene's name. The statics hold the choices for the next run, and a registered reset
 * puts them back to their defaults.
 */
#include "run/GameManager.h"

#include <cmath>
#include <utility>

#include "battle/screens/BattleScene.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/RunMode.h"
#include "engine/core/Application.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "heroes/ProfessionManager.h"
#include "map/arena/SpecialStage.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "run/GameOverPanel.h"
#include "run/TransitionPanel.h"
#include "shop/ads/AdsManager.h"
#include "shop/purchase/PurchaseManager.h"
#include "shop/purchase/PurchaseOrder.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/InterimScene.h"
#include "ui/startup/LoadingScene.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/VersionManager.h"

Vrel::AutoSaveValue<GameSchemaType> GameManager::userChooseSchemaType{GameManager::kUserChooseSchemaTypeKey,
                                                                      GameSchemaType::NormalSchema};

// Shrinks the size to the width cap and keeps the aspect ratio. A 1080 x 2340 screen capped at 800
// gives 2340 * 800 / 1080 = 1733.3, so 800 x 1733.
GameManager::SceneSize GameManager::ChooseSceneSize(int screenWidth, int screenHeight, int maxWidth) {
    // A cap of zero or less means no cap, and a screen narrower than the cap is never enlarged.
    // Past this line the width is positive, so the division is defined.
    if (maxWidth <= 0 || screenWidth <= maxWidth || screenWidth <= 0) return {screenWidth, screenHeight};
    double h = static_cast<double>(screenHeight) * maxWidth / screenWidth;
    return {maxWidth, static_cast<int>(std::lround(h))};
}

// Until Awake has stored a size, and again after a state reset, this falls back to the screen's
// current size.
GameManager::SceneSize GameManager::RenderSize() {
    if (sceneSize.x > 0 && sceneSize.y > 0) return sceneSize;
    return {engine::Screen::width(), engine::Screen::height()};
}

// The flag in memory changes even when saving fails, so the running game goes on with the new
// value and the failure is just logged.
void GameManager::SaveIsNewGame(bool value) {
    isNewGame = value;
    if (!Vrel::DataCoder::SaveValue(kIsNewGameKey, value))
        engine::Log::Error("GameManager: \"IsNewGame\" was not saved");
}

void GameManager::LoadIsNewGame() {
    bool saved = true;
    // A failed load counts as a new game, whatever it may have left in the local.
    isNewGame = Vrel::DataCoder::LoadValue(kIsNewGameKey, saved) ? saved : true;
}

void GameManager::Awake() {
    // When the claim fails nothing below runs, so the hooks and listeners are registered by the
    // claiming instance alone.
    if (!instance.Claim(this)) return;
    // Uncapped until the player settings apply their frame-rate level.
    if (!PlayerSettingManager::instance) engine::Application::setTargetFrameRate(1000);
    userChooseSchemaType.AutoLoad();
    // The modes' end-of-run rewards, read by the result screen.
    if (!GameOverPanel::calls.endLessPassReward) {
        // A hook that is already set is kept. These result hooks capture nothing of this manager
        // and OnDestroy leaves them in place, so they must not start to use its members.
        GameOverPanel::calls.endLessPassReward = [](int32_t score, bool isDead) {
            return EndLessDeepManager::GetEndLessPassReward(score, isDead);
        };
    }
    if (!GameOverPanel::calls.challengePassReward) {
        GameOverPanel::calls.challengePassReward = [](int32_t score) {
            return ChallengeModeManager::GetChallengeModePassReward(score);
        };
    }
    // The result screen lists kinds by number.
    const auto byNumber = [](const EndLessScoreMap& scores) {
        RunScoreMap out;
        for (const auto& [kind, points] : scores) out.emplace_back(static_cast<int32_t>(kind), points);
        return out;
    };
    if (!GameOverPanel::calls.endLessScoreDic) {
        // The converter is a local of Awake, so the hook keeps its own copy; a reference would
        // dangle once Awake returns.
        GameOverPanel::calls.endLessScoreDic = [byNumber](bool won) {
            return byNumber(EndLessDeepManager::GetEndLessScoreDic(won));
        };
    }
    if (!GameOverPanel::calls.challengeScoreDic) {
        GameOverPanel::calls.challengeScoreDic = [byNumber](bool won) {
            return byNumber(ChallengeModeManager::GetChallengeModeScoreDic(won));
        };
    }
    AdsManager::SmartStartLoadAdsScene("Free Box", 30, 0);
    // Stored before the settings are applied, so whoever asks RenderSize from here on gets the
    // capped size.
    sceneSize = ChooseSceneSize(engine::Screen::width(), engine::Screen::height(), GetDeviceInitSettings().maxWidth);
    // The saved image quality scales the render size from now on.
    if (auto* settings = PlayerSettingManager::instance.get()) settings->ApplyRenderScale();
    // The listener below is not registered yet, so the scene that is already active has to be
    // recorded by hand.
    if (auto* active = engine::SceneManager::GetActiveScene(); active && active->name() != InterimScene::kSceneName)
        lastScene = active->name();
    engine::Ref<GameManager> self(this);
    sceneLoadedId_ = engine::SceneManager::AddSceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode mode) {
        if (auto* m = self.get()) m->SceneLoadListen(scene, mode);
    });
    Vrel::VrelUtils::SetGameDataSaveEnabled();
    // A hero try-out started from the hero screens runs through here.
    ProfessionManager::calls.tryOutStartGame = [] {
        // The instance is looked up at the time of the call, so a try-out started without a
        // manager does nothing.
        if (GameManager* m = instance.get()) m->TyrOutStartGame();
    };
    purchaseListenerId_ = PurchaseManager::OnTrackPurchaseSuccessEvent().Add(
        [](const PurchaseOrder& order) { OnTrackPurchaseSuccess(order); });
}

// Channel 1 stands for disabled purchases, 0 for enabled ones. A state reset leaves 1, which holds
// until this runs.
void GameManager::Start() { channelType = VersionManager::IsDisablePurchase() ? 1 : 0; }

void GameManager::OnDestroy() {
    // This id belongs to the object itself, so it is removed before the instance check.
    if (sceneLoadedId_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = -1;
    // An object that is not the current instance stops here, or it would clear the hook and the
    // purchase listener of the one still in use.
    if (!instance.Is(this)) return;
    PurchaseManager::OnTrackPurchaseSuccessEvent().Remove(purchaseListenerId_);
    ProfessionManager::calls.tryOutStartGame = nullptr;
    instance.Release(this);
}

void GameManager::SceneLoadListen(engine::Scene& scene, engine::LoadSceneMode) {
    // The cleanup comes before the prepare steps, so that it cannot wipe what they set up for the
    // new scene. It runs for every loaded scene, the interim one included.
    if (UIManager* ui = UIManager::GetInstance()) ui->ClearAllAction();
    if (ObjectPool* pool = ObjectPool::GetInstance()) pool->ReleseaObjPools();
    // The tips waiting were the last scene's; their pooled tip went with it.
    AchievementManager::tipsAchievementTypes().clear();
    if (scene.name() == MainUINode::kSceneName) PrepareMainScene();
    if (scene.name() == BattleScene::kSceneName) PrepareBattleScene();
    // Updated after the prepare steps, so lastScene still names the previous scene while they run.
    // The interim scene is skipped: going from main through interim to battle, battle's
    // preparation still finds the main scene's name here.
    if (scene.name() != InterimScene::kSceneName) lastScene = scene.name();
    // Behind a closed curtain the pause waits for the curtain to open.
    if (!TransitionPanel::IsAnim()) UIManager::ReevaluatePause();
}

namespace {
// The pass cards and the VIP chest stay shut on the diamond channel.
[[maybe_unused]] const bool kGuideGateSources = [] {
    // Bound during static initialisation but read at each call, so the gate sees the channel that
    // Start sets later.
    GuideManager::gateSources.channelType = [] { return GameManager::channelType; };
    return true;
}();
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "GameManager run flags", [] {
        // An empty size sends RenderSize back to the live screen size until the next Awake
        // computes a new one.
        GameManager::sceneSize = {};
        GameManager::enterMainUiNum = 0;
        GameManager::goGameSchemaType = 1;
        GameManager::goSpecialMode = 0;
        GameManager::isGoInTryOut = false;
        GameManager::isGoOpenUnlockRole = false;
        GameManager::tryOutProfession = 101;
        GameManager::tryoutType = 1;
        GameManager::tryoutGiftIdx = 0;
        GameManager::curDifficulty = 1;
        GameManager::channelType = 1;
        // Bound again: a restart reads the saved choice afresh.
        GameManager::userChooseSchemaType = {GameManager::kUserChooseSchemaTypeKey, GameSchemaType::NormalSchema};
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        GameManager::isInTryOut = false;
        GameManager::isReConnect = false;
        GameManager::isNewGame = true;
        GameManager::curSpecialMode = static_cast<int>(SpecialMode::TimedKill);
        // From here on the statics belong to other classes but are reset together with the run
        // flags, so a restart does not inherit the last run's stage, small game or bonus.
        SpecialStage::args = {0, 0};
        SpecialStage::addTime = 0.0f;
        SmallGameModeManager::ChooseSmallGameType = SmallGameType::Dice;
        EndlessEnemyBonus::endLessAddEnemyHeadShoot = 0.0f;
    });
} // namespace
