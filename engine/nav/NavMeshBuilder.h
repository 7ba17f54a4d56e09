#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSource.h"

class dtNavMesh;

namespace engine {

// A built navigation mesh. Immutable once built; shared by the world and any raw user.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    int polygonCount() const { return polygonCount_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    // The mesh for code that drives Detour directly (benchmarks).
    dtNavMesh* detourNavMesh() const { return navMesh_; }

private:
    friend class NavMeshBuilder;
    NavMeshData() = default;
    dtNavMesh* navMesh_ = nullptr;
    int polygonCount_ = 0;
    NavMeshBuildSettings settings_;
    Vector3 boundsMin_, boundsMax_;
};

class NavMeshBuilder {
public:
    // A volume cut out of the mesh (obstacles): nothing stands inside it or under it within an
    // agent's height, and the mesh keeps an agent radius away from it.
    struct Carve {
        enum Shape { Box, Cylinder } shape = Box;
        glm::mat4 transform{1.0f}; // box: unit cube placed by this; cylinder: unused
        Vector3 bottom;            // cylinder: centre of its base
        float radius = 0.5f;       // cylinder
        float height = 2.0f;       // cylinder
    };
    // Builds a mesh over the walkable sources. Returns null with `error` set when nothing walkable
    // is left or the input is unusable; a bad source is skipped with a message naming it.
    static std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              const std::vector<Carve>& carves, std::string* error = nullptr);
};

} // namespace engine
