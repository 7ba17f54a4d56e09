/*
 * Decides which camera preset a player gets and keeps that choice. Init restores a saved preset
 * and subscribes to the remote values; a remote answer may put preset "B" in the cloud slot or
 * switch the preset in force. The first CameraSettings call without a preset in force takes the
 * cloud one or else "A", saves it and reports it. The remote percentage therefore counts only if
 * it arrives before that first read.
 */
#include "services/CameraABTest.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/EventTracker.h"
#include "services/net/PlayerImpression.h"
#include "services/analytics/VrelServerArgs.h"

namespace {
struct ABState {
    bool isInit = false;
    Vrel::AutoSaveValue<CameraInitSettings> saved{CameraABTest::kSaveKey};
    CameraInitSettings cloud;
    CameraInitSettings now;
};
ABState& AB() {
    // Built on first use, so no other static's construction order matters; the second static makes
    // the registration happen once.
    static ABState s;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(engine::StateLayer::Game, "CameraABTest", s);
    return s;
}

float InitArg(const Vrel::ToleranceJsonData& section, const char* key) {
    return Vrel::VrelExtend::TryParseTo<float>(section[key].AsString());
}
} // namespace

bool CameraABTest::isInit() { return AB().isInit; }
CameraInitSettings CameraABTest::savedCameraInitSettings() { return AB().saved.Value(); }
CameraInitSettings& CameraABTest::cloudCameraSettings() { return AB().cloud; }
CameraInitSettings& CameraABTest::nowCameraSettings() { return AB().now; }

void CameraABTest::AutoInit() {
    ABState& s = AB();
    if (s.isInit) return;
    // Set when Init is queued, not when it has run; it keeps Init from being queued twice.
    s.isInit = true;
    Vrel::VrelUtils::RegisterPostInitCall([] { Init(); });
}

void CameraABTest::Init() {
    Vrel::VrelUtils::AddOnReloadNeededSave([] { ReloadNeededSave(); });
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([] { OnRemoteValues(); });
    ABState& s = AB();
    if (PlayerImpression::CanImpressPlayerFlag(kRemoteKey) && s.saved.Value().isAvailable) s.now = s.saved.Value();
}

void CameraABTest::ReloadNeededSave() {
    ABState& s = AB();
    s.saved.Reload(CameraInitSettings{});
    // A replaced save without a usable preset leaves the one in force untouched.
    if (s.saved.Value().isAvailable) s.now = s.saved.Value();
}

void CameraABTest::OnRemoteValues() {
    const std::string text = VrelServerArgs::QueryLastRuntimeKeyValue<std::string>(kRemoteKey);
    if (text.empty()) return;
    ApplyRemoteValue(text, engine::Random::Gameplay().Range(0, 100));
}

void CameraABTest::ApplyRemoteValue(const std::string& text, int draw) {
    if (text.empty()) return;
    ABState& s = AB();
    if (text.find("强设") != std::string::npos) {
        const std::string group = text.find('B') != std::string::npos ? "B" : "A";
        // Nothing is forced before a preset is in force or when the group already matches, which
        // also spares a needless save.
        if (!s.now.isAvailable || s.now.name == group) return;
        s.now.name = group;
        // Just the group and the rotation change; angles, field of view and offsets stay as they
        // were.
        s.now.rotateCamera = group == "A";
        s.saved.SetValue(s.now);
        return;
    }
    const int percent = Vrel::VrelExtend::TryParseTo<int>(text);
    // Example: with "30" the draws 0 to 29 get "B" and 30 to 99 do not, which is 30 of 100; "0"
    // gives it to nobody.
    if (draw < percent) {
        CameraInitSettings b = GetRestoreCameraSettings();
        b.name = "B";
        b.rotateCamera = false;
        s.cloud = b;
    }
}

CameraInitSettings CameraABTest::GetRestoreCameraSettings() {
    const Vrel::ToleranceJsonData section = Vrel::VrelInitArgs::GetBase(kInitArgsSection);
    CameraInitSettings a;
    a.cameraRotationX = InitArg(section, "摄像机旋转");
    a.cameraFOV = InitArg(section, "摄像机FOV");
    a.followOffsetY = InitArg(section, "跟随Y");
    a.followOffsetZ = InitArg(section, "跟随Z");
    a.isAvailable = true;
    a.name = "A";
    a.rotateCamera = true;
    return a;
}

const CameraInitSettings& CameraABTest::CameraSettings() {
    ABState& s = AB();
    if (!s.now.isAvailable) {
        // Once set, the preset is available, so later calls skip this block and the events are
        // sent once per choice.
        s.now = s.cloud.isAvailable ? s.cloud : GetRestoreCameraSettings();
        s.saved.SetValue(s.now);
        const std::string description = s.now.GetDescription();
        EventTracker::TrackEvent(kEventName, description);
        // The group is appended to the event name, as in "CameraRotateTestB", so each group can be
        // counted by itself.
        EventTracker::TrackEvent(std::string(kEventName) + s.now.name, description);
    }
    return s.now;
}
