/*
 * Tracks the enabled cameras and converts points between world space, the 0..1 viewport and screen
 * pixels. Cameras join and leave one shared list in OnEnable and OnDisable, and main and
 * allCameras search it. The conversions rest on the view and projection matrices, which are
 * rebuilt from the current transform and fields at each call, so nothing needs refreshing after a
 * change. The screen versions only rescale pixels by pixelRect and pass the work to the viewport
 * versions.
 */
#include "engine/anim/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/FrameList.h"
#include "engine/anim/Texture.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// Kept in order of enabling. An entry can outlive its camera, so whoever walks the list must test
// get() for null.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Camera", cameras);
    return cameras;
}
} // namespace

// targetTexture is not visited, so it does not travel with the other settings.
void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("rect", rect);
    v("cullingMask", cullingMask);
    v("depth", depth);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
    // Taking this camera out first prevents a double entry and sweeps dead ones; a camera enabled
    // again moves to the end.
    std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c.get() || c.get() == this; });
    Enabled().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c.get() || c.get() == this; });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto& c : Enabled())
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) out.push_back(cam);
    // The stable sort keeps cameras of equal depth in order of enabling: A, B, C with depths 1, 0,
    // 0 come out as B, C, A.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    // With several tagged cameras the one enabled earliest wins; depth plays no part.
    for (auto& c : Enabled())
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled() && cam->CompareTag("MainCamera")) return cam;
    return nullptr;
}

// The normalised rect is scaled by the target texture if there is one, else by the screen: rect
// (0.5, 0, 0.5, 1) on 1920x1080 gives (960, 0, 960, 1080).
Rect Camera::pixelRect() const {
    const float w = targetTexture ? static_cast<float>(targetTexture->width) : static_cast<float>(Screen::width());
    const float h = targetTexture ? static_cast<float>(targetTexture->height) : static_cast<float>(Screen::height());
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}
int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }
float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // our axes are left-handed; the view keeps them (x right, y up, z into the view)
    const Transform* t = transform();
    // Scale is left out, so a scaled object does not stretch the view.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), glm::vec3(t->position())) * glm::mat4_cast(t->rotation().ToGlm());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height: size 5 at aspect 2 shows x from -10 to 10 and y
        // from -5 to 5.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

FrustumPlanes Camera::frustumPlanes() const {
    const glm::mat4 m = projectionMatrix() * worldToCameraMatrix();
    // rows of the clip matrix (Gribb and Hartmann)
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Left, right, bottom, top, near, far, with normals pointing inwards. The near plane is r3 +
    // r2 because the projection's depth runs from -1 to 1; a 0..1 projection would need r2 alone.
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    FrustumPlanes planes;
    for (int i = 0; i < 6; ++i) {
        // Dividing all four numbers by the normal's length turns distance into world units.
        const float len = glm::length(glm::vec3(raw[i]));
        planes[i].normal = Vector3(glm::vec3(raw[i]) / len);
        planes[i].distance = raw[i].w / len;
    }
    return planes;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(glm::vec3(p), 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective w is the view depth, so it is 0 for a point level with the camera; the tiny
    // value avoids dividing by zero. Behind the camera x and y come out mirrored, and only the
    // negative z tells.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    // the point at view depth p.z under viewport point (p.x, p.y)
    const glm::mat4 invProj = glm::inverse(projectionMatrix());
    // Any depth inside the clip range would do here, since the result is moved to p.z below.
    const glm::vec4 ndc(p.x * 2 - 1, p.y * 2 - 1, 0.0f, 1.0f);
    glm::vec4 view = invProj * ndc;
    view /= view.w;
    glm::vec3 dir;
    // Orthographic x and y do not change with depth, so only z is replaced. In perspective the
    // point slides along its line from the eye: found at depth 0.6 and wanted at 6, it is scaled
    // by 10.
    if (orthographic)
        dir = glm::vec3(view.x, view.y, p.z);
    else
        dir = glm::vec3(view.x, view.y, view.z) * (p.z / view.z);
    const glm::vec4 world = glm::inverse(worldToCameraMatrix()) * glm::vec4(dir, 1.0f);
    return Vector3(glm::vec3(world));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    const Vector3 v = WorldToViewportPoint(p);
    const Rect r = pixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    const Rect r = pixelRect();
    return ViewportToWorldPoint(
        Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z));
}

Ray Camera::ViewportPointToRay(const Vector3& p) const {
    // The ray starts on the near plane, not at the camera's position, so nothing nearer than
    // nearClipPlane is hit.
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(p.x, p.y, nearClipPlane));
    const Vector3 farPoint = ViewportToWorldPoint(Vector3(p.x, p.y, farClipPlane));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& p) const {
    const Rect r = pixelRect();
    // An empty viewport maps to 0 instead of dividing by zero. The z of p is ignored, as the ray
    // sets its own depths.
    return ViewportPointToRay(
        Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, 0));
}

void Light::Fields(FieldVisitor& v) {
    v("type", type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("spotAngle", spotAngle);
    v("cullingMask", cullingMask);
    v("shadows", shadows);
}

void Projector::Fields(FieldVisitor& v) {
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("fieldOfView", fieldOfView);
    v("aspectRatio", aspectRatio);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("ignoreLayers", ignoreLayers);
    // AssetRef visits only the resource path, not the loaded material.
    v("material", material);
}

void BlurEffect::Fields(FieldVisitor& v) {
    v("iterations", iterations);
    v("blurSpread", blurSpread);
    v("downSample", downSample);
}

} // namespace engine
