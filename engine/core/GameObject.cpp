/*
 * Creates, finds, messages and clones game objects, and keeps the table of layer names. New
 * objects come from NewObject, which gives them a Transform before anything else, and Attach keeps
 * that transform at the front of the component list. Cloning takes two passes: CloneObject copies
 * the tree and maps each original to its copy, then RemapVisitor redirects references through that
 * map. A clone that doesn't go under a template is refreshed as a whole after that. Code that runs
 * callbacks holds shared pointers meanwhile, because a callback may destroy what it was called on.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

// Key is a private type, which lets the constructor be public, as make_shared needs.
GameObject::GameObject(Key, std::string name, bool isTemplate) : template_(isTemplate), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> EngineState::NewObject(std::string name, bool isTemplate) {
    auto go = std::make_shared<GameObject>(GameObject::Key{}, std::move(name), isTemplate);
    // Added first, so the transform takes index 0 of components_, the place Attach overwrites when
    // a specialised transform comes later.
    go->AddComponent<Transform>();
    return go;
}

GameObject* GameObject::Create(std::string name) {
    return Create(std::move(name), EngineState::Get().EnsureActiveScene());
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    ENGINE_MAIN_THREAD_ONLY("GameObject::Create");
    if (!scene) scene = EngineState::Get().EnsureActiveScene();
    auto go = EngineState::NewObject(std::move(name), false);
    go->scene_ = scene;
    scene->AddRoot(go);
    // Comes last, so whatever it triggers finds the object already in its scene.
    EngineState::RefreshTree(*go);
    return go.get();
}

std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    ENGINE_MAIN_THREAD_ONLY("GameObject::CreateTemplate");
    // Unlike Create, this sets no scene and runs no refresh; the returned pointer is what owns the
    // template.
    return EngineState::NewObject(std::move(name), true);
}

GameObject* GameObject::AddChild(std::string name) {
    ENGINE_MAIN_THREAD_ONLY("GameObject::AddChild");
    auto child = EngineState::NewObject(std::move(name), template_);
    // A child starts on its parent's layer instead of layer 0.
    child->layer_ = layer_;
    transform_->AdoptChild(child);
    EngineState::RefreshTree(*child);
    return child.get();
}

// Binds a component to this object and puts it in the list. An ordinary component goes to the end;
// a transform goes to the front or replaces the one there.
void GameObject::Attach(std::shared_ptr<Component> c, const ComponentTypeInfo* info) {
    ENGINE_MAIN_THREAD_ONLY("GameObject::AddComponent");
    c->gameObject_ = this;
    c->typeInfo_ = info;
    // Components of a template count as inactive whatever the object's own flags say.
    c->objectActive_ = activeInHierarchy() && !template_;
    c->RefreshUpdates();
    if (auto t = std::dynamic_pointer_cast<Transform>(c)) {
        if (transform_) {
            // A specialised transform (a UI one) takes the place of the plain one.
            Transform* old = transform_;
            // The new transform takes over pose, parent and slot, so the object keeps its place in
            // the tree. Child lists hold objects, not transforms, which is why the parent's list
            // needs no change.
            t->localPosition_ = old->localPosition_;
            t->localRotation_ = old->localRotation_;
            t->localScale_ = old->localScale_;
            t->parent_ = old->parent_;
            t->slot_ = old->slot_;
            t->children_ = std::move(old->children_);
            t->childGaps_ = std::exchange(old->childGaps_, 0);
            // Each child still points at the old transform and must be redirected before that one
            // goes away. Entries may be null, as the list can hold gaps.
            for (auto& child : t->children_)
                if (child) child->transform_->parent_ = t.get();
            old->parent_ = nullptr;
            EngineState::Retire(*old);
            // This drops the list's reference to the old transform, so `old` must not be used from
            // here on.
            components_[0] = t;
            t->InvalidateWorld(true);
        } else {
            components_.insert(components_.begin(), t);
        }
        transform_ = t.get();
    } else {
        components_.push_back(c);
    }
    // Raised before the refresh, so code run by it already sees kept lookups as outdated.
    ++componentsVersion_;
    EngineState::RefreshComponent(*c);
    // The object is tested again because the refresh may have run an Awake that destroyed it.
    if (visibilityWatcherHook_ && info && !template_ && !IsDestroyed() && info->WatchesVisibility())
        visibilityWatcherHook_(*this);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentTypeInfo* info = ComponentRegistry::Find(typeName);
    if (!info || !info->create) {
        Log::Error("AddComponent: unknown or abstract component type '" + std::string(typeName) + "' on '" + name_ +
                   "'");
        return nullptr;
    }
    auto c = info->create();
    // Passed as a copy, so c keeps the component alive for the test on the next line.
    Attach(c, info);
    return c->IsDestroyed() ? nullptr : c.get();
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->IsDestroyed()) continue;
        // Follows the chain of base types, so asking for a base type's name also finds components
        // derived from it.
        for (const ComponentTypeInfo* t = c->typeInfo(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

GameObject* GameObject::parentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    ENGINE_MAIN_THREAD_ONLY("GameObject::SetActive");
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The refresh can run callbacks that drop the last other owner; this reference keeps the
    // object alive until the function ends.
    auto keep = shared_from_this();
    EngineState::RefreshTree(*this);
}

void GameObject::setLayer(int layer) {
    // The range matches the 32 entries of the name table and the bits of a layer mask.
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0..31 on '" + name_ + "'");
        return;
    }
    // Setting the layer it already has doesn't count as a change, so mirrors of the layers aren't
    // made to read them again for nothing.
    if (layer_ != layer) ++layerChanges_;
    layer_ = layer;
}

namespace {
// fn sees every object of the loaded scenes and must leave the trees as they are.
template <class Fn> void WalkScenes(bool includeInactive, Fn&& fn) {
    for (auto& scene : EngineState::Get().scenes)
        for (GameObject* r : scene->GetRootGameObjects()) {
            // WalkTree returns nothing, so the last answer of fn is kept here; false ends the
            // search over all scenes, not just this tree.
            bool go = true;
            r->WalkTree(includeInactive, [&](GameObject& g) { return go = fn(g); });
            if (!go) return;
        }
}
} // namespace

// With a slash, the first part must name a root and the rest is searched below it; without one,
// the name may match at any depth. "/ui/panel" loses its leading slash, then gives the root "ui"
// and the rest "panel".
GameObject* GameObject::Find(std::string_view path) {
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        std::string_view first = path.substr(0, slash);
        bool rooted = first.empty();
        if (rooted) {
            path.remove_prefix(1);
            slash = path.find('/');
            // For "/ui" no slash is left, so substr takes the whole rest and the root itself is
            // the answer.
            first = path.substr(0, slash);
        }
        for (auto& scene : EngineState::Get().scenes)
            for (auto* r : scene->GetRootGameObjects()) {
                if (r->name() != first || !r->activeInHierarchy()) continue;
                if (slash == std::string_view::npos) return r;
                // When this root has no active match, the loop goes on, so a later root of the
                // same name can still supply it.
                Transform* t = r->transform()->Find(path.substr(slash + 1));
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        return nullptr;
    }
    GameObject* found = nullptr;
    WalkScenes(false, [&](GameObject& g) {
        if (g.name() == path) found = &g;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    WalkScenes(false, [&](GameObject& g) {
        if (g.CompareTag(tag)) found = &g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    WalkScenes(false, [&](GameObject& g) {
        if (g.CompareTag(tag)) out.push_back(&g);
        return true;
    });
    return out;
}

// `cast` serves as the type test: it returns null for a component of another type. The list holds
// the components themselves, which FindObjectsOfType casts again to its own type.
std::vector<Component*> GameObject::FindComponentsOfType(bool includeInactive, Component* (*cast)(Component*)) {
    std::vector<Component*> out;
    WalkScenes(includeInactive, [&](GameObject& g) {
        for (auto& c : g.components_)
            if (!c->IsDestroyed() && cast(c.get())) out.push_back(c.get());
        return true;
    });
    return out;
}

bool GameObject::SendMessage(std::string_view method) { return SendMessage(method, MessageArg{}); }

bool GameObject::SendMessage(std::string_view method, const MessageArg& arg) {
    if (IsDestroyed()) return false;
    auto keep = shared_from_this();
    // Handlers may add or remove components, so the loop runs over a copy whose shared pointers
    // keep each one alive.
    auto comps = components_;
    bool any = false;
    for (auto& c : comps) {
        // Checked for each component in turn, since an earlier handler may have destroyed this
        // one.
        if (c->IsDestroyed() || !c->typeInfo()) continue;
        if (const MessageFn* fn = c->typeInfo()->FindMessage(method)) {
            // Set before the call: a component that registered the method counts as a receiver
            // however the handler ends.
            any = true;
            Guard(GuardPlace{"message", c.get(), method}, [&] { (*fn)(*c, arg); });
        }
    }
    return any;
}

bool GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg) {
    // receivers may change the tree: collect first
    std::vector<std::shared_ptr<GameObject>> targets;
    WalkTree(false, [&](GameObject& g) {
        targets.push_back(std::static_pointer_cast<GameObject>(g.shared_from_this()));
        return true;
    });
    bool any = false;
    // The active test is repeated because an earlier receiver may have switched this object off.
    // SendMessage stands left of ||, so an earlier success doesn't skip the later objects.
    for (auto& g : targets)
        if (g->activeInHierarchy()) any = g->SendMessage(method, arg) || any;
    return any;
}

// ---- Instantiate -------------------------------------------------------------------------------
namespace {

using CloneMap = EngineState::CloneMap;

// Redirects references to originals so that they point at the clones. It goes through lists, map
// values and nested records to find them.
class RemapVisitor : public FieldVisitor {
public:
    explicit RemapVisitor(const CloneMap& map) : map_(map) {}
    void Visit(const Field& f) override {
        switch (f.kind()) {
        case FieldKind::Ref: {
            Object* target = f.ops->getRef(f.ptr);
            if (!target) return;
            auto it = map_.find(target);
            // A target missing from the map lies outside the cloned tree, so the clone goes on
            // sharing it with the original.
            if (it != map_.end()) f.ops->setRef(f.ptr, it->second);
            return;
        }
        case FieldKind::List: {
            size_t n = f.ops->size(f.ptr);
            for (size_t i = 0; i < n; ++i) Visit(f.ops->element(f.ptr, i));
            return;
        }
        case FieldKind::Map: f.ops->forEach(f.ptr, [&](const std::string&, const Field& v) { Visit(v); }); return;
        case FieldKind::Record: f.ops->visitFields(f.ptr, *this); return;
        default: return;
        }
    }

private:
    const CloneMap& map_;
};

} // namespace

// Copies one object with its components, then its children by recursion. `map` gathers
// original-to-copy pairs for objects and components alike; `cloned` gathers the components whose
// references still need remapping.
std::shared_ptr<GameObject> EngineState::CloneObject(const GameObject& src, CloneMap& map,
                                                     std::vector<std::shared_ptr<Component>>& cloned,
                                                     bool asTemplate) {
    auto dst = EngineState::NewObject(src.name(), asTemplate);
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    // Set before further components are added, because Attach reads the object's active state for
    // each of them.
    dst->SetActive(src.activeSelf());
    map[&src] = dst.get();
    for (auto& c : src.components()) {
        if (c->IsDestroyed()) continue;
        const ComponentTypeInfo* info = c->typeInfo();
        Component* nc = nullptr;
        if (c.get() == src.transform()) {
            // a specialised transform is cloned as its own type
            if (info && info->type != typeid(Transform)) {
                if (!info->create) continue;
                // AddComponent reaches the replacing branch of Attach, so the copy still ends up
                // with a single transform.
                nc = dst->AddComponent(info->name);
            } else {
                nc = dst->transform();
            }
        } else if (!info || !info->create) {
            Log::Error("Instantiate: component '" + (info ? info->name : std::string("?")) + "' on '" + src.name() +
                       "' cannot be cloned (no factory); left out");
            continue;
        } else {
            auto made = info->create();
            // Taken now because `made` is moved into Attach below.
            nc = made.get();
            // Must precede Attach, which refreshes the component and would otherwise see the
            // default instead of the copied state.
            made->enabled_ = c->enabled();
            dst->Attach(std::move(made), info);
        }
        if (!nc) continue;
        FieldCollector from, to;
        // Fields isn't const because writers use it too; the pointers collected in `from` are only
        // read here.
        const_cast<Component&>(*c).Fields(from);
        nc->Fields(to);
        for (size_t i = 0; i < from.fields.size() && i < to.fields.size(); ++i) {
            if (from.fields[i].options.flags & FieldOptions::NotCloned) continue;
            // copy is an unchecked assignment through void pointers, so the two tables must be the
            // same, which means the same type.
            if (from.fields[i].ops != to.fields[i].ops) continue;
            // References are copied as they are and still point at the originals until the remap
            // pass.
            to.fields[i].ops->copy(to.fields[i].ptr, from.fields[i].ptr);
        }
        map[c.get()] = nc;
        cloned.push_back(std::static_pointer_cast<Component>(nc->shared_from_this()));
    }
    // A child's whole subtree is finished before it is adopted, and adopting them in turn keeps
    // their order.
    for (int i = 0; i < src.transform()->childCount(); ++i) {
        auto child = CloneObject(*src.transform()->GetChild(i)->gameObject(), map, cloned, asTemplate);
        dst->transform()->AdoptChild(child);
    }
    return dst;
}

GameObject* InstantiateTree(const GameObject& original, Transform* parent, bool worldPositionStays,
                            const Vector3* position, const Quaternion* rotation) {
    if (original.IsDestroyed()) return nullptr;
    auto& instantiating = EngineState::Get().instantiating;
    if (original.isTemplate()) {
        // Stops endless nesting, whether a template asks for itself directly or A's instance makes
        // a B whose instance asks for A: the list holds every template still in progress, not just
        // the latest.
        if (std::find(instantiating.begin(), instantiating.end(), &original) != instantiating.end()) {
            Log::Error("Instantiate: template '" + original.name() +
                       "' asked for again while its own instance wakes; refused (it would never end)");
            return nullptr;
        }
        instantiating.push_back(&original);
    }
    // Takes the template off the list on every way out, exceptions included. For a live original
    // tmpl is null, which matches nothing pushed here.
    struct Leave {
        std::vector<const GameObject*>& list;
        const GameObject* tmpl;
        ~Leave() {
            // Searches from the back to remove the latest entry. A reverse iterator's base() lies
            // one element past it, hence the step with next before the erase.
            if (auto it = std::find(list.rbegin(), list.rend(), tmpl); it != list.rend())
                list.erase(std::next(it).base());
        }
    } leave{instantiating, original.isTemplate() ? &original : nullptr};
    // A clone made under a template (a panel's builder placing its cards) is part of that template:
    // it stays out of the scene and wakes when the template's own instance does.
    const bool intoTemplate = parent && !parent->IsDestroyed() && parent->gameObject()->isTemplate();
    CloneMap map;
    std::vector<std::shared_ptr<Component>> cloned;
    auto root = EngineState::CloneObject(original, map, cloned, intoTemplate);
    RemapVisitor remap(map);
    // Waits until the whole tree is copied, since a component may refer to an object that was
    // cloned after it.
    for (auto& c : cloned) c->Fields(remap);
    root->setName(original.name() + "(Clone)");

    Transform* t = root->transform();
    if (intoTemplate) {
        parent->AdoptChild(root);
        if (position) t->setPosition(*position);
        if (rotation) t->setRotation(*rotation);
        // Returns without a refresh; the parent now owns the clone.
        return root.get();
    }
    if (parent && !parent->IsDestroyed()) {
        // Read before the adoption, while nothing about the tree has changed yet.
        Vector3 wp = original.transform()->position();
        Quaternion wr = original.transform()->rotation();
        parent->AdoptChild(root);
        // For a template original, worldPositionStays is ignored and the clone keeps the local
        // pose it copied.
        if (worldPositionStays && !original.isTemplate()) t->SetPositionAndRotation(wp, wr);
    } else {
        Scene* scene = EngineState::Get().EnsureActiveScene();
        // true includes inactive objects, which would otherwise be left without a scene.
        root->WalkTree(true, [&](GameObject& g) {
            g.scene_ = scene;
            return true;
        });
        scene->AddRoot(root);
    }
    // An explicit pose overrides the one set above, and is applied before the refresh so that
    // callbacks see the final place.
    if (position) t->setPosition(*position);
    if (rotation) t->setRotation(*rotation);
    EngineState::RefreshTree(*root);
    // an Awake may have destroyed the clone; root is its last owner then
    return root->IsDestroyed() ? nullptr : root.get();
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    ENGINE_MAIN_THREAD_ONLY("Instantiate");
    if (!original) {
        Log::Error("Instantiate: the object to clone is null");
        return nullptr;
    }
    return InstantiateTree(*original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    ENGINE_MAIN_THREAD_ONLY("Instantiate");
    if (!original) {
        Log::Error("Instantiate: the object to clone is null");
        return nullptr;
    }
    // worldPositionStays is false because the given pose would replace the kept one anyway.
    return InstantiateTree(*original, parent, false, &position, &rotation);
}

// ---- LayerMask ---------------------------------------------------------------------------------
namespace {
// One table shared by the LayerMask functions, built on first use. Layers not named here hold an
// empty string.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

// Unnamed layers are skipped, so an empty name gives -1; when two layers share a name, the lower
// index wins.
int LayerMask::NameToLayer(std::string_view name) {
    auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
// An index out of range gives the same empty string as an unnamed layer.
std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : std::string(); }
void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) LayerNames()[layer] = std::move(name);
}
// With the initial names, "Water" and "UI" give 1 << 4 | 1 << 5, which is 48. No known name gives
// 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

} // namespace engine
