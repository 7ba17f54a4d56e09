/*
 * Shows one mask image beneath the displayed panel and fades it out again. Bind looks up the
 * canvas, the mask node and the UI camera once, and the other methods work through those
 * references, skipping what was not found. SetMaskWindow, at once or after a delay, colours the
 * mask and then raises mask, canvas and panel in that order. CancelMaskWindow starts the fade when
 * UIManager's stack holds at most one panel.
 */
#include "ui/framework/UIMaskMgr.h"

#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;
using engine::Ref;

UIMaskMgr* UIMaskMgr::GetInstance() {
    if (auto* live = _Instance.get()) return live;
    auto* go = GameObject::Create(kObjectName);
    auto* mgr = go->AddComponent<UIMaskMgr>();
    // Harmless if Awake has already bound the component, since bound_ lets the work happen once.
    mgr->Bind();
    return mgr;
}

void UIMaskMgr::Awake() { Bind(); }

void UIMaskMgr::Bind() {
    if (bound_) return;
    // Set before the lookups, so a canvas missing now is not searched for again by this instance.
    bound_ = true;
    _Instance.Claim(this);
    GameObject* canvas = GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    _goCanvasRoot = Ref<GameObject>(canvas);
    if (canvas) {
        if (engine::Transform* scripts = EngineHelper::FindTheChildNode(canvas, SystemDefine::SYS_SCRIPTMANAGER_NODE)) {
            _traUIScriteNode = Ref<engine::Transform>(scripts);
            EngineHelper::AddChildNodeToParentNode(scripts, transform());
        }
        _goTopPanel = Ref<GameObject>(canvas);
        if (engine::Transform* mask = EngineHelper::FindTheChildNode(canvas, SystemDefine::SYS_MASK_NODE)) {
            _goMaskPanel = Ref<GameObject>(mask->gameObject());
            img_Mask = Ref<engine::Image>(mask->gameObject()->GetComponent<engine::Image>());
        }
    } else {
        engine::Log::Error("UIMaskMgr: no object tagged " + std::string(SystemDefine::SYS_TAG_CANVAS));
    }
    GameObject* cameraObject = GameObject::FindWithTag(SystemDefine::SYS_TAG_UICAMERA);
    _uiCamera = Ref<engine::Camera>(cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr);
    // The overlay canvas has none by design, so its absence is no fault; a scene that tags one gets it.
    if (!_uiCamera.alive()) engine::Log::Debug("UICamera 为空");
}

void UIMaskMgr::SetMaskWindow(GameObject* goDisPlayUIForms, UIFormsLucenyType type, float waitTime) {
    engine::Image* image = img_Mask.get();
    // Drops a delayed showing that is still waiting, without running its step. The sequence below
    // names the image as its target so that this call finds it.
    if (image) engine::Tweens::Kill(image, false);
    Ref<UIMaskMgr> self(this);
    Ref<GameObject> panel(goDisPlayUIForms);
    auto step = [self, panel, type] {
        UIMaskMgr* me = self.get();
        if (!me) return;
        me->SetMask(type);
        if (auto* mask = me->_goMaskPanel.get()) mask->transform()->SetAsLastSibling();
        if (auto* top = me->_goTopPanel.get()) top->transform()->SetAsLastSibling();
        // Raised last: where panel and mask share a parent, the panel ends up directly above the
        // mask.
        if (auto* p = panel.get()) p->transform()->SetAsLastSibling();
    };
    // Without an image there is nothing to hang the delay on, so the step runs at once and
    // waitTime is ignored.
    if (waitTime > 0 && image) {
        auto seq = engine::Tweens::NewSequence();
        seq->AppendInterval(waitTime);
        seq->AppendCallback(step);
        seq->SetUpdate(true).SetTarget(image);
        return;
    }
    step();
}

void UIMaskMgr::SetMask(UIFormsLucenyType type) {
    GameObject* mask = _goMaskPanel.get();
    engine::Image* image = img_Mask.get();
    if (!mask || !image) return;
    mask->SetActive(true);
    // FullyTransparent keeps the mask object active with alpha 0; every other type gets the shade
    // alpha.
    const float alpha = type == UIFormsLucenyType::FullyTransparent ? 0.0f : kShadeAlpha;
    image->setColor({0, 0, 0, alpha});
    image->setMaterial(std::shared_ptr<engine::Material>{});
}

void UIMaskMgr::CancelMaskWindow(float closeUIAnimTime) {
    GameObject* mask = _goMaskPanel.get();
    engine::Image* image = img_Mask.get();
    auto toFront = [top = _goTopPanel] {
        if (auto* t = top.get()) t->transform()->SetAsFirstSibling();
    };
    // With a count of 0 or 1 the mask fades out; with 2 or more it stays for the remaining panels
    // and only the canvas order changes.
    if (mask && image && mask->activeInHierarchy() && UIManager::GetInstance()->GetStaCurrentUIFormsCount() <= 1) {
        engine::Tweens::Kill(image, false);
        Ref<GameObject> maskRef(mask);
        Ref<engine::Image> imageRef(image);
        auto fade = engine::UiTweens::Fade(image, 0.0f, closeUIAnimTime);
        fade->SetDelay(kFadeDelay).SetUpdate(true);
        fade->OnComplete([toFront, maskRef, imageRef] {
            toFront();
            // Hidden only on completion, so the fade stays visible to its end.
            if (auto* m = maskRef.get()) m->SetActive(false);
            if (auto* img = imageRef.get()) {
                engine::Color c = img->color();
                c.a = 1.0f;
                img->setColor(c);
            }
        });
        return;
    }
    toFront();
}
