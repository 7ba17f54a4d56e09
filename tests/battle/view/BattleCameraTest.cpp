/*
 * Checks camera behaviour in a battle, from the choice of preset to the framing, shake, entry
 * drop, fading of obstacles and projected shadow. The fixture resets the engine, and each test
 * builds its scene from bare game objects and helpers, steps frames at a known length and compares
 * the transforms and fields it finds with worked numbers. A preset flows from CameraABTest through
 * BattleDataManager::setup.camera into CameraFollow, which also adds what CameraShake swings. That
 * makes order matter: the preset has to be in place before the follow component is added, and
 * bounds apply only once a map exists.
 */
#include "battle/view/BattleCamera.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"
#include "services/CameraABTest.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kStep = 0.02f;

class BattleCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kStep);
        // Height over width is 16/9, and expected fields of view carry that factor: a minimum view
        // size of 16 gives 16 x 16/9, about 28.44 degrees.
        engine::Screen::SetSize(900, 1600); // 16:9 portrait
        Vrel::VrelInitArgs::Init();
    }
    // The time scale is static state that outlives a test. An entry drop stopped by a failed
    // assertion would leave it at 0, and one test ends at 0.5 on purpose, so it is put back to 1
    // here.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // Callers read offsets, pitch and field of view straight from the returned component without
    // running a frame, so the preset must be stored before CameraFollow is added. The call to
    // CameraSettings() also counts as a read: with no preset in force yet, it puts one there. The
    // returned pointer is not owned by the caller.
    CameraFollow* MakeCamera() {
        // The preset in force, as the battle room sets it up.
        BattleDataManager::setup.camera = CameraABTest::CameraSettings();
        GameObject* go = GameObject::Create("Main Camera");
        go->setTag("MainCamera");
        go->AddComponent<engine::Camera>();
        go->AddComponent<CameraShake>();
        return go->AddComponent<CameraFollow>();
    }
    // Builds a grid with tiles 2 units apart, column along x and row along z, so the last row lies
    // at z = 2 x (rows - 1), which is 58 for 30 rows. The outer vector of mapItems is the column;
    // swapping the indices would run out of range on any map that is not square.
    MapManager* MakeMap(int rows, int cols) {
        auto* map = GameObject::Create("Map")->AddComponent<MapManager>();
        map->row = rows;
        map->col = cols;
        map->mapItems.assign(cols, std::vector<engine::Ref<MapItem>>(rows));
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                GameObject* tile = GameObject::Create("Tile");
                tile->transform()->setPosition(Vector3(2.0f * c, 0, 2.0f * r));
                map->mapItems[c][r] = engine::Ref<MapItem>(tile->AddComponent<MapItem>());
            }
        return map;
    }
    static float Pitch(engine::Transform* t) { return t->eulerAngles().x; }
    // Euler angles are read as 0 to 360, so a small swing to the left shows up as, say, 359.8.
    // Folding values above 180 turns that into -0.2, which lets tests compare swings by their
    // absolute size.
    static float SignedYaw(engine::Transform* t) {
        const float y = t->eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // gtest builds a new fixture object for every test, so the counts cover the events of one test
    // only.
    services_test::LogCapture events_;
};

TEST_F(BattleCameraTest, FirstReadPutsPresetAInForceSavesAndReportsItOnce) {
    const CameraInitSettings& preset = CameraABTest::CameraSettings();
    EXPECT_TRUE(preset.isAvailable);
    EXPECT_EQ(preset.name, "A");
    EXPECT_TRUE(preset.rotateCamera);
    EXPECT_FLOAT_EQ(preset.cameraRotationX, 52);
    EXPECT_FLOAT_EQ(preset.followOffsetZ, -9.5f);
    EXPECT_EQ(preset.GetDescription(), "A:旋转相机True");
    CameraInitSettings saved;
    ASSERT_TRUE(Vrel::DataCoder::LoadValue(CameraABTest::kSaveKey, saved));
    EXPECT_EQ(saved.name, "A");
    EXPECT_EQ(events_.Count("event CameraRotateTest {CameraRotateTest=A:旋转相机True}"), 1);
    EXPECT_EQ(events_.Count("event CameraRotateTestA {CameraRotateTestA=A:旋转相机True}"), 1);
    CameraABTest::CameraSettings();
    // The search text is also the beginning of "event CameraRotateTestA", so one report of each
    // event counts as 2. A second report by the later read would raise the number.
    EXPECT_EQ(events_.Count("event CameraRotateTest"), 2) << "later reads report nothing";
}

TEST_F(BattleCameraTest, MissingStartUpValuesCountAsZeroAndThePresetStaysAvailable) {
    // Takes back the Init() done in SetUp, so the preset is built without start-up values: the
    // pitch comes out as 0 instead of 52.
    Vrel::VrelInitArgs::ResetForTests();
    const CameraInitSettings a = CameraABTest::GetRestoreCameraSettings();
    EXPECT_TRUE(a.isAvailable);
    EXPECT_EQ(a.name, "A");
    EXPECT_FLOAT_EQ(a.cameraRotationX, 0);
    EXPECT_FLOAT_EQ(a.followOffsetY, 0);
}

// The draw belongs to group B when it is strictly less than the percentage: with "30", 29 is in
// and 30 is out. "0" therefore takes nobody, while "100" still takes a draw of 99. Text that is
// not a number leaves even draw 0 outside the group, just as "0" does.
TEST_F(BattleCameraTest, RemotePercentagePutsDrawsBelowItInGroupB) {
    struct Case {
        const char* text;
        int draw;
        bool groupB;
    } cases[] = {{"30", 29, true}, {"30", 30, false}, {"0", 0, false}, {"100", 99, true}, {"abc", 0, false}};
    for (const auto& c : cases) {
        // Cleared on every pass, because a B preset left by an earlier case would make a later
        // case outside the group look available.
        CameraABTest::cloudCameraSettings() = {};
        CameraABTest::ApplyRemoteValue(c.text, c.draw);
        const CameraInitSettings& cloud = CameraABTest::cloudCameraSettings();
        EXPECT_EQ(cloud.isAvailable, c.groupB) << c.text << " draw " << c.draw;
        if (c.groupB) {
            EXPECT_EQ(cloud.name, "B");
            EXPECT_FALSE(cloud.rotateCamera);
            EXPECT_FLOAT_EQ(cloud.followOffsetY, 14.5f);
        }
    }
    // The last case left the cloud preset unavailable, so it is filled again. Nothing in this test
    // has read CameraSettings() yet, which makes the next line the first read, the one that picks
    // up the cloud preset and saves it.
    CameraABTest::ApplyRemoteValue("30", 29);
    EXPECT_EQ(CameraABTest::CameraSettings().name, "B") << "the first read takes the cloud preset";
    EXPECT_EQ(CameraABTest::savedCameraInitSettings().name, "B");
}

// A forced value edits the preset already in force rather than building a new one. Only the name
// and the rotate flag are seen to change, while the pitch of 52 from preset A stays. The save
// follows each switch, and with no preset in force the value has no effect.
TEST_F(BattleCameraTest, ForcedRemoteValueSwitchesThePresetInForceOnly) {
    CameraABTest::ApplyRemoteValue("强设B", 0);
    EXPECT_FALSE(CameraABTest::nowCameraSettings().isAvailable) << "nothing in force, nothing forced";
    CameraABTest::CameraSettings(); // "A"
    CameraABTest::ApplyRemoteValue("强设B", 0);
    EXPECT_EQ(CameraABTest::nowCameraSettings().name, "B");
    EXPECT_FALSE(CameraABTest::nowCameraSettings().rotateCamera);
    EXPECT_FLOAT_EQ(CameraABTest::nowCameraSettings().cameraRotationX, 52) << "other fields kept";
    EXPECT_EQ(CameraABTest::savedCameraInitSettings().name, "B");
    CameraABTest::ApplyRemoteValue("强设A", 0);
    EXPECT_TRUE(CameraABTest::savedCameraInitSettings().rotateCamera);

    // a save reload puts the saved preset in force; the next read reports nothing
    CameraABTest::nowCameraSettings() = {};
    // The preset in force has just been emptied, so the name "A" can only come from the save, last
    // written by the forced switch back to A.
    CameraABTest::ReloadNeededSave();
    EXPECT_EQ(CameraABTest::nowCameraSettings().name, "A");
    // The read that put A in force earlier has already been reported, so the check compares with
    // the count at this point instead of with zero.
    const int reported = events_.Count("event CameraRotateTest");
    CameraABTest::CameraSettings();
    EXPECT_EQ(events_.Count("event CameraRotateTest"), reported);
}

// In the rotating layout the follow distance depends on the screen shape: -44 at 16:9 and -40 at
// 19.5:9. The pitch sets the orthographic size, here 8 / 15 x 10 + 30, about 35.33 for 52 degrees.
// Changing the screen is followed by ResetOffsetZ, which works the layout out again. With false it
// leaves the rotating layout, and the distance becomes -9.5, the preset's own followOffsetZ.
TEST_F(BattleCameraTest, RotatingLayoutByScreenShape) {
    CameraFollow* follow = MakeCamera();
    EXPECT_TRUE(follow->isCameraRotate);
    EXPECT_FLOAT_EQ(follow->offset.z, -44);
    EXPECT_FLOAT_EQ(follow->offset.y, 14.5f);
    EXPECT_FLOAT_EQ(follow->minFieldViewSize, 16);
    EXPECT_FLOAT_EQ(follow->dayOffsetZ, -50);
    EXPECT_NEAR(follow->camera->fieldOfView, 16 * 16.0f / 9.0f, 1e-4);
    EXPECT_NEAR(Pitch(follow->transform()), 52, 1e-3);
    EXPECT_FLOAT_EQ(follow->camera->orthographicSize, (60 - 52) / 15.0f * 10 + 30);

    engine::Screen::SetSize(900, 1950); // 19.5:9
    follow->ResetOffsetZ(true);
    EXPECT_NEAR(follow->offset.z, -40, 1e-4);

    follow->ResetOffsetZ(false); // the stage scene
    EXPECT_FALSE(follow->isCameraRotate);
    EXPECT_FLOAT_EQ(follow->offset.z, -9.5f);
    EXPECT_FLOAT_EQ(follow->minFieldViewSize, 40);
    EXPECT_FLOAT_EQ(follow->dayOffsetZ, -30);
}

// The clamp holds x between 6 and 2 x cols - 8, and z between -50 and 2 x rows - 20, and leaves y
// alone. With the guide flag the upper z bound for 30 rows drops from 40 to 25.
TEST_F(BattleCameraTest, ArenaBoundsClampXAndZ) {
    CameraFollow* follow = MakeCamera();
    EXPECT_EQ(follow->GetAmendV3(Vector3(-100, 3, 500), false), Vector3(-100, 3, 500)) << "no arena: unclamped";
    MakeMap(30, 10);
    struct Case {
        Vector3 in;
        bool guide;
        Vector3 out;
    } cases[] = {
        {{0, 3, -100}, false, {6, 3, -50}},
        {{100, 3, 100}, false, {12, 3, 40}}, // 2 x 10 - 8, 2 x 30 - 20
        {{100, 3, 100}, true, {12, 3, 25}},  // 30 - 5
        {{8, 3, 0}, false, {8, 3, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(follow->GetAmendV3(c.in, c.guide), c.out);
    // The bounds come from the map's current size at each call, so changing col takes effect at
    // once. Five columns give an upper x of 2 x 5 - 8 = 2, below the lower bound of 6; the upper
    // limit is the one that holds, and both 0 and 50 end at 2.
    MapManager::instance->col = 5;
    EXPECT_FLOAT_EQ(follow->GetAmendV3(Vector3(0, 0, 0), false).x, 2) << "crossed bounds: the upper wins";
    EXPECT_FLOAT_EQ(follow->GetAmendV3(Vector3(50, 0, 0), false).x, 2);
}

// The camera trails the hero by 44 in z, and its own z, not the hero's, drives the tilt from 50 to
// 60 degrees and the widening. The 40 x 10 map keeps the clamp out of the way: the farthest camera
// z is 60 - 44 = 16, under the bound of 60, and x = 8 lies between 6 and 12.
TEST_F(BattleCameraTest, FollowsTheHeroTiltsAndWidensTowardTheFarEnd) {
    CameraFollow* follow = MakeCamera();
    MakeMap(40, 10);
    GameObject* hero = GameObject::Create("Hero");
    follow->target = engine::Ref<engine::Transform>(hero->transform());
    follow->type = 0;
    const float ratio = 16.0f / 9.0f;
    struct Case {
        float heroZ;
        float pitch;
        float fov;
    } cases[] = {
        {10, 50, 16 * ratio},            // camera z -34: below the ramp
        {34, 55, 0.5f * 4 + 16 * ratio}, // camera z -10: half-way
        {60, 60, 20 * ratio},            // camera z 16: top of the ramp (fov capped)
    };
    for (const auto& c : cases) {
        hero->transform()->setPosition(Vector3(8, 0, c.heroZ));
        arpg::test::RunFrames(2, kStep);
        const Vector3 p = follow->transform()->position();
        EXPECT_NEAR(p.x, 8, 1e-4);
        EXPECT_NEAR(p.y, 14.5f, 1e-4);
        EXPECT_NEAR(p.z, c.heroZ - 44, 1e-4);
        EXPECT_NEAR(Pitch(follow->transform()), c.pitch, 1e-2) << "hero z " << c.heroZ;
        EXPECT_NEAR(follow->camera->fieldOfView, std::min(c.fov, 20 * ratio), 1e-3) << "hero z " << c.heroZ;
        EXPECT_NEAR(SignedYaw(follow->transform()), 0, 1e-3);
    }
    // Following the hero to z 20 would put the camera at -24, so staying at 16, where the last
    // case left it, shows that the flag stops the movement.
    follow->cancelCameraFollow = true;
    hero->transform()->setPosition(Vector3(8, 0, 20));
    arpg::test::RunFrames(2, kStep);
    EXPECT_NEAR(follow->transform()->position().z, 16, 1e-4) << "held by the tutorial";
}

TEST_F(BattleCameraTest, ShakeByLevelSwingsInPhysicsTimeAndEndsAtZero) {
    CameraFollow* follow = MakeCamera();
    GameObject* hero = GameObject::Create("Hero");
    follow->target = engine::Ref<engine::Transform>(hero->transform());
    follow->type = 0;
    follow->isCameraRotate = false;
    CameraShake* shake = follow->cameraShake.get();
    ASSERT_NE(shake, nullptr);
    const float baseFov = follow->fov;

    // The second call must not replace the running shake: the duration stays at the 0.15 s of
    // level 3, and the loop below finds no sideways movement.
    shake->ShakeByLv(3);
    shake->ShakeByLv(2); // ignored while the first runs
    EXPECT_FLOAT_EQ(shake->duration, 0.15f);
    float maxYaw = 0, minFov = 0;
    // Ten steps of 0.02 s make 0.2 s, enough to run past the 0.15 s shake, so the values read
    // after the loop are those of a finished one. The swing is sampled once a frame and can miss
    // its exact peak, hence a range of 0.15 to 0.2 for the yaw.
    for (int i = 0; i < 10; ++i) {
        arpg::test::RunFrames(1, kStep);
        EXPECT_FLOAT_EQ(shake->shakeX, 0) << "level 3 does not move sideways";
        maxYaw = std::max(maxYaw, std::abs(SignedYaw(follow->transform())));
        minFov = std::min(minFov, follow->camera->fieldOfView - baseFov);
    }
    EXPECT_LE(maxYaw, 0.2f + 1e-4);
    EXPECT_GT(maxYaw, 0.15f);
    EXPECT_LT(minFov, -1.9f) << "narrows by up to 2 degrees in the middle";
    EXPECT_FLOAT_EQ(shake->shakeTime, 0);
    EXPECT_FLOAT_EQ(shake->shakeFov, 0);
    EXPECT_NEAR(shake->shakeRotateY, 0, 1e-6);

    shake->ShakeByLv(1);
    arpg::test::RunFrames(3, kStep);
    EXPECT_NE(shake->shakeX, 0);
    EXPECT_NEAR(follow->transform()->position().x, hero->transform()->position().x + shake->shakeX, 1e-5);
    // The level 1 shake is still running, and a running shake makes new ones ignored. It has to be
    // cleared first, or the next two calls would prove nothing about unknown levels and zero
    // durations.
    shake->ResetTimer();
    EXPECT_FLOAT_EQ(shake->shakeX, 0);
    shake->ShakeByLv(7);
    shake->Shake(0, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(shake->shakeTime, 0) << "unknown levels and empty shakes do nothing";
}

// The entry freezes the game at time scale 0 while the camera drops, so the drop itself must run
// on unscaled time. The camera has arrived by 0.72 s, but the callback and the return of the time
// scale come later, by 0.92 s.
TEST_F(BattleCameraTest, RoomEntryDropsOntoTheHeroOnRealTimeThenGivesTheGameBack) {
    CameraFollow* follow = MakeCamera();
    MakeMap(30, 10);
    auto* registry = GameObject::Create("Registry")->AddComponent<CharacterManager>();
    GameObject* heroGo = GameObject::Create("Hero");
    auto* hero = heroGo->AddComponent<CharacterBase>();
    heroGo->transform()->setPosition(Vector3(8, 0, 50)); // 8 from the last row's tile (z 58)
    registry->CurrentControllerPalyer = engine::Ref<CharacterBase>(hero);
    follow->target = engine::Ref<engine::Transform>(heroGo->transform());
    follow->cameraShake->ShakeByLv(2);

    bool done = false;
    follow->EnterMapAni([&] { done = true; });
    // Worked out: (8, 0, 50) plus the offset is (8, 14.5, 6), which lies inside the bounds of the
    // 30 x 10 map. The drop therefore starts at y 22.5, already set when EnterMapAni returns.
    const Vector3 end = follow->GetAmendV3(Vector3(8, 0, 50) + follow->offset, false);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(follow->isInEnterMapAni);
    EXPECT_NEAR(follow->transform()->position().y, end.y + 8, 1e-4);
    EXPECT_FLOAT_EQ(follow->cameraShake->shakeTime, 0) << "the entry cancels a shake";

    arpg::test::RunFrames(36, 0.02f); // 0.72 s of real time at time scale 0
    EXPECT_NEAR(follow->transform()->position().y, end.y, 1e-4);
    EXPECT_FALSE(done);
    arpg::test::RunFrames(10, 0.02f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(follow->isInEnterMapAni);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // a drop cut short still gives the game back
    follow->EnterMapAni(nullptr);
    // Killing the tweens on the camera's transform ends the drop before its normal finish. One
    // frame later the flag and the time scale must be back, or the game would stay frozen.
    engine::Tweens::Kill(follow->transform());
    arpg::test::RunFrames(1, 0.02f);
    EXPECT_FALSE(follow->isInEnterMapAni);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The caller's give-back decides the time scale once the drop ends, cut short or not.
TEST_F(BattleCameraTest, TheDropHandsTheTimeScaleToItsCallersGiveBack) {
    CameraFollow* follow = MakeCamera();
    MakeMap(30, 10);
    int given = 0;
    // Uses 0.5 rather than 1, so that the default return to normal speed cannot pass for the
    // caller's own choice. The counter shows that it runs once per drop.
    auto giveBack = [&] {
        ++given;
        engine::Time::setTimeScale(0.5f);
    };
    follow->EnterMapAni(nullptr, giveBack);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    arpg::test::RunFrames(46, 0.02f);
    EXPECT_FALSE(follow->isInEnterMapAni);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    follow->EnterMapAni(nullptr, giveBack);
    engine::Tweens::Kill(follow->transform());
    arpg::test::RunFrames(1, 0.02f);
    EXPECT_EQ(given, 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

// For 30 rows the guide bound is 25, so the camera goes to z 15 whether it starts before, at 5 or
// far beyond that. Its x is kept, and its height is the offset's 14.5 plus 3.
TEST_F(BattleCameraTest, TutorialFramingSitsTenShortOfTheGuideBound) {
    CameraFollow* follow = MakeCamera();
    MakeMap(30, 10);
    for (float z : {-20.0f, 5.0f, 80.0f}) {
        follow->transform()->setPosition(Vector3(7, 0, z));
        follow->InitGuideCameraPosAndViewSize();
        EXPECT_EQ(follow->transform()->position(), Vector3(7, 14.5f + 3, 15));
    }
    EXPECT_NEAR(follow->camera->fieldOfView, 16 * 16.0f / 9.0f, 1e-4);
}

TEST_F(BattleCameraTest, ObstaclesBetweenCameraAndHeroFadeAndComeBackTogether) {
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->setPosition(Vector3(0, 0, 10));
    auto* keep = GameObject::Create("Eye")->AddComponent<KeepOutTransparent>();
    keep->taget = engine::Ref<engine::Transform>(hero->transform());
    // The collider and tag sit on the parent and the renderer on a child, so fading a wall means
    // going from the object in the way down to the renderers under it.
    auto wall = [](const char* name, float z, const char* tag) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(Vector3(0, 0, z));
        go->setTag(tag);
        go->AddComponent<engine::BoxCollider>();
        GameObject* look = go->AddChild("look");
        auto* r = look->AddComponent<engine::MeshRenderer>();
        r->setSharedMaterial(std::make_shared<engine::Material>(std::string("Stone_") + name));
        return r;
    };
    auto* a = wall("a", 3, KeepOutTransparent::kTag);
    auto* b = wall("b", 6, KeepOutTransparent::kTag);
    auto* plain = wall("c", 8, "Untagged");
    const auto formerA = a->sharedMaterial();
    const auto formerB = b->sharedMaterial();

    // Fading swaps in a clone named after the former material, with the alpha keyword on, and
    // leaves the shared original alone. Further frames must not clone again. Once the hero stands
    // at z 1, nearer than both walls, the renderers get back the very same material objects,
    // compared by pointer, and the dictionary empties.
    arpg::test::RunFrames(1);
    EXPECT_EQ(a->sharedMaterial()->name(), "Stone_aClone");
    EXPECT_TRUE(a->sharedMaterial()->IsKeywordEnabled(KeepOutTransparent::kAlphaKeyword));
    EXPECT_EQ(b->sharedMaterial()->name(), "Stone_bClone");
    EXPECT_EQ(plain->sharedMaterial()->name(), "Stone_c") << "untagged scenery stays";
    EXPECT_EQ(keep->cloneMatDicts.keys.size(), 2u);
    arpg::test::RunFrames(2);
    EXPECT_EQ(keep->cloneMatDicts.keys.size(), 2u) << "faded once, not again";

    hero->transform()->setPosition(Vector3(0, 0, 1)); // both walls now behind the hero
    arpg::test::RunFrames(1);
    EXPECT_EQ(a->sharedMaterial(), formerA);
    EXPECT_EQ(b->sharedMaterial(), formerB);
    EXPECT_TRUE(keep->cloneMatDicts.keys.empty());
}
} // namespace

namespace {
// The shadow takes its size from the main camera's orthographic size, so MakeCamera has to run
// first. The projector looks straight down, and backing off 50 units against that direction from
// the hero at (4, 0, 7) gives (4, 50, 7). Each layer setting is a bit mask: 1 << 12 selects layer
// 12 alone.
TEST_F(BattleCameraTest, ProjectorShadowSetsUpFromTheMainCameraAndLooksAtItsObjectFromBehind) {
    CameraFollow* follow = MakeCamera();
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->setPosition(Vector3(4, 0, 7));
    GameObject* go = GameObject::Create("Shadow");
    go->transform()->setEulerAngles(Vector3(90, 0, 0)); // looking down
    go->AddComponent<engine::Projector>()->material =
        engine::AssetRef<engine::Material>(std::make_shared<engine::Material>("ShadowProjector"));
    auto* shadow = go->AddComponent<ProjectorShadow>();
    shadow->mRenderTexSize = 256;
    shadow->mLayerCaster = 1 << 12;
    shadow->mLayerIgnoreReceiver = 1 << 5;
    shadow->mFollowObj = engine::Ref<engine::Transform>(hero->transform());
    arpg::test::RunFrames(1);

    const float size = follow->camera->orthographicSize;
    EXPECT_FLOAT_EQ(shadow->mProjectorSize, size);
    ASSERT_TRUE(shadow->mShadowRT);
    EXPECT_EQ(shadow->mShadowRT->name, "ShadowRT");
    EXPECT_EQ(shadow->mShadowRT->width, 256);
    EXPECT_EQ(shadow->mProjector->orthographicSize, size * 2);
    EXPECT_EQ(shadow->mProjector->ignoreLayers, 1 << 5);
    engine::Camera* cam = shadow->mShadowCam.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->depth, -100);
    EXPECT_EQ(cam->cullingMask, 1 << 12);
    EXPECT_EQ(cam->targetTexture, shadow->mShadowRT);
    EXPECT_EQ(engine::Camera::main(), follow->camera.get()) << "the shadow camera is not the main one";
    const Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, 4, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-3);
    EXPECT_NEAR(p.z, 7, 1e-3);
}
} // namespace
