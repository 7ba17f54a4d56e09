/*
 * Describes a member of a supported type as a Field: a name, a pointer and a table of type-erased
 * functions that is built once per type. A type's Fields member hands its members to a visitor,
 * whose call operator finds the table through OpsOf and passes a Field to the virtual Visit. A
 * visitor then switches on the kind and goes deeper itself, through element, forEach or
 * visitFields. Fields point into the live object, so they hold only while that object and its
 * containers keep their storage.
 */
#pragma once
// The one field-description scheme. A type lists its serialised members once:
//     void Fields(engine::FieldVisitor& v) { v("hp", hp); v("target", target); }
// and every visitor (template loading, cloning with reference remapping, record JSON, table cells,
// saved records) works from that list. No type has a second hand-written serialiser.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;
class FieldVisitor;

enum class FieldKind {
    Bool,
    Int,
    Int64,
    Int8,
    UInt8,
    Int16,
    UInt16,
    UInt32,
    UInt64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    Ref,
    List,
    Map,
    Record,
};

// Per-field options. `ordinal` is a table cell position; `flags` carry visitor-specific marks.
struct FieldOptions {
    int ordinal = -1;
    // A bit set: NotSaved | NotCloned gives 3, and a visitor tests one mark with &.
    uint32_t flags = 0;
    static constexpr uint32_t NotSaved = 1u << 0;  // cloned, not written to records
    static constexpr uint32_t NotCloned = 1u << 1; // written to records, not copied on Instantiate
};

// Declared ahead because FieldOps names Field in its signatures while Field points back to a
// FieldOps.
struct Field;

// Type-erased operations for one field type.
struct FieldOps {
    // Decides which pointers below are set. type and copy are there for every kind; the rest are
    // null outside their own group, so check the kind before calling one.
    FieldKind kind;
    const std::type_info* type;
    // Plain assignment behind void pointers: both sides must be of this table's type, and nothing
    // checks it.
    void (*copy)(void* dst, const void* src);
    // Enum
    int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int64_t) = nullptr;
    // Ref
    Object* (*getRef)(const void*) = nullptr;
    bool (*setRef)(void*, Object*) = nullptr; // false when the object is not of the ref's type
    // List
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    Field (*element)(void*, size_t);
    // Map (keys as text; integral keys are parsed)
    void (*clear)(void*) = nullptr;
    void (*forEach)(void*, const std::function<void(const std::string&, const Field&)>&) = nullptr;
    // Finds or creates the entry for key and describes its value in out. Returns false, with out
    // untouched, when the text is no valid key for the map.
    bool (*emplace)(void*, std::string_view key, Field& out) = nullptr;
    // Record
    void (*visitFields)(void*, FieldVisitor&) = nullptr;
};

// A view that owns nothing: name and ptr refer to storage kept elsewhere, so copying a Field
// copies no value, and the name's text must outlive it.
struct Field {
    std::string_view name;
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;
    FieldOptions options;

    FieldKind kind() const { return ops->kind; }
    // An unchecked cast; test kind() or Is() first.
    template <class T> T& as() const { return *static_cast<T*>(ptr); }
    bool Is(const std::type_info& t) const { return *ops->type == t; }
};

template <class T> const FieldOps& OpsOf();

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // Receives the members one by one in the order the type lists them. Nested values arrive only
    // if the visitor descends into them.
    virtual void Visit(const Field& field) = 0;

    template <class T> void operator()(std::string_view name, T& value, FieldOptions options = {}) {
        Visit(Field{name, &value, &OpsOf<std::remove_cv_t<T>>(), options});
    }
    // Chosen when the third argument is an int: v("hp", hp, 2) gives ordinal 2 and leaves flags at
    // 0.
    template <class T> void operator()(std::string_view name, T& value, int ordinal) {
        FieldOptions o;
        o.ordinal = ordinal;
        (*this)(name, value, o);
    }
};

// Calls T::Fields with the visitor; const_cast keeps read-only visitors usable on const objects.
template <class T> void VisitFields(T& value, FieldVisitor& v) { value.Fields(v); }

// ----- implementation of the type table ---------------------------------------------------------
namespace detail {
// Only std::vector counts as a list. Another sequence container falls through to the record case
// and stops at the static_assert there.
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A> struct IsMap<std::unordered_map<K, V, H, E, A>>
    : std::true_type {};

// Tests by substitution whether Fields can be called with a FieldVisitor&; a private Fields counts
// as missing.
template <class T, class = void> struct HasFields : std::false_type {};
template <class T> struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<FieldVisitor&>()))>>
    : std::true_type {};

// False for empty text, a leading space or plus sign, trailing characters, or a number beyond
// int64_t. After trailing characters `out` may already be written: "12x" leaves 12 there.
bool ParseMapKey(std::string_view text, int64_t& out);
std::string FormatMapKey(int64_t v);

// OpsOf takes its address for each field type, so such a type must be copy-assignable even if no
// visitor copies it.
template <class T> void CopyAssign(void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); }

// Record doubles as the answer for "not a scalar", which OpsOf relies on. int64_t and long long
// are both tested because they can be distinct types of the same width.
template <class T> constexpr FieldKind ScalarKind() {
    if constexpr (std::is_same_v<T, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, long long>)
        return FieldKind::Int64;
    else if constexpr (std::is_same_v<T, int8_t>)
        return FieldKind::Int8;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return FieldKind::UInt8;
    else if constexpr (std::is_same_v<T, int16_t>)
        return FieldKind::Int16;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return FieldKind::UInt16;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return FieldKind::UInt32;
    else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, unsigned long long>)
        return FieldKind::UInt64;
    else if constexpr (std::is_same_v<T, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        return FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<T, Vector2>)
        return FieldKind::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>)
        return FieldKind::Vector3;
    else if constexpr (std::is_same_v<T, Vector4>)
        return FieldKind::Vector4;
    else if constexpr (std::is_same_v<T, Quaternion>)
        return FieldKind::Quaternion;
    else if constexpr (std::is_same_v<T, Color>)
        return FieldKind::Color;
    else if constexpr (std::is_same_v<T, Rect>)
        return FieldKind::Rect;
    else
        return FieldKind::Record;
}
} // namespace detail

template <class T> struct FieldTraits; // specialised for Ref<T> in Ref.h

// The static gives each type one table, built on first use, so equal table addresses mean equal
// types; cloning relies on that before it copies.
template <class T> const FieldOps& OpsOf() {
    static const FieldOps ops = [] {
        // The braces also null members without a default of their own, such as element.
        FieldOps o{};
        o.type = &typeid(T);
        o.copy = &detail::CopyAssign<T>;
        if constexpr (std::is_enum_v<T>) {
            o.kind = FieldKind::Enum;
            o.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
            o.setInt = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        } else if constexpr (requires { FieldTraits<T>::isRef; }) {
            o.kind = FieldKind::Ref;
            o.getRef = &FieldTraits<T>::Get;
            o.setRef = &FieldTraits<T>::Set;
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            // std::vector<bool> packs its values into bits, so there would be no bool for a Field
            // to point at.
            static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for lists of flags");
            o.kind = FieldKind::List;
            o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
            // Growing may move the elements, so Fields taken from element before a resize must be
            // fetched again.
            o.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
            // The element's table is looked up when this runs, not while the list's own table is
            // built. A record that holds a list of its own type therefore doesn't re-enter a
            // static still being initialised.
            o.element = [](void* p, size_t i) { return Field{"", &(*static_cast<T*>(p))[i], &OpsOf<E>(), {}}; };
        } else if constexpr (detail::IsMap<T>::value) {
            using K = typename T::key_type;
            using V = typename T::mapped_type;
            o.kind = FieldKind::Map;
            o.clear = [](void* p) { static_cast<T*>(p)->clear(); };
            o.forEach = [](void* p, const std::function<void(const std::string&, const Field&)>& fn) {
                // A std::map yields its key order, which for integers is numeric (2 before 10); an
                // unordered_map promises no order.
                for (auto& [k, v] : *static_cast<T*>(p)) {
                    std::string key;
                    if constexpr (std::is_same_v<K, std::string>)
                        key = k;
                    else
                        key = detail::FormatMapKey(static_cast<int64_t>(k));
                    fn(key, Field{"", &v, &OpsOf<V>(), {}});
                }
            };
            o.emplace = [](void* p, std::string_view key, Field& out) {
                auto& m = *static_cast<T*>(p);
                V* slot = nullptr;
                if constexpr (std::is_same_v<K, std::string>) {
                    // operator[] keeps the value of a key already present and default-constructs a
                    // new one.
                    slot = &m[std::string(key)];
                } else {
                    int64_t k = 0;
                    // With uint8_t keys "300" parses here but is refused by the range test, where
                    // a bare cast would land on 44.
                    if (!detail::ParseMapKey(key, k)) return false;
                    // a key the key type cannot hold would wrap onto another key
                    if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool> && !std::is_same_v<K, char>)
                        if (!std::in_range<K>(k)) return false;
                    slot = &m[static_cast<K>(k)];
                }
                // Both map types keep their entries in place as others are added, so this pointer
                // outlasts further inserts.
                out = Field{"", slot, &OpsOf<V>(), {}};
                return true;
            };
        } else if constexpr (detail::ScalarKind<T>() != FieldKind::Record) {
            o.kind = detail::ScalarKind<T>();
        } else {
            static_assert(detail::HasFields<T>::value, "field type needs a Fields(FieldVisitor&) member");
            o.kind = FieldKind::Record;
            o.visitFields = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->Fields(v); };
        }
        return o;
    }();
    return ops;
}

// Collects a type's top-level fields in order (for visitors that walk two objects in step).
class FieldCollector : public FieldVisitor {
public:
    // Visit doesn't descend, so a nested record or list is one entry here. The entries point into
    // the visited object and must not outlive it.
    std::vector<Field> fields;
    void Visit(const Field& f) override { fields.push_back(f); }
};

} // namespace engine
