/*
 * Turns boxes and triangle meshes into a single-tile Detour navigation mesh by way of Recast.
 * Sources are flattened into world-space triangles, walkable and blocking apart, then rasterised
 * into a voxel height field and filtered. Obstacle volumes are cut from the compacted field, which
 * is eroded by the agent radius and traced into regions, contours and polygons. Each stage reads
 * the result of the one before, so their order is fixed. A failing stage ends the build with null
 * and a message, and holders on the stack free the Recast data on the way out.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"

namespace engine {

NavMeshBuildSource NavMeshBuildSource::Box(const Vector3& center, const Vector3& size, const Quaternion& rotation,
                                           int area) {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSourceShape::Box;
    // Rotates first, then moves. The size is left out of the matrix and applied to the corners in
    // AppendBox, so it must not be scaled in here as well.
    s.transform = glm::translate(glm::mat4(1.0f), glm::vec3(center)) * glm::mat4_cast(rotation.ToGlm());
    s.size = size;
    s.area = area;
    return s;
}

// Frees the tile data too, since the mesh was given ownership of it in Build. Null is accepted.
NavMeshData::~NavMeshData() { dtFreeNavMesh(navMesh_); }

namespace {

// Grids beyond this many cells would take more memory than any arena needs: refused.
constexpr long long kMaxGridCells = 4096LL * 4096LL;
// Detour's stock query filter rejects a polygon whose flags are 0, so walkable polygons need at
// least one bit.
constexpr unsigned short kWalkFlag = 1;

// Collects Recast's messages for one build. The base is constructed with logging and timing off,
// then logging alone is turned on; only the latest error is kept, to be added to the failure text.
class Context : public rcContext {
public:
    Context() : rcContext(false) { enableLog(true); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // The clamp matters because a negative length cast to size_t would become a huge count.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

struct Triangles {
    std::vector<float> verts;
    std::vector<int> tris;
};

void AppendBox(const glm::mat4& m, const Vector3& size, Triangles& out) {
    const int base = static_cast<int>(out.verts.size() / 3);
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the side on x, y and z: i = 5 (binary 101) gives +x, -y, +z.
        // The face table below relies on this numbering.
        glm::vec3 local((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                        (i & 4 ? 0.5f : -0.5f) * size.z);
        corner[i] = glm::vec3(m * glm::vec4(local, 1.0f));
        out.verts.insert(out.verts.end(), {corner[i].x, corner[i].y, corner[i].z});
    }
    const glm::vec3 centre = glm::vec3(m * glm::vec4(0, 0, 0, 1));
    // Each face as a quad; winding is fixed below so every normal points out, whatever the
    // transform does (mirroring included).
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        for (int t = 0; t < 2; ++t) {
            // Splits the quad as a fan from its first corner: {0, 1, 3, 2} gives 0,1,3 and then
            // 0,3,2.
            int a = f[0], b = f[1 + t], c = f[2 + t];
            glm::vec3 n = glm::cross(corner[b] - corner[a], corner[c] - corner[a]);
            glm::vec3 mid = (corner[a] + corner[b] + corner[c]) / 3.0f;
            // Recast takes a triangle as walkable only if its normal points up enough. On an
            // untransformed unit box the top triangle 2,3,7 has normal (0,-1,0) while its middle
            // lies at y +0.5, so the dot product is -0.5 and it becomes 2,7,3, facing up.
            if (glm::dot(n, mid - centre) < 0) std::swap(b, c);
            out.tris.insert(out.tris.end(), {base + a, base + b, base + c});
        }
    }
}

// Checks the whole source before appending anything, so a rejected one leaves the output
// untouched. Build ignores the result and carries on with the other sources.
bool AppendMesh(const NavMeshBuildSource& s, size_t index, Triangles& out) {
    if (s.indices.size() % 3 != 0) {
        Log::Error("navigation mesh source " + std::to_string(index) + ": " + std::to_string(s.indices.size()) +
                   " indices is not a whole number of triangles; source skipped");
        return false;
    }
    for (int i : s.indices)
        if (i < 0 || static_cast<size_t>(i) >= s.vertices.size()) {
            Log::Error("navigation mesh source " + std::to_string(index) + ": index " + std::to_string(i) +
                       " is outside its " + std::to_string(s.vertices.size()) + " vertices; source skipped");
            return false;
        }
    // Source indices count from 0, so they are shifted past the points already there: after one
    // box the base is 8 and index 2 becomes 10.
    const int base = static_cast<int>(out.verts.size() / 3);
    for (const auto& v : s.vertices) {
        glm::vec3 w = glm::vec3(s.transform * glm::vec4(glm::vec3(v), 1.0f));
        out.verts.insert(out.verts.end(), {w.x, w.y, w.z});
    }
    // A mirroring transform turns the walkable side over.
    const bool flip = glm::determinant(glm::mat3(s.transform)) < 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        int a = s.indices[t], b = s.indices[t + 1], c = s.indices[t + 2];
        if (flip) std::swap(b, c);
        out.tris.insert(out.tris.end(), {base + a, base + b, base + c});
    }
    return true;
}

bool Finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// Convex hull of points on the xz plane (monotone chain), as x,y,z triples with y = 0.
std::vector<float> FootprintHull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left. Both loops pop on <= 0, which also removes collinear and
    // repeated points, so the eight corners of an upright box come out as four.
    auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> h(p.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Walks back for the other chain. Starting t at k + 1 protects the end point of the first
    // chain from being popped. The input needs at least one point, as size() - 1 would wrap on an
    // empty list.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk back ends on the starting point, so the repeated last entry is dropped.
    h.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    for (auto& q : h) out.insert(out.end(), {q.x, 0.0f, q.y});
    return out;
}

// Ties a Recast object to its matching free function, so the early returns in Build release it.
// Keep one holder per pointer, because each destructor frees what it holds.
template <class T, void (*Free)(T*)> struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() { Free(p); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& settingsIn,
                                                   const std::vector<NavMeshBuildSource>& sources,
                                                   const std::vector<Carve>& carves, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<NavMeshData> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    NavMeshBuildSettings st = settingsIn;
    // The comparisons are negated so that NaN is refused too: NaN >= 0 is false, and a plain < 0
    // test would let it through.
    if (!(st.agentRadius >= 0) || !(st.agentHeight > 0) || !(st.agentClimb >= 0) || !(st.agentSlope >= 0) ||
        !(st.agentSlope < 90) || !(st.voxelSize >= 0))
        return fail("navigation mesh settings are out of range (radius " + std::to_string(st.agentRadius) +
                    ", height " + std::to_string(st.agentHeight) + ", slope " + std::to_string(st.agentSlope) +
                    ", climb " + std::to_string(st.agentClimb) + ")");
    // A zero radius needs its own fallback, since a third of it would give a cell size of 0 to
    // divide by.
    if (st.voxelSize == 0) st.voxelSize = st.agentRadius > 0 ? st.agentRadius / 3.0f : 0.1f;

    // Geometry per area; bounds come from what can be walked on only.
    Triangles walk, block;
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto& s = sources[i];
        // An area value other than kWalkable counts as blocking.
        Triangles& into = s.area == NavMeshBuildSource::kWalkable ? walk : block;
        if (s.shape == NavMeshBuildSourceShape::Box)
            AppendBox(s.transform, s.size, into);
        else
            AppendMesh(s, i, into);
    }
    // Must precede the bounds, as an infinite or NaN point would spoil the grid size computed from
    // them.
    if (!Finite(walk.verts) || !Finite(block.verts)) return fail("navigation mesh sources hold non-finite points");
    if (walk.tris.empty()) return fail("navigation mesh: no walkable geometry");

    rcConfig cfg{};
    cfg.cs = st.voxelSize;
    cfg.ch = std::max(0.01f, st.voxelSize * 0.5f);
    cfg.walkableSlopeAngle = st.agentSlope;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so rounding
    // errs toward less walkable space. With a voxel of 0.25, ch is 0.125: height 2.0 gives 16,
    // climb 0.4 gives 3 (from 3.2) and radius 0.5 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits are areas in cells, hence the division by the cell's square: 2.0 at a voxel of
    // 0.25 is 32 cells.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, st.minRegionArea) / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(walk.verts.data(), static_cast<int>(walk.verts.size() / 3), cfg.bmin, cfg.bmax);
    // Steps over y, giving x and z a margin of one cell on each side.
    for (int a = 0; a < 3; a += 2) {
        cfg.bmin[a] -= cfg.cs;
        cfg.bmax[a] += cfg.cs;
    }
    cfg.bmin[1] -= 1.0f;
    // Spans outside the bounds are not rasterised, so the top is raised to take in blocking
    // geometry hanging over the highest floor within an agent's reach.
    cfg.bmax[1] += st.agentHeight + st.agentClimb;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, because the product of two large int sizes could overflow and
    // slip under the limit. A grid of exactly 4096 x 4096 still passes.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells)
        return fail("navigation mesh: walkable area of " + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells is too large; use a larger voxel size");

    Context ctx;
    auto stepFailed = [&](const char* step) {
        return fail(std::string("navigation mesh: ") + step + " failed" +
                    (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    };
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return stepFailed("creating the height field");
    for (Triangles* t : {&walk, &block}) {
        if (t->tris.empty()) continue;
        const int nv = static_cast<int>(t->verts.size() / 3), nt = static_cast<int>(t->tris.size() / 3);
        // Triangles start out as unwalkable, and only those from walkable sources within the slope
        // limit are marked. Steeper ones and blocking geometry are still rasterised as solid.
        std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
        if (t == &walk)
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, t->verts.data(), nv, t->tris.data(), nt,
                                    areas.data());
        if (!rcRasterizeTriangles(&ctx, t->verts.data(), nv, t->tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
            return stepFailed("rasterising");
    }
    // This filter can make spans walkable again, so it runs before the two that take walkability
    // away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return stepFailed("compacting");

    // Carves go in before erosion, so the mesh keeps an agent radius away from them too. A span
    // is cut when an agent standing on it would reach into the volume.
    for (const auto& c : carves) {
        if (c.shape == Carve::Cylinder) {
            // Lowers the base by the agent's height and adds the same to the height, which keeps
            // the top in place. With a base at 3, height 2 and an agent of 2, the range is 1 to 5:
            // a floor at 1.5 is cut, one at 0.5 stays.
            float pos[3] = {c.bottom.x, c.bottom.y - st.agentHeight, c.bottom.z};
            if (!std::isfinite(pos[0]) || !std::isfinite(pos[1]) || !std::isfinite(pos[2]) ||
                !std::isfinite(c.radius) || !std::isfinite(c.height))
                continue;
            rcMarkCylinderArea(&ctx, pos, c.radius, c.height + st.agentHeight, RC_NULL_AREA, *chf);
            continue;
        }
        std::vector<glm::vec2> foot;
        float ymin = std::numeric_limits<float>::max(), ymax = -ymin;
        bool finite = true;
        for (int i = 0; i < 8; ++i) {
            glm::vec3 p = glm::vec3(c.transform *
                                    glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            foot.emplace_back(p.x, p.z);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        // Skips just this carve. It has to happen before the hull, as NaN would break the ordering
        // its sort depends on.
        if (!finite) continue;
        std::vector<float> hull = FootprintHull(foot);
        if (hull.size() < 9) continue; // flat in plan: it covers no area
        // Cuts an upright prism over the footprint, from the lowest corner to the highest, so a
        // tilted box removes more than its own volume.
        rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), ymin - st.agentHeight, ymax,
                             RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return stepFailed("eroding");
    // The region step partitions by this field, so it must be built first and after the last
    // change to the walkable areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return stepFailed("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return stepFailed("building regions");

    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return stepFailed("building contours");
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return stepFailed("building polygons");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return stepFailed("building the detail mesh");
    // Caught here to give a clear reason, since Detour would refuse an empty mesh without one.
    if (pmesh->npolys == 0) return fail("navigation mesh: nothing walkable is left once obstacles are cut out");

    // Recast leaves the flags to the caller, and they must be set before Detour copies them into
    // its tile.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Fields not set below stay zero, which means no off-mesh links and tile position 0, 0.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units here, unlike the cell counts in cfg.
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return fail("navigation mesh: Detour refused the polygons (" + std::to_string(pmesh->nverts) + " vertices, " +
                    std::to_string(pmesh->npolys) + " polygons)");
    dtNavMesh* nav = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds, so the buffer is freed
    // by hand only on failure.
    if (!nav || dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(nav);
        return fail("navigation mesh: Detour could not take the mesh");
    }
    // The constructor is private, which rules out make_shared. From the next line on, the
    // destructor is responsible for the Detour mesh.
    std::shared_ptr<NavMeshData> out(new NavMeshData);
    out->navMesh_ = nav;
    out->polygonCount_ = pmesh->npolys;
    // Stores the resolved settings: a voxel size passed as 0 reads back as the size really used.
    out->settings_ = st;
    // These bounds come from the padded grid, so they reach beyond the polygons.
    out->boundsMin_ = Vector3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
    out->boundsMax_ = Vector3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
    return out;
}

} // namespace engine
