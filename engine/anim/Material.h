#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/io/JsonFwd.h"

namespace engine {

// A material: a shader name and its named properties (numbers and colours). Renderers and UI
// graphics share one material object; a copy is an independent material ("new Material(other)").
class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    bool HasProperty(std::string_view property) const;
    // 0 when the material has no such number.
    float GetFloat(std::string_view property) const;
    void SetFloat(const std::string& property, float value);
    // Clear (0, 0, 0, 0) when the material has no such colour.
    Color GetColor(std::string_view property) const;
    void SetColor(const std::string& property, const Color& value);

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

    // The file form: {"name": text, "shader": text, "properties": {property: value}} where a value
    // is a number, an array of 3 or 4 numbers (r, g, b, a) or an HTML colour text ("#RRGGBB").
    // False with `error` naming the bad member; `out` is changed only on success.
    static bool FromJson(const OrderedJson& json, Material& out, std::string* error = nullptr);

    // ---- materials shipped with the application ----
    using Builder = std::function<std::shared_ptr<Material>()>;
    // A material made by code under a resource path; it wins over a file of the same path.
    static void Register(const std::string& path, Builder builder);
    // The material at a resource path ("UI/Material/ImageGreyShader"): a registered builder, else
    // the file at that path under the resource root (any extension, ".mat" by custom). Made once,
    // then the same object. Null when there is none; a bad file is logged with its path.
    static std::shared_ptr<Material> Load(const std::string& path);
    // Forgets the loaded materials (builders stay).
    static void UnloadAll();

private:
    std::string name_;
    std::string shader_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

} // namespace engine
