/*
 * Keeps typed settings in one in-memory map that is filled from a JSON file on first use. Every
 * access goes through EnsureLoaded, so a read or a write can safely come first. Setters and
 * deletions change the map alone, and Save writes all of it back. Reload drops the map so that the
 * next access reads the file again.
 */
#include "engine/core/PlayerSettings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"

namespace engine {
namespace {
using Value = std::variant<int, float, std::string>;
struct SettingsState {
    bool loaded = false;
    std::map<std::string, Value> values;
};
SettingsState& S() {
    static SettingsState s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::PlayerSettings", s);
    return s;
}

// File form: {"key": {"int": 3}} / {"float": 0.5} / {"text": "..."}.
void ReadFile(const std::string& path, std::map<std::string, Value>& values) {
    std::string error;
    auto json = Json::ReadFile(path, &error);
    if (!json || !json->is_object()) {
        Log::Error("Player settings '" + path + "' are damaged (" + error + "); starting from defaults");
        return;
    }
    for (auto& [key, v] : json->items()) {
        if (!v.is_object() || v.size() != 1) {
            Log::Warning("Player settings: entry '" + key + "' is malformed; skipped");
            continue;
        }
        auto it = v.begin();
        // An int entry must be a whole number, but a float entry takes either kind, so {"float":
        // 3} is accepted.
        if (it.key() == "int" && it->is_number_integer())
            values[key] = it->get<int>();
        else if (it.key() == "float" && it->is_number())
            values[key] = it->get<float>();
        else if (it.key() == "text" && it->is_string())
            values[key] = it->get<std::string>();
        else
            Log::Warning("Player settings: entry '" + key + "' has an unknown type; skipped");
    }
}

// Earlier builds kept the file beside the data folder. It is taken in once: copied into the
// folder, then removed (a read-only parent keeps it, but the copy is what is read from then on).
void TakeInOldFile(const std::string& path) {
    const std::string old = Application::persistentDataPath() + ".settings";
    if (!FileSystem::IsFile(old)) return;
    // A failed copy leaves the old file in place, so no settings are lost.
    if (!FileSystem::Copy(old, path)) return;
    std::error_code ec;
    std::filesystem::remove(old, ec);
    Log::Info("Player settings: took '" + old + "' into the data folder" +
              (ec ? " (the old file stays: " + ec.message() + ")" : std::string()));
}

void EnsureLoaded() {
    auto& s = S();
    if (s.loaded) return;
    // Set before reading, so a damaged file is reported once and not on every access.
    s.loaded = true;
    s.values.clear();
    const std::string path = Application::playerSettingsPath();
    // The old file is considered only while no current one exists, so it can't overwrite newer
    // settings.
    if (!FileSystem::Exists(path)) TakeInOldFile(path);
    if (FileSystem::Exists(path)) ReadFile(path, s.values);
}
template <class T> std::optional<T> Get(const std::string& key) {
    EnsureLoaded();
    auto it = S().values.find(key);
    if (it == S().values.end()) return std::nullopt;
    // There is no conversion between types: a key stored as a float reads as absent through
    // GetInt, which then returns its default, although HasKey is true.
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return std::nullopt;
}
} // namespace

bool PlayerSettings::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.count(key) > 0;
}
int PlayerSettings::GetInt(const std::string& key, int def) { return Get<int>(key).value_or(def); }
float PlayerSettings::GetFloat(const std::string& key, float def) { return Get<float>(key).value_or(def); }
std::string PlayerSettings::GetString(const std::string& key, const std::string& def) {
    return Get<std::string>(key).value_or(def);
}
void PlayerSettings::SetInt(const std::string& key, int v) {
    EnsureLoaded();
    // Also replaces the stored type: after SetInt on a text key, GetString returns its default.
    S().values[key] = v;
}
void PlayerSettings::SetFloat(const std::string& key, float v) {
    EnsureLoaded();
    S().values[key] = v;
}
void PlayerSettings::SetString(const std::string& key, const std::string& v) {
    EnsureLoaded();
    S().values[key] = v;
}
void PlayerSettings::DeleteKey(const std::string& key) {
    EnsureLoaded();
    S().values.erase(key);
}
void PlayerSettings::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
}

bool PlayerSettings::Save() {
    // Loading first keeps the entries already on disk, because the file is rewritten as a whole.
    // The map is sorted, so keys are written in a stable order.
    EnsureLoaded();
    OrderedJson out = OrderedJson::object();
    for (auto& [key, v] : S().values) {
        OrderedJson e = OrderedJson::object();
        if (auto* i = std::get_if<int>(&v))
            e["int"] = *i;
        else if (auto* f = std::get_if<float>(&v))
            e["float"] = *f;
        else
            e["text"] = std::get<std::string>(v);
        out[key] = std::move(e);
    }
    return Json::WriteFile(Application::playerSettingsPath(), out, 1);
}

// Changes not yet saved are lost.
void PlayerSettings::Reload() {
    S().loaded = false;
    S().values.clear();
}

} // namespace engine
