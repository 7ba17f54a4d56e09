#pragma once
#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"

// The on-screen control layout: where the battle HUD groups its buttons.
enum class ControlType : int { Left = 1, Both = 2, Right = 3 };

// The scene's holder of the chosen control layout and of the hero professions the player has been
// shown. Both live in the save store; each new manager takes over as the instance.
class ControlManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ControlManager";
    static constexpr const char* kRefreshEvent = "RefreshControl";
    static inline engine::Single<ControlManager> instance;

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
