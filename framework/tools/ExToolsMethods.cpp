/*
 * Runs listeners that are wired as data, by turning a target's runtime type and a method name into
 * a registered handler, and answers whether such a name can be called. Both start from the
 * component registry, so a type that is not registered there counts as having no methods.
 */
#include "framework/tools/ExToolsMethods.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "framework/tools/ExTools.h"

namespace Vrel {

namespace {
// typeid on a reference gives the object's real class, not Component.
const engine::ComponentTypeInfo* TypeOf(const engine::Component& c) {
    return engine::ComponentRegistry::Find(std::type_index(typeid(c)));
}
} // namespace

void ConfiguredEvent::Listener::Fields(engine::FieldVisitor& v) {
    v("target", target);
    v("methodName", methodName);
}

void ConfiguredEvent::Fields(engine::FieldVisitor& v) { v("listeners", listeners); }

void ConfiguredEvent::Invoke(const engine::MessageArg& arg) const {
    // a copy: a listener may change the list while it runs
    const auto copy = listeners;
    for (const auto& l : copy) {
        auto* target = l.target.get();
        const auto* type = target ? TypeOf(*target) : nullptr;
        if (const auto* fn = type ? type->FindMessage(l.methodName) : nullptr) (*fn)(*target, arg);
    }
}

MethodInfo ExTools::HasMethod(const ConfiguredEvent& event, const std::string& methodName) {
    for (const auto& l : event.listeners) {
        if (l.methodName != methodName) continue;
        // only the first listener of that name counts, even when its target is gone
        auto* target = l.target.get();
        // Climbs from the target's own type to its bases, so the nearest type listing the method
        // is reported.
        for (const auto* t = target ? TypeOf(*target) : nullptr; t; t = t->base)
            if (t->messages.count(methodName)) return {methodName, t};
        return {};
    }
    return {};
}

// The first event with a match wins; an event whose listener has lost its target does not end the
// search.
MethodInfo ExTools::HasMethodByList(const std::vector<const ConfiguredEvent*>& events, const std::string& methodName) {
    for (const auto* e : events)
        if (e)
            if (auto m = HasMethod(*e, methodName)) return m;
    return {};
}

} // namespace Vrel
