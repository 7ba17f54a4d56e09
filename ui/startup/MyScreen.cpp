#include "ui/startup/MyScreen.h"

#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void MyScreen::Init() {
    // Computed again after a reset, for the screen of that time.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(engine::StateLayer::Game, "MyScreen", [] {
        computed_ = false;
        width = height = 0;
        screenToWorldScaleX = screenToWorldScaleY = 1;
        canvasLocalScaleX = canvasLocalScaleY = 1;
        canvasLocalWidth = canvasLocalHeight = 0;
        canvasWorldWidth = canvasWorldHeight = 0;
    });
    if (!computed_) UpdataMyScreen();
}

void MyScreen::UpdataMyScreen() {
    computed_ = true;
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());

    // Without a UI camera the UI is drawn in screen pixels, so a world unit is one pixel.
    width = screenW;
    height = screenH;
    if (engine::GameObject* camObj = engine::GameObject::FindWithTag(kUiCameraTag)) {
        if (auto* cam = camObj->GetComponent<engine::Camera>()) {
            engine::Vector3 corner = cam->ScreenToWorldPoint({screenW, screenH, 0});
            width = corner.x * 2;
            height = corner.y * 2;
        }
    }
    // a zero-sized screen (no window yet) must not make the scales infinite
    screenToWorldScaleX = screenW > 0 ? width / screenW : 1;
    screenToWorldScaleY = screenH > 0 ? height / screenH : 1;

    canvasLocalScaleX = 1;
    canvasLocalScaleY = 1;
    canvasLocalWidth = 0;
    canvasLocalHeight = 0;
    if (engine::GameObject* canvas = engine::GameObject::Find(kCanvasName)) {
        engine::Vector3 s = canvas->transform()->localScale();
        canvasLocalScaleX = s.x;
        canvasLocalScaleY = s.y;
        if (auto* rt = dynamic_cast<engine::RectTransform*>(canvas->transform())) {
            engine::Rect r = rt->rect();
            canvasLocalWidth = r.width;
            canvasLocalHeight = r.height;
        }
    }
    canvasWorldWidth = canvasLocalWidth * canvasLocalScaleX;
    canvasWorldHeight = canvasLocalHeight * canvasLocalScaleY;
}
