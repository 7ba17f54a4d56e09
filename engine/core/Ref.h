/*
 * Holds a weak pointer to an engine object and treats it as null both when the object's memory is
 * gone and when the object is still held somewhere but marked destroyed. Reads go through get or
 * lock, which make that double test. The FieldTraits specialization lets untyped field code read
 * and assign such a handle as a plain Object pointer.
 */
#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace engine {

// A weak handle to an engine object. Yields null once the object is destroyed, everywhere at once.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) { Reset(obj); }
    Ref(const std::shared_ptr<T>& obj) : ptr_(obj) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other)
        : ptr_(other.weak()) {}

    // The temporary owner is released on return, so the raw pointer does not keep the object
    // alive; use lock for that.
    T* get() const {
        auto p = ptr_.lock();
        if (!p || p->IsDestroyed()) return nullptr;
        return p.get();
    }
    std::shared_ptr<T> lock() const {
        auto p = ptr_.lock();
        return p && !p->IsDestroyed() ? p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    void Reset(T* obj = nullptr) {
        if (!obj) {
            ptr_.reset();
            return;
        }
        // The object must already be owned by a shared_ptr.
        ptr_ = std::static_pointer_cast<T>(static_cast<Object*>(obj)->shared_from_this());
    }
    const std::weak_ptr<T>& weak() const { return ptr_; }

    // Two handles to different dead objects compare equal, both being null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::weak_ptr<T> ptr_;
};

template <class T> Ref<T> MakeRef(T* obj) { return Ref<T>(obj); }

template <class T> struct FieldTraits<Ref<T>> {
    static constexpr bool isRef = true;
    static Object* Get(const void* p) { return static_cast<const Ref<T>*>(p)->get(); }
    // A wrong type returns false and leaves the old reference in place.
    static bool Set(void* p, Object* obj) {
        auto& ref = *static_cast<Ref<T>*>(p);
        if (!obj) {
            ref.Reset();
            return true;
        }
        auto* typed = dynamic_cast<T*>(obj);
        if (!typed) return false;
        ref.Reset(typed);
        return true;
    }
};

} // namespace engine
