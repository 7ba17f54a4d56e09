/*
 * Checks two ways of merging meshes: static ones grouped by layer and material, and skinned parts
 * joined into a single renderer whose texture coordinates point into an atlas. The helpers build
 * meshes by vertex count alone, so the tests can tell what was merged by counting vertices.
 */
#include <gtest/gtest.h>

#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/tools/ExTools.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using Vrel::ExTools;

namespace {

// The single triangle uses vertices 0 to 2, so at least three are needed; the rest only raise the
// count. Every uv sits at the far corner of the texture, where a wrong mapping into an atlas would
// most easily pass 1.
std::shared_ptr<engine::Mesh> MeshOf(int vertices) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices.assign(static_cast<size_t>(vertices), engine::Vector3(1, 0, 0));
    m->uv.assign(static_cast<size_t>(vertices), engine::Vector2(1, 1));
    m->setTriangles({0, 1, 2});
    return m;
}

// The material is passed as a shared pointer so that several parts can use the very same one,
// which puts them in one group.
GameObject* Static(GameObject* parent, const char* name, int vertices, const std::shared_ptr<engine::Material>& mat) {
    auto* go = parent->AddChild(name);
    go->AddComponent<engine::MeshFilter>()->setSharedMesh(MeshOf(vertices));
    go->AddComponent<engine::MeshRenderer>()->setSharedMaterial(mat);
    return go;
}

// Counts the vertices of the live mesh filters on objects named after the group. Inactive objects
// are included, and with no match the result is 0.
int MergedVertices(GameObject* root, const std::string& key) {
    int n = 0;
    for (auto* f : root->GetComponentsInChildren<engine::MeshFilter>(true))
        if (f->gameObject()->name() == key && !f->IsDestroyed()) n += f->sharedMesh()->vertexCount();
    return n;
}

} // namespace

TEST(ExToolsMeshesTest, StaticMeshesMergePerLayerAndMaterialLeavingTheLastAndOversizedOnes) {
    engine::Engine::Reset();
    auto mat = std::make_shared<engine::Material>("Stone");
    auto* root = GameObject::Create("Arena");
    for (const char* n : {"a", "b", "c"}) Static(root, n, 1000, mat);
    // A merged object is named after its layer and material, here the layer's name followed by
    // "_Stone (Material)".
    const std::string key = engine::LayerMask::LayerToName(0) + "_Stone (Material)";
    ExTools::CombineMeshByLayer(root);
    arpg::test::RunFrames(1);
    EXPECT_EQ(MergedVertices(root, key), 2000) << "the first two merge, the last stays as it was";
    EXPECT_NE(root->transform()->Find("c")->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);

    engine::Engine::Reset();
    auto* big = GameObject::Create("Big");
    // Ten vertices over the limit, so this mesh fits into no group even on its own.
    Static(big, "huge", ExTools::kMaxMergedVertices + 10, mat);
    Static(big, "small1", 100, mat);
    Static(big, "small2", 100, mat);
    // The last mesh of a group stays unmerged, so only small1 and small2 are joined: 100 + 100 =
    // 200.
    Static(big, "last", 100, mat);
    ExTools::CombineMeshByLayer(big); // must end: the oversized mesh is left alone
    arpg::test::RunFrames(1);
    EXPECT_NE(big->transform()->Find("huge")->gameObject()->GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_EQ(MergedVertices(big, key), 200);
}

TEST(ExToolsMeshesTest, SkinnedMeshesMergeIntoOneWithAnAtlasAndKeepIgnoredParts) {
    engine::Engine::Reset();
    auto* root = GameObject::Create("Hero");
    auto* bone = root->AddChild("Spine");
    // The texture sizes differ from part to part, so the atlas has to place rectangles of unequal
    // size. A null tag leaves the object's tag as it is.
    auto part = [&](const char* name, int w, int h, const char* tag) {
        auto* go = root->AddChild(name);
        if (tag) go->setTag(tag);
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->sharedMesh = engine::AssetRef<engine::Mesh>(MeshOf(4));
        auto m = std::make_shared<engine::Material>(name);
        m->setMainTexture(std::make_shared<engine::Texture>(name, w, h));
        r->setSharedMaterial(m);
        r->bones = {engine::Ref<engine::Transform>(bone->transform())};
        return go;
    };
    part("Body", 256, 256, nullptr);
    part("Head", 512, 256, nullptr);
    auto* weapon = part("Sword", 64, 64, "Weapon");
    // Parts with the tag given last are left out of the merge and stay in the tree.
    ExTools::Combine(root->transform(), std::make_shared<engine::Material>("Merged"), "Weapon");
    auto* merged = root->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(merged, nullptr);
    // Body and Head bring 4 vertices each; the sword adds none.
    EXPECT_EQ(merged->sharedMesh.shared()->vertexCount(), 8);
    EXPECT_EQ(merged->sharedMesh.shared()->uv.size(), 8u);
    // Both parts hang on the same bone, yet it appears twice: the bone lists are joined part by
    // part without removing duplicates.
    EXPECT_EQ(merged->bones.size(), 2u);
    EXPECT_EQ(root->transform()->Find("Body"), nullptr);
    EXPECT_FALSE(weapon->IsDestroyed());
    for (auto& uv : merged->sharedMesh.shared()->uv) EXPECT_TRUE(uv.x <= 1 && uv.y <= 1);
}
