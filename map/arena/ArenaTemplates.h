#pragma once

// The arena's pieces as object templates: floor and water tiles, obstacles, decoration, ground
// pieces, free objects, the floor slab and the summon effects. The pool finds them by name through
// "table/table_prefab".
void RegisterArenaTemplates();
// The pieces of one chapter under "MapItem/Chapter/<c>/<kind>/": floors (base, fullGrass) and
// obstacles and decoration in variants 1 to 3, and water in its 47 shore variants. The game's
// pool names them "Tile_<kind>_<c>_<n>".
void RegisterChapterPieces(int chapter);
