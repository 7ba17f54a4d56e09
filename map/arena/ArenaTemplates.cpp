/*
 * Builds the arena's pieces in code from painted cubes, colliders, navigation obstacles and
 * particle systems, and registers a builder for each under its resource path.
 * RegisterArenaTemplates is the entry: it adds the generated set of chapter 1, then a table of
 * single pieces, many of them under a second path by chapter and kind. Apart from TotalTIle the
 * builders go through Tile, Obstacle, Decoration or Effect, which give a piece its shape and,
 * except for Effect, its layer. Some builders then hang extra parts on the result.
 */
#include "map/arena/ArenaTemplates.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kWaterLayer = 4;
constexpr int kObstacleLayer = 9;
constexpr int kFloorLayer = 10;
constexpr int kDecorationLayer = 11;
// Valid shore variants are 0 to 46; both the water loop and the tint scale depend on this count.
constexpr int kShoreVariants = 47;

// Reaches only the objects that are in the tree at the time of the call, which is why Tile,
// Obstacle and Decoration call it after adding their boxes.
void SetLayerAll(GameObject& go, int layer) {
    go.WalkTree(true, [layer](GameObject& g) {
        g.setLayer(layer);
        return true;
    });
}

// A floor tile: the root's own mesh is the editor's look (the builder switches it off), the
// surface child is what the player sees; the box is the tile's probe target.
std::shared_ptr<GameObject> Tile(const char* name, const Color& surface, int layer, bool water) {
    auto t = GameObject::CreateTemplate(name);
    t->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
    t->AddComponent<engine::MeshRenderer>()->setSharedMaterial(PaintMaterial(std::string(name) + "Editor", surface));
    auto* box = t->AddComponent<engine::BoxCollider>();
    // The floor box spans y from -0.2 to 0, level with the visible surface. The water box is 0.4
    // high about the same centre, so it spans -0.3 to 0.1 and stands slightly above the floor.
    box->setSize(Vector3(2, water ? 0.4f : 0.2f, 2));
    box->setCenter(Vector3(0, -0.1f, 0));
    // The slab is 0.1 thick with its middle at -0.05, which puts its top at 0. Being 1.96 wide on
    // a 2 unit grid, it leaves a seam of 0.04 between neighbours.
    PaintedBox(*t, "Surface", Vector3(1.96f, 0.1f, 1.96f), Vector3(0, -0.05f, 0), PaintMaterial(name, surface));
    if (water) {
        // Ground units walk round water.
        auto* cut = t->AddComponent<engine::NavMeshObstacle>();
        cut->setSize(Vector3(2, 2, 2));
    }
    SetLayerAll(*t, layer);
    return t;
}

std::shared_ptr<GameObject> Obstacle(const char* name, float height, const Color& c) {
    auto t = GameObject::CreateTemplate(name);
    // Boxes are placed by their centre, so half the height lifts the body onto the ground: a
    // height of 2.5 gives a centre at 1.25 and a span from 0 to 2.5. The body is drawn 1.9 wide
    // while the collider fills the whole 2 unit cell.
    PaintedBox(*t, "Body", Vector3(1.9f, height, 1.9f), Vector3(0, height / 2, 0), PaintMaterial(name, c));
    auto* box = t->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(2, height, 2));
    box->setCenter(Vector3(0, height / 2, 0));
    auto* cut = t->AddComponent<engine::NavMeshObstacle>();
    // Taken from the collider, so that what stops bodies and what is cut out of the navigation
    // mesh stay the same volume when the size changes.
    cut->setSize(box->size());
    cut->setCenter(box->center());
    SetLayerAll(*t, kObstacleLayer);
    return t;
}

// Gets neither a collider nor a navigation obstacle, so the piece is purely visual; one that has
// to block must come from Obstacle.
std::shared_ptr<GameObject> Decoration(const char* name, const Vector3& size, const Color& c) {
    auto t = GameObject::CreateTemplate(name);
    PaintedBox(*t, "Body", size, Vector3(0, size.y / 2, 0), PaintMaterial(name, c));
    SetLayerAll(*t, kDecorationLayer);
    return t;
}

std::shared_ptr<GameObject> Effect(const char* name, const Color& c, bool loop, float lifetime) {
    auto t = GameObject::CreateTemplate(name);
    auto* ps = t->AddComponent<engine::ParticleSystem>();
    ps->loop = loop;
    // The loop flag also picks the duration: 1.0 for a looping effect, 0.4 for one that plays
    // once.
    ps->duration = loop ? 1.0f : 0.4f;
    ps->startLifetime = engine::MinMaxFloat{lifetime};
    ps->startColor = c;
    return t;
}

// A plain function pointer is enough here because the lambdas in the table capture nothing. A
// builder that needs captured values has to be registered directly, as RegisterChapterPieces does.
struct Piece {
    const char* path;
    std::shared_ptr<GameObject> (*build)();
};

} // namespace

// Makes a new material on each call, so recolouring one piece's material does not touch another
// piece, even where the colours are equal.
std::shared_ptr<engine::Material> PaintMaterial(const std::string& name, const Color& c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor("_Color", c);
    return m;
}

// A box of the given size standing on its object's origin (or centred on it), painted.
GameObject* PaintedBox(GameObject& parent, const char* name, const Vector3& size, const Vector3& at,
                       const std::shared_ptr<engine::Material>& paint) {
    GameObject* go = parent.AddChild(name);
    go->transform()->setLocalPosition(at);
    // The size goes into the local scale of a shared cube mesh. Anything hung under this box would
    // be stretched with it, so further parts belong under the template's root, as with the tree's
    // Crown.
    go->transform()->setLocalScale(size);
    go->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
    go->AddComponent<engine::MeshRenderer>()->setSharedMaterial(paint);
    return go;
}

namespace {

// A water piece's tint by shore variant: 0 (water all round) deepest, 46 (a lone pool) lightest,
// so the designer sees the shore the editor chose.
Color WaterTint(int k) {
    // Dividing by 46, not 47, lets the last variant reach exactly 1: k = 0 gives (0.1, 0.3, 0.7),
    // k = 23 gives (0.25, 0.475, 0.8) and k = 46 gives (0.4, 0.65, 0.9). The cast comes before the
    // division, which as whole numbers would give 0 for all but the last.
    const float t = static_cast<float>(k) / (kShoreVariants - 1);
    return {0.1f + 0.3f * t, 0.3f + 0.35f * t, 0.7f + 0.2f * t, 1};
}

} // namespace

// The chapter pieces the map editor paints with and the game builds from its files, by the
// editor's folder path "MapItem/Chapter/<c>/<kind>/Tile_<kind>_<c>_<n>".
void RegisterChapterPieces(int c) {
    const std::string ch = std::to_string(c);
    // Returns the full path and the bare name: kind "base" with n = 2 in chapter 1 gives
    // "MapItem/Chapter/1/base/Tile_base_1_2" and "Tile_base_1_2".
    auto path = [&ch](const char* kind, int n) {
        const std::string name = std::string("Tile_") + kind + "_" + ch + "_" + std::to_string(n);
        return std::pair{"MapItem/Chapter/" + ch + "/" + kind + "/" + name, name};
    };
    for (int n = 1; n <= 3; ++n) {
        auto [basePath, base] = path("base", n);
        // Each variant is a step darker: the shade is 0, 0.05 and 0.1, so the red of the base
        // tiles runs 0.62, 0.57, 0.52.
        const float shade = 0.05f * static_cast<float>(n - 1);
        // The name is captured by copy, since the string it comes from ends with this round of the
        // loop while the registered builder may outlive it.
        engine::Resources::RegisterTemplate(basePath, [name = base, shade] {
            return Tile(name.c_str(), {0.62f - shade, 0.56f - shade, 0.42f - shade, 1}, kFloorLayer, false);
        });
        auto [grassPath, grass] = path("fullGrass", n);
        engine::Resources::RegisterTemplate(grassPath, [name = grass, shade] {
            return Tile(name.c_str(), {0.36f - shade, 0.62f - shade, 0.3f - shade, 1}, kFloorLayer, false);
        });
    }
    // Water counts from 0, unlike the other kinds, because its number is the shore variant itself.
    for (int k = 0; k < kShoreVariants; ++k) {
        auto [waterPath, water] = path("water", k);
        engine::Resources::RegisterTemplate(
            waterPath, [name = water, k] { return Tile(name.c_str(), WaterTint(k), kWaterLayer, true); });
    }
    // One colour for each barrier number, read with n - 1; raising the loop's limit needs as many
    // entries here. The same holds for sizes and greens below.
    const Color rocks[] = {{0.5f, 0.5f, 0.52f, 1}, {0.55f, 0.4f, 0.3f, 1}, {0.35f, 0.35f, 0.4f, 1}};
    for (int n = 1; n <= 3; ++n) {
        auto [barrierPath, barrier] = path("barrier", n);
        const Color c = rocks[n - 1];
        // Heights come out as 2.0, 2.5 and 3.0 for n = 1, 2 and 3.
        const float height = 1.5f + 0.5f * static_cast<float>(n);
        engine::Resources::RegisterTemplate(barrierPath,
                                            [name = barrier, c, height] { return Obstacle(name.c_str(), height, c); });
    }
    const Vector3 sizes[] = {{0.8f, 0.9f, 0.8f}, {0.4f, 0.5f, 0.4f}, {0.6f, 1.2f, 0.6f}};
    const Color greens[] = {{0.3f, 0.7f, 0.25f, 1}, {0.9f, 0.4f, 0.5f, 1}, {0.2f, 0.5f, 0.2f, 1}};
    for (int n = 1; n <= 3; ++n) {
        auto [adornPath, adorn] = path("adorn", n);
        const Vector3 size = sizes[n - 1];
        const Color c = greens[n - 1];
        engine::Resources::RegisterTemplate(adornPath,
                                            [name = adorn, size, c] { return Decoration(name.c_str(), size, c); });
    }
}

// Goes by the name alone, case-sensitively, and looks at neither layer nor components. A new
// liquid piece therefore needs "water" or "lava" in its name to be recognised.
bool IsLiquidTile(const std::string& name) {
    return name.find("water") != std::string::npos || name.find("lava") != std::string::npos;
}

void RegisterArenaTemplates() {
    RegisterChapterPieces(1);
    const Piece pieces[] = {
        {"MapItem/Chapter/Tile_floor_1_101",
         [] {
             return Tile("Tile_floor_1_101", {0.55f, 0.6f, 0.5f, 1}, kFloorLayer, false);
         }},
        {"MapItem/Chapter/Tile_floor_1_102",
         [] {
             return Tile("Tile_floor_1_102", {0.45f, 0.5f, 0.4f, 1}, kFloorLayer, false);
         }},
        {"MapItem/Chapter/Tile_water_1_301",
         [] {
             return Tile("Tile_water_1_301", {0.2f, 0.4f, 0.75f, 1}, kWaterLayer, true);
         }},
        // Lava lies in the floor like water: ground units walk round it, shots and flyers cross it.
        {"MapItem/Chapter/Tile_lava_1_302",
         [] {
             auto t = Tile("Tile_lava_1_302", {0.85f, 0.3f, 0.08f, 1}, kWaterLayer, true);
             t->AddChild("Glow")->AddComponent<engine::ParticleSystem>()->startColor = {1, 0.55f, 0.1f, 1};
             return t;
         }},
        {"MapItem/Chapter/Barrier_rock_1_401",
         [] {
             return Obstacle("Barrier_rock_1_401", 2.5f, {0.5f, 0.5f, 0.52f, 1});
         }},
        {"MapItem/Chapter/Barrier_wall_1_402",
         [] {
             return Obstacle("Barrier_wall_1_402", 3.0f, {0.55f, 0.4f, 0.3f, 1});
         }},
        {"MapItem/Chapter/Tile_adorn_1_201",
         [] {
             return Decoration("Tile_adorn_1_201", {0.8f, 0.9f, 0.8f}, {0.3f, 0.7f, 0.25f, 1});
         }},
        {"MapItem/Chapter/Tile_adorn_1_202",
         [] {
             return Decoration("Tile_adorn_1_202", {1.0f, 0.7f, 0.6f}, {0.35f, 0.65f, 0.3f, 1});
         }},
        {"MapItem/Chapter/Tile_adorn_1_203",
         [] {
             return Decoration("Tile_adorn_1_203", {0.6f, 1.1f, 0.7f}, {0.25f, 0.6f, 0.2f, 1});
         }},
        {"MapItem/Chapter/Adorn_flower_1_204",
         [] {
             return Decoration("Adorn_flower_1_204", {0.3f, 0.4f, 0.3f}, {0.9f, 0.4f, 0.5f, 1});
         }},
        {"MapItem/Chapter/Ground_stone_1_501",
         [] {
             auto t = Decoration("Ground_stone_1_501", {1.96f, 0.1f, 1.96f}, {0.4f, 0.38f, 0.35f, 1});
             // The root's own mesh is switched off by the builder, like a tile's.
             t->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
             t->AddComponent<engine::MeshRenderer>()->setSharedMaterial(
                 PaintMaterial("Ground_stone_1_501Editor", {1, 1, 1, 1}));
             return t;
         }},
        {"MapItem/Chapter/Ground_tree_1_502",
         [] {
             auto t = Decoration("Ground_tree_1_502", {0.5f, 2.0f, 0.5f}, {0.4f, 0.28f, 0.18f, 1});
             // The crown spans y from 1.7 to 3.5 and the trunk ends at 2.0, so they overlap by 0.3
             // and show no gap.
             PaintedBox(*t, "Crown", {2.2f, 1.8f, 2.2f}, {0, 2.6f, 0},
                        PaintMaterial("Ground_tree_1_502Crown", {0.2f, 0.5f, 0.2f, 1}));
             return t;
         }},
        {"MapItem/Chapter/Custom_torch_1_601",
         [] {
             auto t = Decoration("Custom_torch_1_601", {0.25f, 1.6f, 0.25f}, {0.35f, 0.25f, 0.15f, 1});
             t->AddChild("Flame")->AddComponent<engine::ParticleSystem>()->startColor = {1, 0.6f, 0.2f, 1};
             return t;
         }},
        // The one body under the whole grid; the builder scales it to the arena.
        {"MapItem/Chapter/TotalTIle",
         [] {
             // Has no mesh, so there is nothing to draw, and its collider keeps the default size.
             auto t = GameObject::CreateTemplate("TotalTIle");
             t->AddComponent<engine::BoxCollider>();
             return t;
         }},
        {"Effect/WarningSummon",
         [] {
             return Effect("WarningSummon", {0.9f, 0.2f, 0.2f, 1}, true, 0.5f);
         }},
        {"Effect/Summon",
         [] {
             return Effect("Summon", {0.7f, 0.5f, 1.0f, 1}, false, 0.6f);
         }},
    };
    for (const Piece& p : pieces) {
        engine::Resources::RegisterTemplate(p.path, p.build);
        // The map editor finds a piece "<a>_<kind>_<c>_<n>" under its chapter and kind, so it can
        // open the shipped maps too.
        const std::string name = engine::Resources::NameOf(p.path);
        // For "Tile_floor_1_101" the underscores sit at 4, 10 and 12, which gives chapter "1",
        // kind "floor" and the second path "MapItem/Chapter/1/floor/Tile_floor_1_101". Each search
        // checks the one before, because npos + 1 wraps to 0 and would start again at the front of
        // the name.
        const size_t a = name.find('_'), b = a == std::string::npos ? a : name.find('_', a + 1);
        const size_t c = b == std::string::npos ? b : name.find('_', b + 1);
        // TotalTIle and the two effects have no three underscores and keep their single path. The
        // numbers in the table, from 101 up, stay clear of those RegisterChapterPieces hands out;
        // a piece reusing one of these for the same kind would claim the same path.
        if (c != std::string::npos && std::string(p.path).rfind("MapItem/Chapter/", 0) == 0)
            engine::Resources::RegisterTemplate("MapItem/Chapter/" + name.substr(b + 1, c - b - 1) + "/" +
                                                    name.substr(a + 1, b - a - 1) + "/" + name,
                                                p.build);
    }
}
