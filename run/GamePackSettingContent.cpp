/*
 * Runs the settings page shown in the pack during a run. Awake wires the buttons; a setting tap
 * changes the value through SettingTaps and then redraws the rows from PlayerSettingManager, so
 * the page keeps no copy of the settings. Giving up and exiting meet in the static LeaveRun, which
 * ends the run data, drops the map, closes the pack and then loads the main scene behind the
 * transition. The cloud and purchase buttons follow the build switches in VersionManager.
 */
#include "run/GamePackSettingContent.h"

#include <string>

#include "battle/BattleDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"
#include "map/arena/SpecialStage.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/UserDataManager.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomType.h"
#include "run/TransitionPanel.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/CloudSaveFlow.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/SettingPanel.h"
#include "ui/startup/VersionManager.h"

namespace {

constexpr const char* kMainScene = "MainUIScene";
// Awake finds this node by name to bind it, and OnGiveUpGameClick finds it again to place the
// bubble, so renaming the node affects both.
constexpr const char* kGiveUpButton = "btn_giveUp";
constexpr const char* kControlButton = "btn_control";

void Tip(const std::string& text) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300, false);
}

bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    // Without a user manager the answer is no, so giving up is asked about as usual.
    return user && user->InBattleGuide();
}

// The question dialog with the common title and buttons; no cancel button without onCancel.
void Ask(const std::string& textKey, std::function<void()> onCancel, std::function<void()> onOk) {
    UIManager* ui = UIManager::GetInstance();
    auto* dialog = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!dialog) {
        // Neither callback runs in this case, so a give-up that could not be asked about leaves
        // the run going.
        engine::Log::Error("GamePackSettingContent: the question dialog did not open (" + textKey + ")");
        return;
    }
    dialog->SetCommonTips("通用文本_标题_提示", textKey, "通用文本_按钮_取消", "通用文本_按钮_确定",
                          std::move(onCancel), std::move(onOk));
}

} // namespace

void GamePackSettingContent::Describe(engine::ComponentTypeInfo& info) {
    info.Message<GamePackSettingContent>("OnGiveUpGameClick", &GamePackSettingContent::OnGiveUpGameClick);
    info.Message<GamePackSettingContent>("OnCloudDataClick", &GamePackSettingContent::OnCloudDataClick);
}

void GamePackSettingContent::Awake() {
    // A row whose SettingButton or background is not bound is skipped, and the other rows still
    // get their handlers.
    auto row = [this](const engine::Ref<SettingButton>& b, void (GamePackSettingContent::*fn)()) {
        // The row's background is its button.
        if (SettingButton* p = b.get(); p && p->img_BtnBg.alive()) BindClick(p->img_BtnBg->gameObject(), this, fn);
    };
    row(setBtnMusic, &GamePackSettingContent::OnChangeMusicClick);
    row(setBtnSoundEffect, &GamePackSettingContent::OnChangeSoundEffectClick);
    row(setBtnFlyWord, &GamePackSettingContent::OnChangeFlyWordClick);
    row(setBtnShake, &GamePackSettingContent::OnChangeShakeClick);
    row(setBtnImgQuality, &GamePackSettingContent::OnChangeImgQualityLvClick);
    row(setFpsLv, &GamePackSettingContent::OnChangeFpsLvClick);
    BindClick(restorePurchaseBtn.get(), this, &GamePackSettingContent::OnRetrunToBuyClick);
    BindClick(cloudDataBtn.get(), this, &GamePackSettingContent::OnCloudDataClick);
    if (auto* t = transform()->FindDeep(kControlButton))
        BindClick(t->gameObject(), this, &GamePackSettingContent::OnClickControl);
    if (auto* t = transform()->FindDeep(kGiveUpButton))
        BindClick(t->gameObject(), this, &GamePackSettingContent::OnGiveUpGameClick);
}

// The rows are redrawn on each enable, since a setting may have changed while the page was hidden.
// The restore button needs two conditions: with purchases enabled but the cloud switch off, both
// it and the cloud button are hidden.
void GamePackSettingContent::OnEnable() {
    InitAllSettingButton();
    const bool cloudOff = VersionManager::DisableRankSyncSaveRestorePurchase();
    if (auto* go = restorePurchaseBtn.get())
        Vrel::ExTools::MySetActive(go, !VersionManager::IsDisablePurchase() && !cloudOff);
    if (auto* go = cloudDataBtn.get()) Vrel::ExTools::MySetActive(go, !cloudOff);
}

// Reads the settings afresh and pushes them to the rows. The change handlers call this after their
// change; called before it, the rows would show the old value.
void GamePackSettingContent::InitAllSettingButton() {
    const SettingInfo& info = PlayerSettingManager::Settings();
    auto flag = [](const engine::Ref<SettingButton>& b, bool on) {
        if (SettingButton* p = b.get()) p->RefreshBoolBtnState(on);
    };
    flag(setBtnMusic, info.isMusic);
    flag(setBtnSoundEffect, info.isSoundEffect);
    flag(setBtnFlyWord, info.isFlyWord);
    flag(setBtnShake, info.isShake);
    if (SettingButton* p = setBtnImgQuality.get()) p->RefreshImgQualityState(info.ImgQualityLv);
    if (SettingButton* p = setFpsLv.get()) p->RefreshFpsState(info.fpsLv);
}

void GamePackSettingContent::OnChangeMusicClick() {
    SettingTaps::Flip(&SettingInfo::isMusic);
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeSoundEffectClick() {
    SettingTaps::Flip(&SettingInfo::isSoundEffect);
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeSpecialEffectsClick() {
    SettingTaps::Flip(&SettingInfo::isSpecialEffects);
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeFlyWordClick() {
    SettingTaps::Flip(&SettingInfo::isFlyWord);
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeShakeClick() {
    SettingTaps::FlipShake();
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeImgQualityLvClick() {
    SettingTaps::NextLevel(&SettingInfo::ImgQualityLv);
    InitAllSettingButton();
}
void GamePackSettingContent::OnChangeFpsLvClick() {
    SettingTaps::NextLevel(&SettingInfo::fpsLv);
    InitAllSettingButton();
}

void GamePackSettingContent::OnClickControl() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    UIManager* ui = UIManager::GetInstance();
    // The dialog shows the saved layout as it opens.
    if (ui) ui->OpenUIForms(UIPanelType::ControlPanel);
}

// ---- leaving the run ----

void GamePackSettingContent::OnGiveUpGameClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (InBattleGuide()) {
        UIManager* ui = UIManager::GetInstance();
        // The bubble is placed at the give-up button. If that node is not found it goes on the
        // page itself, so the refusal is still visible.
        engine::Transform* button = transform()->FindDeep(kGiveUpButton);
        if (ui)
            ui->ShowBubble(1, "飘分提示_序章解锁", button ? button->gameObject() : gameObject(), BubbleDir::Up, 350);
        return;
    }
    // The empty cancel callback has a purpose: the dialog has no cancel button without one. The OK
    // callback captures nothing because LeaveRun is static, so it does not depend on this page
    // still being alive.
    Ask(
        "战斗背包_设置_放弃_内容", [] {}, [] { LeaveRun(true); });
}

void GamePackSettingContent::OnCloseExitTipsClick() { Vrel::ExTools::ButtonClickSound("button_click_2"); }

void GamePackSettingContent::OnExitGameClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    LeaveRun(false);
}

// Uses no page state, because the pack panel is closed half-way through. The run data ends first
// and the scene load comes last. A missing BattleDataManager or UIManager skips just its own step,
// so the player still gets out of the run.
void GamePackSettingContent::LeaveRun(bool trackGiveUp) {
    if (BattleDataManager* run = BattleDataManager::instance.get()) EndRunData(*run);
    PlayerMapManager::PlayerDadaRemoveMap();
    if (UIManager* ui = UIManager::GetInstance()) ui->CloseUIForms(UIPanelType::GamePackPanel);
    if (trackGiveUp) TrackGiveUp();
    // This callback may run after the pack has closed, so it captures nothing. The upload is
    // started before the scene load that replaces the run.
    TransitionPanel::ShowAniOrRun([] {
        // As every way out of a run: the cloud copy follows unless the build has no cloud save.
        if (!VersionManager::DisableRankSyncSaveRestorePurchase()) VrelGameService::UploadSave(nullptr, false);
        Vrel::ExTools::LoadScene(kMainScene);
    });
}

// Builds the report from the managers' shared state and the last entered room. LeaveRun calls it
// after the run data has ended and the map is dropped, so whatever is read here has to survive
// those two steps.
void GamePackSettingContent::TrackGiveUp() {
    using Vrel::TextFormat;
    RoomEventManager& rooms = RoomEventManager::Instance();
    const OneMapRoomData room = rooms.playerEnterOneRoomData.Value();
    // The reports carry the row plus one: a room.row of 4 is sent as 5.
    const int row = room.row + 1;
    switch (GameManager::gameSchemaType) {
    case GameSchemaType::NormalSchema: return;
    case GameSchemaType::EndlessDeepSchema: {
        // A try-out of the endless mode sends no report.
        if (GameManager::isInTryOut) return;
        UserDataManager* user = UserDataManager::instance();
        // During the battle guide the layer is sent as 0 instead of the chosen difficulty.
        const int layer = InBattleGuide() ? 0 : EndLessDeepManager::EndLessDeepdifficulty();
        // With layer 3, row 5 and a PlayEndLessCount of 7 the text starts "3_5|放弃|", goes on with
        // the room type name and the settle id joined by "_", and ends "|7". Without a user
        // manager the count is sent as 0.
        EventTracker::TrackEvent("TowerSettle", TextFormat::Format("{0}_{1}|放弃|{2}_{3}|{4}", layer, row,
                                                                   RoomTypeName(room.roomType), rooms.GetSettleSentID(),
                                                                   user ? user->PlayEndLessCount.Value() : 0));
        return;
    }
    case GameSchemaType::SpecialModeSchema: {
        const int mode = GameManager::curSpecialMode;
        const int difficulty = GameManager::curDifficulty;
        // This line goes out for every special mode; modes 1, 2 and 3 add a second event under
        // their own name. Mode 3 at difficulty 2 with args[0] at 15 sends "3|2|放弃" here and then
        // "2|15|放弃".
        EventTracker::TrackEvent("SpecialCount", TextFormat::Format("{0}|{1}|放弃", mode, difficulty));
        if (mode == 1)
            EventTracker::TrackEvent("SpecialCountB",
                                     TextFormat::Format("{0}|{1}|放弃", difficulty, SpecialStage::args[0]));
        if (mode == 2) {
            // Without a map manager the report is still sent, with a time of 0.
            const MapManager* map = MapManager::instance.get();
            EventTracker::TrackEvent("SpecialCountA",
                                     TextFormat::Format("{0}|{1}|放弃", difficulty, map ? map->enterMapTime : 0.0f));
        }
        if (mode == 3)
            EventTracker::TrackEvent("SpecialCountC",
                                     TextFormat::Format("{0}|{1}|放弃", difficulty, SpecialStage::args[0]));
        return;
    }
    case GameSchemaType::ChallengeModeSchma: {
        const char* kind = ChallengeModeManager::ChallengeModeIsDefaultEquip() ? "默认装备" : "自选装备";
        // Nothing is inserted between the row and the equipment string here, so a separator at
        // that point has to come from GetEquipmentStr itself.
        EventTracker::TrackEvent("ChallengeEquipment",
                                 TextFormat::Format("{0}|{1}", kind, row) + EquipManager::GetEquipmentStr() + "|放弃");
        return;
    }
    case GameSchemaType::SmallGameModeSchma: {
        // The dice and card-flip games each have their own event; another type sends nothing.
        const auto type = SmallGameModeManager::ChooseSmallGameType;
        if (type == SmallGameType::Dice) EventTracker::TrackEvent("SpecialCountD", TextFormat::Format("{0}|放弃", row));
        if (type == SmallGameType::CardFlip)
            EventTracker::TrackEvent("SpecialCountE", TextFormat::Format("{0}|放弃", row));
        return;
    }
    }
}

// ---- cloud save and purchases ----

void GamePackSettingContent::OnCloudDataClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Checked again although OnEnable hides the button, because Describe also makes this handler
    // reachable by name.
    if (VersionManager::DisableRankSyncSaveRestorePurchase()) {
        Tip(kSwitchedOffTip);
        return;
    }
    // Without a flow to run, the tap ends with the click sound.
    if (CloudSaveFlow* flow = CloudSaveFlow::On(gameObject(), "通用文本_按钮_取消", "通用文本_按钮_确定"))
        flow->Upload();
}

void GamePackSettingContent::OnRetrunToBuyClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Restoring unfinished purchases waits on the purchase pipeline: until then the page says so.
    Tip(kSwitchedOffTip);
}

KIT_WIDGET_TYPE_OPS(GamePackSettingContent)
