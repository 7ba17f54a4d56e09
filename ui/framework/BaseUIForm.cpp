/*
 * Runs a panel's life from creation to close. Awake sets up the blank-area button, the body's fade
 * group and the localised texts once; after that Display and Hiding switch the panel on and off
 * through the two animation methods. Both animations use mainGO's scale and alpha and tag their
 * tweens with the panel object, which lets StopTweens end whatever is still running before the
 * next one starts. Close goes through the UIManager by panel type, and a pop-up also drives the
 * shared mask.
 */
#include "ui/framework/BaseUIForm.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIMaskMgr.h"

using engine::GameObject;
using engine::Vector3;

// The base call visits the widgets, maskButton and mainGO among them. created_ is left out, so it
// is not carried over as a field and a cloned panel still runs its own OnCreate.
void BaseUIForm::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isClearStack", isClearStack);
    v("_UIForms_Type", _UIForms_Type);
    v("_UIForms_ShowMode", _UIForms_ShowMode);
    v("_UIForm_LucencyType", _UIForm_LucencyType);
    v("isPauseGame", isPauseGame);
    v("isBlankClose", isBlankClose);
    v("isPopPanelCloseDestroy", isPopPanelCloseDestroy);
    v("uiPanelName", uiPanelName);
}

void BaseUIForm::Awake() { OnCreate(); }

void BaseUIForm::OnCreate() {
    // A second call would add another close listener to the mask button.
    if (created_) return;
    created_ = true;
    // Sized widget lists must be bound by the builder before Awake, or they are logged here.
    ReportEmptyPlaces(gameObject()->name());
    engine::Transform* self = transform();
    if (isBlankClose) {
        if (engine::Transform* mask = self->Find(kMaskChild)) {
            auto* button = mask->gameObject()->GetComponent<engine::Button>();
            if (!button) {
                button = mask->gameObject()->AddComponent<engine::Button>();
                button->setTransition(engine::Selectable::Transition::None);
            }
            // The listener holds a reference that is checked on click, not a bare this, since the
            // panel may be gone by then.
            engine::Ref<BaseUIForm> me(this);
            button->onClick.AddListener([me] {
                Vrel::ExTools::CloseButtonSound("button_cancle");
                if (auto* form = me.get()) form->Close();
            });
            maskButton = engine::Ref<engine::Button>(button);
        }
    }
    if (engine::Transform* body = self->Find(kMainChild)) {
        mainGO = engine::Ref<GameObject>(body->gameObject());
        // Both animations need this group; without it they skip their tweens.
        if (!body->gameObject()->GetComponent<engine::CanvasGroup>())
            body->gameObject()->AddComponent<engine::CanvasGroup>();
    }
    SetI18nLanguage();
}

engine::CanvasGroup* BaseUIForm::mainGroup() const {
    GameObject* body = mainGO.get();
    return body ? body->GetComponent<engine::CanvasGroup>() : nullptr;
}

void BaseUIForm::SetI18nLanguage() { BindI18nTexts(gameObject()); }

void BindI18nTexts(engine::GameObject* root) {
    if (!root) return;
    const std::string_view prefix = BaseUIForm::kI18nPrefix;
    for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
        const std::string& name = text->gameObject()->name();
        // A bare "I18n_" has no key and is skipped; "I18n_ok" binds the key "ok".
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        Vrel::ExTools::AutoToText(text, name.substr(prefix.size()));
    }
}

void BaseUIForm::Display() {
    if (_UIForms_Type == UIFormsType::PopUp)
        UIMaskMgr::GetInstance()->SetMaskWindow(gameObject(), _UIForm_LucencyType, 0);
    gameObject()->SetActive(true);
    // Walks the tree again on each display, so texts added since creation are bound too.
    SetI18nLanguage();
    OpenUIAnim();
}

// Shows the panel again without the opening animation; the wait is handed to the mask.
void BaseUIForm::RedisPlay(float waitRedisPlay) {
    if (_UIForms_Type == UIFormsType::PopUp)
        UIMaskMgr::GetInstance()->SetMaskWindow(gameObject(), _UIForm_LucencyType, waitRedisPlay);
    gameObject()->SetActive(true);
    SetI18nLanguage();
}

void BaseUIForm::Freeze() { gameObject()->SetActive(true); }

float BaseUIForm::Hiding() {
    // Comes first because its result times both the mask's removal and the delayed call below.
    const float t = CloseUIAnim();
    CloseUISound();
    if (_UIForms_Type == UIFormsType::PopUp) {
        UIMaskMgr::GetInstance()->CancelMaskWindow(t);
        engine::Ref<BaseUIForm> me(this);
        // Held by the panel: a panel destroyed meanwhile neither re-checks the queue nor is destroyed again.
        Vrel::VrelExtend::DelayCall(
            this, t,
            [me] {
                UIManager::GetInstance()->CheckActionList(true);
                // Read after the queue check, so a panel destroyed during that call is seen as
                // null.
                BaseUIForm* form = me.get();
                if (!form || !form->isPopPanelCloseDestroy) return;
                UIManager::GetInstance()->ForgetPanel(form);
                engine::Object::Destroy(form->gameObject());
            },
            false);
    }
    return t;
}

// Reaches the fades and sequences below because they set the panel object as their target.
void BaseUIForm::StopTweens(bool complete) { engine::Tweens::Kill(gameObject(), complete); }

void BaseUIForm::OpenUIAnim() {
    // Completing comes before the scale is read: a value taken in mid-animation would become the
    // new resting scale and the panel would drift in size. Completing a running close also
    // deactivates the panel, hence the SetActive after it.
    StopTweens(true);
    gameObject()->SetActive(true);
    GameObject* body = mainGO.get();
    engine::CanvasGroup* group = mainGroup();
    // Without a body or group the panel just appears, with neither animation nor sound.
    if (!body || !group) return;
    engine::Transform* bt = body->transform();
    const Vector3 s = bt->localScale();
    group->setAlpha(0.8f);
    engine::UiTweens::Fade(group, 1.0f, 0.15f)->SetEase(engine::Ease::Linear).SetUpdate(true).SetTarget(gameObject());
    Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_show");
    engine::Ref<GameObject> bodyRef(body);
    engine::Ref<engine::CanvasGroup> groupRef(group);
    auto seq = engine::Tweens::NewSequence();
    // The body jumps to 105% and settles back in 0.15 s: a scale of 1 goes to 1.05, then to 1.
    seq->AppendCallback([bodyRef, s] {
        if (auto* b = bodyRef.get()) b->transform()->setLocalScale(s * 1.05f);
    });
    auto settle = engine::Tweens::Scale(bt, s, 0.15f);
    settle->SetEase(engine::Ease::InOutElastic);
    seq->Append(settle);
    seq->OnComplete([bodyRef, groupRef, s] {
        if (auto* b = bodyRef.get()) b->transform()->setLocalScale(s);
        if (auto* g = groupRef.get()) g->setAlpha(1.0f);
    });
    seq->SetUpdate(true).SetTarget(gameObject());
}

float BaseUIForm::CloseUIAnim() {
    // Ends a running opening at its resting scale, which is then read as s and restored after the
    // close.
    StopTweens(true);
    gameObject()->SetActive(true);
    GameObject* body = mainGO.get();
    engine::CanvasGroup* group = mainGroup();
    // Nothing to animate, so the panel hides at once, yet the same time is returned and callers
    // keep one schedule.
    if (!body || !group) {
        gameObject()->SetActive(false);
        return kCloseTime;
    }
    engine::Transform* bt = body->transform();
    const Vector3 s = bt->localScale();
    group->setAlpha(1.0f);
    // Keeps the fading body from taking clicks; the completion callback turns it on again for the
    // next opening.
    group->setBlocksRaycasts(false);
    engine::UiTweens::Fade(group, 0.0f, 0.25f)->SetEase(engine::Ease::Linear).SetUpdate(true).SetTarget(gameObject());
    engine::Ref<GameObject> panelRef(gameObject());
    engine::Ref<GameObject> bodyRef(body);
    engine::Ref<engine::CanvasGroup> groupRef(group);
    auto seq = engine::Tweens::NewSequence();
    // A scale of 1 swells to 1.05 in 0.1 s, then shrinks to 0.8 in 0.17 s. The 0.25 s fade ends
    // within that, and the sequence ends before kCloseTime, when Hiding's delayed call may destroy
    // the panel.
    auto swell = engine::Tweens::Scale(bt, s * 1.05f, 0.1f);
    swell->SetEase(engine::Ease::InOutElastic);
    seq->Append(swell);
    seq->Append(engine::Tweens::Scale(bt, s * 0.8f, 0.17f));
    // Deactivates before restoring scale and alpha, so the full-size body does not flash up again.
    seq->OnComplete([panelRef, bodyRef, groupRef, s] {
        if (auto* p = panelRef.get()) p->SetActive(false);
        if (auto* b = bodyRef.get()) b->transform()->setLocalScale(s);
        if (auto* g = groupRef.get()) {
            g->setAlpha(1.0f);
            g->setBlocksRaycasts(true);
        }
    });
    seq->SetUpdate(true).SetTarget(gameObject());
    return kCloseTime;
}

// Relies on uiPanelName being this panel's own type, as the manager finds the form by it.
void BaseUIForm::Close() { CloseUIForm(uiPanelName); }

void BaseUIForm::CloseUIForm(UIPanelType uiFormName) { UIManager::GetInstance()->CloseUIForms(uiFormName, false); }

// Adds to the listeners already there, so binding the same action twice runs it twice per click.
void OnButtonClick(engine::GameObject* go, std::function<void()> action) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener(std::move(action));
}
