#include "engine/anim/Material.h"

#include <exception>
#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

struct MaterialState {
    std::map<std::string, Material::Builder, std::less<>> builders;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded;
};

MaterialState& S() {
    static MaterialState s;
    return s;
}

bool ReadColor(const OrderedJson& value, Color& out) {
    if (value.is_string()) {
        auto parsed = Color::ParseHtml(value.get<std::string>());
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        c[i] = value[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadVector(const OrderedJson& value, size_t minSize, size_t maxSize, float* out) {
    if (!value.is_array() || value.size() < minSize || value.size() > maxSize) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

std::set<std::string, std::less<>>& GlobalKeywords() {
    static std::set<std::string, std::less<>> keywords;
    return keywords;
}

std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

bool ShaderProperties::HasProperty(std::string_view property) const {
    return floats_.find(property) != floats_.end() || colors_.find(property) != colors_.end() ||
           vectors_.find(property) != vectors_.end() || textures_.find(property) != textures_.end();
}

float ShaderProperties::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color ShaderProperties::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

Vector4 ShaderProperties::GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4(0, 0, 0, 0) : it->second;
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void ShaderProperties::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    textures_[property].texture = std::move(texture);
}

Vector2 ShaderProperties::GetTextureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

void ShaderProperties::SetTextureOffset(const std::string& property, const Vector2& offset) {
    textures_[property].offset = offset;
}

Vector2 ShaderProperties::GetTextureScale(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

void ShaderProperties::SetTextureScale(const std::string& property, const Vector2& scale) {
    textures_[property].scale = scale;
}

void ShaderProperties::Clear() {
    floats_.clear();
    colors_.clear();
    vectors_.clear();
    textures_.clear();
}

ShaderProperties& Shader::globals() {
    static ShaderProperties globals;
    return globals;
}
void Shader::EnableKeyword(const std::string& keyword) { GlobalKeywords().insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { GlobalKeywords().erase(keyword); }
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return GlobalKeywords().find(keyword) != GlobalKeywords().end();
}
int Shader::PropertyToID(std::string_view name) { return StringToHash(name); }

void Material::CopyPropertiesFromMaterial(const Material& other) {
    floats_ = other.floats_;
    colors_ = other.colors_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
}

float Material::GetFloatOrGlobal(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : Shader::GetGlobalFloat(property);
}

bool Material::FromJson(const OrderedJson& json, Material& out, std::string* error) {
    auto fail = [error](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (!json.is_object()) return fail("the material is not a JSON object");
    Material made;
    if (auto it = json.find("name"); it != json.end()) {
        if (!it->is_string()) return fail("\"name\" is not a text");
        made.name_ = it->get<std::string>();
    }
    if (auto it = json.find("shader"); it != json.end()) {
        if (!it->is_string()) return fail("\"shader\" is not a text");
        made.shader_ = it->get<std::string>();
    }
    if (auto it = json.find("properties"); it != json.end()) {
        if (!it->is_object()) return fail("\"properties\" is not an object");
        for (auto p = it->begin(); p != it->end(); ++p) {
            if (p->is_number()) {
                made.floats_[p.key()] = p->get<float>();
                continue;
            }
            Color color;
            if (!ReadColor(*p, color)) return fail("property \"" + p.key() + "\" is neither a number nor a colour");
            made.colors_[p.key()] = color;
        }
    }
    if (auto it = json.find("vectors"); it != json.end()) {
        if (!it->is_object()) return fail("\"vectors\" is not an object");
        for (auto p = it->begin(); p != it->end(); ++p) {
            float v[4] = {0, 0, 0, 0};
            if (!ReadVector(*p, 2, 4, v)) return fail("vector \"" + p.key() + "\" is not an array of 2 to 4 numbers");
            made.vectors_[p.key()] = Vector4(v[0], v[1], v[2], v[3]);
        }
    }
    if (auto it = json.find("textures"); it != json.end()) {
        if (!it->is_object()) return fail("\"textures\" is not an object");
        for (auto p = it->begin(); p != it->end(); ++p) {
            const std::string where = "texture \"" + p.key() + "\"";
            if (!p->is_object()) return fail(where + " is not an object");
            TextureSlot slot;
            float o[2] = {0, 0}, sc[2] = {1, 1};
            if (auto v = p->find("path"); v != p->end()) {
                if (!v->is_string()) return fail(where + ": \"path\" is not a text");
                slot.path = v->get<std::string>();
                slot.texture = std::make_shared<Texture>(LastPart(slot.path), 0, 0);
            }
            if (auto v = p->find("offset"); v != p->end() && !ReadVector(*v, 2, 2, o))
                return fail(where + ": \"offset\" is not two numbers");
            if (auto v = p->find("scale"); v != p->end() && !ReadVector(*v, 2, 2, sc))
                return fail(where + ": \"scale\" is not two numbers");
            slot.offset = Vector2(o[0], o[1]);
            slot.scale = Vector2(sc[0], sc[1]);
            made.textures_[p.key()] = std::move(slot);
        }
    }
    if (auto it = json.find("keywords"); it != json.end()) {
        if (!it->is_array()) return fail("\"keywords\" is not an array");
        for (auto& k : *it) {
            if (!k.is_string()) return fail("a keyword is not a text");
            made.keywords_.insert(k.get<std::string>());
        }
    }
    if (auto it = json.find("renderQueue"); it != json.end()) {
        if (!it->is_number_integer()) return fail("\"renderQueue\" is not an integer");
        made.renderQueue_ = it->get<int>();
    }
    out = std::move(made);
    return true;
}

void Material::Register(const std::string& path, Builder builder) {
    auto& s = S();
    s.builders[path] = std::move(builder);
    if (auto it = s.loaded.find(path); it != s.loaded.end()) s.loaded.erase(it);
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
    auto& s = S();
    if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
    std::shared_ptr<Material> made;
    if (auto b = s.builders.find(path); b != s.builders.end()) {
        try {
            made = b->second ? b->second() : nullptr;
        } catch (const std::exception& e) {
            Log::Exception("Material builder '" + path + "' threw: " + e.what());
            made = nullptr;
        }
    } else if (Resources::Resolve(path)) {
        OrderedJson json;
        if (!Resources::LoadJson(path, json)) return nullptr; // already logged with the path
        auto material = std::make_shared<Material>();
        std::string error;
        if (!FromJson(json, *material, &error)) {
            Log::Error("Material '" + path + "': " + error);
            return nullptr;
        }
        if (material->name_.empty()) material->name_ = LastPart(path);
        made = std::move(material);
    }
    if (made) s.loaded[path] = made;
    return made;
}

void Material::UnloadAll() { S().loaded.clear(); }

} // namespace engine
