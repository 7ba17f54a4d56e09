/*
 * Lets the player choose between a held ticket and the ad itself. RunAdOrTicket opens the panel
 * and gives Init three actions; a button then ends in CloseAndRun, which runs its own action and
 * drops the others. Only OnClick_Ok can leave the panel open, when no ticket is held or the
 * spending fails, and the actions then stay stored for another click. The ticket count is read
 * from UserDataManager wherever it is needed, so the panel keeps no copy that could go stale.
 */
#include "shop/AdsTicketPanel.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::Ref;
using Vrel::ExTools;

namespace {
// A missing row reads as 0, so callers must cope with a zero price or rate.
int32_t MiscNum(int32_t row) {
    const auto info = UIDataManager::GetMiscInfo(row);
    return info ? info->num : 0;
}
} // namespace

void AdsTicketPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void AdsTicketPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(okBtn ? okBtn->gameObject() : nullptr, this, &AdsTicketPanel::OnClick_Ok);
    BindClick(cancelBtn ? cancelBtn->gameObject() : nullptr, this, &AdsTicketPanel::OnClick_Cancel);
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, this, &AdsTicketPanel::OnClick_Close);
}

void AdsTicketPanel::Init(std::function<void()> cancelBtn, std::function<void()> okBtn,
                          std::function<void()> closeCallback) {
    // The parameters cancelBtn and okBtn hide the widgets of the same name in this method; the OK
    // button itself is reached through CheckBtnState.
    cancelBtnCallback = std::move(cancelBtn);
    okBtnCallback = std::move(okBtn);
    closeBtnCallback = std::move(closeCallback);
    const int64_t held = UserDataManager::GetItemCount(ItemType::AdTicket);
    if (auto* t = tipsText.get())
        t->setText(held <= 0 ? "<color=#FF0000>" + std::to_string(held) + "</color>" : std::to_string(held));
    CheckBtnState();
}

void AdsTicketPanel::CheckBtnState() {
    const bool none = UserDataManager::GetItemCount(ItemType::AdTicket) <= 0;
    // With tickets held the material is null, which takes the grey off again when the panel is
    // reused.
    auto grey = none ? EngineHelper::GetImageGreyShader() : nullptr;
    if (engine::Button* b = okBtn.get())
        if (auto* image = b->gameObject()->GetComponent<engine::Image>()) {
            // Raycasts stay on in both states: without them a click on the grey button would not
            // reach OnClick_Ok.
            image->setRaycastTarget(true);
            image->setMaterial(grey);
        }
    if (auto* image = btnImage.get()) image->setMaterial(grey);
    if (auto* t = okBtnText.get()) {
        engine::Color c = t->color();
        c.a = none ? 0.5f : 1.0f;
        t->setColor(c);
    }
}

// With 6 in row 103 and 6 in row 105, a product priced in $ gives 6 / 6 = "$1.00"; another sign,
// or no product at all, gives "￥6.00" and ignores the rate.
std::string AdsTicketPanel::TicketPriceText() {
    const float base = static_cast<float>(MiscNum(103));
    const auto product = PurchaseManager::GetPurchaseInfo("Diamond 1");
    char text[32];
    if (product && product->FeeSign() == "$") {
        const int32_t rate = MiscNum(105);
        // A rate of 0, as from a missing row, gives "$0.00" instead of a division by zero.
        std::snprintf(text, sizeof text, "$%.2f", rate > 0 ? base / static_cast<float>(rate) : 0.0f);
    } else {
        std::snprintf(text, sizeof text, "￥%.2f", base);
    }
    return text;
}

void AdsTicketPanel::CloseAndRun(std::function<void()> AdsTicketPanel::*which) {
    // The action is moved out before the members are cleared, and they are cleared before it runs,
    // so an action that calls Init on this panel again does not lose the new actions.
    auto action = std::move(this->*which);
    cancelBtnCallback = okBtnCallback = closeBtnCallback = nullptr;
    BaseUIForm::Close();
    if (action) action();
}

void AdsTicketPanel::OnClick_Ok() {
    ExTools::ButtonClickSound("button_click_2");
    UserDataManager* user = UserDataManager::instance();
    if (user && UserDataManager::GetItemCount(ItemType::AdTicket) >= 1) {
        EventTracker::TrackEvent("Movietickets");
        ExTools::ButtonClickSound("button_click_2");
        // The ticket and what it pays for land together.
        Vrel::DataCoder::Group together;
        // A failed spend returns before the panel closes and before the reward runs, so the other
        // buttons still have their actions.
        if (!user->AddUserItem(ItemType::AdTicket, -1, true)) {
            engine::Log::Error("AdsTicketPanel: the ticket could not be spent; nothing granted");
            return;
        }
        // The reward runs while the group above is still open, which is what joins its save
        // changes with the ticket's.
        CloseAndRun(&AdsTicketPanel::okBtnCallback);
        return;
    }
    ExTools::ButtonClickSound("button_fail");
    // The text takes the price first and the number from row 104 second.
    const std::string bubble = Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("观影券_气泡提示"), TicketPriceText(),
                                                        std::to_string(MiscNum(104)));
    if (UIManager* ui = UIManager::GetInstance(); ui && okBtn)
        ui->ShowBubbleByStr(1, bubble, okBtn->gameObject(), static_cast<BubbleDir>(1), 350);
}

void AdsTicketPanel::OnClick_Cancel() {
    ExTools::ButtonClickSound("button_click_2");
    CloseAndRun(&AdsTicketPanel::cancelBtnCallback);
}

void AdsTicketPanel::OnClick_Close() {
    ExTools::CloseButtonSound("button_cancle");
    CloseAndRun(&AdsTicketPanel::closeBtnCallback);
}

void RunAdOrTicket(const std::string& adsScene, std::function<void()> reward, std::function<void()> failed) {
    // The callbacks are copied, as this one lambda serves as the cancel action, as the fallback
    // and as the path without a ticket.
    auto watch = [adsScene, reward, failed] { UIDataManager::ShowAds(adsScene, reward, failed, ""); };
    UIDataManager::JumpHaveLookMoveCard(
        [watch, reward, failed] {
            UIManager* ui = UIManager::GetInstance();
            auto* panel = ui ? ui->OpenUIForms<AdsTicketPanel>(UIPanelType::AdsTicketPanel) : nullptr;
            if (!panel) {
                engine::Log::Error("RunAdOrTicket: the ticket dialog cannot open; the ad shows instead");
                watch();
                return;
            }
            // The order matters, since the three parameters share one type: cancel shows the ad,
            // OK gives the reward, close reports failure.
            panel->Init(watch, reward, failed);
        },
        watch);
}

namespace {

std::shared_ptr<engine::GameObject> BuildAdsTicketPanel() {
    using engine::TextAnchor;
    engine::UiNode root, body;
    AdsTicketPanel* p = nullptr;
    // PanelRoot fills root, body and p; p starts null and is dereferenced from the first Bind on.
    auto tpl = kit::PanelRoot(UIPanelType::AdsTicketPanel, root, body, p, 760, 560);
    engine::UiNode title = body.Child("titleTxt");
    title.Corner(TextAnchor::MiddleCenter, {680, 70}, {0, 200}).Text("", 40).NoRaycast();
    ExTools::AutoToText(title.Get<engine::Text>(), "观影券_标题");
    engine::UiNode content = body.Child("contentTxt");
    content.Corner(TextAnchor::MiddleCenter, {680, 120}, {0, 80}).Text("", 28).NoRaycast();
    ExTools::AutoToText(content.Get<engine::Text>(), "观影券_内容");
    kit::Bind(p->tipsText,
              body.Child("tipsText").Corner(TextAnchor::MiddleCenter, {300, 60}, {0, -40}).Text("", 32).NoRaycast());
    engine::UiNode ok = body.Child("okBtn");
    ok.Corner(TextAnchor::MiddleCenter, {260, 90}, {170, -190})
        .Image(UiSprite::kWhite, {0.85f, 0.55f, 0.1f, 1})
        .Button();
    kit::Bind(p->okBtn, ok);
    kit::Bind(p->btnImage, ok.Child("btnImage").Corner(TextAnchor::MiddleLeft, {60, 60}, {10, 0}).Image().NoRaycast());
    engine::UiNode label = ok.Child("okBtnText");
    label.Stretch().Text("", 28).NoRaycast();
    ExTools::AutoToText(label.Get<engine::Text>(), "观影券_按钮_使用");
    kit::Bind(p->okBtnText, label);
    kit::Bind(p->cancelBtn, kit::BackButton(body, "cancelBtn", TextAnchor::MiddleCenter, {260, 90}, {-170, -190},
                                            "观影券_按钮_看广告"));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterAdsTicketPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::AdsTicketPanel), BuildAdsTicketPanel);
}
