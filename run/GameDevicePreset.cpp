/*
 * Picks the device's starting preset from an ordered list of rules in which the first match wins.
 * The choice depends on nothing but a struct of facts, so the result for any platform or hardware
 * can be worked out without running on it. A separate step fills that struct from the running
 * device, and GameManager's getter joins the two.
 */
#include "run/GameDevicePreset.h"

#include <cstdint>

#include "engine/platform/DeviceInfo.h"
#include "ui/startup/VersionManager.h"

DevicePreset DevicePresetFor(const DevicePresetFacts& f) {
    using Platform = DevicePresetFacts::Platform;
    if (f.platform == Platform::Editor) return {2, 2, 1080};
    if (f.platform == Platform::IOS) {
        if (f.iPhoneVersion && *f.iPhoneVersion <= 6) return {1, 2, 1080};
        return {2, 2, 1080};
    }
    const int64_t M = f.systemMemoryMB, G = f.graphicsMemoryMB;
    // Frequency times count: the processor's whole speed.
    const int64_t speed = static_cast<int64_t>(f.processorFrequencyMHz) * f.processorCount;
    // The order matters, since later rules rely on earlier ones having failed. With 6000 MB of
    // memory, 2050 MB of graphics memory and 8 cores at 2400 MHz, the speed is 19200: the three
    // low rules and the graphics rule fail, and the speed rule gives {2, 2, 1000}.
    if (M < 2100 || G < 1000) return {1, 0, 800};
    if (speed < 15000) return {1, 1, 800};
    if (M < 5000 || G < 2010) return {1, 2, 800};
    if (G > 2100) return {2, 2, 1080};
    if (speed > 18899) return {2, 2, 1000};
    return {1, 2, 1080};
}

DevicePresetFacts CurrentDevicePresetFacts() {
    DevicePresetFacts f;
    f.platform = VersionManager::IsEditor() ? DevicePresetFacts::Platform::Editor
                 : VersionManager::IsIOS()  ? DevicePresetFacts::Platform::IOS
                                            : DevicePresetFacts::Platform::Other;
    f.systemMemoryMB = engine::DeviceInfo::systemMemorySize();
    f.graphicsMemoryMB = engine::DeviceInfo::graphicsMemorySize();
    f.processorFrequencyMHz = engine::DeviceInfo::processorFrequency();
    f.processorCount = engine::DeviceInfo::processorCount();
    return f;
}

DevicePreset GameManager::GetDeviceInitSettings() { return DevicePresetFor(CurrentDevicePresetFacts()); }
