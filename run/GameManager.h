#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

// The game modes a run can be in.
enum class GameSchemaType : int32_t {
    NormalSchema = 0,
    EndlessDeepSchema = 1,
    SpecialModeSchema = 2,
    ChallengeModeSchma = 3,
    SmallGameModeSchma = 4,
};

// A render size in pixels.
struct GameSceneSize {
    int x = 0;
    int y = 0;
};

// The run flow's manager, kept across scenes. What is here is what the UI shell reads so far: the
// render size chosen when it wakes. The run flow joins with its own work.
class GameManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameManager";
    using SceneSize = GameSceneSize;
    // Set when the manager wakes; the first one stays.
    static inline engine::Ref<GameManager> instance;
    // The render size chosen when the manager woke; zero before.
    static inline SceneSize sceneSize;
    // Entries of the main scene since the process started.
    static inline int enterMainUiNum = 0;
    // The mode the player came back from (1 endless, 2 special, 3 challenge, 4 small game).
    static inline int goGameSchemaType = 1;
    static inline int goSpecialMode = 0;
    // The player left a hero trial.
    static inline bool isGoInTryOut = false;
    // The mode of the current run.
    static inline GameSchemaType gameSchemaType = GameSchemaType::NormalSchema;
    // The current run is a hero trial.
    static inline bool isInTryOut = false;
    // A saved run is being resumed.
    static inline bool isReConnect = false;
    // The next start begins a new run (saved under "IsNewGame").
    static inline bool isNewGame = true;
    static constexpr const char* kIsNewGameKey = "IsNewGame";
    // Sets isNewGame and saves it.
    static void SaveIsNewGame(bool value);
    // Reads isNewGame back from the save (true when it was never saved), as a start does.
    static void LoadIsNewGame();
    // The special mode's sub-mode of the current run (1 timed kill, 2 timed survival, 3 waves).
    static inline int specialSubMode = 0;
    // Screens wider than this render narrower, keeping their aspect ratio.
    int recommendedWidth = 1080;

    // The screen size, narrowed to maxWidth (aspect kept) when wider; a maxWidth of 0 or less keeps
    // the screen size.
    static SceneSize ChooseSceneSize(int screenWidth, int screenHeight, int maxWidth);
    // sceneSize once the manager woke, the screen size before.
    static SceneSize RenderSize();

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Every scene load: entering the main scene from the loading scene marks the gift carousel as
    // due again for this start.
    void SceneLoadListen(engine::Scene& scene, engine::LoadSceneMode mode);

private:
    int sceneLoadedId_ = -1;
    // The scene loaded last (the active one when the manager woke).
    std::string lastSceneName_;
};
