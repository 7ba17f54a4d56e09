/*
 * Adapts the UI canvas to wide or narrow screens at start, and shifts the top edge of single rects
 * on very tall ones. The first job runs in Start and ends by refreshing the shared metrics in
 * MyScreen; the second runs in Awake and depends only on the game's render size.
 */
#include "ui/startup/ScreenAdaptive.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "run/GameManager.h"
#include "ui/startup/MyScreen.h"

// ---- ScreenAdaptive ----

void ScreenAdaptive::Fields(engine::FieldVisitor& v) { v("adaptiveList", adaptiveList); }

namespace {
// A bar is 1000 wide, so with a centred pivot at x = 860 its inner edge lies at 360, half the 720
// layout width. Being the last sibling puts it over the layout.
void AddSideMask(engine::GameObject* canvas, const char* name, float x) {
    engine::UiNode mask = engine::UiNode(canvas).Child(name).Size(1000, 1280).Image("", engine::Color::black());
    engine::RectTransform* rt = mask.rect();
    rt->setLocalScale({1, 1, 1});
    rt->setLocalPosition({x, 0, 0});
    rt->SetAsLastSibling();
}
} // namespace

// A 1536 x 2048 screen has ratio 1.33 and is wide; 720 x 1280 gives 1.778, just above the limit,
// and is not.
void ScreenAdaptive::Start() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    auto* scaler = GetComponent<engine::CanvasScaler>();
    // no screen size yet: nothing to adapt to
    const bool wide = w > 0 && static_cast<float>(h) / static_cast<float>(w) < kWideRatio;
    if (wide) {
        engine::Log::Info("平板");
        if (scaler) scaler->matchWidthOrHeight = 1;
        AddSideMask(gameObject(), "MaskNode1", -860);
        AddSideMask(gameObject(), "MaskNode2", 860);
    } else {
        engine::Log::Info("手机");
        if (scaler) scaler->matchWidthOrHeight = 0;
    }
    for (auto& ref : adaptiveList) {
        engine::RectTransform* rt = ref.get();
        if (!rt) continue;
        rt->setLocalScale({1, 1, 1});
        if (wide) {
            rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->setSizeDelta({kLayoutWidth, kLayoutHeight});
        }
    }
    // the metrics read the canvas as the new match leaves it
    engine::Canvas::ForceUpdateCanvases();
    MyScreen::UpdataMyScreen();
}

// ---- BangScreenAdjust ----

void BangScreenAdjust::Fields(engine::FieldVisitor& v) { v("offsetY", offsetY); }

void BangScreenAdjust::Awake() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt) return;
    GameSceneSize size = GameManager::RenderSize();
    // 1080 x 2400 gives 2.22 and takes offsetY; 1080 x 2160 gives 2.0 and gets 0.
    const bool tall = size.x > 0 && static_cast<float>(size.y) / static_cast<float>(size.x) > kTallRatio;
    engine::Vector2 om = rt->offsetMax();
    rt->setOffsetMax({om.x, tall ? offsetY : 0.0f});
}
