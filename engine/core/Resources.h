#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

// Resources shipped with the application, by extension-less path under the resource root
// ("table/table_item", "UIPanelPrefabs/LoadingPanel"). Missing resources give null/nullopt.
class Resources {
public:
    using TemplateBuilder = std::function<std::shared_ptr<GameObject>()>;

    // A template made by code; built on first load and cached.
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    // Forgets a code-made template and its cached copy (a test's own stand-in, for one).
    static void UnregisterTemplate(const std::string& path);
    static bool HasTemplate(const std::string& path);
    // A template: a registered builder, else a JSON template file "<path>.prefab".
    static GameObject* Load(const std::string& path);
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
    static bool LoadJson(const std::string& path, nlohmann::ordered_json& out);
    // The file a path resolves to, if any.
    static std::optional<std::string> Resolve(const std::string& path);
    // The last part of a resource path ("UI/Material/ImageGreyShader" gives "ImageGreyShader"): the
    // name an asset loaded from it carries.
    static std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
    // A relative path that stays under the root: not empty, not absolute, no ".." part.
    static bool IsSafeRelative(const std::string& path);
    // Drops cached templates (their builders stay).
    static void UnloadAll();
    // Gives back the loaded pictures, materials, meshes and animator controllers that nothing uses
    // any more (a later load reads them again); templates and sounds stay. The number forgotten.
    static size_t UnloadUnusedAssets();
};

} // namespace engine
