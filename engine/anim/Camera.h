#pragma once
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/anim/Asset.h"
#include "engine/core/Geometry.h"
#include "engine/anim/Material.h"
#include "engine/core/Component.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A view of the scene. Looks along its transform's forward (+z); screen points are in pixels from
// the bottom-left corner of its viewport with z = distance along forward; viewport points are
// 0..1 across the view.
class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    float fieldOfView = 60; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1}; // normalised viewport on the screen
    int cullingMask = -1;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::shared_ptr<RenderTexture> targetTexture;
    void Fields(FieldVisitor& v) override;

    // The first enabled camera tagged "MainCamera".
    static Camera* main();
    // Enabled cameras by ascending depth.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    FrustumPlanes frustumPlanes() const;

    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    Ray ViewportPointToRay(const Vector3& p) const;
    Ray ScreenPointToRay(const Vector3& p) const;

    void OnEnable() override;
    void OnDisable() override;
};

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    int cullingMask = -1;
    bool shadows = false;
    void Fields(FieldVisitor& v) override;
};

// Casts a material onto what lies in its volume. Keeps its settings; not drawn.
class Projector : public Component {
public:
    static constexpr const char* kTypeName = "Projector";
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    int ignoreLayers = 0;
    AssetRef<Material> material;
    void Fields(FieldVisitor& v) override;
};

// A full-screen blur on the camera it sits on. Keeps its settings; not drawn.
class BlurEffect : public Component {
public:
    static constexpr const char* kTypeName = "BlurEffect";
    int iterations = 3;
    float blurSpread = 0.6f;
    int downSample = 2;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
