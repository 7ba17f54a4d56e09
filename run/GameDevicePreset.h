#pragma once
#include <optional>

#include "run/GameManager.h"

// What the device preset is chosen from. The editor and iOS rules never apply on this build; they
// stay expressible for the platforms that have them.
struct DevicePresetFacts {
    enum class Platform { Editor, IOS, Other };
    Platform platform = Platform::Other;
    // The iPhone's device version (an iOS device that is no iPhone: none).
    std::optional<int> iPhoneVersion;
    int systemMemoryMB = 0;
    int graphicsMemoryMB = 0;
    int processorFrequencyMHz = 0;
    int processorCount = 0;
};

// The first rule that applies.
DevicePreset DevicePresetFor(const DevicePresetFacts& facts);
// This device's facts (engine::DeviceInfo and the build's platform).
DevicePresetFacts CurrentDevicePresetFacts();
