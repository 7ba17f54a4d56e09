/*
 * Shows the settings record as rows of buttons and turns each tap into a change, a save and a
 * redraw. A row tap goes through SettingTaps, which edits the record held by PlayerSettingManager,
 * saves it and applies it; the panel then redraws its rows from that same record. The panel keeps
 * no copy of the settings. Awake binds the clicks and Start fills in the texts and decides which
 * service entries are visible.
 */
#include "ui/startup/SettingPanel.h"

#include <algorithm>
#include <cctype>

#include "battle/screens/ControlPanel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/text/I18NText.h"
#include "framework/tools/ExTools.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/sdk/SDKManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/CloudSaveFlow.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/VersionManager.h"

namespace {

void Tip(const std::string& text) {
    if (auto* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300);
}

// The pointer leads into the live manager's own record, so writing through it changes the settings
// in force. It is fetched anew for each use and not stored, as the manager can go away.
SettingInfo* Info() {
    auto* m = PlayerSettingManager::instance.get();
    return m ? &m->Info() : nullptr;
}

// An empty notice counts as blank too, because all_of is true for an empty range. The unsigned
// char parameter matters: isspace is undefined for negative values, which the bytes of UTF-8
// Chinese text would be where char is signed.
bool BlankNotice(const std::string& s) {
    return s == "-" || std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

// ---- SettingButton ----

void SettingButton::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("spritesBtnBg", spritesBtnBg);
}

void SettingButton::RefreshBoolBtnState(bool on) {
    if (auto* t = txtSetting.get())
        Vrel::ExTools::AutoToText(t, on ? "战斗背包_设置_按钮_开" : "战斗背包_设置_按钮_关");
    // The index follows the sprite list's order, on first. A list that is too short leaves the
    // background as it was.
    const size_t index = on ? 0 : 1;
    if (auto* img = img_BtnBg.get(); img && index < spritesBtnBg.size()) img->setSprite(spritesBtnBg[index]);
}

void SettingButton::RefreshLevel(int32_t level) {
    static constexpr const char* kKeys[] = {"战斗背包_设置_按钮_低", "战斗背包_设置_按钮_中", "战斗背包_设置_按钮_高"};
    if (level < 0 || level > 2) return;
    if (auto* t = txtSetting.get()) Vrel::ExTools::AutoToText(t, kKeys[level]);
}

void SettingButton::RefreshFpsState(int32_t level) { RefreshLevel(level); }
void SettingButton::RefreshImgQualityState(int32_t level) { RefreshLevel(level); }

// ---- SettingPanel ----

void SettingPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void SettingPanel::Awake() {
    BaseUIForm::Awake();
    // A row without a button component or with a dead background is skipped, so a partial layout
    // still gets its other clicks bound.
    auto row = [this](const engine::Ref<SettingButton>& b, void (SettingPanel::*fn)()) {
        // The row's background is its button.
        if (auto* p = b.get(); p && p->img_BtnBg.alive()) BindClick(p->img_BtnBg->gameObject(), this, fn);
    };
    row(setBtnMusic, &SettingPanel::OnChangeMusicClick);
    row(setBtnSoundEffect, &SettingPanel::OnChangeSoundEffectClick);
    row(setBtnFlyWord, &SettingPanel::OnChangeFlyWordClick);
    row(setBtnShake, &SettingPanel::OnChangeShakeClick);
    row(setBtnSpecialEffects, &SettingPanel::OnChangeSpecialEffectsClick);
    row(setImgQuality, &SettingPanel::OnChangeImgQualityLvClick);
    row(setFpsLv, &SettingPanel::OnChangeFpsLvClick);
    BindClick(go_rateUs.get(), this, &SettingPanel::OnToScoreClick);
    BindClick(restorePurchaseBtn.get(), this, &SettingPanel::OnRetrunToBuyClick);
    BindClick(cloudDataBtn.get(), this, &SettingPanel::OnCloudDataClick);
    BindClick(go_redeemCode.get(), this, &SettingPanel::OnRedeemCodeClick);
    // The control and close buttons have no widget field and are found by node name. Renaming a
    // node in the template leaves that button without a click, with no message from here.
    if (auto* t = transform()->FindDeep(kControlButton))
        BindClick(t->gameObject(), this, &SettingPanel::OnClickControl);
    if (auto* t = transform()->FindDeep("btn_close")) BindClick(t->gameObject(), this, &SettingPanel::Close);
}

void SettingPanel::Start() {
    InitAllSettingButton();
    // This line joins a localised label with the version number, so it is produced by an action
    // instead of being bound to a single key.
    if (auto* t = txt_versionNum.get())
        Vrel::ExTools::ToDynamicText(
            t, [t] { t->setText(Vrel::VrelExtend::ToText("设置_版本号") + ": " + engine::Application::version()); });
    const std::string notice = Vrel::I18NText(VrelServerArgs::Preset_GetSettingsNotice().value_or("")).ToString();
    // The whole notice node is hidden for blank text, and its label is written only when there is
    // something to show.
    const bool hasNotice = !BlankNotice(notice);
    kit::Show(go_qqQun, hasNotice);
    if (hasNotice)
        if (auto* t = txt_qqQun.get()) t->setText(notice);
    if (auto* t = txt_id.get()) {
        std::string id = "ID: " + VrelUserInfo::UserID();
        // Players with a SaveId login see "ID: user"; other login types see the channel in front,
        // as in "ID: channel-user".
        if (VrelUserInfo::UserLoginType() != VrelUserLoginType::SaveId)
            id = "ID: " + VrelUserInfo::ChannelID() + "-" + VrelUserInfo::UserID();
        t->setText(id);
    }
    // Restoring purchases needs both switches to be off, while cloud data depends only on the
    // second, so the cloud entry can be visible alone.
    kit::Show(restorePurchaseBtn,
              !VersionManager::IsDisablePurchase() && !VersionManager::DisableRankSyncSaveRestorePurchase());
    kit::Show(cloudDataBtn, !VersionManager::DisableRankSyncSaveRestorePurchase());
    kit::Show(go_redeemCode, ShowsRedeemCode());
}

// The template check comes first, so neither debug mode nor the remote switch can offer a panel
// that cannot be built.
bool SettingPanel::ShowsRedeemCode() {
    // An entry with nothing behind it is never offered: the redeem panel must exist in this build.
    if (!engine::Resources::HasTemplate(UIPanelTypePath(UIPanelType::RedeemCodePanel))) return false;
#ifdef ARPG_DEVELOPER_BUILD
    if (Vrel::VrelUtils::IsDebugMode()) return true;
#endif
    return VrelServerArgs::Preset_IsGiftCodeEnabled2();
}

void SettingPanel::OnRedeemCodeClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (auto* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::RedeemCodePanel);
}

void SettingPanel::Close() {
    BaseUIForm::Close();
    Vrel::ExTools::CloseButtonSound();
}

// Runs at start and again after each row tap. Without a manager it returns before touching the
// rows or the two entries at the end, which then stay as the template made them.
void SettingPanel::InitAllSettingButton() {
    const SettingInfo* info = Info();
    if (!info) return;
    auto flag = [](const engine::Ref<SettingButton>& b, bool on) {
        if (auto* p = b.get()) p->RefreshBoolBtnState(on);
    };
    flag(setBtnMusic, info->isMusic);
    flag(setBtnSoundEffect, info->isSoundEffect);
    flag(setBtnFlyWord, info->isFlyWord);
    flag(setBtnSpecialEffects, info->isSpecialEffects);
    flag(setBtnShake, info->isShake);
    if (auto* p = setImgQuality.get()) p->RefreshImgQualityState(info->ImgQualityLv);
    if (auto* p = setFpsLv.get()) p->RefreshFpsState(info->fpsLv);
    kit::Show(go_moreGame, VersionManager::HasMoreGame());
    kit::Show(go_rateUs, VersionManager::HasRateUs());
}

// ---- SettingTaps ----

namespace {
// Saves before applying, so the choice is already handed to storage when the volumes, frame rate
// and render size change.
void SaveAndApply() {
    if (auto* m = PlayerSettingManager::instance.get()) {
        m->Save();
        m->RefrshPlayerSettingInfo();
    }
}
} // namespace

// The member pointer lets one function serve music, sound effects, special effects and floating
// words. Shake has its own version because the device must be told as well.
void SettingTaps::Flip(bool SettingInfo::*field) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (SettingInfo* info = Info()) info->*field = !(info->*field);
    SaveAndApply();
}

void SettingTaps::FlipShake() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (SettingInfo* info = Info()) {
        info->isShake = !info->isShake;
        // RefrshPlayerSettingInfo does not pass the shake flag on, so the device is switched here,
        // with the value just flipped.
        SDKManager::SetShakeDeviceActive(info->isShake);
    }
    SaveAndApply();
}

void SettingTaps::NextLevel(int32_t SettingInfo::*field) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (SettingInfo* info = Info()) {
        const int32_t level = info->*field;
        // Taps go 0, 1, 2 and back to 0. A stored 3 or a negative level also lands on 0, so
        // quality level 3 exists only as a default and cannot be reached by tapping. The upper
        // bound of 2 is shared by quality and frame rate.
        info->*field = level + 1 > 2 || level < 0 ? 0 : level + 1;
    }
    SaveAndApply();
}

// Only the redraw happens here. Saving and applying were done by SettingTaps, so this must come
// after the tap for the rows to show the new values.
void SettingPanel::Tail() { InitAllSettingButton(); }

void SettingPanel::OnChangeMusicClick() {
    SettingTaps::Flip(&SettingInfo::isMusic);
    Tail();
}
void SettingPanel::OnChangeSoundEffectClick() {
    SettingTaps::Flip(&SettingInfo::isSoundEffect);
    Tail();
}
void SettingPanel::OnChangeSpecialEffectsClick() {
    SettingTaps::Flip(&SettingInfo::isSpecialEffects);
    Tail();
}
void SettingPanel::OnChangeFlyWordClick() {
    SettingTaps::Flip(&SettingInfo::isFlyWord);
    Tail();
}

void SettingPanel::OnChangeShakeClick() {
    SettingTaps::FlipShake();
    Tail();
}

void SettingPanel::OnChangeImgQualityLvClick() {
    SettingTaps::NextLevel(&SettingInfo::ImgQualityLv);
    Tail();
}

void SettingPanel::OnChangeFpsLvClick() {
    SettingTaps::NextLevel(&SettingInfo::fpsLv);
    Tail();
}

void SettingPanel::OnToScoreClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    SDKManager::RateApp();
}

void SettingPanel::OnRetrunToBuyClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (VersionManager::IsDisablePurchase()) {
        Tip(kSwitchedOffTip);
        return;
    }
    // The purchase restore joins with the shop's restore; until then the entry says so.
    Tip(kSwitchedOffTip);
}

void SettingPanel::OnCloudDataClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // The switch is tested again on the tap, independently of the visibility that Start set once.
    if (VersionManager::DisableRankSyncSaveRestorePurchase()) {
        Tip(kSwitchedOffTip);
        return;
    }
    // The two keys are the no and yes labels handed to the flow. If no flow is obtained, the tap
    // ends with the click sound.
    if (CloudSaveFlow* flow = CloudSaveFlow::On(gameObject(), "通用文本_提示_否", "通用文本_提示_是")) flow->Upload();
}

void SettingPanel::OnClickControl() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    auto* ui = UIManager::GetInstance();
    if (!ui) return;
    // Init runs on every successful opening, so it must cope with being called again on the same
    // dialog.
    if (auto* panel = ui->OpenUIForms<ControlPanel>(UIPanelType::ControlPanel)) panel->Init();
}

KIT_WIDGET_TYPE_OPS(SettingButton)
