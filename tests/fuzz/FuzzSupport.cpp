#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/events/PerFrameCallbacker.h"

namespace arpg::fuzz {
namespace {

constexpr long long kStartMs = 1772366400000LL; // 2026-03-01 12:00:00 UTC
std::string g_root, g_data;

void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

} // namespace

void SetUpOnce(const std::function<void(const std::string& dir)>& writeSeeds) {
    static bool done = false;
    if (done) return;
    done = true;
    // The save store syncs every file it writes; in memory that costs nothing.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm, ec) && ::access("/dev/shm", W_OK) == 0
                          ? shm
                          : std::filesystem::temp_directory_path();
    auto root = base / ("arpg-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    g_root = root.string();
    g_data = (root / "data").string();
    std::atexit(RemoveRoot);
    engine::Application::SetPersistentDataPath(g_data);
    engine::Application::SetDataPath(std::string(ARPG_SOURCE_DIR) + "/assets");
    engine::Clock::SetTimeZoneOffsetMinutes(0);
    ResetClock();
    engine::Random::InitState(20260301);
    // Millions of inputs each log their refusal; ARPG_FUZZ_LOG=1 shows them when reading one input.
    const char* show = std::getenv("ARPG_FUZZ_LOG");
    engine::Log::SetConsole(show && *show == '1');
    // Worker results reach the main thread through the frame scheduler's pass, which starts with
    // its first frame.
    Vrel::PerFrameCallbacker::Instance();
    RunFrame();
    const char* seeds = std::getenv("ARPG_FUZZ_WRITE_SEEDS");
    if (writeSeeds && seeds && *seeds) writeSeeds(seeds);
}

const std::string& DataFolder() { return g_data; }
const std::string& RootFolder() { return g_root; }

void ResetClock() { engine::Clock::Set(kStartMs); }

void ClearDataFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_data, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void RunFrame() { engine::Engine::Tick(1.0f / 30.0f); }

} // namespace arpg::fuzz
