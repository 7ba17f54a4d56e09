/*
 * Runs the revive offer from the moment it opens to its one outcome, a paid revive or a lost run.
 * Open shows the panel and Init resets the offer, starts the tweens and picks which buttons are
 * visible. From then on a looping sequence drives CheckStep and TickStep, while the buttons lead
 * to Accept. Both ends share done_: whichever sets it first wins, and later clicks, ad results or
 * countdown steps find it set and do nothing. The template builder at the bottom creates the nodes
 * these methods work on, and its null checks let a missing widget be skipped.
 */
#include "run/RevivePanel.h"

#include <algorithm>
#include <string>

#include "battle/screens/CardSelectPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "services/analytics/EventTracker.h"
#include "services/net/DayImpression.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::Ref;
using engine::Tweens;

void RevivePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void RevivePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("countDownTime", countDownTime);
    v("costNum", costNum);
}

// The resting pose is recorded here, before a tween has moved anything, because StartAni and
// OnDisable return to it. Despite its name circleScale holds the ring's Euler angles, while
// TextScale really is a scale.
void RevivePanel::Awake() {
    if (circle) circleScale = circle->transform()->localEulerAngles();
    if (txt_time) TextScale = txt_time->transform()->localScale();
    BaseUIForm::Awake();
    BindClick(diamondBtn.get(), this, &RevivePanel::OnClick_Diamond);
    BindClick(freeBtn.get(), this, &RevivePanel::OnClick_Ads);
    BindClick(btn_OK.get(), this, &RevivePanel::ClickRetryBtn);
}

// A tween killed midway leaves the ring turned and the number shrunk, so the pose from Awake is
// put back once the tweens are gone. In the other order a live tween could still overwrite it.
void RevivePanel::OnDisable() {
    StopAllAnim();
    if (circle) circle->transform()->setLocalEulerAngles(circleScale);
    if (txt_time) txt_time->transform()->setLocalScale(TextScale);
}

RevivePanel* RevivePanel::Open() {
    UIManager* ui = UIManager::GetInstance();
    RevivePanel* panel = ui ? ui->OpenUIForms<RevivePanel>(UIPanelType::RevivePanel) : nullptr;
    if (!panel) {
        // No offer can be shown: the death ends the run rather than leaving it stuck.
        engine::Log::Error("RevivePanel: the revive offer could not be opened; the run ends as a loss");
        GameOverPanel::OpenAsLoss();
        return nullptr;
    }
    panel->Init(ReciveState::ADS);
    return panel;
}

// The argument is not read: each opening starts in the Diamond state, so SetBtnState shows the
// second sprite with costNum as its label. done_ and the count are reset first because StartAni
// takes its loop count from countDownTime and the countdown steps test done_.
void RevivePanel::Init(ReciveState) {
    done_ = false;
    countDownTime = 5;
    if (txt_time) txt_time->setText(std::to_string(countDownTime));
    StartAni();
    isAdsState = ReciveState::Diamond;
    // The counter is compared before today's revive is added: with 3 used the ad button is still
    // offered, with 4 it is not.
    const bool adsOffered =
        AdsManager::IsAdsSceneReady(kAdsScene) && DayImpression::GetTodaySubImpressions(kAdsDayCounter) < kAdsPerDay;
    UIDataManager* data = UIDataManager::Instance();
    const bool free = data && data->freeReviveOne.Value();
    // A held free revive takes over the offer: the ad button and the price are hidden and the free
    // label takes the price's place inside the diamond button. OnClick_Diamond checks the same
    // value and spends the free revive first.
    if (freeBtn) freeBtn->SetActive(adsOffered && !free);
    if (diamondObj) diamondObj->SetActive(!free);
    if (freeObj) {
        freeObj->SetActive(free);
        if (auto* t = freeObj->GetComponent<engine::Text>()) t->setText(Vrel::VrelExtend::ToText(kButtonLabel));
    }
    SetBtnState();
}

void RevivePanel::SetBtnState() {
    if (btn_OK) btn_OK->SetActive(true);
    // The image is switched on again because the Free state switches it off. An index beyond
    // btnSprite leaves the sprite as it was, so the indexes here have to follow the order the
    // template fills in.
    auto face = [this](size_t i) {
        if (!btnImage) return;
        btnImage->setEnabled(true);
        if (i < btnSprite.size()) btnImage->setSprite(btnSprite[i]);
    };
    auto label = [this](const std::string& s) {
        if (btnText) btnText->setText(s);
    };
    switch (isAdsState) {
    case ReciveState::Free:
        if (btnImage) btnImage->setEnabled(false);
        label(Vrel::VrelExtend::ToText(kButtonLabel));
        break;
    case ReciveState::ADS:
        face(0);
        label(Vrel::VrelExtend::ToText(kButtonLabel));
        break;
    case ReciveState::Diamond:
        face(1);
        label(std::to_string(costNum));
        break;
    case ReciveState::Prop:
        face(2);
        label("1");
        break;
    default:
        engine::Log::Error("AdsState is None or Other");
        face(0);
        label(Vrel::VrelExtend::ToText(kButtonLabel));
        break;
    }
}

// Old tweens go first, so a second Init on an open panel does not run two countdowns at once.
void RevivePanel::StartAni() {
    StopAllAnim();
    if (circle) {
        engine::Transform* ring = circle->transform();
        // The target is the starting angle plus one full turn, which is the same orientation. The
        // rotate mode has to count past 360 degrees, otherwise there would be no way to go.
        const engine::Vector3 to = circleScale + engine::Vector3{0, 0, -360};
        ring->setLocalEulerAngles(circleScale);
        Tweens::LocalRotate(ring, to, 3, engine::RotateMode::Beyond360)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1)
            .SetUpdate(true)
            .SetTarget(this);
    }
    if (txt_time) {
        engine::Transform* number = txt_time->transform();
        auto pulse = Tweens::NewSequence();
        // The number shrinks for half a second and grows back for half a second. TickStep falls on
        // the half second, so the digit changes while its scale is zero.
        pulse->Append(Tweens::Scale(number, 0.0f, 0.5f)).Append(Tweens::Scale(number, TextScale, 0.5f));
        pulse->SetLoops(countDownTime + 1).SetUpdate(true).SetTarget(this);
    }
    Ref<RevivePanel> self(this);
    auto count = Tweens::NewSequence();
    count
        ->AppendCallback([self] {
            if (auto* p = self.get()) p->CheckStep();
        })
        .AppendInterval(0.5f)
        .AppendCallback([self] {
            if (auto* p = self.get()) p->TickStep();
        })
        .AppendInterval(0.5f);
    // One loop lasts a second, with CheckStep at its start and TickStep in its middle. From 5, the
    // ticks at 0.5 to 4.5 seconds bring the count to 0, and the check at 5 seconds ends the run.
    // That check belongs to the sixth loop; with five loops the count would reach 0 and nothing
    // would follow.
    count->SetLoops(6).SetUpdate(true).SetTarget(this);
}

// The loss path sets done_ before it closes anything, so an ad result arriving late finds the
// offer already decided.
void RevivePanel::CheckStep() {
    if (countDownTime > 0 || done_) return;
    done_ = true;
    StopAllAnim();
    Close();
    GameOverPanel::OpenAsLoss();
}

void RevivePanel::TickStep() {
    countDownTime = std::max(0, countDownTime - 1);
    Vrel::MusicManager::PlaySoundA("Sound/revive_count");
    if (txt_time) txt_time->setText(std::to_string(countDownTime));
}

void RevivePanel::StopAllAnim() { Tweens::Kill(this); }

void RevivePanel::PauseAnim() { Tweens::Pause(this); }

// An ad that fails after the offer was decided must not set the countdown going again.
void RevivePanel::ResumeAnim() {
    if (!done_) Tweens::Play(this);
}

// An offer already decided reports true, so callers do not show the tip for missing diamonds. When
// the payment is refused nothing here has changed yet: done_ stays false and the countdown runs
// on.
bool RevivePanel::Accept(RevivePrice price) {
    if (done_) return true;
    if (!GameManager::PayAndRevive(price, costNum)) return false;
    done_ = true;
    StopAllAnim();
    Close();
    return true;
}

// The fight has no diamond shop to offer yet: the tip shows and the countdown goes on.
void RevivePanel::NotEnoughDiamonds() {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(kNoDiamondTip), 1, 300);
}

void RevivePanel::OnClick_Diamond() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (done_) return;
    UIDataManager* data = UIDataManager::Instance();
    if (data && data->freeReviveOne.Value()) {
        Accept(RevivePrice::Free);
        return;
    }
    if (!Accept(RevivePrice::Diamonds)) NotEnoughDiamonds();
}

void RevivePanel::AdsRevive() {
    // The test comes before the event and the daily count, so a reward that arrives after the
    // offer is over does not use up one of the day's ad revives.
    if (done_) return;
    EventTracker::TrackEvent("AdsRevive");
    DayImpression::GainTodaySubImpressionCount(kAdsDayCounter, 1);
    Accept(RevivePrice::Ad);
}

void RevivePanel::WatchAd(std::function<void()> onSuccess) {
    Ref<RevivePanel> self(this);
    UIDataManager::ShowAds(
        kAdsScene, std::move(onSuccess),
        [self] {
            if (auto* p = self.get()) p->ResumeAnim();
        },
        "");
}

void RevivePanel::OnClick_Ads() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (done_) return;
    // The countdown is held before the ad or ticket starts, otherwise the run could be lost while
    // the player is watching. Success ends in Accept, which kills the paused tweens; the other
    // callback resumes them.
    PauseAnim();
    Ref<RevivePanel> self(this);
    RunAdOrTicket(
        kAdsScene,
        [self] {
            if (auto* p = self.get()) p->AdsRevive();
        },
        [self] {
            if (auto* p = self.get()) p->ResumeAnim();
        });
}

void RevivePanel::ClickRetryBtn() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (done_) return;
    if (isAdsState == ReciveState::Diamond) {
        if (!Accept(RevivePrice::Diamonds)) NotEnoughDiamonds();
    } else if (isAdsState == ReciveState::ADS) {
        PauseAnim();
        Ref<RevivePanel> self(this);
        WatchAd([self] {
            if (auto* p = self.get()) p->Accept(RevivePrice::Ad);
        });
    }
}

namespace {

std::shared_ptr<engine::GameObject> BuildRevivePanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    RevivePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::RevivePanel, body, p, 720, 760);
    body.Image(UiSprite::kWhite, {0.06f, 0.06f, 0.1f, 0.92f});
    UiNode ring = body.Child("circle");
    ring.Corner(TextAnchor::UpperCenter, {260, 260}, {0, -60}).Image("UI/Revive/circle").NoRaycast();
    kit::Bind(p->circle, ring);
    UiNode number = body.Child("txt_time");
    number.Corner(TextAnchor::UpperCenter, {200, 200}, {0, -90}).Text("5", 96).NoRaycast();
    kit::Bind(p->txt_time, number);

    // The diamond button: the price, or the free label when the free revive is held.
    UiNode diamond = body.Child("diamondBtn");
    diamond.Corner(TextAnchor::LowerLeft, {280, 100}, {40, 40}).Image().Button();
    kit::Bind(p->diamondBtn, diamond);
    UiNode price = diamond.Child("diamondObj");
    // This text is fixed at build time and Init just shows or hides the node, so it has to agree
    // with costNum's default of 100.
    price.Stretch().Text("100", 36).NoRaycast();
    kit::Bind(p->diamondObj, price);
    UiNode freeLabel = diamond.Child("freeObj");
    freeLabel.Stretch().Text("", 36).NoRaycast().Active(false);
    kit::Bind(p->freeObj, freeLabel);

    p->freeBtn = Ref<engine::GameObject>(
        ButtonNode(body, "freeBtn", TextAnchor::LowerRight, {280, 100}, {-40, 40}, RevivePanel::kButtonLabel));
    UiNode ok = body.Child("btn_OK");
    ok.Corner(TextAnchor::LowerCenter, {280, 100}, {0, 170}).Image("UI/Revive/btn_diamond").Button();
    kit::Bind(p->btn_OK, ok);
    // The button and its image are the same node: disabling btnImage in the Free state removes the
    // picture while the node stays active.
    kit::Bind(p->btnImage, ok);
    UiNode okText = ok.Child("btnText");
    okText.Stretch().Text("100", 36).NoRaycast();
    kit::Bind(p->btnText, okText);
    p->btnSprite = {"UI/Revive/btn_ads", "UI/Revive/btn_diamond", "UI/Revive/btn_prop"};
    return tpl;
}

} // namespace

void RegisterRevivePanelTemplate() {
    for (const char* path : {"UI/Revive/circle", "UI/Revive/btn_ads", "UI/Revive/btn_diamond", "UI/Revive/btn_prop"})
        engine::Sprite::Register(path, {64, 64});
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::RevivePanel), BuildRevivePanel);
}
