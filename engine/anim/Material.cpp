#include "engine/anim/Material.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/FieldJson.h"
#include "engine/core/FieldVisitor.h"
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

// The file's head members, read through the field scheme like every other record.
struct MaterialHead {
    std::string name;
    std::string shader;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("shader", shader);
    }
};

// One property: a number, a colour text ("#RRGGBB[AA]") or 3 or 4 numbers (r, g, b[, a]), each form
// read as its field type.
bool ReadProperty(const OrderedJson& value, Material& out, const std::string& key) {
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
        if (!value.is_array() || !engine::FromJson(parts, value) || (parts.size() != 3 && parts.size() != 4))
            return false;
        color = Color(parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1.0f);
    }
    out.SetColor(key, color);
    return true;
}

std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

bool Material::HasProperty(std::string_view property) const {
    return floats_.find(property) != floats_.end() || colors_.find(property) != colors_.end();
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& property, float value) { floats_[property] = value; }

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetColor(const std::string& property, const Color& value) { colors_[property] = value; }

bool Material::FromJson(const OrderedJson& json, Material& out, std::string* error) {
    auto fail = [error](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (!json.is_object()) return fail("the material is not a JSON object");
    MaterialHead head;
    std::string headError;
    if (!engine::FromJson(head, json, &headError)) return fail(headError);
    Material made(std::move(head.name), std::move(head.shader));
    if (auto it = json.find("properties"); it != json.end()) {
        if (!it->is_object()) return fail("properties: expected an object");
        for (auto p = it->begin(); p != it->end(); ++p)
            if (!ReadProperty(*p, made, p.key()))
                return fail("properties." + p.key() + ": neither a number nor a colour");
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
