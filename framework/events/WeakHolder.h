#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Vrel {

// A weakly held holder of delayed work. Alive while the weak reference still yields the target
// and, for an engine object (scene object or component), the object has not been destroyed.
// An empty holder means "no holder": the work never dies with anything.
class WeakHolder {
public:
    WeakHolder() = default;
    WeakHolder(std::nullptr_t) {}
    // Engine objects: scene objects, components, anything owned by a scene.
    WeakHolder(const engine::Object* obj) {
        if (!obj) return;
        object_ = const_cast<engine::Object*>(obj)->weak_from_this();
        hasTarget_ = true;
    }
    // A Ref that never pointed at anything is no holder; one whose object is gone is a dead holder.
    template <class T> WeakHolder(const engine::Ref<T>& ref) {
        const std::weak_ptr<T>& weak = ref.weak();
        const std::weak_ptr<T> empty;
        hasTarget_ = weak.owner_before(empty) || empty.owner_before(weak);
        if (auto p = ref.lock()) object_ = std::static_pointer_cast<engine::Object>(p);
    }
    // Any other shared object.
    template <class T, class = std::enable_if_t<!std::is_base_of_v<engine::Object, T>>>
    WeakHolder(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        other_ = obj;
        hasTarget_ = true;
    }
    template <class T, class = std::enable_if_t<!std::is_base_of_v<engine::Object, T>>>
    WeakHolder(const std::weak_ptr<T>& obj) : other_(obj), hasTarget_(true) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Object, T>>, class = void>
    WeakHolder(const std::shared_ptr<T>& obj) : WeakHolder(static_cast<const engine::Object*>(obj.get())) {}

    // True when a holder was given (alive or not).
    bool HasHolder() const { return hasTarget_; }

    bool IsAlive() const {
        if (!hasTarget_) return false;
        if (auto o = object_.lock()) return !o->IsDestroyed();
        return !other_.expired();
    }

private:
    std::weak_ptr<engine::Object> object_;
    std::weak_ptr<const void> other_;
    bool hasTarget_ = false;
};

} // namespace Vrel
