/*
 * Holds one process-wide set of start-up arguments and answers section lookups from it. Every file
 * read ends in SetRead, which keeps the data as read and derives from it the copy that lookups
 * see, with web addresses moved to the server origin. A new origin derives that copy again without
 * touching the file. The lookups never load anything themselves, so Init or a reload has to run
 * first. The three build flags are cached apart from the arguments and survive a reload.
 */
#include "framework/tables/VrelInitArgs.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "engine/net/Url.h"
#include "framework/tables/IniReader.h"

namespace Vrel {
namespace {

struct InitArgsState {
    bool hasInit = false;
    bool hasReloadFromOriginPath = false;
    ToleranceJsonData argsJson;
    ToleranceJsonData readJson; // as read, before the server origin
    std::string serverOrigin;
    // Empty means neither read nor set yet; ReadFlag fills the value on first use.
    std::optional<bool> isInlandVersion, isNoPurchaseVersion, isSelfDeliveryVersion;
};

InitArgsState& State() {
    static InitArgsState state;
    // A static initialiser, so the reset is registered once, on the first use of the state.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
        engine::StateLayer::Framework, "Vrel::VrelInitArgs", [] { VrelInitArgs::ResetForTests(); });
    return state;
}

// The fallback is cached like a real value: a flag asked for before the arguments are loaded keeps
// `whenMissing` until its setter or a reset replaces it.
bool ReadFlag(std::optional<bool>& cached, const char* key, bool whenMissing) {
    if (!cached) {
        auto value = VrelInitArgs::GetBase("VersionManager")[key];
        cached = value.HasError() ? whenMissing : value.AsBool();
    }
    return *cached;
}

// The arguments as read, with every web address pointed at the server origin.
void ApplyServerOrigin(InitArgsState& s) {
    // This branch also guards the dereference of jsonData below, which needs a read without error.
    if (s.serverOrigin.empty() || s.readJson.HasError()) {
        s.argsJson = s.readJson;
        return;
    }
    // A deep copy, because readJson must keep the addresses as written; otherwise a later empty
    // origin could not bring them back.
    auto args = std::make_shared<engine::OrderedJson>(*s.readJson.jsonData);
    // Only strings directly inside a section object are rewritten; top-level strings and deeper
    // nested ones stay as they are.
    for (auto& [section, values] : args->items())
        if (values.is_object())
            for (auto& [key, value] : values.items())
                if (value.is_string() && engine::IsWebUrl(value.get<std::string>()))
                    value = engine::WithOrigin(value.get<std::string>(), s.serverOrigin);
    s.argsJson = ToleranceJsonData(std::move(args));
}

void SetRead(ToleranceJsonData read) {
    auto& s = State();
    s.readJson = std::move(read);
    ApplyServerOrigin(s);
}

} // namespace

void VrelInitArgs::SetServerOrigin(std::string origin) {
    auto& s = State();
    s.serverOrigin = std::move(origin);
    ApplyServerOrigin(s);
}

std::vector<std::pair<std::string, std::string>> VrelInitArgs::ServerAddresses() {
    std::vector<std::pair<std::string, std::string>> found;
    const auto& args = State().argsJson;
    if (args.HasError()) return found;
    for (const auto& [section, values] : args.jsonData->items())
        if (values.is_object())
            for (const auto& [key, value] : values.items())
                if (value.is_string() && engine::IsWebUrl(value.get<std::string>()))
                    found.emplace_back(section + "." + key, value.get<std::string>());
    return found;
}

void VrelInitArgs::Init() {
    auto& s = State();
    if (s.hasInit) return;
    // Set before the read, so Init does not try again after a missing file;
    // ReloadArgsFromResources still does.
    s.hasInit = true;
    ReloadArgsFromResources();
}

void VrelInitArgs::ReloadArgsFromResources() {
    auto reader = IniReader::ReadFromSmartPath(kArgsPath);
    // A missing file replaces the earlier arguments with an empty view instead of keeping them.
    SetRead(reader ? reader->keyValues : ToleranceJsonData());
}

void VrelInitArgs::ReloadArgsFromOriginPath() {
    auto& s = State();
    if (s.hasReloadFromOriginPath) return;
    // Our resource root is the asset folder itself.
    auto reader = IniReader::ReadFromFile(engine::Application::dataPath() + "/" + kArgsPath);
    if (!reader) throw std::runtime_error("无法找到 VrelInitArgs.txt 工具类初始参数设定！");
    // Set only after a successful read: when the file is missing, the old arguments stay and the
    // next call tries again.
    s.hasReloadFromOriginPath = true;
    SetRead(reader->keyValues);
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

// Drops the server origin and both once-only marks too, so Init reads the file again.
void VrelInitArgs::ResetForTests() { State() = InitArgsState(); }

} // namespace Vrel
