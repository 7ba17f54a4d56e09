/*
 * Loads materials by resource path and holds the named shader properties that materials and the
 * global shader state share. Load looks in the cache, then among registered builders, then in the
 * JSON file, which FromJson checks and turns into a Material. Loaded materials are shared: callers
 * asking for the same path get the same object until it is unloaded or its builder is replaced.
 * The cache, the builders, the global properties and the global keywords each live in a static
 * handed to StateRegistry.
 */
#include "engine/anim/Material.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Texture.h"
#include "engine/core/FieldJson.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

// builders lasts through both unload calls; loaded is only a cache and can be emptied and filled
// again from the builders or files.
struct MaterialState {
    std::map<std::string, Material::Builder, std::less<>> builders;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded;
};

MaterialState& S() {
    static MaterialState s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Material", s);
    return s;
}

// A texture slot as the file gives it.
struct TextureRecord {
    std::string path;
    // Kept as plain number lists so that FromJson can tell a missing value (empty) from one with
    // the wrong count.
    std::vector<float> offset;
    std::vector<float> scale;
    void Fields(FieldVisitor& v) {
        v("path", path);
        v("offset", offset);
        v("scale", scale);
    }
};

// The file's members but the mixed-form "properties", read through the field scheme like every other
// record.
struct MaterialFile {
    std::string name;
    std::string shader;
    int renderQueue = 2000;
    std::vector<std::string> keywords;
    std::map<std::string, std::vector<float>> vectors;
    std::map<std::string, TextureRecord> textures;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("shader", shader);
        v("renderQueue", renderQueue);
        v("keywords", keywords);
        v("vectors", vectors);
        v("textures", textures);
    }
};

// One property: a number, a colour text ("#RRGGBB[AA]") or 3 or 4 numbers (r, g, b[, a]), each form
// read as its field type.
bool ReadProperty(const OrderedJson& value, Material& out, const std::string& key) {
    // A bare number is stored as a float and the other accepted forms as a colour, so the form in
    // the file decides which getter finds the property.
    if (value.is_number()) {
        float f = 0;
        if (!engine::FromJson(f, value)) return false;
        out.SetFloat(key, f);
        return true;
    }
    Color color;
    if (value.is_string()) {
        if (!engine::FromJson(color, value)) return false;
    } else {
        std::vector<float> parts;
        // The type and count are checked before any part is read. [1, 0.5, 0] becomes an opaque
        // colour with alpha 1; two or five numbers are refused.
        if (!value.is_array() || !engine::FromJson(parts, value) || (parts.size() != 3 && parts.size() != 4))
            return false;
        color = Color(parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1.0f);
    }
    out.SetColor(key, color);
    return true;
}

// The transparent comparison lets IsKeywordEnabled look up a string_view without building a
// string.
std::set<std::string, std::less<>>& GlobalKeywords() {
    static std::set<std::string, std::less<>> keywords;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::Shader keywords", keywords);
    return keywords;
}

} // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

// The four tables are separate, so one name may hold both a float and a colour. The getters return
// a default for a missing name, and this is the way to tell that from a stored zero.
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

// Null can also mean that the slot exists but has only an offset or scale so far.
std::shared_ptr<Texture> ShaderProperties::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void ShaderProperties::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    // Indexing creates the slot if needed and leaves its offset and scale alone, so the three
    // texture setters can be called in any order.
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
    // A missing slot reads as scale 1, not 0, which leaves texture coordinates unchanged.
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
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::Shader globals", globals);
    return globals;
}
void Shader::EnableKeyword(const std::string& keyword) { GlobalKeywords().insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { GlobalKeywords().erase(keyword); }
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return GlobalKeywords().find(keyword) != GlobalKeywords().end();
}
int Shader::PropertyToID(std::string_view name) { return StringToHash(name); }

// Replaces the tables and does not merge: a property that only this material had is lost. Name,
// shader, keywords and render queue stay. The texture slots are copied, but both materials then
// point to the same Texture objects.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    floats_ = other.floats_;
    colors_ = other.colors_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
}

float Material::GetFloatOrGlobal(std::string_view property) const {
    auto it = floats_.find(property);
    // A value set on the material wins even when it is 0; the global one is used only if the name
    // is absent here.
    return it != floats_.end() ? it->second : Shader::GetGlobalFloat(property);
}

bool Material::FromJson(const OrderedJson& json, Material& out, std::string* error) {
    auto fail = [error](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (!json.is_object()) return fail("the material is not a JSON object");
    MaterialFile file;
    std::string fileError;
    // "properties" mixes numbers and colours; it is read below, one property at a time.
    OrderedJson members = json;
    members.erase("properties");
    // The engine:: prefix is needed, as the member FromJson hides the free function inside this
    // class.
    if (!engine::FromJson(file, members, &fileError)) return fail(fileError);
    // Everything is gathered in a separate material and moved to out at the very end, so a failure
    // at any step leaves out as it was.
    Material made(std::move(file.name), std::move(file.shader));
    if (auto it = json.find("properties"); it != json.end()) {
        if (!it->is_object()) return fail("properties: expected an object");
        for (auto p = it->begin(); p != it->end(); ++p)
            if (!ReadProperty(*p, made, p.key()))
                return fail("properties." + p.key() + ": neither a number nor a colour");
    }
    for (auto& [key, v] : file.vectors) {
        if (v.size() < 2 || v.size() > 4) return fail("vectors." + key + ": expected 2 to 4 numbers");
        // Missing parts become 0: [2, 3] is stored as (2, 3, 0, 0). The count is checked first,
        // since resize would quietly cut a longer list.
        v.resize(4, 0.0f);
        made.vectors_[key] = Vector4(v[0], v[1], v[2], v[3]);
    }
    for (auto& [key, t] : file.textures) {
        const std::vector<float> zero{0, 0}, one{1, 1};
        if (!t.offset.empty() && t.offset.size() != 2) return fail("textures." + key + ".offset: expected 2 numbers");
        if (!t.scale.empty() && t.scale.size() != 2) return fail("textures." + key + ".scale: expected 2 numbers");
        // These refer to the lists above without copying them, and the size checks ensure that
        // indices 0 and 1 exist. An empty list counts as not given, so the offset falls back to
        // (0, 0) and the scale to (1, 1).
        const auto& o = t.offset.empty() ? zero : t.offset;
        const auto& sc = t.scale.empty() ? one : t.scale;
        TextureSlot slot;
        slot.path = t.path;
        // Each slot gets a Texture of its own, named after the path, even when two slots or
        // materials give the same path.
        if (!slot.path.empty()) slot.texture = std::make_shared<Texture>(Resources::NameOf(slot.path), 0, 0);
        slot.offset = Vector2(o[0], o[1]);
        slot.scale = Vector2(sc[0], sc[1]);
        made.textures_[key] = std::move(slot);
    }
    made.keywords_.insert(file.keywords.begin(), file.keywords.end());
    made.renderQueue_ = file.renderQueue;
    out = std::move(made);
    return true;
}

void Material::Register(const std::string& path, Builder builder) {
    auto& s = S();
    s.builders[path] = std::move(builder);
    // Dropping the cached material makes the next Load run the new builder. Those who already hold
    // the old material keep it.
    if (auto it = s.loaded.find(path); it != s.loaded.end()) s.loaded.erase(it);
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
    auto& s = S();
    if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
    std::shared_ptr<Material> made;
    // A builder takes precedence over a file at the same path, and if it fails the file is not
    // tried.
    if (auto b = s.builders.find(path); b != s.builders.end()) {
        // An empty builder gives null, and a failed run is put back to null, so neither reaches
        // the cache.
        if (!Guard({"material builder", nullptr, path}, [&] { made = b->second ? b->second() : nullptr; }))
            made = nullptr;
    } else if (Resources::Resolve(path)) {
        OrderedJson json;
        if (!Resources::LoadJson(path, json)) return nullptr; // already logged with the path
        auto material = std::make_shared<Material>();
        std::string error;
        if (!FromJson(json, *material, &error)) {
            Log::Error("Material '" + path + "': " + error);
            return nullptr;
        }
        // A material without a name of its own takes one from its path.
        if (material->name_.empty()) material->name_ = Resources::NameOf(path);
        made = std::move(material);
    }
    // Only successes are cached, so a path that failed is tried again on the next call. A path
    // with neither builder nor file gives null without a log line here.
    if (made) s.loaded[path] = made;
    return made;
}

// Only the cache lets go; materials still held elsewhere live on. Loading such a path again makes
// a second object, separate from the held one.
void Material::UnloadAll() { S().loaded.clear(); }

size_t Material::UnloadUnused() {
    // A count of 1 means that the cache is the last owner. A material held by an AssetRef counts
    // at least 2 and stays. Returns how many were dropped.
    return std::erase_if(S().loaded, [](const auto& entry) { return entry.second.use_count() == 1; });
}

} // namespace engine
