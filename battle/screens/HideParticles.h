#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Hides a list of effect objects while any panel is open.
class HideParticles : public engine::Component {
public:
    static constexpr const char* kTypeName = "HideParticles";
    std::vector<engine::Ref<engine::GameObject>> particles;
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;
};
