#pragma once
// The operation screen's reset and transform tabs: the reset's animated node, the cell of a reset
// result, and the profession pop-up of the transform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class GameObject;
class Text;
class UiNode;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class EquipOperationPanel;

// Plays the reset clip; the clip's end event calls AniOverCallBack, which finishes the reset.
class EquipResetNode : public engine::Component {
public:
    static constexpr const char* kTypeName = "EquipResetNode";
    static constexpr const char* kControllerPath = "UI/Animators/EquipResetNode";
    engine::Ref<EquipOperationPanel> Manager;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void PlayResetAni();
    void AniOverCallBack();
};

// An item cell with a count under it ("x" and the count).
class RestEquipItem : public kit::View {
public:
    static constexpr const char* kTypeName = "RestEquipItem";
    static constexpr const char* kPoolName = "RestEquipItem";
    static constexpr const char* kTemplatePath = "UI/Pool/RestEquipItem";
    kit::Widget<EquipItem> equipItem{this};
    kit::Widget<engine::Text> txt_num{this};

    void Init(const std::shared_ptr<EquipData>& item, int32_t num);
};

// The transform's target profession: one button per profession; a choice is saved at once.
class EquipTransformProfessionPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipTransformProfessionPanel";
    // By RoleProfessions::All; each mark sits on its profession's button.
    kit::WidgetList<engine::GameObject> selectGos{this};
    kit::Widget<engine::GameObject> closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init();
    void OnSelectClick(RoleProfession roleProfession);
    void Close() override;
};

// The reset and transform tabs' controls inside their groups of the operation screen's layout.
void BuildEquipResetTabs(EquipOperationPanel* p, engine::UiNode& body, engine::UiNode& reset,
                         engine::UiNode& transform);
// The templates of the result cell and the profession pop-up.
void RegisterEquipOperationResetTemplates();
// Fills the operation screen's reset and transform entries (EquipOperationPanel::calls).
void InstallEquipOperationReset();
