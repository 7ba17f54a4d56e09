/*
 * Gives each test a clean engine and its own folder, and offers helpers for running frames. The
 * program start makes one base folder per process, BeginTest makes a numbered root in it and
 * points the engine there, and EndTest resets the engine and deletes that root. TempRoot and
 * MakeTempDir work on the root of the current test, so they are of use only between the two.
 */
#include "tests/support/TestEnv.h"

#include <filesystem>
#include <random>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"

namespace arpg::test {
namespace {
std::string g_root;
}

const std::string& TempRoot() { return g_root; }

std::string MakeTempDir(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(g_root) / name;
    // Asking twice for the same name empties the folder, so files from the first call are gone.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

void RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Tick(dt);
}

bool TickUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine::Engine::Tick(dt);
    // Asked again after the loop, so a condition met by the very last frame still counts. With
    // maxFrames 0 no frame runs.
    return done();
}

std::string SourceAssetsDir() { return std::string(ARPG_SOURCE_DIR) + "/assets"; }

namespace {
std::filesystem::path g_base;
int g_testNumber = 0;
} // namespace

void TestEnvironment::OnTestProgramStart(const ::testing::UnitTest&) {
    // The process id keeps test programs running side by side out of each other's folders.
    g_base = std::filesystem::temp_directory_path() / ("arpg-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(g_base);
    std::filesystem::create_directories(g_base);
}

void TestEnvironment::OnTestStart(const ::testing::TestInfo&) { BeginTest(); }

void TestEnvironment::OnTestEnd(const ::testing::TestInfo&) { EndTest(); }

void TestEnvironment::OnTestProgramEnd(const ::testing::UnitTest&) {
    // The error_code overload reports a failed delete instead of throwing during teardown.
    std::error_code ec;
    std::filesystem::remove_all(g_base, ec);
}

void TestEnvironment::BeginTest() {
    // Counted up before use, so the first test gets folder "1".
    const auto root = g_base / std::to_string(++g_testNumber);
    std::filesystem::create_directories(root / "data");
    g_root = root.string();
    engine::Application::SetPersistentDataPath((root / "data").string());
    engine::Application::SetDataPath(SourceAssetsDir());
    engine::Clock::Set(kTestEpochMs);
    engine::Clock::SetTimeZoneOffsetMinutes(0);
    engine::Random::InitState(20260301);
    // Local servers count as a network even on a machine with only loopback up; the pump waits
    // briefly for their answers so tests progress without sleeping.
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::WebClient::SetPumpWaitMs(5);
}

void UseTopDevice() {
    engine::DeviceInfo::Overrides device;
    device.systemMemorySize = 8192;
    device.graphicsMemorySize = 4096;
    device.processorCount = 8;
    device.processorFrequency = 2400;
    device.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    engine::DeviceInfo::SetOverrides(device);
}

void TestEnvironment::EndTest() {
    engine::Engine::Reset();
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

} // namespace arpg::test
