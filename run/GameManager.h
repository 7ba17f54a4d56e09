#pragma once
#include <cstdint>
#include <string>

#include "battle/FightModes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine
enum class RoomType : int32_t;
namespace Vrel {
template <class T> class AutoSaveValue;
} // namespace Vrel

// The sub-mode of a special-mode run (GameManager::curSpecialMode holds its value).
enum class SpecialMode : int32_t {
    TimedKill = 1,
    TimedSurvival = 2,
    Gauntlet = 3,
};

class PurchaseOrder;
// How the death offer's revive is paid for.
enum class RevivePrice : int32_t { Free, Diamonds, Ad };

// Image quality level, frame-rate level and the widest render width this device gets.
struct DevicePreset {
    int quality = 2;
    int frameRateLevel = 2;
    int maxWidth = 1080;
};

// A render size in pixels.
struct GameSceneSize {
    int x = 0;
    int y = 0;
};

// The run flow's manager, kept across scenes, and the run flags the whole game reads. Only
// userChooseSchemaType is saved; the rest lives as long as the process.
class GameManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameManager";
    using SceneSize = GameSceneSize;
    // Set when the manager wakes; the first one stays.
    static inline engine::Single<GameManager> instance;
    // The next start begins a new run (saved under "IsNewGame"); false while a saved run resumes.
    static inline bool isNewGame = true;
    static constexpr const char* kIsNewGameKey = "IsNewGame";
    // Sets isNewGame and saves it.
    static void SaveIsNewGame(bool value);
    // Reads isNewGame back from the save (true when it was never saved), as a start does.
    static void LoadIsNewGame();
    // A saved run is being resumed: only while the battle scene's load handling runs.
    static inline bool isReConnect = false;
    // The mode of the current run.
    static inline GameSchemaType gameSchemaType = GameSchemaType::NormalSchema;
    // The special mode's sub-mode (a SpecialMode value) and difficulty of the current run.
    static inline int curSpecialMode = static_cast<int>(SpecialMode::TimedKill);
    static inline int curDifficulty = 1;
    // The mode of the run started last; decides how a saved run resumes.
    static constexpr const char* kUserChooseSchemaTypeKey = "userChooseSchemaType";
    static Vrel::AutoSaveValue<GameSchemaType> userChooseSchemaType;
    // The render size chosen when the manager woke; zero before.
    static inline SceneSize sceneSize;
    // Hand-over to the main scene: the mode page to reopen (1 endless, 2 special, 3 challenge,
    // 4 small game) and whether a special-mode run was started.
    static inline int goGameSchemaType = 1;
    static inline int goSpecialMode = 0;
    // The current run is a hero trial.
    static inline bool isInTryOut = false;
    // Hand-over: reopen the trial page, or the hero unlock offer, on return.
    static inline bool isGoInTryOut = false;
    static inline bool isGoOpenUnlockRole = false;
    // The hero of the trial run (a RoleProfession).
    static inline int32_t tryOutProfession = 101;
    // The kind of trial run (1 trial page, 2 unlock offer) and the index of its gift.
    static inline int tryoutType = 1;
    static inline int tryoutGiftIdx = 0;
    // Entries of the main scene since the process started.
    static inline int enterMainUiNum = 0;
    // 1 when the build sells nothing (set before the first frame), else 0.
    static inline int channelType = 1;

    // The last scene loaded other than "InterimScene"; the scene the manager woke in before any.
    std::string lastScene = "LoadingScene";

    // ---- run starts: each saves the mode, the chapter and the floor and loads "BattleScene" ----
    void StartGame(int chapter);
    void EndLessDeepStartGame();
    void TyrOutStartGame();
    void SpecialModeStartGame(int specialMode, int difficulty);
    void ChallengeModeStartGame();
    void SmallGameModeStatrGame();
    // Continues the saved run in the mode chosen for it.
    void RestartGame();
    // Closes the curtain and loads "BattleScene" (in the battle tutorial without the curtain).
    void LoadBattleSceneAnim();
    // The continue offer's answer "give up" (its "continue" is RestartGame).
    void AbandonSavedRun();
    // The start bonuses of a new run, once the curtain has opened: the run-start show, props, cards
    // and curses the hero's attributes give, queued as pop-ups.
    void GiveStartBonuses();

    // The saved room a resumed run takes up again, by its kind.
    enum class ResumeAction { None, PassNextFrame, PassWithoutRewardNextFrame, EnterAfterDelay, EnterNow };
    static ResumeAction ResumeActionFor(RoomType type, bool killedAll, bool isEndlessMiddleRow);
    // The resumed room is entered this long after the map shows (real time).
    static constexpr float kResumeEnterDelay = 0.25f;

    // The screen size, narrowed to maxWidth (aspect kept) when wider; a maxWidth of 0 or less keeps
    // the screen size.
    static SceneSize ChooseSceneSize(int screenWidth, int screenHeight, int maxWidth);
    // The preset from the device's facts (engine::DeviceInfo); also read by the player settings at
    // the first start.
    static DevicePreset GetDeviceInitSettings();
    // Opens the ranking page on that page (signing in first when needed).
    void ShowLeaderboard(int page);
    // The death offer's revive: its price (the free revive held, `diamonds`, or nothing for a
    // watched ad) taken and the controlled hero brought back, the room passed when no enemy is
    // left, as one change. False, nothing taken and no one revived, when the price is not held.
    static bool PayAndRevive(RevivePrice price, int32_t diamonds);
    // Every tracked successful purchase is reported to analytics ("PayTime").
    static void OnTrackPurchaseSuccess(const PurchaseOrder& order);
    // sceneSize once the manager woke, the screen size before.
    static SceneSize RenderSize();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Every scene load: the pop-up queue and the pools are emptied, then the main scene or the
    // battle scene is prepared, then the scene becomes lastScene (not "InterimScene").
    void SceneLoadListen(engine::Scene& scene, engine::LoadSceneMode mode);

    // The curtain opens this long after the main scene or the battle scene has loaded (real time).
    static constexpr float kOpenCurtainDelay = 0.2f;

private:
    void PrepareMainScene();
    void PrepareBattleScene();
    void ResumeSavedRoom();
    int sceneLoadedId_ = -1;
    uint64_t purchaseListenerId_ = 0;
};
