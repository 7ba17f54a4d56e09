/*
 * Draws the fifty-draw event as reward cells beside a vertical bar and pays a cell's chest keys
 * when its button is pressed. Init reads the saved states through FiftyBoxSteps, sets the bars to
 * the highest step already reached and, when steps are newly unlocked, grows the bars before those
 * steps turn claimable. The save is the source of the states and a cell holds a copy, so a change
 * through SetState needs a refresh before the cell shows it or accepts a press. After a claim the
 * cell closes the panel through the callback it was given at refresh.
 */
#include "meta/chests/FiftyBoxPanel.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

namespace {

// Where a marker sits on the bar: its distance from the bar's foot.
float BarHeightAt(const engine::Ref<engine::RectTransform>& marker) {
    // Height 0 is at y 7, the same 7 the template adds to its marker positions, so a marker at 387
    // gives a bar 380 high. A missing marker gives 0, an empty bar.
    return marker ? std::abs(marker->anchoredPosition().y - 7) : 0.0f;
}

} // namespace

// ---- a step ----

void FiftyBoxItem::Fields(engine::FieldVisitor& v) {
    v("index", index);
    v("img_get", img_get);
    v("btn_get", btn_get);
    v("img_light", img_light);
    v("goEffect", goEffect);
    v("img_moveLight", img_moveLight);
    v("img_Bg", img_Bg);
    v("text", text);
}

void FiftyBoxItem::Awake() {
    engine::GameObject* go = btn_get.get();
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    engine::Ref<FiftyBoxItem> self(this);
    button->onClick.AddListener([self] {
        if (FiftyBoxItem* item = self.get()) item->OnGetRewardClick();
    });
}

void FiftyBoxItem::RefreshItem(FifityBoxState state, int stepIndex, std::function<void()> close) {
    fifityBoxState = state;
    index = stepIndex;
    closeAction = std::move(close);
    // The index has to be stored before this, since the text is filled with that step's own
    // threshold; a step without a tuning row shows 0.
    if (engine::Text* t = text.get())
        t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("50连抽_任务2"), FiftyBoxSteps::Threshold(index)));
    const bool claimed = state == FifityBoxState::Claimed, claimable = state == FifityBoxState::Claimable;
    kit::Show(img_get, claimed);
    if (engine::GameObject* b = btn_get.get())
        if (auto* image = b->GetComponent<engine::Image>()) image->setRaycastTarget(claimable);
    kit::Show(btn_get, claimable);
    // Claimed shows the light and the img_get mark, unlocked the light and the effect, claimable
    // the light, the effect and the button; locked shows none of these.
    kit::Show(img_light, state != FifityBoxState::Locked);
    kit::Show(goEffect, state == FifityBoxState::Unlocked || claimable);
    // A claimable step leaves img_moveLight as it was, so a cell that turns from unlocked to
    // claimable while the panel is open keeps it on.
    if (state != FifityBoxState::Claimable) kit::Show(img_moveLight, !claimed);
    if (engine::Image* bg = img_Bg.get())
        bg->setColor(claimed ? Vrel::ExTools::GetColor("959595") : engine::Color(1, 0.85f, 0.45f, 1));
}

// The cell's own copy of the state is the gate: RefreshItem sets it to claimed below, so a second
// press before the panel is gone pays nothing.
void FiftyBoxItem::OnGetRewardClick() {
    if (fifityBoxState != FifityBoxState::Claimable) return;
    UserDataManager* user = UserDataManager::instance();
    if (!user) return;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/50_activities");
    {
        // The group ends with this block, so the keys and the claimed mark are saved together, and
        // the popup and the close come after it.
        Vrel::DataCoder::Group together;
        user->AddUserItem(ItemType::ChestKey, kKeys, false);
        FiftyBoxSteps::SetState(index, FifityBoxState::Claimed);
    }
    Vrel::VrelExtend::DelayCall(
        this, 0.3f,
        [] {
            if (auto* ui = UIManager::GetInstance()) ui->ShowGetItem(ItemType::ChestKey, kKeys);
            UserDataManager::PlaySoundWithItemType(ItemType::ChestKey);
        },
        false);
    // closeAction goes in by value, so RefreshItem moves a copy back into the field and the call
    // at the end still has it.
    RefreshItem(FifityBoxState::Claimed, index, closeAction);
    // The guide belongs to step 0. Its finish is saved and tracked once, but the guide overlay is
    // closed at any claim of that step.
    if (index == 0) {
        if (!GuideManager::IsGuideStepFinished(FiftyBoxPanel::kGuideStep)) {
            GuideManager::SaveGuideSet(FiftyBoxPanel::kGuideStep);
            EventTracker::TrackEvent("Guide", EventTracker::KeyValues{{"Guide", "完成五十连抽指引"}});
        }
        GuideManager::CloseRectGuide();
    }
    if (closeAction) closeAction();
}

// ---- the panel ----

void FiftyBoxPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("img_whiteBar", img_whiteBar);
    v("img_yellowBar", img_yellowBar);
    v("barTrans", barTrans);
    v("fiftyBoxItems", fiftyBoxItems);
    v("closeBtn", closeBtn);
}

void FiftyBoxPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn.get(), this, &FiftyBoxPanel::Close);
}

// Pairs cell i with state i and stops at the shorter list. The callback given to a cell closes
// this panel after a claim, looking it up through a Ref first.
void FiftyBoxPanel::RefreshFiftyBoxItem() {
    const auto states = FiftyBoxSteps::States();
    engine::Ref<FiftyBoxPanel> self(this);
    for (size_t i = 0; i < fiftyBoxItems.size() && i < states.size(); ++i)
        if (FiftyBoxItem* item = fiftyBoxItems[i].get())
            item->RefreshItem(states[i], static_cast<int>(i), [self] {
                if (FiftyBoxPanel* p = self.get()) p->Close();
            });
}

void FiftyBoxPanel::KillBars() {
    for (auto* bar : {img_whiteBar.get(), img_yellowBar.get()})
        if (bar) engine::Tweens::Kill(bar);
}

// The steps stay unlocked in the save until the yellow bar has finished growing, so an opening
// where that tween does not complete shows the growth again next time.
void FiftyBoxPanel::Init() {
    RefreshFiftyBoxItem();
    KillBars();
    const auto states = FiftyBoxSteps::States();
    // With claimed, claimable, unlocked, unlocked, locked, reached ends at 1 and unlocked holds 2
    // and 3. On the template's markers the bars start 380 high and grow to 840, the height of the
    // last unlocked step.
    int reached = -1;
    std::vector<int> unlocked;
    for (int i = 0; i < FiftyBoxSteps::kSteps; ++i) {
        const FifityBoxState s = states[static_cast<size_t>(i)];
        if (s == FifityBoxState::Claimed || s == FifityBoxState::Claimable) reached = i;
        if (s == FifityBoxState::Unlocked) unlocked.push_back(i);
    }
    auto markerAt = [this](int i) {
        return i >= 0 && i < static_cast<int>(barTrans.size()) ? barTrans[static_cast<size_t>(i)]
                                                               : engine::Ref<engine::RectTransform>();
    };
    engine::RectTransform* white = img_whiteBar.get();
    engine::RectTransform* yellow = img_yellowBar.get();
    const float w = yellow ? yellow->sizeDelta().x : 0;
    const float h = reached < 0 ? 0 : BarHeightAt(markerAt(reached));
    for (auto* bar : {white, yellow})
        if (bar) bar->setSizeDelta(engine::Vector2(w, h));
    engine::GameObject* firstCell =
        fiftyBoxItems.empty() || !fiftyBoxItems[0] ? nullptr : fiftyBoxItems[0]->gameObject();
    if (!unlocked.empty()) {
        const float e = BarHeightAt(markerAt(unlocked.back()));
        if (white) engine::UiTweens::SizeDelta(white, engine::Vector2(w, e), 1.0f)->SetUpdate(true);
        engine::Ref<FiftyBoxPanel> self(this);
        Vrel::VrelExtend::DelayCall(
            this, 0.5f,
            [self, w, e, unlocked, firstCell] {
                // Half a second has passed, so the panel and its bar are looked up again; without
                // them the steps stay unlocked.
                FiftyBoxPanel* p = self.get();
                engine::RectTransform* bar = p ? p->img_yellowBar.get() : nullptr;
                if (!bar) return;
                engine::UiTweens::SizeDelta(bar, engine::Vector2(w, e), 1.0f)
                    ->SetUpdate(true)
                    .OnComplete([self, unlocked, firstCell] {
                        FiftyBoxPanel* panel = self.get();
                        if (!panel) return;
                        // The save is read again here, and before the loop, because the loop turns
                        // step 0 claimable and this test would then fail.
                        if (FiftyBoxSteps::States()[0] == FifityBoxState::Unlocked)
                            GuideManager::SetGuideStep(kGuideStep, firstCell);
                        for (int i : unlocked) {
                            Vrel::ExTools::ButtonClickSound("se_reward_1");
                            FiftyBoxSteps::SetState(i, FifityBoxState::Claimable);
                        }
                        panel->RefreshFiftyBoxItem();
                    });
            },
            false);
    }
    // Covers a step 0 that was already claimable when the panel opened. The guide call in the
    // tween needs step 0 unlocked, so one opening does not make both calls.
    if (states[0] == FifityBoxState::Claimable) GuideManager::SetGuideStep(kGuideStep, firstCell);
}

void FiftyBoxPanel::Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    KillBars();
    BaseUIForm::Close();
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

// A cell and its marker are appended in the same pass, so position i in fiftyBoxItems and barTrans
// is step i; RefreshFiftyBoxItem and Init rely on that order.
std::shared_ptr<engine::GameObject> BuildFiftyBoxPanel() {
    UiNode body;
    FiftyBoxPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::FiftyBoxPanel, body, p, 900, 1500);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "50连抽_标题")
        .Corner(TextAnchor::UpperCenter, {700, 80}, {0, -20})
        .Text("", 44)
        .NoRaycast();
    UiNode track = body.Child("barTrack");
    track.Corner(TextAnchor::LowerLeft, {40, 1150}, {80, 170}).Image(kWhite, {0.2f, 0.2f, 0.25f, 1}).NoRaycast();
    UiNode white = track.Child("img_whiteBar");
    // Anchor and pivot at the bottom middle keep the foot in place, so a larger height grows the
    // bar upwards from 0.
    white.Anchors({0.5f, 0}, {0.5f, 0}).Pivot(0.5f, 0).Size(30, 0).Image(kWhite).NoRaycast();
    UiNode yellow = track.Child("img_yellowBar");
    yellow.Anchors({0.5f, 0}, {0.5f, 0}).Pivot(0.5f, 0).Size(30, 0).Image(kWhite, {1, 0.8f, 0.2f, 1}).NoRaycast();
    p->img_whiteBar = engine::Ref(white.rect());
    p->img_yellowBar = engine::Ref(yellow.rect());
    for (int i = 0; i < FiftyBoxSteps::kSteps; ++i) {
        // Steps are 230 apart: y runs from 157 for step 0 to 1077 for step 4, inside the track's
        // 1150.
        const float y = 7 + 230.0f * static_cast<float>(i + 1) - 80;
        UiNode marker = track.Child("bar_" + std::to_string(i));
        marker.Anchors({0.5f, 0}, {0.5f, 0}).Size(50, 10).Pos(0, y).Image(kWhite, {1, 1, 1, 0.6f}).NoRaycast();
        p->barTrans.emplace_back(marker.rect());
        UiNode cell = body.Child("item_" + std::to_string(i));
        // 170 is the track's foot and 100 half the cell's height, which centres the cell on its
        // marker: cell 0 reaches from 227 to 427 around 327.
        cell.Corner(TextAnchor::LowerLeft, {640, 200}, {180, 170 + y - 100}).Image(kWhite, {1, 0.85f, 0.45f, 1});
        auto* item = cell.Add<FiftyBoxItem>();
        item->img_Bg = engine::Ref(cell.Get<engine::Image>());
        item->text = engine::Ref(cell.Child("text")
                                     .Corner(TextAnchor::MiddleLeft, {320, 60}, {20, 0})
                                     .Text("", 30)
                                     .NoRaycast()
                                     .Get<engine::Text>());
        item->img_light =
            engine::Ref(cell.Child("img_light").Stretch().Image(kWhite, {1, 1, 0.6f, 0.2f}).NoRaycast().go());
        item->goEffect = engine::Ref(
            cell.Child("goEffect").Stretch(-10, -10, -10, -10).Image(kWhite, {1, 1, 0.3f, 0.15f}).NoRaycast().go());
        item->img_moveLight =
            engine::Ref(cell.Child("img_moveLight").Size(40, 200).Image(kWhite, {1, 1, 1, 0.2f}).NoRaycast().go());
        item->img_get = engine::Ref(cell.Child("img_get")
                                        .Corner(TextAnchor::MiddleRight, {140, 140}, {-30, 0})
                                        .Image(kWhite, {0.3f, 0.8f, 0.3f, 1})
                                        .NoRaycast()
                                        .go());
        UiNode get = cell.Child("btn_get");
        get.Corner(TextAnchor::MiddleRight, {180, 90}, {-30, 0}).Image(kWhite, {0.9f, 0.6f, 0.1f, 1}).Button();
        get.Child(std::string(BaseUIForm::kI18nPrefix) + "通用文本_按钮_领取").Stretch().Text("", 30).NoRaycast();
        item->btn_get = engine::Ref(get.go());
        p->fiftyBoxItems.emplace_back(item);
    }
    UiNode close =
        kit::BackButton(body, "closeBtn", TextAnchor::LowerCenter, {300, 100}, {0, 20}, "通用文本_按钮_关闭");
    p->closeBtn = engine::Ref(close.go());
    return tpl;
}

} // namespace

void RegisterFiftyBoxPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::FiftyBoxPanel), BuildFiftyBoxPanel);
}
