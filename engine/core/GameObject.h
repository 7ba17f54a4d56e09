#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
struct MessageArg;

class GameObject final : public Object {
public:
    // A new object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Create(std::string name, Scene* scene);
    // A template object: in no scene, no life cycle; it is the source of Instantiate.
    static std::shared_ptr<GameObject> CreateTemplate(std::string name = "GameObject");

    // Active objects only. `nameOrPath` is a name or a "root/child/grandchild" path.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Components of a type on the objects of all loaded scenes.
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Component* c : FindComponentsOfType(
                 includeInactive, [](Component* x) -> Component* { return dynamic_cast<T*>(x) ? x : nullptr; }))
            out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    template <class T> static T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // A new child at the end of this object's children (a template child under a template).
    GameObject* AddChild(std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Cached; kept current on activation, parent changes and destruction.
    bool activeInHierarchy() const { return activeInHierarchy_ && !IsDestroyed(); }
    // Acts only on a change of activeSelf.
    void SetActive(bool active);
    bool isTemplate() const { return template_; }
    Scene* scene() const { return scene_; }
    Transform* transform() const { return transform_; }

    template <class T> T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto& info = ComponentRegistry::Ensure<T>();
        auto c = std::make_shared<T>();
        Attach(c, &info);
        // its Awake may have destroyed it (or its object); c keeps it alive only until we return
        return c->IsDestroyed() ? nullptr : c.get();
    }
    // By registered type name; null (and an error logged) for an unknown or abstract type.
    Component* AddComponent(std::string_view typeName);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // dynamic_cast<T*>(c), learnt once per component type: objects of one type share one layout,
    // so the cast is the same offset (or none) for all of them. Lookups walk every component of an
    // object each frame, and most of them are not the one asked for.
    template <class T> static T* As(Component* c) {
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        thread_local std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> known;
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        for (const auto& [k, offset] : known)
            if (k == type)
                return offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        T* t = dynamic_cast<T*>(c);
        known.emplace_back(type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA);
        return t;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkTree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        WalkTree(includeInactive, [&](const GameObject& go) {
            for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->parentObject()) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (auto* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Counts layer changes of every object: mirrors of layers (physics) read them again after one.
    static uint64_t layerChanges() { return layerChanges_; }
    // Changes whenever a component joins or leaves (or is destroyed): lookups may be kept until then.
    uint32_t componentsVersion() const { return componentsVersion_; }
    // Called when a component whose type watches visibility (ComponentTypeInfo::WatchesVisibility)
    // joins a live object, so that the object's renderers start keeping their visibility.
    static void SetVisibilityWatcherHook(void (*hook)(GameObject&)) { visibilityWatcherHook_ = hook; }

    // Calls the named method on every component of this object that registered it. Returns
    // whether any received it.
    bool SendMessage(std::string_view method, const MessageArg& arg);
    bool SendMessage(std::string_view method);
    // The same on this object and all its active descendants.
    bool BroadcastMessage(std::string_view method, const MessageArg& arg);

    GameObject* parentObject() const;

    ~GameObject() override;

    // Depth-first walk of this object and its descendants; stop when fn returns false. fn must not
    // add or remove objects of the walked tree (collect first, then change).
    template <class Fn> void WalkTree(bool includeInactive, Fn&& fn) const { WalkImpl(*this, includeInactive, fn); }
    template <class Fn> void WalkTree(bool includeInactive, Fn&& fn) { WalkImpl(*this, includeInactive, fn); }

private:
    friend class Transform;
    friend class Scene;
    friend class EngineState;
    friend class Object;
    friend class SceneManager;
    friend GameObject* InstantiateTree(const GameObject&, Transform*, bool, const Vector3*, const Quaternion*);
    struct Key {};

public:
    GameObject(Key, std::string name, bool isTemplate);

private:
    void Attach(std::shared_ptr<Component> c, const ComponentTypeInfo* info);
    template <class Self, class Fn> static bool WalkImpl(Self& go, bool includeInactive, Fn& fn);
    static std::vector<Component*> FindComponentsOfType(bool includeInactive, Component* (*cast)(Component*));

    // What the frame passes read of every object comes first, next to the object's own header;
    // the names, read rarely, last.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool destroying_ = false; // inside DestroyGameObjectNow: a nested destroy of it is a no-op
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
    static inline uint64_t layerChanges_ = 0;
    static inline void (*visibilityWatcherHook_)(GameObject&) = nullptr;
    Scene* scene_ = nullptr;
    // This object's place in its scene's root list, while it is a root there.
    int32_t rootSlot_ = -1;
    std::string name_;
    std::string tag_ = "Untagged";
};

// Clones any object tree (template or live). References inside the tree are remapped to the
// clones; the clone is named "<name>(Clone)".
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T> T* Instantiate(const T* component, Transform* parent = nullptr) {
    if (!component) return nullptr;
    const GameObject* src = component->gameObject();
    GameObject* clone = Instantiate(src, parent);
    if (!clone) return nullptr;
    // the clone's component in the same position
    const auto& sc = src->components();
    for (size_t i = 0; i < sc.size() && i < clone->components().size(); ++i)
        if (sc[i].get() == component) return dynamic_cast<T*>(clone->components()[i].get());
    return clone->GetComponent<T>();
}

// Layer names, 0..31.
struct LayerMask {
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    // Bit mask of the named layers; unknown names are ignored.
    static int GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
template <class Self, class Fn> bool GameObject::WalkImpl(Self& go, bool includeInactive, Fn& fn) {
    if (go.IsDestroyed()) return true;
    if (!includeInactive && !go.activeInHierarchy()) return true;
    if (!fn(go)) return false;
    if (!go.transform_) return true;
    const auto& children = go.transform_->Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !WalkImpl(static_cast<Self&>(*children[i]), includeInactive, fn)) return false;
    return true;
}

// A destroyed component has no object any more: lookups through it find nothing.
template <class T> T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(inc) : nullptr;
}
template <class T> T* Component::GetComponentInParent(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(inc) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(inc) : std::vector<T*>{};
}
} // namespace engine

#include "engine/core/Transform.h"
