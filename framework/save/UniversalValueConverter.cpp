#include "framework/save/UniversalValueConverter.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace Vrel {
namespace {

// Drops every ", std::allocator<...>" (brackets balanced) from a demangled name.
void StripAllocators(std::string& s) {
    const std::string marker = ", std::allocator<";
    for (size_t at = s.find(marker); at != std::string::npos; at = s.find(marker, at)) {
        size_t i = at + marker.size();
        int depth = 1;
        while (i < s.size() && depth > 0) {
            if (s[i] == '<')
                ++depth;
            else if (s[i] == '>')
                --depth;
            ++i;
        }
        s.erase(at, i - at);
    }
    // "std::vector<int >" -> "std::vector<int>"
    for (size_t at = s.find(" >"); at != std::string::npos; at = s.find(" >", at)) s.erase(at, 1);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

} // namespace

std::string UniversalValueConverter::TypeName(const std::type_info& type) {
    if (type == typeid(bool)) return "bool";
    if (type == typeid(char)) return "char";
    if (type == typeid(signed char)) return "sbyte";
    if (type == typeid(unsigned char)) return "byte";
    if (type == typeid(short)) return "short";
    if (type == typeid(unsigned short)) return "ushort";
    if (type == typeid(int)) return "int";
    if (type == typeid(unsigned int)) return "uint";
    if (type == typeid(long) || type == typeid(long long)) return "long";
    if (type == typeid(unsigned long) || type == typeid(unsigned long long)) return "ulong";
    if (type == typeid(float)) return "float";
    if (type == typeid(double)) return "double";
    if (type == typeid(std::string)) return "string";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string");
    StripAllocators(name);
    return name;
}

std::vector<std::string_view> UniversalValueConverter::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string_view> UniversalValueConverter::SplitListCell(std::string_view text, bool elementIsRecord) {
    const bool hasBar = text.find('|') != std::string_view::npos;
    const bool hasSemicolon = text.find(';') != std::string_view::npos;
    if (hasBar && hasSemicolon) return Split(text, ';');
    if (elementIsRecord) return {text};
    return Split(text, hasSemicolon ? ';' : '|');
}

void UniversalValueConverter::LogFailure(std::string_view value, const std::string& typeName) {
    engine::Log::Error("DataCoder: Can not convert your \"" + std::string(value) + "\" to " + typeName + "!");
}

void UniversalValueConverter::ThrowEmpty(const std::string& typeName) {
    throw ConvertError("DataCoder: Can not convert your " + typeName + ", it is empty!");
}

void UniversalValueConverter::ThrowBoolEmpty(const std::string& typeName) {
    throw ConvertError("DataCoder: Can not convert your " + typeName);
}

void UniversalValueConverter::ThrowNotSupported(const std::string& typeName) {
    throw ConvertError("DataCoder: Can not convert your " + typeName + ", not support this type!");
}

void UniversalValueConverter::ThrowNotNumber(std::string_view value, const std::string& typeName) {
    throw ConvertError("DataCoder: \"" + std::string(value) + "\" is not a valid " + typeName +
                       " (not a number, or out of range)");
}

void UniversalValueConverter::ThrowNotChar(std::string_view value) {
    throw ConvertError("DataCoder: \"" + std::string(value) + "\" is not a single character");
}

void UniversalValueConverter::ConvertStringToUniversalValue(std::string_view value, const engine::Field& target,
                                                            bool noLogError) {
    try {
        ConvertUnlogged(value, target);
    } catch (...) {
        if (!noLogError) LogFailure(value, TypeName(*target.ops->type));
        throw;
    }
}

void UniversalValueConverter::ConvertUnlogged(std::string_view value, const engine::Field& target) {
    using engine::FieldKind;
    switch (target.kind()) {
    case FieldKind::Bool: target.as<bool>() = ConvertUnlogged<bool>(value); return;
    case FieldKind::Int: target.as<int32_t>() = ConvertUnlogged<int32_t>(value); return;
    case FieldKind::Int64: target.as<int64_t>() = ConvertUnlogged<int64_t>(value); return;
    case FieldKind::Float: target.as<float>() = ConvertUnlogged<float>(value); return;
    case FieldKind::Double: target.as<double>() = ConvertUnlogged<double>(value); return;
    case FieldKind::String: target.as<std::string>() = ConvertUnlogged<std::string>(value); return;
    case FieldKind::Enum: {
        const std::string name = TypeName(*target.ops->type);
        if (IsEmptyCell(value)) ThrowEmpty(name);
        int64_t n = 0;
        if (!NumberText::ParseInteger(value, n)) ThrowNotNumber(value, name);
        target.ops->setInt(target.ptr, n);
        // A value the underlying type cannot hold does not survive the round trip.
        if (target.ops->getInt(target.ptr) != n) ThrowNotNumber(value, name);
        return;
    }
    case FieldKind::List: {
        if (IsEmptyCell(value)) {
            target.ops->resize(target.ptr, 0);
            return;
        }
        // The element's kind decides the split; make one slot to read it from.
        target.ops->resize(target.ptr, 1);
        const FieldKind elementKind = target.ops->element(target.ptr, 0).kind();
        const bool elementIsRecord = elementKind == FieldKind::Record || elementKind == FieldKind::List ||
                                     elementKind == FieldKind::Map || elementKind == FieldKind::Ref;
        auto parts = SplitListCell(value, elementIsRecord);
        target.ops->resize(target.ptr, 0);
        target.ops->resize(target.ptr, parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            ConvertStringToUniversalValue(parts[i], target.ops->element(target.ptr, i), false);
        return;
    }
    case FieldKind::Record:
        if (IsEmptyCell(value)) ThrowEmpty(TypeName(*target.ops->type));
        ConvertRecord(value, target);
        return;
    default: ThrowNotSupported(TypeName(*target.ops->type));
    }
}

void UniversalValueConverter::ConvertRecord(std::string_view value, const engine::Field& target) {
    engine::FieldCollector collector;
    target.ops->visitFields(target.ptr, collector);
    std::vector<engine::Field> fields;
    for (auto& f : collector.fields)
        if (f.options.ordinal != -1) fields.push_back(f);
    std::stable_sort(fields.begin(), fields.end(), [](const engine::Field& a, const engine::Field& b) {
        return a.options.ordinal < b.options.ordinal;
    });
    auto parts = Split(value, value.find(';') != std::string_view::npos ? ';' : '|');
    if (parts.size() != fields.size())
        throw ConvertError("DataCoder: Can not convert " + std::string(value) + " to " + TypeName(*target.ops->type) +
                           " because the field count is not equal!");
    for (size_t i = 0; i < parts.size(); ++i) ConvertStringToUniversalValue(parts[i], fields[i], false);
}

} // namespace Vrel
