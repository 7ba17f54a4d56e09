#pragma once
#include "battle/view/CameraLayout.h"

// The preset test: the saved preset, the one assigned by the remote percentage this run, and the
// one in force. Class-wide; main thread only.
class CameraABTest {
public:
    static constexpr const char* kSaveKey = "_CABT_SCIS2";
    static constexpr const char* kRemoteKey = "Camera Rotate Test";
    static constexpr const char* kEventName = "CameraRotateTest";
    static constexpr const char* kInitArgsSection = "CameraSettings";

    // The preset in force, chosen on the first read when none is (then saved and reported).
    static const CameraInitSettings& CameraSettings();
    // Preset "A" from the start-up section; a missing or unreadable value counts as 0.
    static CameraInitSettings GetRestoreCameraSettings();

    // Once at program start: Init runs when the framework has started.
    static void AutoInit();
    static void Init();
    static void ReloadNeededSave();
    // The handler of the first remote answer: reads this run's value of the key.
    static void OnRemoteValues();
    // A remote value: "强设" forces the group named in it ("B" or else "A") on the preset in force;
    // otherwise a percentage of players (draw 0..99 below it) get preset "B" for this run.
    static void ApplyRemoteValue(const std::string& text, int draw);

    static bool isInit();
    static CameraInitSettings savedCameraInitSettings();
    static CameraInitSettings& cloudCameraSettings();
    static CameraInitSettings& nowCameraSettings();
};
