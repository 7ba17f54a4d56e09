#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The hero screen of the main scene. What others reach of it: the refresh after the worn set or
// the hero's attributes changed behind its back (a challenge run given up).
class RolePanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "RolePanel";
    static inline engine::Ref<RolePanel> instance;

    void Awake() override;
    void OnDestroy() override;
    // Shows the hero's attributes as they are now.
    void ReStart();
};
