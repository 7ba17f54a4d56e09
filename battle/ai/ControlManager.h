#pragma once
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "ui/framework/BaseUIForm.h"

// The on-screen control layout: where the battle HUD groups its buttons.
enum class ControlType : int { Left = 1, Both = 2, Right = 3 };

// The scene's holder of the chosen control layout and of the hero professions the player has been
// shown. Both live in the save store; each new manager takes over as the instance.
class ControlManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ControlManager";
    static constexpr const char* kRefreshEvent = "RefreshControl";
    static inline engine::Ref<ControlManager> instance;

    Vrel::AutoSaveValue<int> controlType{"controlType", static_cast<int>(ControlType::Right)};
    Vrel::AutoSaveList<RoleProfession> LookedHeros{"LookedHeros", {}};

    void Awake() override;
    void OnDestroy() override;

    // The saved layout (read from the store on first use). A damaged value outside 1..3 is handed
    // out as it is: callers place nothing for it.
    ControlType CurControlType();
    // Stores and saves the layout at once, also when it did not change.
    void SelectControlMode(ControlType type);
    // Whether the hero unlock of that profession was shown already.
    bool HasLookedHero(RoleProfession profession);
    // Records the profession once and saves the list.
    void AddLookedHero(RoleProfession profession);
};

// The dialog that changes the control layout: three buttons in layout order, each with its
// "img_select" mark. It stays open after a choice.
class ControlPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ControlPanel";
    static constexpr const char* kSelectMark = "img_select";
    static void Describe(engine::ComponentTypeInfo& info);

    // Button i stands for layout i + 1.
    std::vector<engine::Ref<engine::GameObject>> btns;
    engine::Ref<engine::GameObject> closeBtn;
    ControlType curControlType = ControlType::Right;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init();
    void OnClickSelect(int index);
    void Close() override;

private:
    void MarkSelected(int index);
};

void RegisterControlPanelTemplate();
