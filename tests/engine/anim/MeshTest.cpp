/*
 * Covers combining meshes into one atlas, a renderer's bounding box, per-renderer material copies
 * and the creation of components by name. Tests that build game objects begin with Engine::Reset
 * so that earlier objects do not take part. Meshes, textures and materials are held by shared
 * pointers, and comparing those pointers is how the tests tell a shared asset from a private copy.
 */
#include "engine/anim/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Renderer.h"
#include "engine/anim/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

TEST(MeshTest, CombiningMovesPartsAndPacksTheirTexturesIntoOneAtlas) {
    auto a = std::make_shared<Texture>("a", 64, 64);
    auto b = std::make_shared<Texture>("b", 32, 32);
    auto packing = PackTextures({a, b}, 2, 1024);
    ASSERT_EQ(packing.uvRects.size(), 2u);
    EXPECT_FALSE(packing.uvRects[0].Overlaps(packing.uvRects[1]));
    // The rectangles are fractions of the atlas, so multiplying by its width gives the texture's
    // 64 pixels back.
    EXPECT_NEAR(packing.uvRects[0].width * packing.width, 64, 1e-3f);

    auto combined = CombineWithAtlas(
        {{Mesh::Quad(), a, glm::mat4(1.0f)}, {Mesh::Quad(), b, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0))}});
    // Two quads of four vertices and two triangles each give 8 vertices and 2 x 2 x 3 = 12
    // indices; triangles() holds indices, not whole triangles.
    EXPECT_EQ(combined.mesh->vertexCount(), 8);
    EXPECT_EQ(combined.mesh->triangles().size(), 12u);
    // A quad reaches 0.5 to each side of its origin, so the one moved by 3 ends at 3.5.
    EXPECT_NEAR(combined.mesh->bounds.max().x, 3.5f, 1e-5f);
    // the second quad's top-right uv is the top-right of its atlas rectangle
    const Rect r = combined.packing.uvRects[1];
    // Vertices are appended part by part: the first quad takes 0 to 3 and the second 4 to 7, which
    // makes 7 the second quad's last corner.
    EXPECT_NEAR(combined.mesh->uv[7].x, r.xMax(), 1e-5f);
    EXPECT_NEAR(combined.mesh->uv[7].y, r.yMax(), 1e-5f);

    // too big for the limit: shrunk until it fits
    auto big = PackTextures({std::make_shared<Texture>("big", 4096, 4096)}, 0, 1024);
    EXPECT_EQ(big.width, 1024);
    // 1024 / 4096 = 0.25.
    EXPECT_FLOAT_EQ(big.scale, 0.25f);
}

// The box is kept between frames: it must still follow every change it depends on.
TEST(MeshTest, ARenderersBoxFollowsItsPlacementItsMeshAndItsFilter) {
    Engine::Reset();
    auto* parent = GameObject::Create("parent");
    auto* go = parent->AddChild("tile");
    auto* filter = go->AddComponent<MeshFilter>();
    auto* renderer = go->AddComponent<MeshRenderer>();
    auto quad = Mesh::Quad();
    filter->setSharedMesh(quad);
    // Asks the renderer anew at each call. No frame runs in this test, so the box has to be right
    // on request and not only after an update.
    const auto centre = [&] { return renderer->bounds().center; };
    // Reading the box before the first change gives the renderer something to keep, so a stale
    // result would show in the later checks.
    const Vector3 start = centre();
    // Only the parent moves; the tile's own local position is unchanged.
    parent->transform()->setPosition({4, 0, 0});
    EXPECT_NEAR(centre().x, start.x + 4, 1e-5f) << "a parent moved";
    // The filter still points at the same mesh, so comparing mesh pointers alone would miss this
    // change.
    quad->bounds = Bounds(Vector3(0, 2, 0), Vector3(1, 1, 1));
    EXPECT_NEAR(centre().y, 2, 1e-5f) << "the mesh's box changed in place";
    auto other = std::make_shared<Mesh>();
    other->bounds = Bounds(Vector3(0, 0, 3), Vector3(1, 1, 1));
    filter->setSharedMesh(other);
    EXPECT_NEAR(centre().z, 3, 1e-5f) << "another mesh";
    // The filter goes at once, without a frame in between, so the next bounds call must already
    // cope with its absence.
    Object::DestroyImmediate(filter);
    EXPECT_EQ(renderer->bounds().extents, Vector3()) << "no filter: a point at the object";
    go->AddComponent<MeshFilter>()->setSharedMesh(other);
    EXPECT_NEAR(centre().z, 3, 1e-5f) << "a filter again";
}

TEST(MaterialInstanceTest, InstancesLeaveTheSharedMaterialAloneAndBlocksOverride) {
    Engine::Reset();
    auto shared = std::make_shared<Material>("Glow", "Unlit/Color");
    shared->setColor(Color::red());
    auto* one = GameObject::Create("one")->AddComponent<MeshRenderer>();
    auto* two = GameObject::Create("two")->AddComponent<MeshRenderer>();
    one->setSharedMaterial(shared);
    two->setSharedMaterial(shared);

    // Asking for material() gives this renderer a copy of its own on first use, while
    // sharedMaterial() on the other renderer keeps returning the common one.
    auto own = one->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(one->material(), own) << "made once";
    EXPECT_EQ(own->name(), "Glow (Instance)");
    own->setColor(Color::blue());
    own->setMainTextureOffset({0.5f, 1});
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_EQ(two->sharedMaterial(), shared);
    EXPECT_EQ(own->mainTextureOffset(), Vector2(0.5f, 1));
    EXPECT_EQ(shared->mainTextureScale(), Vector2(1, 1));

    MaterialPropertyBlock block;
    block.SetFloat("_Flash", 1);
    // A block's values stay with the renderer: they can be read back from it, but the shared
    // material does not gain the property.
    two->SetPropertyBlock(block);
    MaterialPropertyBlock read;
    two->GetPropertyBlock(read);
    EXPECT_FLOAT_EQ(read.GetFloat("_Flash"), 1);
    EXPECT_FALSE(shared->HasProperty("_Flash"));

    Shader::SetGlobalFloat("_Wind", 2);
    // The material has no _Wind of its own, so the lookup falls through to the global value.
    EXPECT_FLOAT_EQ(shared->GetFloatOrGlobal("_Wind"), 2);
    shared->EnableKeyword("GREY_ON");
    EXPECT_TRUE(shared->IsKeywordEnabled("GREY_ON"));
    EXPECT_EQ(shared->renderQueue(), Material::kDefaultQueue);
}

#include "engine/anim/ComponentTypes.h"
#include "engine/anim/ParticleSystem.h"

TEST(AnimComponentTypesTest, TemplatesCanNameTheTypesAndClonesKeepSharedAssets) {
    Engine::Reset();
    // Registration comes before the lookups and before AddComponent is given a name, since both
    // find types through the registry.
    RegisterAnimComponentTypes();
    for (const char* name : {"Animator", "ParticleSystem", "MeshRenderer", "Camera", "AudioSource", "TrailRenderer"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;

    auto* go = GameObject::Create("fx");
    // The cast is unchecked and relies on the name matching the type. A null result stays null
    // through it and is caught by the next line.
    auto* ps = static_cast<ParticleSystem*>(go->AddComponent("ParticleSystem"));
    ASSERT_NE(ps, nullptr);
    ps->duration = 2.5f;
    auto material = std::make_shared<Material>("Spark");
    // The test never adds this renderer; it arrives together with the particle system.
    go->GetComponent<ParticleSystemRenderer>()->setSharedMaterial(material);
    GameObject* copy = Instantiate(go);
    EXPECT_FLOAT_EQ(copy->GetComponent<ParticleSystem>()->duration, 2.5f);
    // Plain settings are copied into the clone, but the material is the same object, so editing it
    // would affect both.
    EXPECT_EQ(copy->GetComponent<ParticleSystemRenderer>()->sharedMaterial(), material);
}
