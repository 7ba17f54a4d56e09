#pragma once
// The battle camera: in the layout preset the run sets up ("A" rotating, "B" fixed), the
// follow of the controlled hero in every physics step inside the arena's bounds, the drop on room
// entry, the tutorial framing and the shake; beside it the fading of scenery between the camera
// and the hero and the projector shadow. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/view/CameraLayout.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tools/ExTools.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
class Projector;
class RenderTexture;
class Transform;
} // namespace engine

class CameraShake;

// Follows the hero with the preset's layout. The arena loader calls ResetOffsetZ on every room
// load, ResetPos after building the room and EnterMapAni on entry; the tutorial uses
// InitGuideCameraPosAndViewSize and cancelCameraFollow.
class CameraFollow : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraFollow";
    static inline engine::Single<CameraFollow> instance;

    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{0, 0, 0};
    engine::Ref<CameraShake> cameraShake;
    int type = 1; // 0 direct, 1 smoothed, else the world origin
    engine::Vector3 curV{0, 0, 0};
    float smoothTime = 0.1f;
    engine::Ref<engine::Camera> camera;
    bool isInEnterMapAni = false;
    bool cancelCameraFollow = false;
    float rotationLimitOffset = 20;
    float minRotation = 50, maxRotation = 60;
    float minFieldViewSize = 18, maxFieldViewSize = 20;
    float offsetZ = 20;
    float dayOffsetZ = -30;
    float fov = 0;
    bool isCameraRotate = false;

    // Whether the battle tutorial runs (the follow is not smoothed then).
    static bool InBattleGuide();

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void ResetOffsetZ(bool checkRatate);
    void ResetPos();
    // Pauses the game and drops the camera onto the hero on real time; act runs at the end, then
    // giveBack decides the time scale again (the run's panels; without one the game runs on). A
    // drop cut short still gives the game back.
    void EnterMapAni(std::function<void()> act, std::function<void()> giveBack = nullptr);
    void InitGuideCameraPosAndViewSize();
    engine::Vector3 GetAmendV3(engine::Vector3 updatePos, bool isGuide) const;
    void ResetRotationAndViewSize();

    // Screen height / width.
    static float ScreenRatio();
};

// Sideways, yaw and field-of-view swings in physics time, read by the follow.
class CameraShake : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraShake";
    float duration = 0.33f;
    float shakeMaxX = 1;
    int shakeNum = 1;
    float shakeRotate = 0;
    float shakeMaxFov = 0;
    float shakeTime = 0;
    float shakeX = 0, shakeRotateY = 0, shakeFov = 0;
    float omega = 0, fovOmega = 0;
    int dir = 1;

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;

    // Ignored while a shake runs (and for a duration of 0 or less).
    void Shake(float duration, float shakeMaxX, int shakeNum, float shakeRotate, float shakeFov);
    // Levels 0..3; any other does nothing.
    void ShakeByLv(int lv);
    void ResetTimer();

private:
    void Compute();
};

// Makes tagged scenery between its own position and `taget` see-through with a copy of its
// material, and gives the former material back once the ray no longer hits it.
class KeepOutTransparent : public engine::Component {
public:
    static constexpr const char* kTypeName = "KeepOutTransparent";
    static constexpr const char* kTag = "CanTransparent";
    static constexpr const char* kAlphaKeyword = "_ALPHA_ON";

    struct Faded {
        engine::Ref<engine::GameObject> obj;
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> former;
    };
    engine::Ref<engine::Transform> taget;
    engine::Ray ray;
    // instance id of the faded object -> what it held, in the order they were faded
    Vrel::ExTools::DicPlus<int32_t, Faded> cloneMatDicts;
    std::vector<engine::GameObject*> hits;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void CheckItem();
};

// Draws the shadow casters into a texture that a projector lays on the ground, from 50 units
// behind the followed object.
class ProjectorShadow : public engine::Component {
public:
    static constexpr const char* kTypeName = "ProjectorShadow";
    static constexpr const char* kCasterShader = "ProjectorShadow/ShadowCaster";
    static constexpr const char* kReplacementTag = "RenderType";

    int mRenderTexSize = 512;
    int mLayerCaster = 0;
    int mLayerIgnoreReceiver = 0;
    engine::Ref<engine::Transform> mFollowObj;
    engine::Ref<engine::Projector> mProjector;
    engine::Ref<engine::Camera> mShadowCam;
    std::shared_ptr<engine::RenderTexture> mShadowRT;
    float mProjectorSize = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
