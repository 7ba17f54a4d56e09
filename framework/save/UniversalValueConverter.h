#pragma once
// Table cells are texts; row fields have types. This turns one cell text into a value of the
// field's type: numbers, flags, texts, enumerations, lists and cell records, recursively.
//
// Separators: "|" between the cells of one group (the fields of a record, or the elements of a
// simple list), ";" between groups (the records of a list) or, in a text without "|", between
// the elements or fields themselves. Empty parts are kept. An empty cell is "" or "-".
//
// A cell record is a type with Fields(FieldVisitor&) whose cell fields carry an ordinal:
//     void Fields(engine::FieldVisitor& v) { v("itemType", itemType, OrdinalAttribute(0)); ... }
// Fields without an ordinal keep their defaults.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/tools/NumberText.h"

namespace Vrel {

// The place of a field within a table cell record; fields are read in ascending ordinal.
struct OrdinalAttribute {
    int Ordinal = -1;
    constexpr explicit OrdinalAttribute(int ordinal) : Ordinal(ordinal) {}
    operator engine::FieldOptions() const {
        engine::FieldOptions o;
        o.ordinal = Ordinal;
        return o;
    }
};

// A cell text that cannot become the requested type.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UniversalValueConverter {
public:
    // The text as a T. Throws ConvertError when it cannot be converted; unless noLogError, the
    // failure is also logged with the text and the type. Nested parts always log their own failure.
    template <class T> static T ConvertStringToUniversalValue(std::string_view value, bool noLogError);
    // The same with failures logged.
    template <class T> static T ConvertStringToUniversalValue(std::string_view value) {
        return ConvertStringToUniversalValue<T>(value, false);
    }
    // Fills a field described by the field scheme (what the table loader calls per cell). On
    // failure it throws as above and the field may hold a partial value.
    static void ConvertStringToUniversalValue(std::string_view value, const engine::Field& target, bool noLogError);

    static bool IsEmptyCell(std::string_view value) { return value.empty() || value == "-"; }
    // The type's name as the messages print it ("int", "string", "std::vector<int>", "Vrel::X").
    static std::string TypeName(const std::type_info& type);
    template <class T> static std::string TypeName() { return TypeName(typeid(T)); }
    // Splits keeping empty parts: "1||2" gives three parts.
    static std::vector<std::string_view> Split(std::string_view text, char separator);
    // The parts of a list cell; elementIsRecord: the element is a record or a list.
    static std::vector<std::string_view> SplitListCell(std::string_view text, bool elementIsRecord);

private:
    template <class T> struct IsVector : std::false_type {};
    template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};
    template <class T, class = void> struct HasFields : std::false_type {};
    template <class T>
    struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<engine::FieldVisitor&>()))>>
        : std::true_type {};
    template <class T> static constexpr bool IsListLike() {
        if constexpr (IsVector<T>::value)
            return true;
        else if constexpr (std::is_base_of_v<std::vector<typename ValueOf<T>::type>, T>)
            return true;
        else
            return false;
    }
    template <class T, class = void> struct ValueOf { using type = void; };
    template <class T> struct ValueOf<T, std::void_t<typename T::value_type>> { using type = typename T::value_type; };

    template <class T> static T ConvertUnlogged(std::string_view value);
    static void ConvertUnlogged(std::string_view value, const engine::Field& target);
    static void ConvertRecord(std::string_view value, const engine::Field& target);
    static void LogFailure(std::string_view value, const std::string& typeName);
    [[noreturn]] static void ThrowEmpty(const std::string& typeName);
    [[noreturn]] static void ThrowBoolEmpty(const std::string& typeName);
    [[noreturn]] static void ThrowNotSupported(const std::string& typeName);
    [[noreturn]] static void ThrowNotNumber(std::string_view value, const std::string& typeName);
    [[noreturn]] static void ThrowNotChar(std::string_view value);
};

template <class T> T UniversalValueConverter::ConvertStringToUniversalValue(std::string_view value, bool noLogError) {
    try {
        return ConvertUnlogged<T>(value);
    } catch (...) {
        if (!noLogError) LogFailure(value, TypeName<T>());
        throw;
    }
}

template <class T> T UniversalValueConverter::ConvertUnlogged(std::string_view value) {
    const bool empty = IsEmptyCell(value);
    if constexpr (std::is_same_v<T, bool>) {
        if (empty) ThrowBoolEmpty(TypeName<T>());
        return !(value == "0" || value == "false");
    } else if constexpr (std::is_same_v<T, char>) {
        if (empty) ThrowEmpty(TypeName<T>());
        if (value.size() != 1) ThrowNotChar(value);
        return value[0];
    } else if constexpr (std::is_enum_v<T>) {
        if (empty) ThrowEmpty(TypeName<T>());
        std::underlying_type_t<T> n{};
        if (!NumberText::ParseInteger(value, n)) ThrowNotNumber(value, TypeName<T>());
        return static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        if (empty) ThrowEmpty(TypeName<T>());
        T n{};
        if (!NumberText::ParseInteger(value, n)) ThrowNotNumber(value, TypeName<T>());
        return n;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (empty) ThrowEmpty(TypeName<T>());
        T n{};
        if (!NumberText::ParseFloat(value, n, true)) ThrowNotNumber(value, TypeName<T>());
        return n;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return empty ? std::string() : std::string(value);
    } else if constexpr (IsListLike<T>()) {
        using E = typename T::value_type;
        T out{};
        if (empty) return out;
        constexpr bool elementIsRecord = !std::is_same_v<E, std::string> && (IsListLike<E>() || HasFields<E>::value);
        for (std::string_view part : SplitListCell(value, elementIsRecord))
            out.push_back(ConvertStringToUniversalValue<E>(part, false));
        return out;
    } else if constexpr (HasFields<T>::value && std::is_default_constructible_v<T>) {
        if (empty) ThrowEmpty(TypeName<T>());
        T out{};
        ConvertRecord(value, engine::Field{"", &out, &engine::OpsOf<T>(), {}});
        return out;
    } else {
        ThrowNotSupported(TypeName<T>());
    }
}

} // namespace Vrel
