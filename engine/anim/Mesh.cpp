/*
 * Makes, loads, packs and combines triangle meshes, and works out the boxes their renderers
 * report. A path lookup goes through one shared store: a mesh already made, then a registered
 * builder, then a JSON file, which is checked before normals and bounds are derived from it. Atlas
 * combining packs the textures, moves the uvs of mesh copies into their places and passes the
 * copies to the ordinary merge. Vertex attributes are parallel arrays and triangles are indices
 * into them, so code that adds vertices has to keep both in step.
 */
#include "engine/anim/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/anim/Texture.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

struct MeshStore {
    std::map<std::string, std::function<std::shared_ptr<Mesh>()>, std::less<>> builders;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> loaded;
};
MeshStore& Store() {
    static MeshStore s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Mesh", s);
    return s;
}

// Fills `out` as it goes, so after a failure it may be half filled and the caller must drop it. A
// missing member counts as an empty list; one of the wrong shape stops the read with `error` set.
bool ReadMesh(const OrderedJson& json, Mesh& out, std::string& error) {
    if (!json.is_object()) return error = "the mesh is not a JSON object", false;
    auto readList = [&](const char* key, size_t n, auto&& put) {
        auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_array()) return error = std::string("\"") + key + "\" is not an array", false;
        for (auto& e : *it) {
            if (!e.is_array() || e.size() != n ||
                !std::all_of(e.begin(), e.end(), [](auto& x) { return x.is_number(); }))
                return error = std::string("an entry of \"") + key + "\" is not " + std::to_string(n) + " numbers",
                       false;
            put(e);
        }
        return true;
    };
    if (!readList("vertices", 3, [&](auto& e) {
            out.vertices.emplace_back(e[0].template get<float>(), e[1].template get<float>(),
                                      e[2].template get<float>());
        }))
        return false;
    if (!readList("uv", 2,
                  [&](auto& e) { out.uv.emplace_back(e[0].template get<float>(), e[1].template get<float>()); }))
        return false;
    // Read after the vertices, because each index is checked against vertexCount(): with 4
    // vertices, 0 to 3 pass and 4 is refused. RecalculateNormals later uses the indices unchecked.
    if (auto it = json.find("triangles"); it != json.end()) {
        if (!it->is_array() || it->size() % 3 != 0)
            return error = "\"triangles\" is not a list of index triples", false;
        std::vector<int> tris;
        for (auto& i : *it) {
            if (!i.is_number_integer() || i.get<int>() < 0 || i.get<int>() >= out.vertexCount())
                return error = "a triangle index is not a vertex index", false;
            tris.push_back(i.get<int>());
        }
        out.setTriangles(std::move(tris));
    }
    if (!out.uv.empty() && out.uv.size() != out.vertices.size())
        return error = "\"uv\" and \"vertices\" differ in count", false;
    return true;
}

} // namespace

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& s : subMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Gaps are filled with empty sub-meshes: index 2 on a new mesh gives three, the first two empty. A
// negative index is ignored; the vertex indices are not checked.
void Mesh::SetTriangles(std::vector<int> tris, int subMesh) {
    if (subMesh < 0) return;
    if (static_cast<int>(subMeshes.size()) <= subMesh) subMeshes.resize(subMesh + 1);
    subMeshes[subMesh] = std::move(tris);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    subMeshes = {{}};
    bounds = Bounds();
}

void Mesh::RecalculateBounds() { bounds = BoundsOfPoints(vertices.data(), vertices.size(), Vector3()); }

// Adds each triangle's cross product to its corners, then normalises the sums. The product's
// length grows with the triangle's area, so large triangles weigh more at a shared vertex. Indices
// must be below the vertex count, and each sub-mesh must hold whole triples, because the lists are
// read joined together.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3());
    const auto tris = triangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector3 &a = vertices[tris[i]], &b = vertices[tris[i + 1]], &c = vertices[tris[i + 2]];
        const Vector3 n = Vector3::Cross(Vector3(b - a), Vector3(c - a));
        for (int k = 0; k < 3; ++k) normals[tris[i + k]] = Vector3(normals[tris[i + k]] + n);
    }
    for (auto& n : normals) n = n.normalized();
}

// The result is built in `made` and moved in at the end, so a part may point at this very mesh.
// Parts with no mesh or a sub-mesh index out of range are skipped and leave no sub-mesh behind, so
// unmerged sub-mesh numbers can differ from part numbers.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes, bool useMatrices) {
    Mesh made;
    made.name = name;
    made.subMeshes.clear();
    if (mergeSubMeshes) made.subMeshes.emplace_back();
    for (auto& part : parts) {
        if (!part.mesh || part.subMeshIndex < 0 || part.subMeshIndex >= part.mesh->subMeshCount()) continue;
        const Mesh& m = *part.mesh;
        // Shifts the part's indices past the vertices already there: after a part of 8 vertices,
        // index 2 becomes 10. The whole vertex list is added even though one sub-mesh is taken.
        const int base = made.vertexCount();
        // The inverse transpose keeps normals perpendicular to their surface when the axes are
        // scaled unequally; the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            made.vertices.push_back(useMatrices
                                        ? Vector3(glm::vec3(part.transform * glm::vec4(glm::vec3(m.vertices[i]), 1)))
                                        : m.vertices[i]);
            // Parts may lack normals, uvs or colours; padding with zeros or white keeps these
            // arrays as long as `vertices`.
            made.normals.push_back(
                i < m.normals.size()
                    ? (useMatrices ? Vector3(normalMatrix * glm::vec3(m.normals[i])).normalized() : m.normals[i])
                    : Vector3());
            made.uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2());
            made.colors.push_back(i < m.colors.size() ? m.colors[i] : Color::white());
        }
        if (!mergeSubMeshes) made.subMeshes.emplace_back();
        auto& target = made.subMeshes.back();
        for (int idx : m.subMeshes[part.subMeshIndex]) target.push_back(base + idx);
    }
    if (made.subMeshes.empty()) made.subMeshes.emplace_back();
    made.RecalculateBounds();
    *this = std::move(made);
}

std::shared_ptr<Mesh> Mesh::Cube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    // Bits 0, 1 and 2 of i choose the x, y and z side: i = 5 (binary 101) gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        m->vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    m->uv.assign(8, Vector2());
    // Each triangle is wound so that its cross product points out of the cube, as
    // RecalculateNormals needs. Faces share corners, so the normals come out slanted, not flat per
    // face.
    m->setTriangles(
        {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->setTriangles({0, 2, 1, 2, 3, 1});
    m->normals.assign(4, Vector3(0, 0, -1));
    m->RecalculateBounds();
    return m;
}

void Mesh::Register(const std::string& path, std::function<std::shared_ptr<Mesh>()> builder) {
    Store().builders[path] = std::move(builder);
    // Without this, Load would go on returning the mesh made before; those who hold the old one
    // keep it.
    Store().loaded.erase(path);
}

// Callers of one path share one object, so a change to it shows everywhere; MeshFilter::mesh()
// gives a private copy instead. Failures are not stored, so a later call tries again.
std::shared_ptr<Mesh> Mesh::Load(const std::string& path) {
    auto& s = Store();
    if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
    std::shared_ptr<Mesh> made;
    if (auto b = s.builders.find(path); b != s.builders.end()) {
        made = b->second ? b->second() : nullptr;
    } else if (Resources::Resolve(path)) {
        OrderedJson json;
        if (!Resources::LoadJson(path, json)) return nullptr;
        made = std::make_shared<Mesh>();
        std::string error;
        if (!ReadMesh(json, *made, error)) {
            Log::Error("Mesh '" + path + "': " + error);
            return nullptr;
        }
        made->name = Resources::NameOf(path);
        made->RecalculateBounds();
        if (made->normals.empty()) made->RecalculateNormals();
    } else {
        Log::Error("Mesh '" + path + "': no such resource");
    }
    if (made) s.loaded[path] = made;
    return made;
}

void Mesh::UnloadAll() { Store().loaded.clear(); }

size_t Mesh::UnloadUnused() {
    return std::erase_if(Store().loaded, [](const auto& entry) { return entry.second.use_count() == 1; });
}

// ---- atlas ----

AtlasPacking PackTextures(const std::vector<std::shared_ptr<Texture>>& textures, int padding, int maxSize) {
    // Tries scales 1, 1/2 and so on down to 1/2048, placing textures in rows, tallest first. Two
    // 100x50 textures with padding 2 cover an area of 10608, so the width becomes 128; the second
    // does not fit beside the first and starts a row at y = 52, which makes the height 128. If no
    // scale fits, width and height stay 0.
    AtlasPacking out;
    const size_t n = textures.size();
    out.uvRects.assign(n, Rect());
    if (n == 0 || maxSize <= 0) return out;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    auto w = [&](size_t i) { return textures[i] ? std::max(1, textures[i]->width) : 1; };
    auto h = [&](size_t i) { return textures[i] ? std::max(1, textures[i]->height) : 1; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return h(a) > h(b); });

    std::vector<Rect> placed(n);
    for (float scale = 1; scale > 1.0f / 4096; scale *= 0.5f) {
        auto sw = [&](size_t i) { return std::max(1, static_cast<int>(w(i) * scale)); };
        auto sh = [&](size_t i) { return std::max(1, static_cast<int>(h(i) * scale)); };
        // shelves on a square-ish width, power of two
        long long area = 0;
        int widest = 0;
        for (size_t i = 0; i < n; ++i) {
            area += static_cast<long long>(sw(i) + padding) * (sh(i) + padding);
            widest = std::max(widest, sw(i) + padding);
        }
        int width = 1;
        while (width < widest || static_cast<long long>(width) * width < area) width *= 2;
        if (width > maxSize) width = maxSize;
        if (widest > width) continue;
        int x = 0, y = 0, shelf = 0;
        for (size_t i : order) {
            if (x + sw(i) > width) {
                x = 0;
                y += shelf + padding;
                shelf = 0;
            }
            placed[i] = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(sw(i)),
                             static_cast<float>(sh(i)));
            x += sw(i) + padding;
            shelf = std::max(shelf, sh(i));
        }
        int height = 1;
        while (height < y + shelf) height *= 2;
        if (height > maxSize) continue;
        out.width = width;
        out.height = height;
        out.scale = scale;
        for (size_t i = 0; i < n; ++i)
            out.uvRects[i] =
                Rect(placed[i].x / width, placed[i].y / height, placed[i].width / width, placed[i].height / height);
        return out;
    }
    return out;
}

AtlasCombined CombineWithAtlas(const std::vector<AtlasPart>& parts, int padding, int maxSize) {
    AtlasCombined out;
    std::vector<std::shared_ptr<Texture>> textures;
    // Parts without a mesh are listed too, so that uvRects[i] belongs to parts[i].
    for (auto& p : parts) textures.push_back(p.texture);
    out.packing = PackTextures(textures, padding, maxSize);
    out.atlas = std::make_shared<Texture>("Atlas", out.packing.width, out.packing.height);
    std::vector<CombineInstance> instances;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].mesh) continue;
        auto moved = std::make_shared<Mesh>(*parts[i].mesh);
        const Rect r = out.packing.uvRects[i];
        // The copy is changed because the source mesh may be shared. Uvs are clamped, or they
        // would reach into a neighbour: in a place at x = 0.5, 0.25 wide, u = 0.4 becomes 0.6 and
        // u = 1.5 becomes 0.75.
        for (auto& uv : moved->uv)
            uv = Vector2(r.x + Mathf::Clamp01(uv.x) * r.width, r.y + Mathf::Clamp01(uv.y) * r.height);
        for (int s = 0; s < moved->subMeshCount(); ++s) instances.push_back({moved, s, parts[i].transform});
    }
    out.mesh = std::make_shared<Mesh>();
    out.mesh->name = "Combined";
    out.mesh->CombineMeshes(instances, true, true);
    return out;
}

// ---- components ----

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // The first call swaps the shared mesh for a copy, or an empty mesh if there is none; later
    // calls return it until setSharedMesh clears own_.
    if (!own_) {
        auto copy = mesh_.get() ? std::make_shared<Mesh>(*mesh_.asset) : std::make_shared<Mesh>();
        if (mesh_.asset) copy->name = mesh_.asset->name + " Instance";
        mesh_ = AssetRef<Mesh>(copy);
        own_ = true;
    }
    return mesh_.asset;
}

void MeshRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

Bounds MeshRenderer::bounds() const {
    BoundsCache& c = cache_;
    const uint32_t components = gameObject()->componentsVersion();
    // A missing filter is remembered too, so an object without one is not searched again until its
    // components change.
    if (!c.filterKnown || c.components != components) {
        c.filter = GetComponent<MeshFilter>();
        c.components = components;
        c.filterKnown = true;
    }
    const Mesh* mesh = c.filter ? c.filter->sharedMeshPtr() : nullptr;
    if (!mesh) return Renderer::bounds();
    const Transform* t = transform();
    const uint32_t world = t->worldVersion();
    // The mesh's box is compared by value as well as by pointer, because RecalculateBounds changes
    // it in place. Editing vertices alone does not refresh the result.
    if (!c.boxKnown || c.world != world || c.mesh != mesh || !(c.local == mesh->bounds)) {
        c.box = TransformBounds(t->localToWorldMatrix(), mesh->bounds);
        c.world = world;
        c.mesh = mesh;
        c.local = mesh->bounds;
        c.boxKnown = true;
    }
    return c.box;
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("bones", bones);
    v("rootBone", rootBone);
    v("sharedMesh", sharedMesh);
    v("localBoundsCenter", localBounds.center);
    v("localBoundsExtents", localBounds.extents);
    v("updateWhenOffscreen", updateWhenOffscreen);
}

void SkinnedMeshRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

Bounds SkinnedMeshRenderer::bounds() const {
    // Neither the mesh nor the bones are read here, so a pose that reaches outside localBounds
    // does not widen the box.
    const Transform* root = rootBone.get() ? rootBone.get() : transform();
    return TransformBounds(root->localToWorldMatrix(), localBounds);
}

} // namespace engine
