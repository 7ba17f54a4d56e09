#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DesktopPlatform.h"

#ifdef ARPG_HAS_RENDER
#include "engine/render/Window.h"
#endif

namespace {
void Usage() {
    std::printf(
        "arpg [--headless|--window] [--frames N] [--seed S] [--data-dir PATH] [--dt SECONDS]\n"
        "  --headless   run without a window for N frames at a fixed step and report (default without a display)\n"
        "  --window     open a window (SDL2/OpenGL)\n"
        "  --frames N   frames to run headless (default 300)\n"
        "  --seed S     seed of the random streams\n"
        "  --data-dir   the persistent data folder (or ARPG_DATA_DIR)\n"
        "  --screenshot PATH  with --window: write the last frame as a PNG\n");
}
template <class T> bool ParseNumber(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

int main(int argc, char** argv) {
    app::RunOptions options;
    bool window = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--headless")
            window = false;
        else if (a == "--window")
            window = true;
        else if (a == "--frames") {
            if (!ParseNumber(next(), options.frames) || options.frames < 0) {
                std::fprintf(stderr, "bad --frames\n");
                return 2;
            }
            options.framesGiven = true;
        } else if (a == "--seed") {
            if (!ParseNumber(next(), options.seed)) {
                std::fprintf(stderr, "bad --seed\n");
                return 2;
            }
        } else if (a == "--dt") {
            if (!ParseNumber(next(), options.dt) || options.dt <= 0) {
                std::fprintf(stderr, "bad --dt\n");
                return 2;
            }
        } else if (a == "--screenshot") {
            screenshot = std::string(next());
        } else if (a == "--data-dir") {
            engine::Application::SetPersistentDataPath(std::string(next()));
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            Usage();
            return 2;
        }
    }
    engine::Random::InitState(options.seed);
    engine::DesktopPlatform::Install();
#ifdef ARPG_HAS_RENDER
    if (window)
        return engine::render::RunWindow(
            options.framesGiven ? options.frames : (screenshot.empty() ? 0 : 60), [&] { app::BuildGame(options); },
            screenshot);
#else
    if (window) engine::Log::Warning("this build has no window; running headless");
#endif
    return app::RunHeadless(options);
}
