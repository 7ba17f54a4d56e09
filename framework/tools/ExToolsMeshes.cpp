// The toolbox's mesh mergers: skinned meshes into one with a texture atlas, static meshes by
// layer and material.
#include <algorithm>
#include <map>

#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tools/ExTools.h"

namespace Vrel {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The renderer loop only collects parts, uvs, textures and bones, so both of its error returns
// leave the hierarchy as it was; everything after it changes the scene. One uv set and one texture
// are stored per renderer, and that common index later ties a uv set to its atlas rectangle. A
// null root does nothing, and an empty ignoreTag leaves no renderer out.
void ExTools::Combine(Transform* root, std::shared_ptr<engine::Material> material, const std::string& ignoreTag) {
    if (!root) return;
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    GameObject* rootGo = root->gameObject();
    auto renderers = rootGo->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false);
    auto transforms = rootGo->GetComponentsInChildren<Transform>(false);

    std::vector<engine::CombineInstance> parts;
    std::vector<std::vector<Vector2>> uvSets;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::vector<engine::Ref<Transform>> bones;
    std::vector<engine::Ref<GameObject>> toDestroy;
    size_t uvTotal = 0;
    int widthSum = 0, heightSum = 0;
    for (auto* r : renderers) {
        GameObject* go = r->gameObject();
        if (!ignoreTag.empty() && go->CompareTag(ignoreTag)) continue;
        auto mesh = r->sharedMesh.shared();
        auto mat = r->sharedMaterial();
        auto texture = mat ? mat->mainTexture() : nullptr;
        // Without a mesh or a texture the atlas places would no longer match the uv sets: refuse
        // the whole merge before anything is changed.
        if (!mesh || !texture) {
            engine::Log::Error("ExTools::Combine: " + go->name() + (mesh ? " has no main texture" : " has no mesh") +
                               "; nothing merged");
            return;
        }
        // The root is spared because it carries the merged renderer.
        if (go != rootGo) toDestroy.emplace_back(go);
        // One part per submesh, with an identity matrix: a skinned mesh is posed by its bones, not
        // by the transform of its object.
        for (int s = 0; s < mesh->subMeshCount(); ++s) parts.push_back({mesh, s, glm::mat4(1.0f)});
        uvSets.push_back(mesh->uv);
        uvTotal += mesh->uv.size();
        textures.push_back(texture);
        widthSum += texture->width;
        heightSum += texture->height;
        for (const auto& boneRef : r->bones) {
            auto* bone = boneRef.get();
            if (!bone) continue;
            // Bones are matched by name, not by identity: the first transform under the root with
            // the bone's name is taken, so names below the root need to be unique. A part whose
            // bones live elsewhere is thereby bound to the root's own.
            auto it = std::find_if(transforms.begin(), transforms.end(),
                                   [&](Transform* t) { return t->gameObject()->name() == bone->gameObject()->name(); });
            if (it == transforms.end()) {
                engine::Log::Error("ExTools::Combine: bone " + bone->gameObject()->name() + " of " + go->name() +
                                   " is not under " + rootGo->name() + "; nothing merged");
                return;
            }
            // The list follows the order of the parts, and a bone used by two renderers is entered
            // twice.
            bones.emplace_back(*it);
        }
    }

    auto* target = rootGo->GetComponent<engine::SkinnedMeshRenderer>();
    if (!target) target = rootGo->AddComponent<engine::SkinnedMeshRenderer>();
    auto merged = std::make_shared<engine::Mesh>();
    merged->name = rootGo->name();
    merged->CombineMeshes(parts, true, false);
    target->sharedMesh = engine::AssetRef<engine::Mesh>(merged);
    target->bones = bones;
    target->setSharedMaterial(std::move(material));

    // The summed sizes are only a first guess; they stay when packing reports no width and are
    // replaced by the packed size otherwise.
    auto atlas = std::make_shared<engine::Texture>(rootGo->name() + "_atlas", get2Pow(widthSum), get2Pow(heightSum));
    const auto packing = engine::PackTextures(textures, 0, 2048);
    if (packing.width > 0) {
        atlas->width = packing.width;
        atlas->height = packing.height;
    }
    std::vector<Vector2> uvs;
    uvs.reserve(uvTotal);
    // Moves each uv from its own texture into that texture's atlas rectangle. For a rectangle from
    // x 0.5 to 1.0, a u of 0.25 becomes 0.5 + 0.5 * 0.25 = 0.625. A set without a rectangle is
    // spread over the whole atlas.
    for (size_t j = 0; j < uvSets.size(); ++j) {
        const engine::Rect r = j < packing.uvRects.size() ? packing.uvRects[j] : engine::Rect(0, 0, 1, 1);
        for (const auto& uv : uvSets[j]) {
            // Values outside 0 to 1 would reach into a neighbouring texture's rectangle, so they
            // stop at the edge: a u of 1.3 counts as 1.
            const float u = std::clamp(uv.x, 0.0f, 1.0f), v = std::clamp(uv.y, 0.0f, 1.0f);
            uvs.emplace_back(r.xMin() + (r.xMax() - r.xMin()) * u, r.yMin() + (r.yMax() - r.yMin()) * v);
        }
    }
    if (auto own = target->material()) own->setMainTexture(atlas);
    merged->uv = std::move(uvs);

    // Destroying one object can take its children along, so each reference is looked up again and
    // an object already gone is skipped.
    for (auto& ref : toDestroy)
        if (auto* go = ref.get()) engine::Object::DestroyImmediate(go);
    const double ms = (engine::Time::realtimeSinceStartupAsDouble() - started) * 1000.0;
    engine::Log::Info("合并耗时 : " + std::to_string(static_cast<float>(ms)) + " ms");
}

// Sorts the filters into groups first, then builds merged meshes group by group, each held to
// kMaxMergedVertices. The merged objects are added under go only in the second step, so they are
// not among the filters collected here.
void ExTools::CombineMeshByLayer(GameObject* go, int layerMask) {
    if (!go) return;
    auto filters = go->GetComponentsInChildren<engine::MeshFilter>(true);
    struct Group {
        std::string key;
        std::vector<engine::MeshFilter*> filters;
    };
    // The vector keeps the groups in the order they were first met; the map only finds a key's
    // place in it.
    std::vector<Group> groups;
    std::map<std::string, size_t> index;
    for (auto* f : filters) {
        GameObject* obj = f->gameObject();
        auto* parent = obj->transform()->parent();
        auto* renderer = obj->GetComponent<engine::MeshRenderer>();
        // Inactive objects were collected too, so activity is tested here, on the object itself
        // and its direct parent. The mask holds one bit per layer: layer 3 passes when 1 << 3,
        // which is 8, is set.
        if (!obj->activeSelf() || (parent && !parent->gameObject()->activeSelf()) || !renderer ||
            !renderer->enabled() || !(layerMask & (1 << obj->layer())))
            continue;
        for (auto& m : renderer->sharedMaterials()) {
            // Layer "Wall" with material "brick" gives "Wall_brick (Material)". Materials are told
            // apart by name, so two material objects of the same name on one layer share a group.
            const std::string key =
                engine::LayerMask::LayerToName(obj->layer()) + "_" + (m ? m->name() : "null") + " (Material)";
            auto [it, added] = index.emplace(key, groups.size());
            if (added) groups.push_back({key, {}});
            groups[it->second].filters.push_back(f);
        }
    }

    for (auto& g : groups) {
        // A group of one has nothing to merge with and stays as it is.
        if (g.filters.size() < 2) continue;
        auto* firstRenderer = g.filters.front()->gameObject()->GetComponent<engine::MeshRenderer>();
        // One material serves the whole group; it is read before the loop below destroys
        // renderers.
        auto material = firstRenderer ? firstRenderer->sharedMaterial() : nullptr;
        std::vector<engine::CombineInstance> batch;
        int sum = 0;
        // Turns the current batch into one mesh object and empties it for the next. With an empty
        // batch it does nothing, as when the first mesh of a group is already over the limit.
        auto flush = [&] {
            if (batch.empty()) return;
            const std::string layerName = g.key.substr(0, g.key.find('_'));
            auto* holderT = go->transform()->Find(layerName);
            // Only a direct child of go counts as the layer's holder; later batches on the same
            // layer then find and share it.
            if (holderT && holderT->parent() != go->transform()) holderT = nullptr;
            if (!holderT) {
                auto* holder = go->AddChild(layerName);
                holder->setLayer(engine::LayerMask::NameToLayer(layerName));
                holder->transform()->setPosition(engine::Vector3::zero());
                holderT = holder->transform();
            }
            auto* merged = holderT->gameObject()->AddChild(g.key);
            merged->setLayer(engine::LayerMask::NameToLayer(layerName));
            // The batch carries world matrices, so the merged vertices are in world space and the
            // object is put at the origin.
            merged->transform()->setPosition(engine::Vector3::zero());
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->name = g.key;
            mesh->CombineMeshes(batch, true, true);
            merged->AddComponent<engine::MeshFilter>()->setSharedMesh(mesh);
            merged->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
            batch.clear();
            sum = 0;
        };
        for (size_t i = 0; i < g.filters.size(); ++i) {
            auto* f = g.filters[i];
            auto mesh = f->sharedMesh();
            if (!mesh) continue;
            const bool last = i + 1 == g.filters.size();
            sum += mesh->vertexCount();
            if (sum <= kMaxMergedVertices && !last) {
                // The matrix is taken while the filter still exists. Only the renderer and the
                // filter are destroyed; the game object and its other components stay.
                batch.push_back({mesh, 0, f->transform()->localToWorldMatrix()});
                engine::Object::Destroy(f->gameObject()->GetComponent<engine::MeshRenderer>());
                engine::Object::Destroy(f);
                continue;
            }
            flush();
            if (last) continue;
            // Taken again as the first of a new batch. A mesh over the limit on its own would be
            // taken again and again: it stays unmerged.
            if (mesh->vertexCount() > kMaxMergedVertices) {
                engine::Log::Warning("ExTools::CombineMeshByLayer: " + f->gameObject()->name() + " has " +
                                     std::to_string(mesh->vertexCount()) +
                                     " vertices, more than one merged mesh "
                                     "holds; left unmerged");
                continue;
            }
            // Counting restarts with the mesh that did not fit. With a limit of 100, meshes of 60
            // and 50 add up to 110: the 60 is flushed and the sum becomes 50.
            sum = mesh->vertexCount();
            batch.push_back({mesh, 0, f->transform()->localToWorldMatrix()});
            engine::Object::Destroy(f->gameObject()->GetComponent<engine::MeshRenderer>());
            engine::Object::Destroy(f);
        }
    }
    engine::Log::Info("合并了" + std::to_string(filters.size()) + "个网格");
}

} // namespace Vrel
