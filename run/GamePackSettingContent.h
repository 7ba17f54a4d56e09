#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/startup/CloudSaveFlow.h"

class SettingButton;
KIT_WIDGET_TYPE(SettingButton)

// The pack's settings page: the player's settings (saved and applied at once), the control layout,
// the cloud save, the purchase restore, and leaving the run.
class GamePackSettingContent : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackSettingContent";
    static constexpr const char* kSwitchedOffTip = "当前版本暂未开通该功能，请期待新版！";
    // A cloud download that has not answered by then is reported as failed (real time).
    static constexpr float kDownloadTimeout = CloudSaveFlow::kDownloadTimeout;

    kit::Widget<SettingButton> setBtnMusic{this}, setBtnSoundEffect{this}, setBtnFlyWord{this}, setBtnShake{this},
        setBtnImgQuality{this}, setFpsLv{this};
    kit::Widget<engine::GameObject> restorePurchaseBtn{this}, cloudDataBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void OnEnable() override;

    void InitAllSettingButton();
    void OnChangeMusicClick();
    void OnChangeSoundEffectClick();
    void OnChangeSpecialEffectsClick();
    void OnChangeFlyWordClick();
    void OnChangeShakeClick();
    void OnChangeImgQualityLvClick();
    void OnChangeFpsLvClick();
    void OnClickControl();
    // Asks first (refused during the battle tutorial); OK gives the run up.
    void OnGiveUpGameClick();
    void OnCloseExitTipsClick();
    // Leaves at once, without the question or analytics.
    void OnExitGameClick();
    void OnCloudDataClick();
    void OnRetrunToBuyClick();

    // The run ends without rewards: its end hook, the map dropped, the pack closed (then the give-up
    // analytics when asked), then through the curtain to the main scene.
    static void LeaveRun(bool trackGiveUp);
    // The give-up analytics of the run's mode.
    static void TrackGiveUp();
};
