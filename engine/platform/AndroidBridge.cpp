/*
 * Holds the one bridge that calls to static Android members go through, and renders Android values
 * as text for logs. Current hands out the installed bridge, making a desktop one when the slot is
 * empty, and Install swaps the slot's content. The AndroidClass helpers build on both: the
 * activity is read by way of Current, and the mismatch warning prints the value with ToString.
 */
#include "engine/platform/AndroidBridge.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/platform/DesktopAndroidBridge.h"

namespace engine {

namespace {

// Returned by reference so that Current and Install change the same slot. The pointer and its Keep
// registration are set up once, on the first call.
std::shared_ptr<AndroidBridge>& Installed() {
    static std::shared_ptr<AndroidBridge> bridge;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::AndroidBridge", bridge);
    return bridge;
}

} // namespace

std::string ToString(const AndroidValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(float f) const {
            char buf[32];
            // %g keeps six significant digits: 0.1f reads 0.1f, but 1234567.0f reads 1.23457e+06f.
            std::snprintf(buf, sizeof(buf), "%gf", static_cast<double>(f));
            return buf;
        }
        std::string operator()(double d) const {
            char buf[32];
            std::snprintf(buf, sizeof(buf), "%g", d);
            return buf;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const AndroidObject& o) const {
            return "<" + o.className + "#" + std::to_string(o.handle) + ">";
        }
    };
    return std::visit(Visitor{}, value);
}

AndroidBridge& AndroidBridge::Current() {
    auto& b = Installed();
    if (!b) b = std::make_shared<DesktopAndroidBridge>();
    return *b;
}

std::shared_ptr<AndroidBridge> AndroidBridge::Install(std::shared_ptr<AndroidBridge> bridge) {
    // The old pointer is moved out first and handed to the caller. If the caller drops it as last
    // owner, references obtained earlier from Current dangle.
    auto previous = std::move(Installed());
    Installed() = std::move(bridge);
    return previous;
}

AndroidObject AndroidClass::CurrentActivity() {
    return AndroidClass(AndroidBridge::kPlayerClass).GetStatic<AndroidObject>("currentActivity");
}

void AndroidClass::WarnMismatch(std::string_view what, const AndroidValue& got, std::string_view wanted) {
    Log::Warning("AndroidClass: " + std::string(what) + " answered " + ToString(got) + " where a " +
                 std::string(wanted) + " was expected");
}

} // namespace engine
