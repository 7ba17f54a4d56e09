#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/startup/PlayerSettingManager.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// One row of the settings panel.
class SettingButton : public kit::View {
public:
    static constexpr const char* kTypeName = "SettingButton";
    // 0 on, 1 off.
    std::vector<std::string> spritesBtnBg;
    kit::Widget<engine::Text> txtSetting{this};
    kit::Widget<engine::Image> img_BtnBg{this};

    void Fields(engine::FieldVisitor& v) override;
    void RefreshBoolBtnState(bool on);
    // 0 low, 1 middle, 2 high; other levels leave the label as it is.
    void RefreshFpsState(int32_t level);
    void RefreshImgQualityState(int32_t level);

private:
    void RefreshLevel(int32_t level);
};

// The taps every settings screen shares: the click, the change to the saved record, then the record
// saved and applied at once. Without a settings manager only the click plays.
struct SettingTaps {
    static void Flip(bool SettingInfo::*field);
    // Vibration also switches the device's vibration.
    static void FlipShake();
    // The level + 1, back to 0 after 2 (the record's default 3 goes to 0 as well).
    static void NextLevel(int32_t SettingInfo::*field);
};

// The settings panel: the settings record's rows and the account and service entries.
class SettingPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "SettingPanel";
    // The entry that opens the control layout dialog.
    static constexpr const char* kControlButton = "btn_control";
    static constexpr const char* kSwitchedOffTip = "当前版本暂未开通该功能，请期待新版！";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<SettingButton> setBtnMusic{this}, setBtnSoundEffect{this}, setBtnFlyWord{this}, setBtnShake{this},
        setBtnSpecialEffects{this}, setImgQuality{this}, setFpsLv{this};
    kit::Widget<engine::GameObject> restorePurchaseBtn{this}, cloudDataBtn{this}, go_qqQun{this}, go_moreGame{this},
        go_rateUs{this}, go_redeemCode{this};
    kit::Widget<engine::Text> txt_qqQun{this}, txt_id{this}, txt_versionNum{this};

    void Awake() override;
    void Start() override;
    void Close() override;

    void InitAllSettingButton();
    // The redeem-code entry: behind the debug gate (developer builds only) or the remote gift-code
    // switch for this version, and only where the redeem panel is built.
    static bool ShowsRedeemCode();
    void OnRedeemCodeClick();

    void OnChangeMusicClick();
    void OnChangeSoundEffectClick();
    void OnChangeSpecialEffectsClick();
    void OnChangeFlyWordClick();
    void OnChangeShakeClick();
    void OnChangeImgQualityLvClick();
    void OnChangeFpsLvClick();
    void OnToScoreClick();
    void OnRetrunToBuyClick();
    void OnCloudDataClick();
    // Opens the control layout dialog on the saved layout.
    void OnClickControl();

private:
    // Save, apply, redraw.
    void Tail();
};
