#include "framework/tables/VrelInitArgs.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/StateRegistry.h"
#include "framework/tables/IniReader.h"

namespace Vrel {
namespace {

struct InitArgsState {
    bool hasInit = false;
    bool hasReloadFromOriginPath = false;
    ToleranceJsonData argsJson;
    std::optional<bool> isInlandVersion, isNoPurchaseVersion, isSelfDeliveryVersion;
};

InitArgsState& State() {
    static InitArgsState state;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
        engine::StateLayer::Framework, "Vrel::VrelInitArgs", [] { VrelInitArgs::ResetForTests(); });
    return state;
}

bool ReadFlag(std::optional<bool>& cached, const char* key, bool whenMissing) {
    if (!cached) {
        auto value = VrelInitArgs::GetBase("VersionManager")[key];
        cached = value.HasError() ? whenMissing : value.AsBool();
    }
    return *cached;
}

} // namespace

void VrelInitArgs::Init() {
    auto& s = State();
    if (s.hasInit) return;
    s.hasInit = true;
    ReloadArgsFromResources();
}

void VrelInitArgs::ReloadArgsFromResources() {
    auto reader = IniReader::ReadFromSmartPath(kArgsPath);
    State().argsJson = reader ? reader->keyValues : ToleranceJsonData();
}

void VrelInitArgs::ReloadArgsFromOriginPath() {
    auto& s = State();
    if (s.hasReloadFromOriginPath) return;
    // Our resource root is the asset folder itself.
    auto reader = IniReader::ReadFromFile(engine::Application::dataPath() + "/" + kArgsPath);
    if (!reader) throw std::runtime_error("无法找到 VrelInitArgs.txt 工具类初始参数设定！");
    s.hasReloadFromOriginPath = true;
    s.argsJson = reader->keyValues;
}

ToleranceJsonData VrelInitArgs::GetBase(std::string_view argsKey) {
    const auto& args = State().argsJson;
    return args.HasError() ? args : args[argsKey];
}

ToleranceJsonData VrelInitArgs::GetValue(std::string_view argsKey) {
    const auto& args = State().argsJson;
    return args.HasError() ? args : args[argsKey]["Value"];
}

ToleranceJsonData VrelInitArgs::GetEditor(std::string_view argsKey) {
    const auto& args = State().argsJson;
    return args.HasError() ? args : args[argsKey]["Editor"];
}

bool VrelInitArgs::IsInlandVersion() { return ReadFlag(State().isInlandVersion, "是否国内版", false); }
void VrelInitArgs::SetIsInlandVersion(bool value) { State().isInlandVersion = value; }
bool VrelInitArgs::IsNoPurchaseVersion() { return ReadFlag(State().isNoPurchaseVersion, "是否无内购版", false); }
void VrelInitArgs::SetIsNoPurchaseVersion(bool value) { State().isNoPurchaseVersion = value; }
bool VrelInitArgs::IsSelfDeliveryVersion() { return ReadFlag(State().isSelfDeliveryVersion, "是否自己推广版", true); }
void VrelInitArgs::SetIsSelfDeliveryVersion(bool value) { State().isSelfDeliveryVersion = value; }

void VrelInitArgs::ResetForTests() { State() = InitArgsState(); }

} // namespace Vrel
