/*
 * Builds the stamina pop-up in code and wires its three buttons to the panel's methods. Init
 * decides whether the ad option is visible, and each finished or failed advert decides it again.
 * Both ways of earning medals end in GrantMedals: the free button reaches it directly, the ad
 * button only through the first callback given to ShowAds. The flag adPending_ spans the time
 * between the press and either callback, and blocks further presses meanwhile.
 */
#include "player/AddPowerPanel.h"

#include <functional>

#include "battle/BattleDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "player/UIDataManager.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;
constexpr const char* kAdsLeft = "剩余次数：1";

// Without run data the grant is dropped with a warning; callers get no result back, so they cannot
// tell that nothing was added.
void GrantMedals(int num) {
    if (BattleDataManager* run = BattleDataManager::instance.get())
        run->AddUserMedal(num, true);
    else
        engine::Log::Warning("AddPowerPanel: no run data to add " + std::to_string(num) +
                             " medals to; nothing granted");
}

GameObject* Button(UiNode parent, const char* name, engine::Vector2 size, engine::Vector2 at, engine::Color colour) {
    UiNode b = parent.Child(name);
    b.Corner(TextAnchor::MiddleCenter, size, at).Image(kWhite, colour);
    b.Button();
    return b.go();
}

// PanelRoot fills root, body and p, so p may be used only after that call. The ad button and its
// counter are children of Node2, which lets one SetActive on Node2 show or hide the whole ad
// option.
std::shared_ptr<GameObject> BuildAddPowerPanel() {
    UiNode root, body;
    AddPowerPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AddPowerPanel, root, body, p, 700, 600);
    kit::Bind(p->gemCount, body.Child("gemCount").Corner(TextAnchor::UpperCenter, {400, 70}, {0, -60}).Text("", 40));
    p->getPowerBtn = Ref<GameObject>(Button(body, "getPowerBtn", {260, 100}, {-170, -120}, {0.3f, 0.6f, 0.3f, 1}));
    UiNode node2 = body.Child("Node2");
    node2.Corner(TextAnchor::MiddleCenter, {300, 220}, {170, -80});
    kit::Bind(p->Node2, node2);
    p->adsBtn = Ref<GameObject>(Button(node2, "adsBtn", {260, 100}, {0, -40}, {0.3f, 0.4f, 0.7f, 1}));
    kit::Bind(p->seeAdsCount,
              node2.Child("seeAdsCount").Corner(TextAnchor::MiddleCenter, {300, 50}, {0, 50}).Text("", 28));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

// Leaves the click unbound when the object or its Button is absent. The handler holds a Ref and
// looks the panel up at click time, doing nothing if it is gone.
template <class F> void BindClick(const Ref<GameObject>& go, AddPowerPanel* panel, F fn) {
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    Ref<AddPowerPanel> self(panel);
    button->onClick.AddListener([self, fn] {
        if (AddPowerPanel* p = self.get()) (p->*fn)();
    });
}

} // namespace

void AddPowerPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void AddPowerPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn, this, &AddPowerPanel::BtnClose);
    BindClick(getPowerBtn, this, &AddPowerPanel::OnClickGetPower);
    BindClick(adsBtn, this, &AddPowerPanel::OnClickAdsGetPower);
}

void AddPowerPanel::Init() {
    RefreshAdsOption();
    Vrel::ExTools::SetText(seeAdsCount, kAdsLeft);
}

// Sets the option in both directions, so one hidden earlier comes back once an advert is ready
// again.
void AddPowerPanel::RefreshAdsOption() {
    if (!AdsManager::IsAdsSceneReady(kAdsScene))
        HideAdsGetPower();
    else if (auto* go = Node2.get())
        go->SetActive(true);
}

void AddPowerPanel::BtnClose() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

void AddPowerPanel::OnClickGetPower() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    GrantMedals(kFreeMedals);
}

void AddPowerPanel::OnClickAdsGetPower() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // One advert at a time: a second press while one runs would grant twice for one view.
    if (adPending_) return;
    // Set before ShowAds: if a callback ran inside that call, setting the flag afterwards would
    // leave it true and block the button.
    adPending_ = true;
    Ref<AddPowerPanel> self(this);
    UIDataManager::ShowAds(
        kAdsScene,
        [self] {
            // Granted ahead of the panel check, so a player who closed the panel during the advert
            // still gets the medals.
            GrantMedals(kAdsMedals);
            if (AddPowerPanel* p = self.get()) {
                p->adPending_ = false;
                Vrel::ExTools::SetText(p->seeAdsCount, kAdsLeft);
                p->RefreshAdsOption();
            }
        },
        [self] {
            // No medals on this path; releasing the flag lets the player try again if an advert is
            // still ready.
            if (AddPowerPanel* p = self.get()) {
                p->adPending_ = false;
                p->RefreshAdsOption();
            }
        },
        "");
}

void AddPowerPanel::SetGemCount() { Vrel::ExTools::SetText(gemCount, "30/100"); }

void AddPowerPanel::HideAdsGetPower() {
    if (auto* go = Node2.get()) go->SetActive(false);
}

void RegisterAddPowerPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::AddPowerPanel), BuildAddPowerPanel);
}
