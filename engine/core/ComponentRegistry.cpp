/*
 * Keeps one record per component type, owned by a map keyed on the C++ type and pointed to by a
 * second map keyed on name. The header's Ensure creates a record through Add, then fills in its
 * phases, pass functions and messages; both Find overloads only look records up. Records are never
 * erased, so the raw pointers in the name map stay valid.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

// EngineComponentTypes.cpp: every component type of the engine layer. Referenced from here so
// that the linker always keeps it.
void RegisterEngineComponentTypes();

namespace {
struct Registry {
    std::map<std::type_index, std::unique_ptr<ComponentTypeInfo>> byType;
    std::map<std::string, ComponentTypeInfo*, std::less<>> byName;
};
Registry& Reg() {
    static Registry r;
    return r;
}
std::string ShortTypeName(const char* mangled) {
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && dem ? dem : mangled;
    std::free(dem);
    // "engine::Foo" has its last "::" at 6, so the text from 8 on, "Foo", is kept.
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}
} // namespace

const MessageFn* ComponentTypeInfo::FindMessage(std::string_view method) const {
    // The nearest type wins: a derived type's message hides a base's of the same name.
    for (const ComponentTypeInfo* t = this; t; t = t->base) {
        auto it = t->messages.find(std::string(method));
        if (it != t->messages.end()) return &it->second;
    }
    return nullptr;
}

ComponentTypeInfo& ComponentTypeInfo::PutMessage(std::string method, MessageFn fn) {
    if (method == "OnBecameVisible" || method == "OnBecameInvisible") watchesVisibility = true;
    messages[std::move(method)] = std::move(fn);
    return *this;
}

bool ComponentTypeInfo::WatchesVisibility() const {
    for (const ComponentTypeInfo* t = this; t; t = t->base)
        if (t->watchesVisibility) return true;
    return false;
}

ComponentTypeInfo& ComponentRegistry::Add(std::type_index type, std::string name,
                                          std::function<std::shared_ptr<Component>()> factory) {
    auto& r = Reg();
    // A repeated type keeps its first record; the new name and factory are dropped.
    if (auto it = r.byType.find(type); it != r.byType.end()) return *it->second;
    if (name.empty()) name = ShortTypeName(type.name());
    auto info = std::make_unique<ComponentTypeInfo>();
    info->type = type;
    info->create = std::move(factory);
    info->name = std::move(name);
    ComponentTypeInfo* raw = info.get();
    r.byType.emplace(type, std::move(info));
    // emplace leaves an existing name alone, so the later type can be found only by its
    // type_index.
    if (!r.byName.emplace(raw->name, raw).second)
        Log::Error("Component type name '" + raw->name + "' is used by two types; templates naming it get the first");
    return *raw;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
    // Runs once, before the first lookup by name. The type_index overload does not trigger it, and
    // returns null for a type not yet added.
    static const bool engineTypes = (RegisterEngineComponentTypes(), true);
    (void)engineTypes;
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second.get();
}

} // namespace engine
