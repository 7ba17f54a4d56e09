#pragma once
// The hero page's scrolled area: below the hero screen, a tab strip over the profession page, the equipment library and
// the bag. The equipment library reads the chosen profession, the scroll view the tabs live in and
// the marker transforms that bound the visible window.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "heroes/JobPage.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class GameObject;
class ScrollRect;
class Transform;
} // namespace engine
class EquipPage;
KIT_WIDGET_TYPE(EquipPage)
class ItemPage;
KIT_WIDGET_TYPE(ItemPage)
class OpenCloseItem;
KIT_WIDGET_TYPE(OpenCloseItem)

enum class rolePanelChangeType : int { SwitchProfession = 1, EquipLibrary = 2, Backpack = 3 };

class RolePanelChange : public kit::View {
public:
    static constexpr const char* kTypeName = "RolePanelChange";
    static constexpr int kProfessionTab = static_cast<int>(rolePanelChangeType::SwitchProfession);
    static constexpr int kEquipTab = static_cast<int>(rolePanelChangeType::EquipLibrary);
    static constexpr int kBagTab = static_cast<int>(rolePanelChangeType::Backpack);
    static constexpr float kStripHeight = 70;
    static inline engine::Single<RolePanelChange> Instance;

    // The tab shown; 0 before the first one opens (then the profession page opens).
    int changeType = 0;
    kit::WidgetList<OpenCloseItem> ItemList{this};
    std::vector<int> itemChangeTypes; // the tab each button opens
    // 0 the profession page, 1 the equipment library, 2 the bag.
    kit::WidgetList<engine::GameObject> contentList{this};
    kit::Widget<JobPage> jobPage{this};
    kit::Widget<EquipPage> equipPage{this};
    kit::Widget<ItemPage> itemPage{this};
    kit::Widget<engine::ScrollRect> scrollRect{this};
    kit::Widget<engine::GameObject> consumeRedPoint{this}, consumeNewRedPoint{this}, goNewEquipPoint{this},
        goNewRolePoint{this};
    // 0: upper edge, 1: lower edge; and 0: left edge, 1: right edge of the visible window.
    kit::WidgetList<engine::Transform> checkItemTopList{this}, checkItemBottomList{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The equipment library, scrolled to the top.
    void SelectThisPanel();
    // The profession page.
    void PageChangeOnePanel();
    // A tab button: index 0..2 opens tab index + 1 unless it is the one shown.
    void OnClick_Select(int index);
    // Opens the current tab again (its marks and content refreshed).
    void CheckBtnState();
    // Refreshes the layout and scrolls the area to its top, or to its bottom.
    void MoveToStart();
    void MoveToEnd();
    void OpenTargetAndCloseOther(int tab);

    // Builds the scrolled area on `page` (the main scene's hero page): the tab strip, then the
    // three content roots. The hero screen goes above the strip, as the content's first child.
    static RolePanelChange* BuildOn(engine::GameObject* page);
};
