#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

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
class BattleGamePanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleGamePanel";
    static constexpr const char* kTemplatePath = "UI/Battle/BattleGamePanel";
    static constexpr const char* kSpecialTipItem = "SpecialTipItem";
    static constexpr const char* kKillCountKey = "魔法庭院_提示_击杀数量";
    static constexpr int kArtifactSlots = 2;
    static inline engine::Ref<BattleGamePanel> instance;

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

    engine::Ref<engine::Text> hpTxt, medalNumTxt;
    engine::Ref<engine::Transform> backPackTra;
    engine::Ref<engine::Text> reminTimeTxt;
    engine::Ref<engine::Animator> reminTimeAnimator;
    engine::Ref<engine::GameObject> upGO, backpackGO, hpGO, MedalGo;
    // The developer console's switch: shown only while the debug gate is open.
    engine::Ref<engine::GameObject> debugBtn;
    engine::Ref<engine::GameObject> bossHpGO;
    engine::Ref<engine::Slider> bossSlider, bossBgSlider;
    engine::Ref<engine::GameObject> enemyGroupGO, enemyGroupMoveGO;
    engine::Ref<engine::Text> enemyGroupTip, reminEnemyGroupTimeTip;
    engine::Ref<engine::GameObject> battleLimitTimeGO, battleLimitMoveGO;
    engine::Ref<engine::Text> battleLimitTimeTip, reminBttleLimitTimeTip;
    int lastTimeSecondTip = 0;
    int lastTimeSecond = 0;
    engine::Ref<engine::GameObject> specialModeGO;
    engine::Ref<engine::Text> specialModeTxt;
    engine::Ref<engine::GameObject> specialModeTipGO;
    engine::Ref<engine::Text> specialModeTipTxt;
    engine::Ref<engine::GameObject> specialModeBg;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> txt_killCount;
    engine::Ref<engine::Transform> trans_l, trans_m, trans_r;
    std::vector<engine::Ref<engine::Transform>> trans_artifact_l, trans_artifact_m, trans_artifact_r;
    std::vector<engine::Ref<engine::Button>> artifactBtns;
    std::vector<int> artifactRemainCount;
    std::vector<engine::Ref<engine::Image>> artifactImages;
    std::vector<engine::Ref<engine::Text>> artifactTexts;
    engine::Ref<engine::Image> blind;

    void Fields(engine::FieldVisitor& v) override;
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
