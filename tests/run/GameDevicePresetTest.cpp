#include "run/GameDevicePreset.h"

#include <gtest/gtest.h>

#include "engine/platform/DeviceInfo.h"

namespace {

bool operator==(const DevicePreset& a, const DevicePreset& b) {
    return a.quality == b.quality && a.frameRateLevel == b.frameRateLevel && a.maxWidth == b.maxWidth;
}

} // namespace

// Memory in MB, frequency in MHz; each threshold on both of its sides.
TEST(GameDevicePresetTest, TheDeviceFactsPickTheFirstRuleThatApplies) {
    struct Case {
        int m, g, f, c;
        DevicePreset want;
    };
    const Case cases[] = {
        {2099, 4096, 3000, 8, {1, 0, 800}},  // too little memory
        {8000, 999, 3000, 8, {1, 0, 800}},   // too little graphics memory
        {2000, 4096, 1000, 2, {1, 0, 800}},  // memory decides before speed
        {2100, 1000, 1499, 10, {1, 1, 800}}, // 14990: slow
        {2100, 1000, 1500, 10, {1, 2, 800}}, // 15000 is fast enough; memory still small
        {4999, 4096, 3000, 8, {1, 2, 800}},   {5000, 2009, 3000, 8, {1, 2, 800}},
        {5000, 2101, 1500, 10, {2, 2, 1080}}, // big graphics memory
        {5000, 2100, 1890, 10, {2, 2, 1000}}, // 18900: very fast
        {5000, 2010, 18899, 1, {1, 2, 1080}}, // 18899 is not
        {5000, 2100, 1500, 10, {1, 2, 1080}},
    };
    for (const Case& c : cases) {
        engine::DeviceInfo::SetOverrides(
            {.systemMemorySize = c.m, .graphicsMemorySize = c.g, .processorCount = c.c, .processorFrequency = c.f});
        const DevicePreset p = GameManager::GetDeviceInitSettings();
        EXPECT_TRUE(p == c.want) << c.m << " MB, " << c.g << " MB, " << c.f << " MHz x " << c.c << " -> (" << p.quality
                                 << ", " << p.frameRateLevel << ", " << p.maxWidth << ")";
    }
    engine::DeviceInfo::ClearOverrides();
}

TEST(GameDevicePresetTest, EditorAndIOSDevicesTakeTheirOwnPresetWhateverTheirFacts) {
    using P = DevicePresetFacts::Platform;
    struct Case {
        P platform;
        std::optional<int> iPhone;
        DevicePreset want;
    };
    const Case cases[] = {
        {P::Editor, std::nullopt, {2, 2, 1080}},
        {P::IOS, 6, {1, 2, 1080}},
        {P::IOS, 7, {2, 2, 1080}},
        {P::IOS, std::nullopt, {2, 2, 1080}},
    };
    for (const Case& c : cases) {
        DevicePresetFacts facts;
        facts.platform = c.platform;
        facts.iPhoneVersion = c.iPhone;
        facts.systemMemoryMB = 1000; // would be the lowest preset elsewhere
        EXPECT_TRUE(DevicePresetFor(facts) == c.want) << static_cast<int>(c.platform) << " " << c.iPhone.value_or(0);
    }
}
