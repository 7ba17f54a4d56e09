#pragma once
// The hero screen's lower area: its tab switcher and the profession tab's choice. For now it carries
// what the equipment tab reads: the chosen profession, the scroll view the tab lives in and the
// marker transforms that bound the visible window.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "heroes/JobPage.h"

namespace engine {
class ScrollRect;
class Transform;
} // namespace engine
class EquipPage;

class RolePanelChange : public engine::Component {
public:
    static constexpr const char* kTypeName = "RolePanelChange";
    static constexpr int kEquipTab = 2;

    engine::Ref<JobPage> jobPage;
    engine::Ref<EquipPage> equipPage;
    engine::Ref<engine::ScrollRect> scrollRect;
    // 0: upper edge, 1: lower edge; and 0: left edge, 1: right edge of the visible window.
    std::vector<engine::Ref<engine::Transform>> checkItemTopList, checkItemBottomList;
    int curTab = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    // Scrolls the lower area back to its top.
    void MoveToStart();
    // Shows tab `tab`; the equipment tab enters and builds its page.
    void ChangeTab(int tab);

    // Builds the lower area with its equipment tab on `page` (the main scene's hero page).
    static RolePanelChange* BuildOn(engine::GameObject* page);
};
