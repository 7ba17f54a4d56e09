#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/UIDefine.h"

namespace engine {
class Camera;
class Image;
} // namespace engine

// The one modal mask behind the pop-up shown last: it darkens what lies behind and catches every
// touch outside the panel, and fades out when the last stacked pop-up closes. The mask object
// "_UIMaskPanel" is part of the canvas. Its delayed set and its fade are tweens on the mask image,
// so any new set cancels both.
class UIMaskMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIMaskMgr";
    static constexpr const char* kObjectName = "_UIManskMgr";
    // The look every non-transparent mask gets.
    static constexpr float kShadeAlpha = 191.0f / 255.0f;
    static constexpr float kFadeDelay = 0.05f;

    static inline engine::Single<UIMaskMgr> _Instance;

    engine::Ref<engine::GameObject> _goCanvasRoot;
    engine::Ref<engine::Transform> _traUIScriteNode;
    engine::Ref<engine::GameObject> _goTopPanel;
    engine::Ref<engine::GameObject> _goMaskPanel;
    engine::Ref<engine::Image> img_Mask;
    engine::Ref<engine::Camera> _uiCamera;

    // The live instance, made on an object of its own when there is none.
    static UIMaskMgr* GetInstance();

    void Awake() override;

    void SetMaskWindow(engine::GameObject* goDisPlayUIForms,
                       UIFormsLucenyType type = UIFormsLucenyType::FullyTransparent, float waitTime = 0);
    void SetMask(UIFormsLucenyType type = UIFormsLucenyType::LowTransparency);
    void CancelMaskWindow(float closeUIAnimTime);

private:
    void Bind();
    bool bound_ = false;
};
