#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshBuildSourceShape { Box, Mesh };

// One piece of geometry a navigation mesh is built from. Placed in world space by `transform`.
struct NavMeshBuildSource {
    static constexpr int kWalkable = 0;
    static constexpr int kNotWalkable = 1;

    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Box;
    glm::mat4 transform{1.0f};
    // Box: full extents about the transform's origin.
    Vector3 size{1, 1, 1};
    // Mesh: points in the transform's space, three indices a triangle, clockwise seen from the side
    // that can be walked on.
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // kWalkable surfaces are walked on where flat enough; kNotWalkable geometry only blocks.
    int area = kWalkable;

    static NavMeshBuildSource Box(const Vector3& center, const Vector3& size, const Quaternion& rotation = {},
                                  int area = kWalkable);
};

// How the mesh is shaped around the agents that walk it.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float agentClimb = 0.4f;    // highest step walked up
    float voxelSize = 0.0f;     // 0: a third of the agent radius
    float minRegionArea = 2.0f; // walkable islands smaller than this (square units) are dropped
};

} // namespace engine
