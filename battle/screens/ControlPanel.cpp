#include "battle/screens/ControlPanel.h"

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/UIPanelType.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

// ---- ControlPanel ----

namespace {

void BindClick(GameObject* go, std::function<void()> fn) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->onClick.AddListener(std::move(fn));
}

} // namespace

void ControlPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ControlPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("btns", btns);
    v("closeBtn", closeBtn);
}

void ControlPanel::Awake() {
    BaseUIForm::Awake();
    Ref<ControlPanel> self(this);
    for (size_t i = 0; i < btns.size(); ++i)
        BindClick(btns[i].get(), [self, i] {
            if (auto* p = self.get()) p->OnClickSelect(static_cast<int>(i));
        });
    BindClick(closeBtn.get(), [self] {
        if (auto* p = self.get()) p->Close();
    });
}

void ControlPanel::MarkSelected(int index) {
    for (size_t i = 0; i < btns.size(); ++i) {
        GameObject* btn = btns[i].get();
        engine::Transform* mark = btn ? btn->transform()->Find(kSelectMark) : nullptr;
        if (mark) Vrel::ExTools::MySetActive(mark->gameObject(), static_cast<int>(i) == index);
    }
}

void ControlPanel::Display() {
    BaseUIForm::Display();
    Init();
}

void ControlPanel::Init() {
    ControlManager* manager = ControlManager::instance.get();
    if (!manager) {
        engine::Log::Error("ControlPanel: no ControlManager in the scene; the layout cannot be shown");
        MarkSelected(-1);
        return;
    }
    curControlType = manager->CurControlType();
    // A saved value outside 1..3 marks no button.
    MarkSelected(static_cast<int>(curControlType) - 1);
}

void ControlPanel::OnClickSelect(int index) {
    MarkSelected(index);
    if (ControlManager* manager = ControlManager::instance.get())
        manager->SelectControlMode(static_cast<ControlType>(index + 1));
    else
        engine::Log::Error("ControlPanel: no ControlManager in the scene; the layout choice is not saved");
    Vrel::VrelExtend::SendEvent(this, ControlManager::kRefreshEvent);
}

void ControlPanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    BaseUIForm::Close();
}

// ---- template ----

namespace {

constexpr const char* kWhite = "UI/Common/white";

std::shared_ptr<GameObject> BuildControlPanel() {
    UiNode root;
    auto tpl = UiNode::Template(std::string(UIPanelTypeName(UIPanelType::ControlPanel)), &root);
    root.Stretch();
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {900, 600}).Image(kWhite, {0.13f, 0.15f, 0.2f, 0.96f});
    body.Child("I18n_设置_操作模式").Top(90, 20).Text("", 40);
    auto* p = root.Add<ControlPanel>();
    p->uiPanelName = UIPanelType::ControlPanel;
    const char* names[] = {"btn_left", "btn_both", "btn_right"};
    for (int i = 0; i < 3; ++i) {
        UiNode b = body.Child(names[i]);
        b.Corner(TextAnchor::MiddleCenter, {240, 300}, {static_cast<float>((i - 1) * 280), -40})
            .Image(kWhite, {0.25f, 0.3f, 0.4f, 1.0f});
        b.Button();
        UiNode mark = b.Child(ControlPanel::kSelectMark);
        mark.Corner(TextAnchor::LowerCenter, {200, 20}, {0, 10}).Image(kWhite, {0.4f, 0.9f, 0.4f, 1.0f}).NoRaycast();
        mark.go()->SetActive(false);
        p->btns.push_back(Ref<GameObject>(b.go()));
    }
    UiNode close = body.Child("closeBtn");
    close.Corner(TextAnchor::UpperRight, {80, 80}, {-10, -10}).Image(kWhite, {0.6f, 0.2f, 0.2f, 1.0f});
    close.Button();
    p->closeBtn = Ref<GameObject>(close.go());
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterControlPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ControlPanel), BuildControlPanel);
}
