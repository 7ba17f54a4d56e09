/*
 * Runs the dialog that picks a control layout. Opening it asks ControlManager for the current
 * layout and marks the matching button; a tap moves the mark, hands the choice to the manager and
 * then sends the refresh event. Buttons count from 0 and layouts from 1, so each direction
 * converts by one.
 */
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

// A null object or one without a Button is skipped, so a missing part leaves a tap unanswered
// instead of crashing Awake.
void BindClick(GameObject* go, std::function<void()> fn) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->onClick.AddListener(std::move(fn));
}

} // namespace

void ControlPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ControlPanel::Awake() {
    BaseUIForm::Awake();
    // The listeners hold the panel weakly and check it on each tap, so a click after its
    // destruction does nothing.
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
        // Index -1 equals no button's index, so it clears the marks.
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

// Tapping the third button passes index 2, which marks that button and selects layout 3. Without a
// manager the mark still moves and the event is still sent.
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
