/*
 * Shows one redeem shop at a time and switches between them by a row of buttons. Opening runs
 * Display, then Init, which asks RedeemShopManager which shops are open and redraws the marks and
 * the shop; a click changes curRedeemShopType and repeats only the redraw. Shop types count from 1
 * while the button, red point and building lists count from 0, so the code converts by one
 * throughout. The chosen type is also copied to RedeemShopManager, where code outside the panel
 * can read it.
 */
#include "shop/ExchangePanel.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "shop/RedeemShopManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

[[maybe_unused]] const bool kInstanceKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "ExchangePanel::instance", ExchangePanel::instance);

} // namespace

void ExchangePanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<ExchangePanel>("Init", &ExchangePanel::Init);
}

void ExchangePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("curRedeemShopType", curRedeemShopType);
    v("builds", builds);
}

void ExchangePanel::Awake() {
    instance.Claim(this);
    // Starts at shop 1 whatever value the field held before, and does so before the base class
    // wakes.
    curRedeemShopType = 1;
    BaseUIForm::Awake();
    // The click handlers hold a reference that is tested on use, not a bare this, so a click does
    // nothing once the panel can no longer be reached.
    Ref<ExchangePanel> self(this);
    for (size_t i = 0; i < redeemBtns.size(); ++i)
        OnButtonClick(redeemBtns[i].get(), [self, i] {
            if (auto* p = self.get()) p->ClickRedeemBtn(static_cast<int>(i));
        });
    BindClick(closeBtn.get(), this, &ExchangePanel::Close);
}

void ExchangePanel::Display() {
    BaseUIForm::Display();
    Init();
}

void ExchangePanel::Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

void ExchangePanel::Init() {
    // IsOpen evaluates the shops' gates anew on this pass, so a feature unlocked since the last
    // opening gets its button now. Button 1 stands for type 2, the resolve shop.
    for (size_t i = 0; i < redeemBtns.size(); ++i)
        kit::Show(redeemBtns[i].get(), RedeemShopManager::IsOpen(static_cast<RedeemShopType>(i + 1)));
    SelectMarks();
    ShowShop();
}

void ExchangePanel::ClickRedeemBtn(int index) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Valid indexes are 0 to 4, for shops 1 to 5; another value leaves both the panel and the
    // shared shop type unchanged.
    if (index < 0 || index >= kShops) {
        engine::Log::Error("ExchangePanel: no redeem shop " + std::to_string(index + 1) + "; the shown shop stays");
        return;
    }
    // A click on the shown shop makes its sound but redraws nothing.
    if (index + 1 == curRedeemShopType) return;
    curRedeemShopType = index + 1;
    SelectMarks();
    ShowShop();
}

void ExchangePanel::SelectMarks() {
    for (size_t i = 0; i < redeemBtns.size(); ++i) {
        GameObject* btn = redeemBtns[i].get();
        if (!btn) continue;
        // The mark is found by its child name, so the template must use the same "img_select"; a
        // button without one is passed over.
        if (engine::Transform* mark = btn->transform()->Find("img_select"))
            kit::Show(mark->gameObject(), static_cast<int32_t>(i + 1) == curRedeemShopType);
    }
    // the free gifts come with the shops' lists: no shop has one to take yet
    for (auto& red : goRedPoint) kit::Show(red.get(), false);
}

void ExchangePanel::ShowShop() {
    // the detail panels buy in the shop shown here
    RedeemShopManager::curRedeemShopType = curRedeemShopType;
    const auto type = static_cast<RedeemShopType>(curRedeemShopType);
    // The key joins shop type and level: shop 2 at level 1 reads "redeemshop_des_2_1".
    if (engine::Text* t = txt_desc.get())
        Vrel::ExTools::AutoToText(t, "redeemshop_des_" + std::to_string(curRedeemShopType) + "_" +
                                         std::to_string(RedeemShopManager::CurRedeemShopLv(type)));
    // A type of 0 would turn into a huge unsigned index, which the size check below rejects along
    // with types beyond the list, leaving the old picture.
    const size_t at = static_cast<size_t>(curRedeemShopType - 1);
    if (engine::Image* img = img_build.get(); img && at < builds.size()) img->setSprite(builds[at]);
}

// ---- template ----

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildExchangePanel() {
    UiNode root, body;
    ExchangePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ExchangePanel, root, body, p, 1000, 1500);
    UiNode tabs = body.Child("redeemBtns");
    tabs.Corner(TextAnchor::UpperCenter, {960, 110}, {0, -110}).Horizontal(10, {}, TextAnchor::MiddleCenter);
    // Each pass adds one entry to redeemBtns, goRedPoint and builds, so the same index means the
    // same shop in all three.
    for (int i = 0; i < ExchangePanel::kShops; ++i) {
        UiNode b = tabs.Child("redeemBtn" + std::to_string(i + 1));
        b.Element(180, 100).Image(kWhite, {0.3f, 0.35f, 0.45f, 1}).Button();
        b.Child("img_select").Stretch().Image(kWhite, {0.95f, 0.75f, 0.2f, 0.5f}).NoRaycast();
        // This label gets no AutoToText call here; its text key, such as 兑换商店_页签_1 for the first
        // tab, is carried in the node name after the prefix.
        b.Child(std::string(BaseUIForm::kI18nPrefix) + "兑换商店_页签_" + std::to_string(i + 1))
            .Stretch()
            .Text("", 28)
            .NoRaycast();
        UiNode red = b.Child("goRedPoint");
        red.Corner(TextAnchor::UpperRight, {26, 26}, {-4, -4}).Image(kWhite, {1, 0, 0, 1}).NoRaycast();
        p->redeemBtns.emplace_back(b.go());
        p->goRedPoint.emplace_back(red.go());
        p->builds.push_back(kWhite); // the buildings come with the shop art
    }
    kit::Bind(p->img_build,
              body.Child("img_build").Corner(TextAnchor::UpperLeft, {260, 260}, {40, -250}).Image().NoRaycast());
    kit::Bind(p->txt_desc, body.Child("txt_desc")
                               .Corner(TextAnchor::UpperLeft, {620, 260}, {330, -250})
                               .Text("", 28, TextAnchor::UpperLeft)
                               .NoRaycast());
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterExchangePanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ExchangePanel), BuildExchangePanel);
}
