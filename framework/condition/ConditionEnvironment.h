#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace Vrel {

// What a condition is evaluated about: nothing, a text (a notice id) or an object held weakly,
// so an evaluation never keeps its subject alive.
class ConditionEnvironment {
public:
    ConditionEnvironment() = default;
    ConditionEnvironment(std::nullptr_t) {}
    ConditionEnvironment(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    ConditionEnvironment(const char* text) {
        if (text) {
            kind_ = Kind::Text;
            text_ = text;
        }
    }
    // Scene objects and components: gone once destroyed.
    ConditionEnvironment(const engine::Object* obj) {
        if (!obj) return;
        kind_ = Kind::EngineObject;
        object_ = const_cast<engine::Object*>(obj)->weak_from_this();
    }
    template <class T> ConditionEnvironment(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            kind_ = Kind::EngineObject;
            object_ = std::static_pointer_cast<engine::Object>(std::const_pointer_cast<std::remove_const_t<T>>(obj));
        } else {
            kind_ = Kind::Other;
            other_ = std::static_pointer_cast<const void>(obj);
            type_ = &typeid(std::remove_const_t<T>);
        }
    }

    // An environment was given and its object (if any) is still alive.
    bool HasValue() const {
        switch (kind_) {
        case Kind::None: return false;
        case Kind::Text: return true;
        case Kind::EngineObject: {
            auto o = object_.lock();
            return o && !o->IsDestroyed();
        }
        case Kind::Other: return !other_.expired();
        }
        return false;
    }
    bool IsText() const { return kind_ == Kind::Text; }
    // The text; empty when the environment is no text.
    const std::string& Text() const { return text_; }

    // The object when it is alive and of type T.
    template <class T> std::shared_ptr<T> Get() const {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            if (kind_ != Kind::EngineObject) return {};
            auto o = object_.lock();
            if (!o || o->IsDestroyed()) return {};
            return std::dynamic_pointer_cast<T>(o);
        } else {
            if (kind_ != Kind::Other || !type_ || *type_ != typeid(std::remove_const_t<T>)) return {};
            auto p = other_.lock();
            if (!p) return {};
            return std::static_pointer_cast<T>(std::const_pointer_cast<void>(p));
        }
    }

private:
    enum class Kind { None, Text, EngineObject, Other };
    Kind kind_ = Kind::None;
    std::string text_;
    std::weak_ptr<engine::Object> object_;
    std::weak_ptr<const void> other_;
    const std::type_info* type_ = nullptr;
};

} // namespace Vrel
