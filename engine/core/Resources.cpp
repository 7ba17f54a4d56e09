/*
 * Turns extension-less resource paths into templates, text, bytes or JSON. Load looks in the
 * template cache, then among registered builders, then for a prefab file, and caches what it gets.
 * A prefab file is built in two passes: BuildNode creates the object tree and queues the
 * references it meets, then LoadJsonTemplate resolves them once the whole tree exists. Other
 * resources go through Resolve, which picks a file on disk. Builders and cached templates sit in
 * one process-wide state.
 */
#include "engine/core/Resources.h"

#include <map>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Application.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {
// The templates map owns what Load hands out as raw pointers. Erasing an entry ends the life of
// that template unless something else shares ownership, so a pointer from Load should not be kept
// across RegisterTemplate, UnregisterTemplate or UnloadAll.
struct ResourceState {
    std::map<std::string, Resources::TemplateBuilder> builders;
    std::map<std::string, std::shared_ptr<GameObject>> templates;
};
// Created on first use, so a registration made while static objects are being initialized finds
// the maps ready.
ResourceState& S() {
    static ResourceState s;
    return s;
}

bool SafeRelative(const std::string& path) { return Resources::IsSafeRelative(path); }

// ---- JSON templates --------------------------------------------------------------------------
struct PendingRef {
    // The field points into a component of the tree being built, so an entry is usable just as
    // long as that tree lives.
    Field field;
    std::string target;
    std::string where;
};

// Splits the target at the first '#': "Panel/Icon#Image" looks up the child "Panel/Icon" and
// returns its "Image" component. Without '#' the result is the GameObject itself. An empty path or
// "." stands for the root, so "#Image" is a component on the root. Null means that the child or
// the component was not found.
Object* ResolveTarget(GameObject& root, const std::string& target) {
    std::string objPath = target, type;
    if (auto hash = target.find('#'); hash != std::string::npos) {
        objPath = target.substr(0, hash);
        type = target.substr(hash + 1);
    }
    GameObject* go = &root;
    if (!objPath.empty() && objPath != ".") {
        Transform* t = root.transform()->Find(objPath);
        if (!t) return nullptr;
        go = t->gameObject();
    }
    if (type.empty()) return go;
    return go->GetComponent(type);
}

// Deeper trees are refused: building, walking and freeing them recurse per level.
constexpr int kMaxTemplateDepth = 100;

// Fills an existing object from its JSON node, then recurses into the children. False comes back
// for a node that is not an object or for a tree that is too deep; a bad vector, component or
// field is logged and the rest of the node is still read.
bool BuildNode(const OrderedJson& node, GameObject& go, const std::string& file, const std::string& where,
               std::vector<PendingRef>& refs, int depth = 0) {
    if (!node.is_object()) {
        Log::Error("Template '" + file + "': " + where + " is not an object");
        return false;
    }
    if (auto it = node.find("name"); it != node.end() && it->is_string()) go.setName(it->get<std::string>());
    if (auto it = node.find("tag"); it != node.end() && it->is_string()) go.setTag(it->get<std::string>());
    // A layer may be a number, used as it stands, or a name. A negative result of the name lookup
    // becomes layer 0.
    if (auto it = node.find("layer"); it != node.end()) {
        if (it->is_number_integer())
            go.setLayer(it->get<int>());
        else if (it->is_string())
            go.setLayer(std::max(0, LayerMask::NameToLayer(it->get<std::string>())));
    }
    Transform* t = go.transform();
    std::string err;
    if (auto it = node.find("position"); it != node.end()) {
        Vector3 p;
        if (FromJson(p, *it, &err))
            t->setLocalPosition(p);
        else
            Log::Error("Template '" + file + "': " + where + ".position " + err);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        Vector3 e;
        if (FromJson(e, *it, &err))
            t->setLocalEulerAngles(e);
        else
            Log::Error("Template '" + file + "': " + where + ".rotation " + err);
    }
    if (auto it = node.find("scale"); it != node.end()) {
        Vector3 s = Vector3::one();
        if (FromJson(s, *it, &err))
            t->setLocalScale(s);
        else
            Log::Error("Template '" + file + "': " + where + ".scale " + err);
    }
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& cj = (*it)[i];
            std::string cwhere = where + ".components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                Log::Error("Template '" + file + "': " + cwhere + " has no type");
                continue;
            }
            std::string type = cj["type"].get<std::string>();
            // The object already has its transform, so a "Transform" entry edits that one instead
            // of adding a component.
            Component* c = type == "Transform" ? t : go.AddComponent(type);
            if (!c) {
                Log::Error("Template '" + file + "': " + cwhere + " names unknown component '" + type + "'");
                continue;
            }
            if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean()) c->setEnabled(e->get<bool>());
            auto fields = cj.find("fields");
            if (fields == cj.end()) continue;
            JsonReadOptions opts;
            // Returning true here means accepted, not resolved. A string is queued because its
            // target may be a node further down the file that does not exist yet. A null leaves
            // the field as it is, and another kind of value is reported as a field error.
            opts.resolveRef = [&](const Field& f, const OrderedJson& v) {
                if (v.is_null()) return true;
                if (!v.is_string()) return false;
                refs.push_back({f, v.get<std::string>(), cwhere});
                return true;
            };
            // read the component as a record: only the named members change
            struct ComponentRecord {
                Component* c;
                void Fields(FieldVisitor& v) { c->Fields(v); }
            } rec{c};
            std::string ferr;
            if (!FromJson(rec, *fields, &ferr, opts))
                Log::Error("Template '" + file + "': " + cwhere + " (" + type + ") field " + ferr);
        }
    }
    if (auto it = node.find("active"); it != node.end() && it->is_boolean()) go.SetActive(it->get<bool>());
    if (auto it = node.find("children"); it != node.end() && it->is_array() && !it->empty()) {
        // The root has depth 0, so nodes at depth 100 can exist but may not have children of their
        // own. An empty children array at that depth passes, since it was filtered out above.
        if (depth >= kMaxTemplateDepth) {
            Log::Error("Template '" + file + "': " + where + " nests children deeper than " +
                       std::to_string(kMaxTemplateDepth) + " levels");
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            GameObject* child = go.AddChild("GameObject");
            // a child that is not an object is skipped; only a too-deep tree fails the template
            if (!BuildNode((*it)[i], *child, file, where + ".children[" + std::to_string(i) + "]", refs, depth + 1) &&
                (*it)[i].is_object())
                return false;
        }
    }
    return true;
}

// The root is first named after the last part of the path, "Panel" for "UI/Panel", and a "name"
// member in the file replaces that. On a failed build the partial tree is dropped with the local
// owner, and the queued references are not touched.
std::shared_ptr<GameObject> LoadJsonTemplate(const std::string& path, const std::string& file) {
    std::string error;
    auto json = Json::ReadFile(file, &error);
    if (!json) {
        Log::Error("Template '" + file + "' is not valid JSON: " + error);
        return nullptr;
    }
    auto root = GameObject::CreateTemplate(std::filesystem::path(path).filename().string());
    std::vector<PendingRef> refs;
    if (!BuildNode(*json, *root, file, "root", refs)) return nullptr;
    // A reference that cannot be resolved is logged and its field keeps the value it had; the
    // template still loads.
    for (auto& r : refs) {
        Object* target = ResolveTarget(*root, r.target);
        if (!target) {
            Log::Error("Template '" + file + "': " + r.where + " refers to '" + r.target +
                       "', which is not in the template");
            continue;
        }
        // The setter refuses an object of the wrong type, and that refusal starts the search
        // below. With several fitting components on the object, the first in component order wins.
        bool set = r.field.ops->setRef(r.field.ptr, target);
        // a path to an object also names its component of the field's type
        if (auto* go = dynamic_cast<GameObject*>(target); !set && go)
            for (auto& c : go->components())
                if ((set = r.field.ops->setRef(r.field.ptr, c.get()))) break;
        if (!set) Log::Error("Template '" + file + "': " + r.where + " refers to '" + r.target + "' of the wrong type");
    }
    return root;
}
} // namespace

// Dropping the cached copy makes the next Load run the new builder instead of returning the old
// result.
void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    S().builders[path] = std::move(builder);
    S().templates.erase(path);
}

// If a prefab file exists under the same path, Load falls back to it from here on.
void Resources::UnregisterTemplate(const std::string& path) {
    S().builders.erase(path);
    S().templates.erase(path);
}

// True does not promise that Load succeeds: a builder may yield null and a file may fail to parse.
bool Resources::HasTemplate(const std::string& path) {
    return S().builders.count(path) || S().templates.count(path) ||
           FileSystem::IsFile(Application::dataPath() + "/" + path + ".prefab");
}

// The exact name wins, then the listed extensions in their order: with both "item.csv" and
// "item.json" present, "item" gives "item.json". The folder is searched last, for extensions
// outside the list.
std::optional<std::string> Resources::Resolve(const std::string& path) {
    if (!SafeRelative(path)) {
        Log::Error("Resources: refused path '" + path + "'");
        return std::nullopt;
    }
    std::string base = Application::dataPath() + "/" + path;
    if (FileSystem::IsFile(base)) return base;
    for (const char* ext : {".txt", ".json", ".bytes", ".prefab", ".csv", ".xml"})
        if (FileSystem::IsFile(base + ext)) return base + ext;
    // any other extension, in a stable order; a folder that does not exist holds nothing (missing
    // art is expected), only one that cannot be read is a fault
    std::filesystem::path p(base);
    if (!FileSystem::IsDirectory(p.parent_path())) return std::nullopt;
    if (auto entries = FileSystem::List(p.parent_path(), ListFilter::Files)) {
        // The dot belongs to the stem so that "item" matches "item.png" but not "items.png". The
        // second test refuses a further dot, so "item.meta.png" does not match either.
        std::string stem = p.filename().string() + ".";
        for (auto& e : *entries) {
            std::string name = e.filename().string();
            if (name.rfind(stem, 0) == 0 && name.find('.', stem.size()) == std::string::npos) return e.string();
        }
    }
    return std::nullopt;
}

GameObject* Resources::Load(const std::string& path) {
    auto& s = S();
    if (auto it = s.templates.find(path); it != s.templates.end()) return it->second.get();
    std::shared_ptr<GameObject> made;
    if (auto b = s.builders.find(path); b != s.builders.end()) {
        // A builder that fails inside Guard counts as having made nothing. There is no fallback to
        // a prefab file for a path that has a builder.
        if (!Guard(GuardPlace{"template builder", nullptr, path}, [&] { made = b->second(); })) made = nullptr;
        if (made && !made->isTemplate()) {
            Log::Error("Template builder '" + path + "' made a scene object instead of a template");
            made = nullptr;
        }
    } else if (SafeRelative(path)) {
        std::string file = Application::dataPath() + "/" + path + ".prefab";
        if (FileSystem::IsFile(file)) made = LoadJsonTemplate(path, file);
    }
    if (!made) return nullptr;
    // Failures are not cached, so a later Load of the same path tries again.
    s.templates[path] = made;
    return made.get();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return FileSystem::ReadText(*file);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return FileSystem::ReadBytes(*file);
}

// The output is written on success alone; after false it still holds what the caller put in.
bool Resources::LoadJson(const std::string& path, OrderedJson& out) {
    auto text = LoadText(path);
    if (!text) return false;
    std::string error;
    auto json = Json::Parse(*text, &error);
    if (!json) {
        Log::Error("Resource '" + path + "' is not valid JSON: " + error);
        return false;
    }
    out = std::move(*json);
    return true;
}

// Whole path parts are compared, so "a..b/c" passes, while "a/../b" is refused although it would
// end up inside the root.
bool Resources::IsSafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

void Resources::UnloadAll() { S().templates.clear(); }

size_t Resources::UnloadUnusedAssets() {
    return Material::UnloadUnused() + Sprite::UnloadUnused() + Mesh::UnloadUnused() +
           AnimatorController::UnloadUnused();
}

} // namespace engine
