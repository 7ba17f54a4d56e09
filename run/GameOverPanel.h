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
KIT_WIDGET_TYPE(ShowAwardItem)
enum class GameSchemaType : int32_t;
enum class SmallGameType : int32_t;

// The result of a normal run: won or lost, the floor reached, time and kills, and the best score.
class GameOverNormalPanel : public kit::View {
public:
    static constexpr const char* kTypeName = "GameOverNormalPanel";
    static constexpr float kAnimationSpeed = 0.3f;
    bool isDead = false;
    kit::Widget<engine::Text> Title{this}, endTime{this}, killCount{this}, killEliteCount{this}, killBossCount{this},
        rankText{this};
    kit::Widget<engine::GameObject> NewTips{this}, RankNode{this}, Content{this}, DataPanel{this};
    kit::WidgetList<engine::GameObject> AniObject{this};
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
class GameOverScoredPanel : public kit::View {
public:
    bool isDead = false;
    int32_t totalscore = 0;
    kit::Widget<engine::Text> Title{this}, failTitle{this}, layerText{this};
    // 0 score, 1 time, 2 kills.
    kit::WidgetList<engine::GameObject> newTipList{this};
    kit::WidgetList<engine::Text> textList{this};
    kit::Widget<engine::GameObject> bgLight{this}, scoreTrans{this}, scoreItem{this};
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
class EndLessScoreTypeDesc : public kit::View {
public:
    static constexpr const char* kTypeName = "EndLessScoreTypeDesc";
    kit::Widget<engine::Text> desc{this};
    void Init(const std::string& textKey, float x, float y, float z);
};

// One passed row of the run's map: the room's icon over the background of its kind.
class LayerItem : public kit::View {
public:
    static constexpr const char* kTypeName = "LayerItem";
    kit::Widget<engine::Image> Icon{this}, bg{this};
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
class GameOverDataPanel : public kit::View {
public:
    static constexpr const char* kTypeName = "GameOverDataPanel";
    // Templates of one row cell, one prop icon and one card icon.
    kit::Widget<engine::GameObject> LayerItem{this}, PropMinItem{this}, CardMinItem{this};
    kit::Widget<engine::Text> layerText{this}, propText{this}, skillText{this};
    kit::Widget<engine::GameObject> LayerContent{this}, PropContent{this}, CardContent{this};
    // The card counts of quality 1, 2 and 3.
    kit::WidgetList<engine::Text> skillListText{this};
    kit::Widget<engine::GameObject> closeBtn{this};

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
class GameOverSmallGame : public kit::View {
public:
    static constexpr const char* kTypeName = "GameOverSmallGame";
    static constexpr const char* kControllerPath = "UI/Animators/GameOverSmallGame";
    static constexpr const char* kShowState = "ShowSpecialModeOver";
    static constexpr float kShowSeconds = 0.5f;

    kit::Widget<engine::Text> descTxt{this};
    kit::Widget<ShowAwardItem> showAwardItem{this};
    kit::Widget<engine::GameObject> awardRoot{this}, sureBtn{this};
    DataStruct::BoxUnit boxUnit;
    // False when the game's reward list was empty: no cell, nothing granted.
    bool hasReward = false;
    int32_t level = 0;
    kit::Widget<engine::Animator> animator{this};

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

    // The game modes' reward rules. Each may be empty: no reward then (logged).
    struct Calls {
        std::function<std::vector<ResourceItem>(int32_t totalscore, bool isDead)> endLessPassReward;
        std::function<std::vector<ResourceItem>(int32_t totalscore)> challengePassReward;
        // The modes' score maps of a run, won or lost.
        std::function<RunScoreMap(bool won)> endLessScoreDic;
        std::function<RunScoreMap(bool won)> challengeScoreDic;
    };
    static inline Calls calls;

    kit::Widget<GameOverNormalPanel> gameOverNormalPanel{this};
    kit::Widget<GameOverEndLessPanel> gameOverEndLessPanel{this};
    kit::Widget<GameOverChallengePanel> gameOverChallengePanel{this};
    kit::Widget<GameOverSmallGame> gameOverSmallGame{this};
    kit::Widget<GameOverDataPanel> gameOverDataPanel{this};
    GameSchemaType gameOverGameSchemaType{};
    bool isDead = false;
    kit::Widget<EndLessScoreTypeDesc> scoreDes{this};
    kit::Widget<engine::GameObject> giLight{this}, backBtn{this}, dataBtn{this};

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
