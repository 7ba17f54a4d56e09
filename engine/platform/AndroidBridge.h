#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// A handle to an object of the Android side (the current activity and the like).
struct AndroidObject {
    std::string className;
    int64_t handle = 0;
    friend bool operator==(const AndroidObject&, const AndroidObject&) = default;
};

// What passes to and from the Android side: nothing (void), a primitive, a string or an object.
using AndroidValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, AndroidObject>;

// Readable form for logs and test messages: "abc", 12, true, null, <android.app.Activity#1>.
std::string ToString(const AndroidValue& value);

// The Android side of the application as the game sees it: static methods and static fields of
// Android classes, called by class and member name. Main thread only. The desktop build answers
// through DesktopAndroidBridge; tests install a recording double with Install.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    virtual AndroidValue CallStatic(const std::string& className, const std::string& method,
                                    const std::vector<AndroidValue>& args) = 0;
    virtual AndroidValue GetStatic(const std::string& className, const std::string& field) = 0;

    // The installed bridge; a DesktopAndroidBridge is made on first use when none was installed.
    static AndroidBridge& Current();
    // Installs a bridge (null: a fresh desktop bridge on next use) and returns the previous one.
    static std::shared_ptr<AndroidBridge> Install(std::shared_ptr<AndroidBridge> bridge);

    // The class through which the current activity is read (field "currentActivity").
    static constexpr const char* kPlayerClass = "engine.android.Player";
};

// One Android class, as a handle for calls by name:
//     AndroidClass sdk("com.example.Sdk");
//     std::string country = sdk.CallStatic<std::string>("getCountry");
//     sdk.CallStatic("showToast", text);
// A null result gives the type's default; a result of another type than asked for gives the
// default and a logged warning; numbers convert between the integer and floating kinds.
class AndroidClass {
public:
    explicit AndroidClass(std::string className) : className_(std::move(className)) {}
    const std::string& className() const { return className_; }

    template <class R = void, class... A> R CallStatic(const std::string& method, A&&... args) const {
        std::vector<AndroidValue> values;
        values.reserve(sizeof...(A));
        (values.push_back(ToValue(std::forward<A>(args))), ...);
        AndroidValue result = AndroidBridge::Current().CallStatic(className_, method, values);
        if constexpr (std::is_void_v<R>)
            return;
        else
            return As<R>(result, method);
    }
    template <class R> R GetStatic(const std::string& field) const {
        return As<R>(AndroidBridge::Current().GetStatic(className_, field), field);
    }

    // The current activity of the Android player.
    static AndroidObject CurrentActivity();

    static AndroidValue ToValue(bool v) { return v; }
    static AndroidValue ToValue(int32_t v) { return v; }
    static AndroidValue ToValue(int64_t v) { return v; }
    static AndroidValue ToValue(long long v) { return static_cast<int64_t>(v); }
    static AndroidValue ToValue(float v) { return v; }
    static AndroidValue ToValue(double v) { return v; }
    static AndroidValue ToValue(const char* v) { return std::string(v ? v : ""); }
    static AndroidValue ToValue(std::string_view v) { return std::string(v); }
    static AndroidValue ToValue(const std::string& v) { return v; }
    static AndroidValue ToValue(std::string&& v) { return std::move(v); }
    static AndroidValue ToValue(const AndroidObject& v) { return v; }
    static AndroidValue ToValue(const AndroidValue& v) { return v; }

    // Converts a result; `what` names the member in the warning on a mismatch.
    template <class R> static R As(const AndroidValue& v, std::string_view what);

private:
    static void WarnMismatch(std::string_view what, const AndroidValue& got, std::string_view wanted);
    std::string className_;
};

template <class R> R AndroidClass::As(const AndroidValue& v, std::string_view what) {
    if constexpr (std::is_same_v<R, AndroidValue>) {
        return v;
    } else if (std::holds_alternative<std::monostate>(v)) {
        // null (a Java null, or a call nobody answered, which is logged where it happens)
        return R{};
    } else if constexpr (std::is_same_v<R, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        WarnMismatch(what, v, "bool");
        return false;
    } else if constexpr (std::is_arithmetic_v<R>) {
        if (auto* i = std::get_if<int32_t>(&v)) return static_cast<R>(*i);
        if (auto* l = std::get_if<int64_t>(&v)) return static_cast<R>(*l);
        if (auto* f = std::get_if<float>(&v)) return static_cast<R>(*f);
        if (auto* d = std::get_if<double>(&v)) return static_cast<R>(*d);
        WarnMismatch(what, v, "number");
        return R{};
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        WarnMismatch(what, v, "string");
        return {};
    } else if constexpr (std::is_same_v<R, AndroidObject>) {
        if (auto* o = std::get_if<AndroidObject>(&v)) return *o;
        WarnMismatch(what, v, "object");
        return {};
    } else {
        static_assert(sizeof(R) == 0, "unsupported Android result type");
    }
}

} // namespace engine
