#pragma once
#include <vector>

#include "battle/ai/ControlManager.h"
#include "ui/framework/BaseUIForm.h"

// The dialog that changes the control layout: three buttons in layout order, each with its
// "img_select" mark. It stays open after a choice.
class ControlPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ControlPanel";
    static constexpr const char* kSelectMark = "img_select";
    static void Describe(engine::ComponentTypeInfo& info);

    // Button i stands for layout i + 1.
    kit::WidgetList<engine::GameObject> btns{this};
    kit::Widget<engine::GameObject> closeBtn{this};
    ControlType curControlType = ControlType::Right;

    void Awake() override;
    // Shows the saved layout each time the dialog opens.
    void Display() override;
    void Init();
    void OnClickSelect(int index);
    void Close() override;

private:
    void MarkSelected(int index);
};

void RegisterControlPanelTemplate();
