#pragma once
// The hero screen's profession tab: one cell per hero and the chosen profession the other tabs read.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
class RolePanelChange;

class JobPage : public engine::Component {
public:
    static constexpr const char* kTypeName = "JobPage";
    int32_t selectJob = 101;

    void Fields(engine::FieldVisitor& v) override;
    // Opens on the hero whose set is worn.
    void Awake() override;
    // Binds the cells to the heroes' records; called each time the tab opens.
    void Init();

    // Builds the tab's content under `root` (the tab strip's first content root).
    static JobPage* Build(engine::GameObject* root, RolePanelChange* manager);
};
