#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
} // namespace engine

// The arena's pieces as object templates: floor, water and lava tiles, obstacles, decoration, ground
// pieces, free objects, the floor slab and the summon effects. The pool finds them by name through
// "table/table_prefab".
void RegisterArenaTemplates();
// The pieces of one chapter under "MapItem/Chapter/<c>/<kind>/": floors (base, fullGrass) and
// obstacles and decoration in variants 1 to 3, and water in its 47 shore variants. The game's
// pool names them "Tile_<kind>_<c>_<n>".
void RegisterChapterPieces(int chapter);

// Water and lava tiles: cut out of the ground units' mesh, their bodies kept for the water probes.
bool IsLiquidTile(const std::string& name);

// A plain material of one colour, the look of every code-built piece.
std::shared_ptr<engine::Material> PaintMaterial(const std::string& name, const engine::Color& c);
// A painted cube child of `parent`, of the given size at a local position.
engine::GameObject* PaintedBox(engine::GameObject& parent, const char* name, const engine::Vector3& size,
                               const engine::Vector3& at, const std::shared_ptr<engine::Material>& paint);
