#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/anim/Asset.h"
#include "engine/anim/Renderer.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture;
class Transform;

struct CombineInstance;

// Geometry: vertices with normals, uvs and colours; triangles per sub-mesh.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<int>> subMeshes{{}};
    Bounds bounds;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    // All triangles, sub-meshes in order.
    std::vector<int> triangles() const;
    void setTriangles(std::vector<int> tris) { subMeshes = {std::move(tris)}; }
    void SetTriangles(std::vector<int> tris, int subMesh);
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    // Appends the instances' geometry into this mesh (replacing what it had), moved by their
    // matrices when useMatrices; one sub-mesh when mergeSubMeshes, else one per instance.
    void CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true, bool useMatrices = true);

    // A unit cube and a unit quad (facing -z) around the origin.
    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> Quad();
    // A mesh by resource path: a registered builder, else a JSON file {"vertices": [[x, y, z]],
    // "uv": [[u, v]], "triangles": [i]}. Made once; null (and the path logged) when missing or bad.
    static std::shared_ptr<Mesh> Load(const std::string& path);
    static void Register(const std::string& path, std::function<std::shared_ptr<Mesh>()> builder);
    static void UnloadAll();
    // Forgets the loaded meshes nothing else holds; the number forgotten.
    static size_t UnloadUnused();
};

struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    glm::mat4 transform{1.0f};
};

// Places textures side by side in one atlas of at most maxSize on each side (halving them all
// until they fit). `uvRects` are each texture's place in 0..1 atlas coordinates.
struct AtlasPacking {
    int width = 0;
    int height = 0;
    float scale = 1; // 1, or the factor the textures were shrunk by to fit
    std::vector<Rect> uvRects;
};
AtlasPacking PackTextures(const std::vector<std::shared_ptr<Texture>>& textures, int padding, int maxSize);

// One mesh out of many, each with its own texture: the textures are packed into one atlas and each
// part's uvs (0..1) are moved into its place there.
struct AtlasPart {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
    glm::mat4 transform{1.0f};
};
struct AtlasCombined {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> atlas;
    AtlasPacking packing;
};
AtlasCombined CombineWithAtlas(const std::vector<AtlasPart>& parts, int padding = 2, int maxSize = 2048);

class MeshFilter : public Component {
public:
    static constexpr const char* kTypeName = "MeshFilter";
    void Fields(FieldVisitor& v) override { v("mesh", mesh_); }
    std::shared_ptr<Mesh> sharedMesh() { return mesh_.shared(); }
    // The same without taking a share of it.
    Mesh* sharedMeshPtr() { return mesh_.get(); }
    void setSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = AssetRef<Mesh>(std::move(m));
        own_ = false;
    }
    // This filter's own copy, made on first use.
    std::shared_ptr<Mesh> mesh();

private:
    AssetRef<Mesh> mesh_;
    bool own_ = false;
};

class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);

private:
    // Culling asks for the box of every renderer each frame, and most of them (the floor, walls)
    // never move: the filter is kept until the object's components change, the box until the
    // placement or the mesh's box does.
    struct BoundsCache {
        bool filterKnown = false, boxKnown = false;
        uint32_t components = 0, world = 0;
        MeshFilter* filter = nullptr;
        const Mesh* mesh = nullptr;
        Bounds local, box;
    };
    mutable BoundsCache cache_;
};

// A mesh posed by bones. Its box is `localBounds` around the root bone (or its own transform).
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SkinnedMeshRenderer";
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    AssetRef<Mesh> sharedMesh;
    Bounds localBounds{Vector3(), Vector3(1, 1, 1)};
    bool updateWhenOffscreen = false;
    void Fields(FieldVisitor& v) override;
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

} // namespace engine
