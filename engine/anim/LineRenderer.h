#pragma once
#include <vector>

#include "engine/anim/Renderer.h"

namespace engine {

enum class LineTextureMode { Stretch = 0, Tile = 1 };

// A polyline through its positions (world space, or local to its transform).
class LineRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;
    void Fields(FieldVisitor& v) override;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count) { positions.resize(count < 0 ? 0 : count); }
    // Out-of-range indices are ignored (reads give zero).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

// Leaves points behind as its object moves; each fades after `time` seconds.
class TrailRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "TrailRenderer";
    float time = 1;
    float minVertexDistance = 0.1f;
    float startWidth = 1;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    bool autodestruct = false;
    void Fields(FieldVisitor& v) override;

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    void Clear() { points_.clear(); }
    void AddPosition(const Vector3& p);
    // Ages the points and adds the object's position; the frame does this itself.
    void Step(float dt);
    Bounds bounds() const override;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(ComponentTypeInfo& info);

private:
    struct Point {
        Vector3 position;
        float age = 0;
    };
    std::vector<Point> points_;
    bool hadPoints_ = false;
};

} // namespace engine
