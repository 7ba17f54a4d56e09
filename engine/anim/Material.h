#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/JsonFwd.h"

namespace engine {

class Texture;

// Named shader inputs: numbers, colours, vectors and textures (with their offset and scale). One
// store serves materials, property blocks and the shader's global values.
class ShaderProperties {
public:
    bool HasProperty(std::string_view property) const;
    // 0 when the material has no such number.
    float GetFloat(std::string_view property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(const std::string& property, int value) { SetFloat(property, static_cast<float>(value)); }
    // Clear (0, 0, 0, 0) when the material has no such colour.
    Color GetColor(std::string_view property) const;
    void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
    Vector4 GetVector(std::string_view property) const;
    void SetVector(const std::string& property, const Vector4& value) { vectors_[property] = value; }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    // (0, 0) and (1, 1) for a texture property never set.
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale);
    bool isEmpty() const { return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty(); }
    void Clear();

    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        std::string path; // as the material file names it
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

protected:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
};

// Per-renderer overrides of material values, without making a material instance.
class MaterialPropertyBlock : public ShaderProperties {};

// Values every material sees unless it sets its own (the shader's global properties).
struct Shader {
    static ShaderProperties& globals();
    static void SetGlobalFloat(const std::string& property, float value) { globals().SetFloat(property, value); }
    static float GetGlobalFloat(std::string_view property) { return globals().GetFloat(property); }
    static void SetGlobalColor(const std::string& property, const Color& value) { globals().SetColor(property, value); }
    static Color GetGlobalColor(std::string_view property) { return globals().GetColor(property); }
    static void SetGlobalVector(const std::string& property, const Vector4& value) {
        globals().SetVector(property, value);
    }
    static Vector4 GetGlobalVector(std::string_view property) { return globals().GetVector(property); }
    static void SetGlobalTexture(const std::string& property, std::shared_ptr<Texture> texture) {
        globals().SetTexture(property, std::move(texture));
    }
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view property) {
        return globals().GetTexture(property);
    }
    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static int PropertyToID(std::string_view name);
};

// A material: a shader name, its named properties, keywords and render queue. Renderers and UI
// graphics share one material object; a copy is an independent material ("new Material(other)").
class Material : public ShaderProperties {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    // "_Color" and "_MainTex", the properties most shaders share.
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(const Vector2& s) { SetTextureScale("_MainTex", s); }

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

    // The queue renderers are sorted by; -1 means the shader's own (kDefaultQueue).
    static constexpr int kDefaultQueue = 2000;
    int renderQueue() const { return renderQueue_ < 0 ? kDefaultQueue : renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    // Takes every property of `other` (not its name, shader or keywords).
    void CopyPropertiesFromMaterial(const Material& other);
    // This material's value, else the shader's global one.
    float GetFloatOrGlobal(std::string_view property) const;

    // The file form: {"name": text, "shader": text, "properties": {property: value},
    // "vectors": {property: [x, y, z, w]}, "textures": {property: {"path", "offset": [x, y],
    // "scale": [x, y]}}, "keywords": [text], "renderQueue": int} where a property value is a
    // number, an array of 3 or 4 numbers (r, g, b, a) or an HTML colour text ("#RRGGBB").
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
    // Forgets the loaded materials nothing else holds; the number forgotten.
    static size_t UnloadUnused();

private:
    std::string name_;
    std::string shader_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

} // namespace engine
