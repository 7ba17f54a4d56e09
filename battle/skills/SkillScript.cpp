/*
 * Stores the verbs that scripts can call, filed by class and name, and converts between script
 * text and typed values. Classes are added first, then their methods through Insert, and Find
 * gathers a verb along the chain of base classes. The parsers accept a text only if all of it,
 * apart from surrounding white space, is a value.
 */
#include "battle/skills/SkillScript.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace SkillScript {

// Built once, on the first call, and never deleted, so it outlives other static objects.
// RegisterGameVerbs must use the reference it is given: calling Instance from there would re-enter
// this initialization.
Registry& Registry::Instance() {
    static Registry* registry = [] {
        auto* r = new Registry();
        RegisterGameVerbs(*r);
        return r;
    }();
    return *registry;
}

// Adding a name again replaces its base and test but keeps the methods already filed.
void Registry::AddClass(const std::string& name, const std::string& base, std::function<bool(SkillTimer&)> isInstance) {
    ClassEntry& e = classes_[name];
    e.base = base;
    e.isInstance = std::move(isInstance);
}

// Returns the class's own overloads first, then those of each base in turn. A derived verb does
// not hide a base verb of the same name; the caller receives both. An unknown class ends the walk
// with what was found so far.
std::vector<std::shared_ptr<const Method>> Registry::Find(const std::string& className, const std::string& name) const {
    std::vector<std::shared_ptr<const Method>> found;
    std::string cls = className;
    // A chain never loops: classes name bases registered before them, but a bad base must not hang.
    for (size_t depth = 0; !cls.empty() && depth < 32; ++depth) {
        auto it = classes_.find(cls);
        if (it == classes_.end()) break;
        auto [from, to] = it->second.methods.equal_range(name);
        for (auto m = from; m != to; ++m) found.push_back(m->second);
        cls = it->second.base;
    }
    return found;
}

// A float parameter may have an int default because Insert converts it; an int parameter may not
// have a float one.
bool Registry::DefaultFits(const Param& p) {
    switch (p.type) {
    case ParamType::Bool: return std::holds_alternative<bool>(p.defaultValue);
    case ParamType::Int: return std::holds_alternative<int>(p.defaultValue);
    case ParamType::Float:
        return std::holds_alternative<float>(p.defaultValue) || std::holds_alternative<int>(p.defaultValue);
    case ParamType::String:
        return std::holds_alternative<std::string>(p.defaultValue) ||
               std::holds_alternative<std::monostate>(p.defaultValue);
    case ParamType::Other: return true;
    }
    return false;
}

// Throws logic_error, not VerbError, so a wrong registration is kept apart from a failed script
// call.
void Registry::Fail(const std::string& className, const std::string& name, const std::string& what) {
    throw std::logic_error("skill verb " + className + "." + name + ": " + what);
}

std::vector<std::shared_ptr<const Method>> Registry::Declared() const {
    std::vector<std::shared_ptr<const Method>> all;
    for (const auto& [name, entry] : classes_)
        for (const auto& [verb, method] : entry.methods) all.push_back(method);
    return all;
}

void Registry::Insert(std::shared_ptr<const Method> method) {
    auto it = classes_.find(method->className);
    if (it == classes_.end()) Fail(method->className, method->name, "its class is not declared");
    // An int default of a float parameter is stored as the float it stands for.
    auto m = std::make_shared<Method>(*method);
    // Unbox looks for exactly a float in the variant, so a default of 3 left as an int would count
    // as having no value.
    for (Param& p : m->params)
        if (p.type == ParamType::Float)
            if (const int* i = std::get_if<int>(&p.defaultValue)) p.defaultValue = static_cast<float>(*i);
    it->second.methods.emplace(m->name, std::move(m));
}

// The result points into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

namespace {

[[noreturn]] void Bad(const char* kind, std::string_view text) {
    throw std::invalid_argument("'" + std::string(text) + "' is not " + kind);
}

} // namespace

// Only the text is lowered, so the words compared with must be lower case. "1" and "yes" are
// refused.
bool ParseBool(std::string_view text) {
    const std::string_view t = Trim(text);
    auto is = [&](std::string_view word) {
        if (t.size() != word.size()) return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
        return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
    Bad("true or false", text);
}

int ParseInt(std::string_view text) {
    std::string_view t = Trim(text);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Checking the end refuses "12.5" and "7x"; the error code covers values too large for an int,
    // such as 3000000000.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) Bad("a whole number", text);
    return v;
}

float ParseFloat(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the check for a finite value.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) Bad("a number", text);
    return v;
}

std::string TextOf(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        // Writes the shortest text that reads back as the same float, such as "0.1", without a
        // terminating null; r.ptr marks its end.
        const auto r = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, r.ptr);
    }
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

} // namespace SkillScript
