#pragma once
// A panel's widgets bind themselves. A widget member is declared once, with its owner:
//     kit::Widget<engine::Text> title{this};
//     kit::WidgetList<engine::Image> stars{this};
// and registers itself with the owner (every panel through BaseUIForm, every view through
// kit::View) while the owner is built, so the owner's base Fields visits every widget and no class
// keeps a second list of them. A sized list ({this, n}) has its n places from the start, each bound
// by the builder by place; a panel logs one line on its creation for a sized list with a place left
// empty. Cloning a template builds the clone's members in the same order, so
// the clone's widgets pair with the template's by position and the clone's references are remapped
// into the clone. The builder is the one place a widget's name is written (`Child("title")`).
// Widgets are visited without a field name: panels are built in code, not read from template files.
// A copy of a widget outside its owner is a plain reference. The field operations of the engine's
// widget types are compiled once (BoundWidgets.cpp), so a header may declare such a widget with
// its type only forward-declared.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Dropdown;
class Image;
class InputField;
class Outline;
class RectTransform;
class RecyclingScrollList;
class Renderer;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class Typewriter;
} // namespace engine

// A header that declares a widget of a type it only forward-declares names the type once with
// KIT_WIDGET_TYPE(T); the type's own source compiles its operations with KIT_WIDGET_TYPE_OPS(T).
#define KIT_WIDGET_TYPE(T)                                                                                             \
    extern template const engine::FieldOps& engine::OpsOf<engine::Ref<T>>();                                           \
    extern template const engine::FieldOps& engine::OpsOf<std::vector<engine::Ref<T>>>();
#define KIT_WIDGET_TYPE_OPS(T)                                                                                         \
    template const engine::FieldOps& engine::OpsOf<engine::Ref<T>>();                                                  \
    template const engine::FieldOps& engine::OpsOf<std::vector<engine::Ref<T>>>();
#define KIT_ENGINE_WIDGET_TYPES(X)                                                                                     \
    X(engine::Animator)                                                                                                \
    X(engine::Button)                                                                                                  \
    X(engine::CanvasGroup)                                                                                             \
    X(engine::Dropdown)                                                                                                \
    X(engine::Image)                                                                                                   \
    X(engine::InputField)                                                                                              \
    X(engine::Outline)                                                                                                 \
    X(engine::RectTransform)                                                                                           \
    X(engine::RecyclingScrollList)                                                                                     \
    X(engine::Renderer)                                                                                                \
    X(engine::ScrollRect)                                                                                              \
    X(engine::Scrollbar)                                                                                               \
    X(engine::Slider)                                                                                                  \
    X(engine::Text)                                                                                                    \
    X(engine::Toggle)                                                                                                  \
    X(engine::Typewriter)
KIT_ENGINE_WIDGET_TYPES(KIT_WIDGET_TYPE)

namespace kit {

namespace detail {
struct WidgetSlot {
    void* member;
    const engine::FieldOps* ops;
    size_t places; // a sized list's; 0 for the rest
};
} // namespace detail

// The owner side: holds where its widget members are. Not copyable (the places are its own).
class Bound {
public:
    Bound() = default;
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    // Visits every widget member, in declaration order.
    void VisitWidgets(engine::FieldVisitor& v) const {
        for (const detail::WidgetSlot& e : widgets_) v.Visit(engine::Field{{}, e.member, e.ops, {}});
    }
    size_t widgetCount() const { return widgets_.size(); }

    void RegisterWidget(void* member, const engine::FieldOps& ops, size_t places = 0) {
        widgets_.push_back({member, &ops, places});
    }
    // One error line, naming `owner`, for each sized list with an empty place or another size.
    void ReportEmptyPlaces(std::string_view owner) const;

private:
    std::vector<detail::WidgetSlot> widgets_;
};

// A component that holds widgets (an item cell, a row, a page view).
class View : public engine::Component, public Bound {
public:
    void Fields(engine::FieldVisitor& v) override { VisitWidgets(v); }
};

// One widget: a reference into the owner's tree.
template <class T> class Widget : public engine::Ref<T> {
public:
    using Base = engine::Ref<T>;
    explicit Widget(Bound* owner) { owner->RegisterWidget(static_cast<Base*>(this), engine::OpsOf<Base>()); }
    Widget(const Widget&) = default;
    Widget& operator=(const Widget& o) {
        Base::operator=(o);
        return *this;
    }
    Widget& operator=(const Base& r) {
        Base::operator=(r);
        return *this;
    }
};

// A row of widgets of one kind; sized ({this, n}), n places the builder binds by place.
template <class T> class WidgetList : public std::vector<engine::Ref<T>> {
public:
    using Base = std::vector<engine::Ref<T>>;
    explicit WidgetList(Bound* owner) : WidgetList(owner, 0) {}
    WidgetList(Bound* owner, size_t places) : Base(places) {
        owner->RegisterWidget(static_cast<Base*>(this), engine::OpsOf<Base>(), places);
    }
    WidgetList(const WidgetList&) = default;
    WidgetList& operator=(const WidgetList& o) {
        Base::operator=(o);
        return *this;
    }
    WidgetList& operator=(const Base& o) {
        Base::operator=(o);
        return *this;
    }
    WidgetList& operator=(Base&& o) {
        Base::operator=(std::move(o));
        return *this;
    }
};

} // namespace kit
