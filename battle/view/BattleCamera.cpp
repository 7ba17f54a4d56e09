/*
 * Moves the battle camera after its target, shakes it, fades obstacles between it and a target,
 * and renders the projected shadow. On each fixed step CameraFollow works out a goal, limits it to
 * the map and then adds the offsets that CameraShake keeps. CameraFollow holds the unshaken field
 * of view in fov, so shakes never build up in it. KeepOutTransparent swaps materials for faded
 * copies and puts the former ones back, while ProjectorShadow takes its size from the main camera
 * once, at its start.
 */
#include "battle/view/BattleCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/BattleDataManager.h"
#include "battle/units/BattleTypes.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/RunMode.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using engine::Mathf;
using engine::Vector3;

// ---- CameraInitSettings ----

std::string CameraInitSettings::GetDescription() const {
    return name + ":旋转相机" + (rotateCamera ? "True" : "False");
}

void CameraInitSettings::Fields(engine::FieldVisitor& v) {
    v("isAvailable", isAvailable);
    v("name", name);
    v("cameraRotationX", cameraRotationX);
    v("cameraFOV", cameraFOV);
    v("followOffsetY", followOffsetY);
    v("followOffsetZ", followOffsetZ);
    v("rotateCamera", rotateCamera);
}

// ---- CameraFollow ----

void CameraFollow::Fields(engine::FieldVisitor& v) {
    // Values worked out at run time, such as fov, curV and dayOffsetZ, are not visited.
    v("target", target);
    v("offset", offset);
    v("cameraShake", cameraShake);
    v("type", type);
    v("smoothTime", smoothTime);
    v("camera", camera);
    v("rotationLimitOffset", rotationLimitOffset);
    v("minRotation", minRotation);
    v("maxRotation", maxRotation);
    v("minFieldViewSize", minFieldViewSize);
    v("maxFieldViewSize", maxFieldViewSize);
    v("offsetZ", offsetZ);
}

bool CameraFollow::InBattleGuide() { return BattleRunMode::InBattleGuide(); }

// Height divided by width, so a portrait screen of 1080 by 1920 gives about 1.78. A width of 0
// falls back to 16:9 and avoids the division.
float CameraFollow::ScreenRatio() {
    const int w = engine::Screen::width();
    return w > 0 ? static_cast<float>(engine::Screen::height()) / static_cast<float>(w) : 16.0f / 9.0f;
}

void CameraFollow::Awake() {
    instance.Claim(this);
    ResetOffsetZ(true);
}

void CameraFollow::OnDestroy() { instance.Release(this); }

// Loads the camera preset and derives the limits from it. With checkRatate false the camera keeps
// a fixed pitch even if the preset rotates; otherwise a rotating preset replaces the offset, the
// smallest view size and the rear limit.
void CameraFollow::ResetOffsetZ(bool checkRatate) {
    dayOffsetZ = -30;
    const CameraInitSettings& preset = BattleDataManager::setup.camera;
    offset.y = preset.followOffsetY;
    offset.z = preset.followOffsetZ;
    minFieldViewSize = preset.cameraFOV;
    isCameraRotate = preset.rotateCamera;
    const float ratio = ScreenRatio();
    if (!checkRatate) {
        isCameraRotate = false;
    } else if (isCameraRotate) {
        minFieldViewSize = 16;
        // A ratio of 16:9 gives -44 and one of about 2.17 or more gives -40, so the camera stands
        // up to 4 units nearer on tall screens.
        offset.z = 4 * Mathf::Clamp01((ratio - 16.0f / 9.0f) / 0.388889f) - 44;
        // The rear limit has to lie further back than the fixed camera's -30, or GetAmendV3 would
        // cut into an offset of -44.
        dayOffsetZ = -50;
    }
    if (!camera) camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    engine::Camera* cam = camera.get();
    if (cam) {
        cam->fieldOfView = minFieldViewSize * ratio;
        const Vector3 e = transform()->eulerAngles();
        transform()->setEulerAngles(Vector3(preset.cameraRotationX, e.y, e.z));
        // only the projector shadow reads it
        cam->orthographicSize = (60 - preset.cameraRotationX) / 15 * 10 + 30;
    }
    if (!cameraShake) cameraShake = engine::Ref<CameraShake>(GetComponent<CameraShake>());
    // The base that FixedUpdate adds the shake to; it is set even when there is no camera
    // component.
    fov = cam ? cam->fieldOfView : minFieldViewSize * ratio;
}

// Limits a camera position to the map, and returns it unchanged when there is no map. With 10
// columns x stays within 6 and 12; with 6 columns the upper bound is 4 and wins over the 6.
Vector3 CameraFollow::GetAmendV3(Vector3 p, bool isGuide) const {
    MapManager* map = MapManager::instance.get();
    if (!map) return p;
    const float rows = static_cast<float>(map->row), cols = static_cast<float>(map->col);
    // the upper bound wins when the two cross
    p.x = std::min(std::max(p.x, 6.0f), 2 * cols - 8);
    p.z = std::max(p.z, dayOffsetZ);
    p.z = isGuide ? std::min(p.z, rows - 5) : std::min(p.z, 2 * rows - offsetZ);
    return p;
}

void CameraFollow::ResetRotationAndViewSize() {
    if (!isCameraRotate) return;
    const float z = transform()->position().z;
    const float L = rotationLimitOffset;
    const float ratio = ScreenRatio();
    // k is 0 at z = -L and 1 at z = 0, so pitch and view widen as the camera moves forward. With L
    // = 10 and z = -5, k is 0.5 and the pitch lies midway between its limits. An L of 0 gives k =
    // 0 and avoids the division.
    const float k = L != 0 ? (z + L) / L : 0.0f;
    const float pitch = Mathf::Clamp(minRotation + k * (maxRotation - minRotation), minRotation, maxRotation);
    fov = Mathf::Clamp(k * (maxFieldViewSize - minFieldViewSize) + minFieldViewSize * ratio, minFieldViewSize * ratio,
                       maxFieldViewSize * ratio);
    const Vector3 e = transform()->eulerAngles();
    transform()->setEulerAngles(Vector3(pitch, e.y, e.z));
    if (engine::Camera* cam = camera.get()) cam->fieldOfView = fov;
}

void CameraFollow::FixedUpdate() {
    engine::Transform* followed = target.get();
    // While the entry drop runs, its tween owns the position, and following here would fight it.
    if (cancelCameraFollow || isInEnterMapAni || !followed) return;
    // Comes before the shake is applied, because it rewrites pitch, fov and the camera's field of
    // view.
    ResetRotationAndViewSize();
    engine::Transform* t = transform();
    Vector3 goal;
    if (type == 0) {
        goal = followed->position() + offset;
    } else if (type == 1) {
        // A smoothing time of 0 in the battle guide makes the camera keep up with its target
        // practically at once.
        const float time = InBattleGuide() ? 0.0f : smoothTime;
        goal =
            Mathf::SmoothDamp(t->position(), followed->position() + offset, curV, time, engine::Time::fixedDeltaTime());
    } else {
        goal = Vector3(0, 0, 0);
    }
    CameraShake* shake = cameraShake.get();
    const float shakeX = shake ? shake->shakeX : 0.0f;
    // The shake is added after the limit, so it still shows when the camera stands at the edge of
    // the map.
    t->setPosition(GetAmendV3(goal, false) + Vector3(shakeX, 0, 0));
    const Vector3 e = t->eulerAngles();
    // The yaw is set, not added to, so it returns to 0 when the shake ends and can't drift.
    t->setEulerAngles(Vector3(e.x, shake ? shake->shakeRotateY : 0.0f, e.z));
    if (engine::Camera* cam = camera.get()) cam->fieldOfView = fov + (shake ? shake->shakeFov : 0.0f);
}

void CameraFollow::ResetPos() {
    engine::Transform* followed = target.get();
    if (!followed) return;
    // Starts 20 above the following position; with type 1, FixedUpdate then glides down from
    // there.
    transform()->setPosition(GetAmendV3(followed->position() + offset, false) + Vector3(0, 20, 0));
    ResetRotationAndViewSize();
}

// Pauses the game and drops the camera onto its following position. act runs when the drop
// completes, and giveBack, if given, takes over restoring the time scale; without it the scale
// returns to 1.
void CameraFollow::EnterMapAni(std::function<void()> act, std::function<void()> giveBack) {
    engine::Time::setTimeScale(0);
    isInEnterMapAni = true;
    engine::Transform* t = transform();
    engine::Transform* followed = target.get();
    const Vector3 end = followed ? GetAmendV3(followed->position() + offset, false) : t->position();
    // the drop is the hero's distance to the arena's far-left tile, at most 20
    float height = 20;
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    MapManager* map = MapManager::instance.get();
    // Each step to the tile is checked first, and if one fails the drop stays at 20. A distance of
    // 12 gives a drop of 12, one of 35 is cut to 20.
    if (hero && map && map->row > 0 && !map->mapItems.empty() && static_cast<int>(map->mapItems[0].size()) >= map->row)
        if (MapItem* tile = map->mapItems[0][map->row - 1].get())
            height = std::min(std::abs(hero->transform()->position().z - tile->transform()->position().z), 20.0f);
    t->setPosition(end + Vector3(0, height, 0));
    // Clears a shake that the pause would otherwise freeze halfway.
    if (CameraShake* shake = cameraShake.get()) shake->ResetTimer();

    // The end of the tween may come after the camera is destroyed, so the callback holds a Ref and
    // tests it.
    engine::Ref<CameraFollow> self(this);
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Move(t, end, 0.7f)).AppendInterval(0.2f);
    // SetUpdate(true) runs the tween on unscaled time; with the time scale at 0 it would otherwise
    // never move. The drop and the hold take 0.9 seconds.
    seq->SetTarget(t).SetUpdate(true);
    seq->OnComplete([act] {
        if (act) act();
    });
    // also when the drop is cut short (camera gone, tweens killed): the game must not stay paused
    seq->OnKill([self, giveBack = std::move(giveBack)] {
        if (CameraFollow* follow = self.get()) follow->isInEnterMapAni = false;
        if (giveBack)
            giveBack();
        else
            engine::Time::setTimeScale(1);
    });
}

void CameraFollow::InitGuideCameraPosAndViewSize() {
    fov = minFieldViewSize * ScreenRatio();
    if (engine::Camera* cam = camera.get()) cam->fieldOfView = fov;
    // Adding 1000 pushes z past the guide's upper limit, so the result is the limit itself: 20
    // rows give 15, and the camera ends at z = 5 after the 10 are taken off.
    const Vector3 p = GetAmendV3(transform()->position() + Vector3(0, 0, 1000), true);
    transform()->setPosition(Vector3(p.x, offset.y + 3, p.z - 10));
}

// ---- CameraShake ----

void CameraShake::Fields(engine::FieldVisitor& v) {
    v("duration", duration);
    v("shakeMaxX", shakeMaxX);
    v("shakeNum", shakeNum);
    v("shakeRotate", shakeRotate);
    v("shakeMaxFov", shakeMaxFov);
}

void CameraShake::Shake(float d, float maxX, int num, float rotate, float maxFov) {
    // A running shake is not replaced, so the first one plays out. Written as !(d > 0), the test
    // also refuses NaN, and it keeps d from being a zero divisor below.
    if (shakeTime > 0 || !(d > 0)) return;
    duration = d;
    shakeMaxX = maxX;
    shakeNum = num;
    shakeRotate = rotate;
    shakeMaxFov = maxFov;
    shakeTime = d;
    shakeX = 0;
    constexpr float pi = std::numbers::pi_v<float>;
    // Sideways movement and yaw make num full waves in d seconds, the field of view a single half
    // wave, so all of them start and end at 0.
    omega = num != 0 ? 2 * pi / (d / static_cast<float>(num)) : 0.0f;
    fovOmega = pi / d;
    dir = engine::Random::Cosmetic().Range(-1.0f, 1.0f) > 0 ? 1 : -1;
}

// Levels 0 to 2 grow stronger sideways. Level 3 has no sideways movement but narrows the view by
// up to 2 degrees midway, and other levels do nothing.
void CameraShake::ShakeByLv(int lv) {
    switch (lv) {
    case 0: Shake(0.15f, 0.01f, 1, 0.1f, 0); break;
    case 1: Shake(0.3f, 0.05f, 1, 0.5f, 0); break;
    case 2: Shake(0.3f, 0.1f, 1, 1, 0); break;
    case 3: Shake(0.15f, 0, 1, 0.2f, -2); break;
    default: break;
    }
}

// The time counts down from the duration to 0. At level 2, with 0.075 of 0.3 seconds left, the
// sine is 1 and shakeX is 0.1 towards the side in dir. The field of view ignores dir.
void CameraShake::Compute() {
    const float t = shakeTime;
    shakeX = shakeMaxX * static_cast<float>(dir) * std::sin(omega * t);
    shakeRotateY = shakeRotate * static_cast<float>(dir) * std::sin(omega * t);
    shakeFov = shakeMaxFov * std::sin(fovOmega * t);
}

void CameraShake::ResetTimer() {
    shakeTime = 0;
    // At time 0 every sine is 0, so this clears the offsets, and a new Shake is accepted at once.
    Compute();
}

void CameraShake::FixedUpdate() {
    if (shakeTime <= 0) return;
    // Stopping at exactly 0 makes the last Compute leave no offset; a negative time would leave
    // the camera slightly displaced.
    shakeTime = std::max(shakeTime - engine::Time::fixedDeltaTime(), 0.0f);
    Compute();
}

// ---- KeepOutTransparent ----

void KeepOutTransparent::Fields(engine::FieldVisitor& v) { v("taget", taget); }

void KeepOutTransparent::Awake() {
    // the walls' layer; named here when nothing else named it
    if (engine::LayerMask::LayerToName(UnitLayers::kWalls).empty())
        engine::LayerMask::SetLayerName(UnitLayers::kWalls, "Barrier");
}

void KeepOutTransparent::Update() { CheckItem(); }

// Works in two passes: the first fades tagged obstacles on the line to the target, the second
// restores those no longer on it. With no target there are no hits, so everything faded is
// restored.
void KeepOutTransparent::CheckItem() {
    hits.clear();
    engine::Transform* goal = taget.get();
    if (goal) {
        const Vector3 from = transform()->position();
        const Vector3 to = goal->position();
        ray = engine::Ray(from, to - from);
        // The ray ends at the target, so obstacles behind it are not faded.
        const float length = Vector3::Distance(from, to);
        const int mask = engine::LayerMask::GetMask({"Default", "Barrier"});
        for (const auto& hit : engine::Physics::RaycastAll(ray, length, mask)) {
            engine::GameObject* obj = hit.collider ? hit.collider->gameObject() : nullptr;
            if (!obj || !obj->CompareTag(kTag)) continue;
            // Recorded before the checks below, so an obstacle that is already faded still counts
            // as hit and the second pass leaves it faded.
            hits.push_back(obj);
            auto* renderer = obj->GetComponentInChildren<engine::MeshRenderer>(true);
            if (!renderer) continue;
            std::shared_ptr<engine::Material> former = renderer->sharedMaterial();
            // A material with "Clone" in its name is taken for a faded copy. Storing one as the
            // former material would lose the real one.
            if (!former || former->name().find("Clone") != std::string::npos) continue;
            if (!cloneMatDicts.Add(obj->GetInstanceID(), {engine::Ref<engine::GameObject>(obj),
                                                          engine::Ref<engine::MeshRenderer>(renderer), former}))
                continue;
            // The keyword goes onto a copy, since the shared material may be in use by other
            // objects that must stay solid.
            auto copy = std::make_shared<engine::Material>(*former);
            copy->setName(former->name() + "Clone");
            copy->EnableKeyword(kAlphaKeyword);
            renderer->setSharedMaterial(copy);
        }
    }
    // Looping over a copy of the keys, because Remove changes the list on the way.
    const std::vector<int32_t> keys = cloneMatDicts.keys;
    for (int32_t id : keys) {
        Faded& faded = cloneMatDicts.dic[id];
        engine::GameObject* obj = faded.obj.get();
        // a destroyed obstacle has nothing to restore; its id may be reused, so it leaves the map
        if (!obj) {
            cloneMatDicts.Remove(id);
            continue;
        }
        if (std::find(hits.begin(), hits.end(), obj) != hits.end()) continue;
        // The material goes back before Remove, as faded refers into the map entry that Remove
        // deletes.
        if (engine::MeshRenderer* r = faded.renderer.get()) r->setSharedMaterial(faded.former);
        cloneMatDicts.Remove(id);
    }
}

// ---- ProjectorShadow ----

void ProjectorShadow::Fields(engine::FieldVisitor& v) {
    v("mRenderTexSize", mRenderTexSize);
    v("mLayerCaster", mLayerCaster);
    v("mLayerIgnoreReceiver", mLayerIgnoreReceiver);
    v("mFollowObj", mFollowObj);
}

void ProjectorShadow::Start() {
    engine::Camera* main = engine::Camera::main();
    // Read once, so later changes to the main camera's size don't reach the shadow. If that camera
    // is the one CameraFollow sets up, a pitch of 45 gives 40 here and a shadow size of 80.
    mProjectorSize = main ? main->orthographicSize : 0.0f;
    const int size = std::max(mRenderTexSize, 1);
    mShadowRT = std::make_shared<engine::RenderTexture>(size, size, 0);
    mShadowRT->name = "ShadowRT";
    mShadowRT->Create();

    engine::Projector* projector = GetComponent<engine::Projector>();
    // A projector already on the object is kept along with its material; a newly added one gets
    // the texture only if it has a material.
    if (!projector) projector = gameObject()->AddComponent<engine::Projector>();
    mProjector = engine::Ref<engine::Projector>(projector);
    projector->orthographic = true;
    projector->orthographicSize = mProjectorSize * 2;
    projector->ignoreLayers = mLayerIgnoreReceiver;
    if (engine::Material* m = projector->material.get()) m->SetTexture("_ShadowTex", mShadowRT);

    auto* cam = gameObject()->AddComponent<engine::Camera>();
    mShadowCam = engine::Ref<engine::Camera>(cam);
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0, 0, 0, 1);
    cam->orthographic = true;
    // The same size as the projector's, so the shadow is cast over the same area the camera
    // captured.
    cam->orthographicSize = mProjectorSize * 2;
    // Cameras draw in order of rising depth, so the shadow texture is filled before a main camera
    // of higher depth draws.
    cam->depth = -100;
    if (main) {
        cam->nearClipPlane = main->nearClipPlane;
        cam->farClipPlane = main->farClipPlane;
    }
    cam->targetTexture = mShadowRT;
    // the casters are drawn with kCasterShader by their kReplacementTag once the renderer draws
    // cameras with a target texture
    cam->cullingMask = mLayerCaster;
}

void ProjectorShadow::LateUpdate() {
    engine::Transform* follow = mFollowObj.get();
    if (!follow) return;
    // Stands 50 units behind the followed object along its own view direction, after that frame's
    // updates have moved the object. Looking straight down, that is 50 above it; in an
    // orthographic view the distance doesn't change the shadow's size.
    transform()->setPosition(follow->position() - transform()->forward() * 50.0f);
}

void ProjectorShadow::OnDestroy() {
    // The texture exists only once Start has run, so an object destroyed earlier has nothing to
    // release.
    if (mShadowRT) mShadowRT->Release();
}
