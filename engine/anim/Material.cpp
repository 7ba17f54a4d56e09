#include "engine/anim/Material.h"

#include <exception>
#include <utility>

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
