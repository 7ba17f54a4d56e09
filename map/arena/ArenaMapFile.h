#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

// One arena layout as stored in "Map/<scene>.json": plain values only, no scene objects. The
// arena builder reads it, the map editor writes it. Positions, scales and rotations are relative to
// the map root; rotations stay Euler degrees (z, then x, then y) as stored.

// A floor tile of the grid; without a position it sits at (2i, 0, 2j).
struct ArenaTileEntry {
    int id = 0;
    std::optional<engine::Vector3> pos;
    engine::Vector3 rotate;
    bool operator==(const ArenaTileEntry&) const = default;
};

// An obstacle or decoration; without a scale it keeps (1, 1, 1).
struct ArenaPlacedEntry {
    int id = 0;
    engine::Vector3 pos;
    std::optional<engine::Vector3> scale;
    engine::Vector3 rotate;
    engine::Vector3 ScaleOrOne() const { return scale.value_or(engine::Vector3::one()); }
    bool operator==(const ArenaPlacedEntry&) const = default;
};

// A monster spawn marker or a ground tile outside the grid.
struct ArenaPointEntry {
    int id = 0;
    engine::Vector3 pos;
    engine::Vector3 rotate;
    bool operator==(const ArenaPointEntry&) const = default;
};

struct ArenaSpawnGroup {
    int group = 0; // never 0
    std::vector<ArenaPointEntry> spawns;
    bool operator==(const ArenaSpawnGroup&) const = default;
};

// A free object names its template directly, not through the id table.
struct ArenaFreeObject {
    std::string id;
    engine::Vector3 pos;
    std::optional<engine::Vector3> scale; // the game does not apply it
    engine::Vector3 rotate;
    bool operator==(const ArenaFreeObject&) const = default;
};

struct ArenaRole {
    engine::Vector3 pos;
    engine::Vector3 rotate;
    bool operator==(const ArenaRole&) const = default;
};

struct ArenaMapFile {
    int chapter = 1;
    // Rows are the grid's first index i (x), entries the second index j (z); all rows equally long.
    std::vector<std::vector<ArenaTileEntry>> tile;
    std::vector<ArenaPlacedEntry> barrier;
    std::vector<ArenaPlacedEntry> adorn;
    // In file order; group numbers are distinct.
    std::vector<ArenaSpawnGroup> monster;
    std::vector<ArenaPointEntry> groundTile;
    std::vector<ArenaPlacedEntry> groundAdorn;
    // Absent and empty differ: without the member the builder keeps the free objects it has.
    bool customPrfabPresent = false;
    std::vector<ArenaFreeObject> customPrfab;
    std::optional<ArenaRole> role;
    // Template name -> id, in file order.
    std::vector<std::pair<std::string, int>> idMaps;

    int Rows() const { return static_cast<int>(tile.size()); }
    int Entries() const { return tile.empty() ? 0 : static_cast<int>(tile.front().size()); }

    // The first name listed with this id; none when no name has it.
    std::optional<std::string> NameOf(int id) const;
    // The enemy id a spawn marker's template id stands for (its name as a decimal integer).
    std::optional<int> EnemyIdOf(int id) const;
    // The id a writer gives a template name: "(Clone)" is removed, a listed name keeps its id, a new
    // one is listed with (number of names + 1). Numbering by first use follows from calling it in
    // file order.
    int IdFor(std::string_view name);

    // The model, or none with `error` naming the file and the field ("Map/1002.json:
    // tile[3][4].rotate: not a string of three numbers"). Never throws; nothing is repaired.
    static std::optional<ArenaMapFile> Parse(std::string_view text, std::string_view fileName,
                                             std::string* error = nullptr);
    // Compact JSON with the members in the file's order; vectors as "(x, y, z)", numbers "0.###".
    // "ground", "role" and "idMaps" are always written (a missing role as the origin); "barrier",
    // "adorn" and "monster" when they have entries; "customPrfab" when present.
    std::string Write() const;

    bool operator==(const ArenaMapFile&) const = default;
};

// A vector's text in the file: "(x, y, z)", each number with at most three decimals.
std::string FormatArenaVector(const engine::Vector3& v);
