#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"
#include "run/RoomType.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Image;
class Text;
} // namespace engine
namespace Vrel {
class EventListener;
}
class ShowAwardItem;
enum class GameSchemaType : int32_t;
enum class SmallGameType : int32_t;

// The result of a normal run: won or lost, the floor reached, time and kills, and the best score.
class GameOverNormalPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameOverNormalPanel";
    static constexpr float kAnimationSpeed = 0.3f;
    bool isDead = false;
    engine::Ref<engine::Text> Title, endTime, killCount, killEliteCount, killBossCount, rankText;
    engine::Ref<engine::GameObject> NewTips, RankNode, Content, DataPanel;
    std::vector<engine::Ref<engine::GameObject>> AniObject;
    // The 1-based floor reached in this run.
    int32_t recordRow = 0;
    bool isNew = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(bool _isDead);
    // How long the rank line takes to slide in after that many result lines.
    static float RankSlideSeconds(size_t resultLines) {
        return kAnimationSpeed + 0.1f * (static_cast<float>(resultLines) - 3.0f);
    }

private:
    void Empty();
    void SetIsSucceed(bool won);
    void ShowRecordAnimation(bool newRecord);
    void SetInfoShow();
    std::vector<engine::Vector3> startPosList_;
    engine::Vector3 rankNodeOldPos_{};
    engine::Vector3 newTipsScale_{1, 1, 1};
};

// The run time as hours, minutes and whole seconds; the hours are never folded into days.
std::string RunTimeText(float seconds);

// The score map of a scored run: (score kind, points) in the mode's order.
using RunScoreMap = std::vector<std::pair<int32_t, int32_t>>;

// What the endless and challenge results share: the score, the three record marks and the rows.
class GameOverScoredPanel : public engine::Component {
public:
    bool isDead = false;
    int32_t totalscore = 0;
    engine::Ref<engine::Text> Title, failTitle, layerText;
    // 0 score, 1 time, 2 kills.
    std::vector<engine::Ref<engine::GameObject>> newTipList;
    std::vector<engine::Ref<engine::Text>> textList;
    engine::Ref<engine::GameObject> bgLight, scoreTrans, scoreItem;
    // Which records this run beat: 0 score, 1 time, 2 kills.
    std::array<bool, 3> newRecord{};

    void Fields(engine::FieldVisitor& v) override;

protected:
    void SetIsSucceed(bool won);
    void ShowScoreRows(const RunScoreMap& scores);
    void ShowMarks();
    // The run time and kills on screen, each kept when it beats its record.
    void KeepTimeAndKills(bool won, const char* timeKey, float noTime, const char* killsKey);
};

// The result of an endless run; its score decides the mode's rewards.
class GameOverEndLessPanel : public GameOverScoredPanel {
public:
    static constexpr const char* kTypeName = "GameOverEndLessPanel";
    static constexpr const char* kMaxScoreKey = "EndLessMaxScore";
    static constexpr const char* kMinEndTimeKey = "EndLessMinEndTime";
    static constexpr const char* kKillEnemyNumKey = "EndLessKillEnemyNum";
    static constexpr const char* kReportScoreBackupKey = "ReportScoreBackup";
    static constexpr float kNoEndTime = 1e10f;
    void Init(bool _isDead);
    void SetEndLessScore(bool _isDead);
};

// The result of a challenge run; its score decides the mode's rewards.
class GameOverChallengePanel : public GameOverScoredPanel {
public:
    static constexpr const char* kTypeName = "GameOverChallengePanel";
    static constexpr const char* kMaxScoreKey = "ChallengeModeMaxScore";
    static constexpr const char* kMaxLayerKey = "ChallengeModeMaxLayer";
    static constexpr const char* kMinEndTimeKey = "ChallengeModeMinEndTime";
    static constexpr const char* kKillEnemyNumKey = "ChallengeModeKillEnemyNum";
    static constexpr const char* kReportScoreKey = "ChallengeModeReportScore";
    static constexpr const char* kReportLayerKey = "ChallengeModeReportLayer";
    int32_t floor = 0;
    void Init(bool _isDead);
    void SetEndLessScore(bool _isDead);
};

// The bubble that explains a tapped score row, shown where the row is.
class EndLessScoreTypeDesc : public engine::Component {
public:
    static constexpr const char* kTypeName = "EndLessScoreTypeDesc";
    engine::Ref<engine::Text> desc;
    void Fields(engine::FieldVisitor& v) override;
    void Init(const std::string& textKey, float x, float y, float z);
};

// One passed row of the run's map: the room's icon over the background of its kind.
class LayerItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "LayerItem";
    engine::Ref<engine::Image> Icon, bg;
    // By room type - 1.
    std::vector<std::string> IconSprits;
    // 0 any other room, 1 normal, 2 elite, 3 boss.
    std::vector<std::string> roomBgSpritesPass;

    void Fields(engine::FieldVisitor& v) override;
    void Init(RoomType roomType);
    // Empty when the list has no entry for the room.
    std::string GetBgDownImage(RoomType roomType) const;
};

// The run statistics: the passed rows, the held props and the cards by quality.
class GameOverDataPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameOverDataPanel";
    // Templates of one row cell, one prop icon and one card icon.
    engine::Ref<engine::GameObject> LayerItem, PropMinItem, CardMinItem;
    engine::Ref<engine::Text> layerText, propText, skillText;
    engine::Ref<engine::GameObject> LayerContent, PropContent, CardContent;
    // The card counts of quality 1, 2 and 3.
    std::vector<engine::Ref<engine::Text>> skillListText;
    engine::Ref<engine::GameObject> closeBtn;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init();
    void OpenDataPanel();
    void CloseDataPanel();
    void OnClick_CloseDataPanel();

    void CreateLayerItem();
    void CreatePropItem();
    void CreateCardItem();
    void Empty();
};

// The result of a small-game run: the level reached and its one reward.
class GameOverSmallGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameOverSmallGame";
    static constexpr const char* kControllerPath = "UI/Animators/GameOverSmallGame";
    static constexpr const char* kShowState = "ShowSpecialModeOver";
    static constexpr float kShowSeconds = 0.5f;

    engine::Ref<engine::Text> descTxt;
    engine::Ref<ShowAwardItem> showAwardItem;
    engine::Ref<engine::GameObject> awardRoot, sureBtn;
    DataStruct::BoxUnit boxUnit;
    // False when the game's reward list was empty: no cell, nothing granted.
    bool hasReward = false;
    int32_t level = 0;
    engine::Ref<engine::Animator> animator;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(bool isDead);
    void OnSureClick();

private:
    bool granted_ = false;
};

// The result screen of a run: closes the run in the save, shows the mode's result and the run
// statistics, and takes the player back to the main scene.
class GameOverPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GameOverPanel";
    // The rewards of an endless or challenge run, worked out by Init and granted once.
    static constexpr const char* kPendingRewardKey = "GameOverPendingReward";
    // Today's diamonds from endless rewards (a day counter), which caps later ones the same day.
    static constexpr const char* kEndLessDiamondDayCounter = "EveryDayGetDiamondNum";

    // The game modes' reward rules. Each may be empty: no reward then (logged).
    struct Calls {
        std::function<std::vector<ResourceItem>(int32_t totalscore, bool isDead)> endLessPassReward;
        std::function<std::vector<ResourceItem>(int32_t totalscore)> challengePassReward;
        // The modes' score maps of a run, won or lost.
        std::function<RunScoreMap(bool won)> endLessScoreDic;
        std::function<RunScoreMap(bool won)> challengeScoreDic;
    };
    static inline Calls calls;

    engine::Ref<GameOverNormalPanel> gameOverNormalPanel;
    engine::Ref<GameOverEndLessPanel> gameOverEndLessPanel;
    engine::Ref<GameOverChallengePanel> gameOverChallengePanel;
    engine::Ref<GameOverSmallGame> gameOverSmallGame;
    engine::Ref<GameOverDataPanel> gameOverDataPanel;
    GameSchemaType gameOverGameSchemaType{};
    bool isDead = false;
    engine::Ref<EndLessScoreTypeDesc> scoreDes;
    engine::Ref<engine::GameObject> giLight, backBtn, dataBtn;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Display() override;
    void Init(bool _isDead);
    // The run lost: the result on screen (the one just opened, or a new one) initialised as a loss,
    // once per opening.
    static GameOverPanel* OpenAsLoss();
    void BtnGOBack();
    void OpenDataPanel();
    void OnOpenDesClick(const std::string& textKey, float x, float y, float z);

    // The saved pending rewards; empty when none.
    static std::vector<ResourceItem> PendingRewards();
    // Grants the pending rewards left by a result screen the app was closed on, once. False when
    // none were pending or nobody holds the player's items yet (they stay pending then).
    static bool GrantPendingRewards();
    // The end of every way out: the save uploaded unless the build forbids it, then the main scene.
    static void UploadAndLoadMainScene(bool uploadAllowed);
    // The same behind the scene curtain, with the build's flag.
    static void LeaveToMainScene();

private:
    std::shared_ptr<Vrel::EventListener> descListener_;
    bool leaving_ = false;
    bool initialised_ = false;
};

void RegisterGameOverPanelTemplate();
