#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

class Collider;
class Component;
struct Collision;
struct MessageArg;

using MessageFn = std::function<void(Component&, const MessageArg&)>;

// The per-frame passes that call a method of every listed component.
enum ComponentPass : uint8_t { kFixedPass, kUpdatePass, kLatePass, kPassCount };

// The per-frame calls a type overrides: the engine lists a component only for those.
enum ComponentPhases : uint8_t {
    kOverridesFixedUpdate = 1u << 0,
    kOverridesUpdate = 1u << 1,
    kOverridesLateUpdate = 1u << 2,
    kOverridesAllPhases = kOverridesFixedUpdate | kOverridesUpdate | kOverridesLateUpdate,
    // contact callbacks: physics skips objects with no component that handles the event
    kHandlesTriggerEnterExit = 1u << 3,
    kHandlesTriggerStay = 1u << 4,
    kHandlesCollisionEnterExit = 1u << 5,
    kHandlesCollisionStay = 1u << 6,
    kHandlesAllContacts =
        kHandlesTriggerEnterExit | kHandlesTriggerStay | kHandlesCollisionEnterExit | kHandlesCollisionStay,
};

// What the engine knows of a component type: its name (used by JSON templates), a factory, and
// the methods callable by name (animation events, state messages).
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    const ComponentTypeInfo* base = nullptr;
    std::unordered_map<std::string, MessageFn> messages;
    uint8_t phases = kOverridesAllPhases | kHandlesAllContacts;
    // Whether the type has a Start of its own (a type with neither Start nor a per-frame call never
    // waits in the start pass).
    bool overridesStart = true;
    // Has a method named "OnBecameVisible" or "OnBecameInvisible": the renderers of an object with
    // such a component keep their visibility up to date every frame.
    bool watchesVisibility = false;
    // Per pass: walks the components of exactly this type that follow one another on the pass's
    // list from `from` (before `end`) and returns where that run stops. It calls the type's own
    // method by name, so the call is direct (inlined where the method is visible) rather than
    // through the virtual table. Null when the type does not override the method, or keeps it
    // non-public; the pass then calls through the virtual table.
    using PassRun = size_t (*)(const std::vector<Component*>& items, size_t from, size_t end,
                               const ComponentTypeInfo* self);
    PassRun passRuns[kPassCount] = {};
    // The same of this type or a registered base.
    bool WatchesVisibility() const;

    // Finds a method by name on this type or its registered bases.
    const MessageFn* FindMessage(std::string_view method) const;

    template <class T> ComponentTypeInfo& Message(std::string method, void (T::*fn)());
    template <class T> ComponentTypeInfo& Message(std::string method, void (T::*fn)(int));
    template <class T> ComponentTypeInfo& Message(std::string method, void (T::*fn)(float));
    template <class T> ComponentTypeInfo& Message(std::string method, void (T::*fn)(const std::string&));
    template <class T> ComponentTypeInfo& Message(std::string method, void (T::*fn)(const MessageArg&));
    template <class Base> ComponentTypeInfo& Inherits();

private:
    ComponentTypeInfo& PutMessage(std::string method, MessageFn fn);
};

class ComponentRegistry {
public:
    // Registers T on first use. A type may give `static constexpr const char* kTypeName` and
    // `static void Describe(ComponentTypeInfo&)` (messages, base); otherwise its class name is used.
    template <class T> static ComponentTypeInfo& Ensure() {
        static ComponentTypeInfo* info = [] {
            std::function<std::shared_ptr<Component>()> factory;
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                factory = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
            }
            std::string name;
            if constexpr (requires { T::kTypeName; }) name = T::kTypeName;
            ComponentTypeInfo& i = Add(typeid(T), std::move(name), std::move(factory));
            i.phases = PhasesOf<T>();
            if constexpr (!std::is_abstract_v<T>) {
                constexpr uint8_t phases = PhasesOf<T>();
                if constexpr ((phases & kOverridesFixedUpdate) &&
                              requires(Component * c) { static_cast<T*>(c)->T::FixedUpdate(); })
                    i.passRuns[kFixedPass] = &RunPass<T, kFixedPass>;
                if constexpr ((phases & kOverridesUpdate) &&
                              requires(Component * c) { static_cast<T*>(c)->T::Update(); })
                    i.passRuns[kUpdatePass] = &RunPass<T, kUpdatePass>;
                if constexpr ((phases & kOverridesLateUpdate) &&
                              requires(Component * c) { static_cast<T*>(c)->T::LateUpdate(); })
                    i.passRuns[kLatePass] = &RunPass<T, kLatePass>;
            }
            if constexpr (requires { &T::Start; })
                i.overridesStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
            if constexpr (requires(ComponentTypeInfo & ti) { T::Describe(ti); }) T::Describe(i);
            return &i;
        }();
        return *info;
    }
    // By name. Every engine type is known from the first lookup on, whether or not code has used
    // it yet; the layers above register theirs from their start-up entry (the framework's Init,
    // the game's start).
    static const ComponentTypeInfo* Find(std::string_view name);
    static const ComponentTypeInfo* Find(std::type_index type);

private:
    // A method reached through T names Component's own unless T (or a base between) overrides it;
    // one T declares non-public is an override too.
    template <class T> static constexpr uint8_t PhasesOf() {
#define ENGINE_OVERRIDES(method, sig)                                                                                  \
    ([] {                                                                                                              \
        if constexpr (!requires { &T::method; })                                                                       \
            return true;                                                                                               \
        else                                                                                                           \
            return !std::is_same_v<decltype(&T::method), sig>;                                                         \
    }())
        using Plain = void (Component::*)();
        using OnTrigger = void (Component::*)(Collider*);
        using OnCollision = void (Component::*)(const Collision&);
        uint8_t p = 0;
        if (ENGINE_OVERRIDES(FixedUpdate, Plain)) p |= kOverridesFixedUpdate;
        if (ENGINE_OVERRIDES(Update, Plain)) p |= kOverridesUpdate;
        if (ENGINE_OVERRIDES(LateUpdate, Plain)) p |= kOverridesLateUpdate;
        if (ENGINE_OVERRIDES(OnTriggerEnter, OnTrigger) || ENGINE_OVERRIDES(OnTriggerExit, OnTrigger))
            p |= kHandlesTriggerEnterExit;
        if (ENGINE_OVERRIDES(OnTriggerStay, OnTrigger)) p |= kHandlesTriggerStay;
        if (ENGINE_OVERRIDES(OnCollisionEnter, OnCollision) || ENGINE_OVERRIDES(OnCollisionExit, OnCollision))
            p |= kHandlesCollisionEnterExit;
        if (ENGINE_OVERRIDES(OnCollisionStay, OnCollision)) p |= kHandlesCollisionStay;
#undef ENGINE_OVERRIDES
        return p;
    }

    static ComponentTypeInfo& Add(std::type_index type, std::string name,
                                  std::function<std::shared_ptr<Component>()> factory);

    // A component whose type record is Ensure<T>()'s was made as a T (AddComponent<T> or the
    // record's factory), so the qualified call reaches its final override.
    template <class T, ComponentPass P>
    static size_t RunPass(const std::vector<Component*>& items, size_t i, size_t end, const ComponentTypeInfo* self);
};

template <class T> ComponentTypeInfo& ComponentTypeInfo::Message(std::string m, void (T::*fn)()) {
    return PutMessage(std::move(m), [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); });
}
template <class Base> ComponentTypeInfo& ComponentTypeInfo::Inherits() {
    base = &ComponentRegistry::Ensure<Base>();
    return *this;
}

} // namespace engine

#include "engine/core/Component.h"

namespace engine {
template <class T> ComponentTypeInfo& ComponentTypeInfo::Message(std::string m, void (T::*fn)(int)) {
    return PutMessage(std::move(m),
                      [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.intParameter); });
}
template <class T> ComponentTypeInfo& ComponentTypeInfo::Message(std::string m, void (T::*fn)(float)) {
    return PutMessage(std::move(m),
                      [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.floatParameter); });
}
template <class T> ComponentTypeInfo& ComponentTypeInfo::Message(std::string m, void (T::*fn)(const std::string&)) {
    return PutMessage(std::move(m),
                      [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.stringParameter); });
}
template <class T> ComponentTypeInfo& ComponentTypeInfo::Message(std::string m, void (T::*fn)(const MessageArg&)) {
    return PutMessage(std::move(m), [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a); });
}
} // namespace engine

namespace engine {
// As the general pass: the list may grow or lose members while it runs (read through the vector
// each step), gaps and components that do not update are skipped, what a call throws is logged.
template <class T, ComponentPass P> size_t ComponentRegistry::RunPass(const std::vector<Component*>& items, size_t i,
                                                                      size_t end, const ComponentTypeInfo* self) {
    // A long list lies all over the heap: asking for the components a few places ahead lets their
    // loads overlap. A short one is in the cache already, and the asking would cost more than it saves.
    const bool ahead = end - i > 256;
    for (; i < end; ++i) {
        Component* c = items[i];
        if (!c) continue;
        if (c->typeInfo_ != self) break;
        if (ahead && i + 8 < end) __builtin_prefetch(items[i + 8]);
        if (!c->updates_) continue;
        T& t = static_cast<T&>(*c);
        try {
            if constexpr (P == kFixedPass)
                t.T::FixedUpdate();
            else if constexpr (P == kUpdatePass)
                t.T::Update();
            else
                t.T::LateUpdate();
        } catch (...) {
            LogEscaped(GuardPlace{P == kFixedPass    ? "FixedUpdate"
                                  : P == kUpdatePass ? "Update"
                                                     : "LateUpdate",
                                  c},
                       std::current_exception());
        }
    }
    return i;
}
} // namespace engine
