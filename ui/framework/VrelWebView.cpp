/*
 * Builds and runs a full-screen page panel with a title bar and a close button. BuildVrelWebView
 * makes the pooled template with bar and page hidden, Awake wires the close button, Load fills in
 * an address and shows both parts, and Close returns the object to the pool. Load can run again on
 * a reused object because it sets the texts, margins and visibility anew.
 */
#include "ui/framework/VrelWebView.h"

#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/net/Url.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {
// Sets the shared page number back to 0 when the game layer's state is reset.
[[maybe_unused]] const bool kNowPageKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "VrelWebView page", [] { VrelWebView::NowPage = 0; });
} // namespace

namespace {
using UiSprite::kWhite;
} // namespace

void VrelWebView::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("typeNum", typeNum);
}

void VrelWebView::Awake() {
    if (GameObject* b = closeBtn.get()) BindClick(b, this, &VrelWebView::Close);
}

// Widgets that are not bound are skipped one by one, so a partly built view still records its
// address and type.
void VrelWebView::Load(const std::string& pageUrl, int type) {
    typeNum = type;
    url = pageUrl;
    if (GameObject* bar = titleBar.get()) bar->SetActive(true);
    if (engine::Text* t = title.get()) t->setText(engine::UrlForLog(pageUrl));
    // The page covers the screen below the title bar; a native view counts its margins in pixels.
    const engine::Vector3 scale = transform()->lossyScale();
    // Layout units are turned into pixels through the scale: a bar of 100 units at a vertical
    // scale of 1.5 gives a margin of 150.
    margins = {0, static_cast<int>(std::lround(kTopMargin * scale.y)), 0, 0};
    if (engine::RectTransform* area = page.get()) {
        area->setOffsetMin({0, 0});
        // The upper offset is negative because it is measured from the top edge, and moving down
        // is negative y.
        area->setOffsetMax({0, -kTopMargin});
        area->gameObject()->SetActive(true);
    }
    if (engine::Text* t = pageText.get()) t->setText(pageUrl);
    engine::Log::Info("VrelWebView: page type " + std::to_string(type) + " " + engine::UrlForLog(pageUrl));
}

// The object is recycled, not destroyed, so the address is cleared here to keep it from staying on
// the pooled view.
void VrelWebView::Close() {
    Vrel::ExTools::CloseButtonSound();
    url.clear();
    ObjectPool::Recycle(gameObject());
}

std::shared_ptr<GameObject> BuildVrelWebView() {
    UiNode root;
    auto tpl = UiNode::Template(VrelWebView::kPoolName, &root);
    // Full screen and touch-catching, so nothing behind the page takes a tap.
    root.Stretch().Image(kWhite, {0, 0, 0, 0.6f});
    auto* view = root.Add<VrelWebView>();
    UiNode bar = root.Child("titleBar");
    bar.Top(VrelWebView::kTopMargin).Image(kWhite, {0.12f, 0.14f, 0.18f, 1}).Active(false);
    UiNode title = bar.Child("title");
    title.Stretch(30, 140, 0, 0).Text("", 32, TextAnchor::MiddleLeft).NoRaycast();
    UiNode close = kit::CloseButton(bar, "btn_close");
    UiNode page = root.Child("page");
    // The page's top inset is the bar's height, so the two meet without overlapping. Both use the
    // same constant as Load and must change together.
    page.Stretch(0, 0, VrelWebView::kTopMargin, 0).Image(kWhite, {0.96f, 0.96f, 0.96f, 1}).Active(false);
    UiNode text = page.Child("pageText");
    text.Stretch(40, 40, 40, 40).Text("", 30, TextAnchor::UpperLeft, {0.1f, 0.1f, 0.1f, 1}).NoRaycast();
    // These bindings are what Load and Awake work through; without the one for closeBtn, Awake
    // would attach no click.
    kit::Bind(view->titleBar, bar);
    kit::Bind(view->closeBtn, close);
    kit::Bind(view->page, page);
    kit::Bind(view->title, title);
    kit::Bind(view->pageText, text);
    return tpl;
}
