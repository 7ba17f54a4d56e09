#pragma once
// Events whose listeners are set up in a scene or template (a target component and a method name)
// rather than in code, and the description of a method found through them.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Component;
class FieldVisitor;
struct ComponentTypeInfo;
struct MessageArg;
} // namespace engine

namespace Vrel {

struct ConfiguredEvent {
    struct Listener {
        engine::Ref<engine::Component> target;
        std::string methodName;
        void Fields(engine::FieldVisitor& v);
    };
    std::vector<Listener> listeners;
    // Templates and clones keep their wiring through the field scheme.
    void Fields(engine::FieldVisitor& v);

    // Calls each listener, in order, through its target type's method table; a listener whose
    // target is gone or whose type has no such method is skipped.
    void Invoke(const engine::MessageArg& arg) const;
};

// A method callable by name on a component type. Empty (false) when there is none.
struct MethodInfo {
    std::string name;
    // The registered type that declares it: the target's own type or one of its bases.
    const engine::ComponentTypeInfo* declaringType = nullptr;
    explicit operator bool() const { return declaringType != nullptr; }
};

} // namespace Vrel
