#pragma once

// The arena's pieces as object templates: floor and water tiles, obstacles, decoration, ground
// pieces, free objects, the floor slab and the summon effects. The pool finds them by name through
// "table/table_prefab".
void RegisterArenaTemplates();
