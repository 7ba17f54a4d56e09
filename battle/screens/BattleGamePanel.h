#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Image;
class Slider;
struct Sprite;
class Text;
class Transform;
} // namespace engine

// The battle screen's overlay: the hero's HP and the run's medals, the boss bar, the wave and
// battle-limit panels with their countdowns, the special mode's texts and tips, the kill count,
// the two artifact buttons placed by the control layout, the pack and result buttons and a
// full-screen colour flash. A component on the battle canvas; the first one created is the
// instance. Main thread only.
class BattleGamePanel : public kit::View {
public:
    static constexpr const char* kTypeName = "BattleGamePanel";
    static constexpr const char* kTemplatePath = "UI/Battle/BattleGamePanel";
    static constexpr const char* kSpecialTipItem = "SpecialTipItem";
    static constexpr const char* kKillCountKey = "魔法庭院_提示_击杀数量";
    static constexpr int kArtifactSlots = 2;
    static inline engine::Single<BattleGamePanel> instance;

    // What the HUD reads and calls of subsystems that join later (the registry, the run data, the
    // artifacts, the result and pack panels, the developer overlay). Each may be empty: the HUD
    // then shows nothing for it or skips the call.
    struct Calls {
        // [current, max] HP summed over the bosses.
        std::function<std::array<float, 2>()> bossHp;
        // The run's medals.
        std::function<int()> runMedals;
        // The controlled hero uses the slot; the ids of the artifacts it triggered.
        std::function<std::vector<int>(int index)> useArtifact;
        // The stage's battle time in seconds (added special-mode time included).
        std::function<float()> stageBattleTime;
        // Initialises the opened result panel as a death.
        std::function<void()> initGameOverAsDeath;
        // The framework's debug mode, and the developer overlay's shown state and switch.
        std::function<bool()> isDebugMode;
        std::function<bool()> isFpsShown;
        std::function<void(bool show)> setFpsShow;
    };
    static inline Calls calls;

    kit::Widget<engine::Text> hpTxt{this}, medalNumTxt{this};
    kit::Widget<engine::Transform> backPackTra{this};
    kit::Widget<engine::Text> reminTimeTxt{this};
    kit::Widget<engine::Animator> reminTimeAnimator{this};
    kit::Widget<engine::GameObject> upGO{this}, backpackGO{this}, hpGO{this}, MedalGo{this};
    // The developer console's switch: shown only while the debug gate is open.
    kit::Widget<engine::GameObject> debugBtn{this};
    kit::Widget<engine::GameObject> bossHpGO{this};
    kit::Widget<engine::Slider> bossSlider{this}, bossBgSlider{this};
    kit::Widget<engine::GameObject> enemyGroupGO{this}, enemyGroupMoveGO{this};
    kit::Widget<engine::Text> enemyGroupTip{this}, reminEnemyGroupTimeTip{this};
    kit::Widget<engine::GameObject> battleLimitTimeGO{this}, battleLimitMoveGO{this};
    kit::Widget<engine::Text> battleLimitTimeTip{this}, reminBttleLimitTimeTip{this};
    int lastTimeSecondTip = 0;
    int lastTimeSecond = 0;
    kit::Widget<engine::GameObject> specialModeGO{this};
    kit::Widget<engine::Text> specialModeTxt{this};
    kit::Widget<engine::GameObject> specialModeTipGO{this};
    kit::Widget<engine::Text> specialModeTipTxt{this};
    kit::Widget<engine::GameObject> specialModeBg{this};
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::Text> txt_killCount{this};
    kit::Widget<engine::Transform> trans_l{this}, trans_m{this}, trans_r{this};
    kit::WidgetList<engine::Transform> trans_artifact_l{this}, trans_artifact_m{this}, trans_artifact_r{this};
    kit::WidgetList<engine::Button> artifactBtns{this};
    std::vector<int> artifactRemainCount;
    kit::WidgetList<engine::Image> artifactImages{this};
    kit::WidgetList<engine::Text> artifactTexts{this};
    kit::Widget<engine::Image> blind{this};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitData();
    void RefreshArtifactGroup();
    void RefreshSpecialIconShow();
    void RefreshKillCount();
    void RefrshMedalNumShow();
    void SetMedalNumTxt(int num);
    void SetHpNumTxt(int curHp, int maxHp);
    void SetBtnImage(int index, std::shared_ptr<const engine::Sprite> sprite);
    void SetArtifactRemainCount(int index, int remainCount);
    void RefreshArtifactBtnStatus();
    void OnClickArtifactBtn(int index);
    void ShowArtifactUseAnim(const std::vector<int>& artifactIds);
    void OpenPackage();
    void ShowDebug();
    void OpenGameOver();
    void Blind(const engine::Color& color, float duration);
    void ShowBossHp(bool isInit);
    void UpateBossHp();
    void HideBossHp();
    void EnemyGroupShow(int createMonsterType);
    void HideEnemyGroup(bool haveAni);
    void SetEnemyGroupTip(int nextGroup, int maxGroup);
    void SetEnemyGroupReminTime(int reminTim);
    void BattleLimitShow(int battleType);
    void SetBattleLimitTip(int battleType);
    void HideBattleLimit(bool haveAni);
    void SetBattleLimitReminTime(int reminTim);
    void RefreshSpecialModeTxt();
    float ShowSpecialTipTxt(const std::string& tip);
    void HideSpecialTipTxt();
    void SetSpecialTipTxt(const std::string& tip);
    void ShowSpecialTipTxtDelayHide(const std::string& tip, float delayTime);
    void ShowSpecialTip(const std::string& tip);

    // mm:ss of whole seconds; hours are dropped.
    static std::string CountdownText(int seconds, int* hours = nullptr, int* minutes = nullptr, int* secs = nullptr);

private:
    bool registered_ = false;
    bool killCountShown() const;
    void HidePanel(engine::GameObject* panel, engine::GameObject* moving, bool haveAni);
};

// Registers the HUD's template (the battle canvas content) at kTemplatePath and the pooled tip.
void RegisterBattleHudTemplates();
