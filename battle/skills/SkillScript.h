#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class SkillTimer;

// The script language's view of the game's classes: the verbs a skill script may call, bound by
// class name and method name, each with its typed parameter list. Scripts can write only bool,
// int, float and text arguments.
namespace SkillScript {

enum class ParamType { Bool, Int, Float, String, Other };

// One argument slot; empty when the script could not fill it.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

struct Param {
    std::string name;
    ParamType type = ParamType::Other;
    bool hasDefault = false;
    // The default; empty for a text parameter whose default is none (a script must then give it).
    Value defaultValue;
};

// A verb that cannot do what its arguments ask, or a call that cannot be made. The player logs it
// and skips the rest of the time key.
class VerbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Method {
    std::string className;
    std::string name;
    std::vector<Param> params;
    // Calls the verb on `invoker` with one value per parameter; no argument array for a call
    // written with empty parentheses. Throws VerbError when the call cannot be made.
    std::function<void(SkillTimer& invoker, const std::vector<Value>* args)> invoke;
};

// A parameter as a registration names it: its name and, optionally, its default.
struct Arg {
    Arg(const char* n) : name(n) {}
    template <class V> Arg(const char* n, V v) : name(n), hasDefault(true), value(Box(std::move(v))) {}
    std::string name;
    bool hasDefault = false;
    Value value;

private:
    template <class V> static Value Box(V v) {
        if constexpr (std::is_same_v<V, bool>)
            return Value(v);
        else if constexpr (std::is_same_v<V, std::nullptr_t>)
            return Value();
        else if constexpr (std::is_integral_v<V>)
            return Value(static_cast<int>(v));
        else if constexpr (std::is_floating_point_v<V>)
            return Value(static_cast<float>(v));
        else
            return Value(std::string(v));
    }
};

template <class A> constexpr ParamType TypeOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ParamType::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ParamType::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ParamType::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ParamType::String;
    else
        return ParamType::Other;
}

class Registry {
public:
    // The game's registry, filled with every verb on first use.
    static Registry& Instance();

    // A class scripts may name; `base` is "" for a root. `isInstance` tells whether a unit is one.
    void AddClass(const std::string& name, const std::string& base, std::function<bool(SkillTimer&)> isInstance);
    template <class T> void AddClass(const std::string& name, const std::string& base) {
        AddClass(name, base, [](SkillTimer& t) { return IsA<T>(&t); });
    }
    bool HasClass(const std::string& name) const { return classes_.count(name) > 0; }
    // Every script-callable method of that name: declared by the class or inherited from its bases.
    std::vector<std::shared_ptr<const Method>> Find(const std::string& className, const std::string& name) const;
    // Every method each class declares itself (inherited ones under their own class), by class name.
    std::vector<std::shared_ptr<const Method>> Declared() const;

    // A verb of class `className` (declared before) whose instances are T. `fn` is a member
    // function of T or a function taking T& first; its parameters are described by `args` in
    // order. A verb's result is of no use to a script and is dropped.
    template <class T, class R, class C, class... A>
    void Add(const std::string& className, const std::string& name, R (C::*fn)(A...), std::vector<Arg> args) {
        AddTyped<T, A...>(
            className, name, [fn](T& t, A... a) { (t.*fn)(std::forward<A>(a)...); }, std::move(args));
    }
    template <class T, class R, class... A>
    void Add(const std::string& className, const std::string& name, R (*fn)(T&, A...), std::vector<Arg> args) {
        AddTyped<T, A...>(
            className, name, [fn](T& t, A... a) { fn(t, std::forward<A>(a)...); }, std::move(args));
    }

private:
    // Through a plain pointer: the checks of a cast from a reference's address count as comparing a
    // reference with null.
    template <class T> static bool IsA(SkillTimer* unit) { return dynamic_cast<T*>(unit) != nullptr; }
    struct ClassEntry {
        std::string base;
        std::function<bool(SkillTimer&)> isInstance;
        std::multimap<std::string, std::shared_ptr<const Method>> methods;
    };

    template <class T, class... A, class F>
    void AddTyped(const std::string& className, const std::string& name, F fn, std::vector<Arg> args) {
        auto m = std::make_shared<Method>();
        m->className = className;
        m->name = name;
        const std::array<ParamType, sizeof...(A) + 1> types{TypeOf<A>()..., ParamType::Other};
        if (args.size() != sizeof...(A)) Fail(className, name, "its parameter list does not match its arguments");
        for (size_t i = 0; i < args.size(); ++i) {
            Param p{args[i].name, types[i], args[i].hasDefault, args[i].value};
            if (p.hasDefault && !DefaultFits(p))
                Fail(className, name, "the default of '" + p.name + "' has the wrong type");
            m->params.push_back(std::move(p));
        }
        std::string where = className + "." + name;
        m->invoke = [fn, where, types](SkillTimer& invoker, const std::vector<Value>* values) {
            T* self = dynamic_cast<T*>(&invoker);
            if (!self)
                throw VerbError(where + " was called on a unit that is not a " + where.substr(0, where.find('.')));
            if constexpr (sizeof...(A) == 0) {
                fn(*self);
            } else {
                if (!values) throw VerbError(where + " was called without its arguments");
                if (values->size() != sizeof...(A))
                    throw VerbError(where + " was called with the wrong number of arguments");
                for (size_t i = 0; i < sizeof...(A); ++i)
                    if (types[i] != ParamType::Other && std::holds_alternative<std::monostate>((*values)[i]))
                        throw VerbError(where + ": argument " + std::to_string(i) + " has no value");
                CallWith<T, A...>(fn, *self, *values, where, std::index_sequence_for<A...>{});
            }
        };
        Insert(std::move(m));
    }

    template <class T, class... A, class F, size_t... I> static void
    CallWith(F& fn, T& self, const std::vector<Value>& values, const std::string& where, std::index_sequence<I...>) {
        fn(self, Unbox<std::decay_t<A>>(values[I], where, I)...);
    }
    template <class D> static D Unbox(const Value& v, const std::string& where, size_t index) {
        if constexpr (TypeOf<D>() == ParamType::Other) {
            return D{};
        } else {
            if (const D* p = std::get_if<D>(&v)) return *p;
            throw VerbError(where + ": argument " + std::to_string(index) + " has no value");
        }
    }

    static bool DefaultFits(const Param& p);
    [[noreturn]] static void Fail(const std::string& className, const std::string& name, const std::string& what);
    void Insert(std::shared_ptr<const Method> method);

    std::map<std::string, ClassEntry> classes_;
};

// Fills the registry with the game's classes and verbs (battle/skills/SkillScriptVerbs.cpp).
void RegisterGameVerbs(Registry& registry);

// Script texts: "true"/"false" in any letter case; decimal integers; finite decimal numbers.
// Each throws std::invalid_argument naming the text.
bool ParseBool(std::string_view text);
int ParseInt(std::string_view text);
float ParseFloat(std::string_view text);
// Without leading and trailing white space.
std::string_view Trim(std::string_view text);
// The text form of a default value.
std::string TextOf(const Value& value);

} // namespace SkillScript
