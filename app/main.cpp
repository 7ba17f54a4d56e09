#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/HeadlessDriver.h"
#include "app/LocalServers.h"
#include "app/Roads.h"
#include "app/StartOptions.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DesktopPlatform.h"
#include "meta/daily/GuideManager.h"
#include "ui/mainscene/FightingPanel.h"

#ifdef ARPG_HAS_RENDER
#include "engine/audio_sdl/SdlAudioBackend.h"
#include "engine/render/Window.h"
#endif

namespace {
// The option text is written by hand and has to be kept in step with the parsing chain in main.
// The roads at the end are printed from their table, so a new road shows up without a change here.
void Usage() {
    std::printf(
        "arpg [--headless|--window] [--frames N] [--seed S] [--data-dir PATH] [--dt SECONDS]\n"
        "  --headless   run without a window for N frames at a fixed step and report (default without a display)\n"
        "  --window     open a window (SDL2/OpenGL)\n"
        "  --frames N   frames to run headless (default 300)\n"
        "  --seed S     seed of the random streams\n"
        "  --data-dir   the persistent data folder (or ARPG_DATA_DIR)\n"
        "  --dt SECONDS the fixed step of a headless frame, from 0.0001 to 1 (default 1/30)\n"
        "  --scene NAME start in that scene instead of the start-up: BattleScene (a battle room) or MapEditor\n"
        "               (the designers' map editor; headless it paints, saves and reloads a demo map)\n"
        "  --stage ID   with --scene BattleScene: the stage of table/table_stage the room plays (default 10102)\n"
        "  --road NAME  start up, then from the main page play that road by taps, printing each tap and\n"
        "               screen (the window plays it too); each road's own flag asks for it as well\n"
        "  --codex-hold PANEL  on the codex road: stop on that panel (CardBoxroomPanel, CardViewPropPanel, ...)\n"
        "  --chapter N  on the run roads: the chapter picked on the world map (1 to 5, default 1)\n"
        "  --screenshot PATH  with --window: write the last frame as a PNG (the map editor then shows its demo map)\n"
        "  --shots DIR  with --window: a PNG of every new screen (panel or scene) met, into DIR\n"
        "  --equipped   with --scene BattleScene: the hero first gets and wears the best purple items\n"
        "  --autoplay   the fight plays itself: the hero walks to the nearest monster and fights with his weapon\n"
        "  --editor-demo with --scene MapEditor in the window: start on the demo map instead of an empty one\n"
        "  --stand-in-update N  the local resource server publishes newer tables, N of them changed, for the\n"
        "               start-up's table hot fix (default: nothing newer than the packaged tables)\n"
        "  --local-servers DIR  stand-in time, configuration and user-data servers on 127.0.0.1 answer the game,\n"
        "               keeping their state in DIR (default: on, in the data folder's \"standin\", unless the\n"
        "               game's settings name a server of their own)\n"
        "  --no-local-servers  no stand-in servers: nothing answers the game's server addresses\n"
        "  --skip-tutorial  this launch skips the tutorial: no guide starts and the feature gates are open\n"
        "               (the channel's and purchases' exceptions aside); never saved\n"
        "  --clock 2024-03-04T04:59:40[+08:00]  the device clock starts at that local time (zone +00:00 unless\n"
        "               given) and moves with the frame step; the stand-in time server answers from it\n"
        "  --give ITEM:COUNT,...  items granted on the first main-page frame, e.g. 5:2000,401:12 (printed)\n"
        "roads (--road NAME, or the flag after its name):\n");
    for (const app::Road& road : app::Roads()) {
        std::string flags;
        for (std::string_view alias : road.aliases) {
            if (!flags.empty()) flags += ' ';
            flags += alias;
        }
        // A string_view need not end in a zero byte, so its length goes along as the precision,
        // which printf takes as an int. The widths 13 and 15 only pad: a longer name or flag list
        // is printed whole and pushes the help text to the right.
        std::printf("  %-13.*s %-15s %.*s\n", static_cast<int>(road.name.size()), road.name.data(), flags.c_str(),
                    static_cast<int>(road.help.size()), road.help.data());
    }
}
// Succeeds only if the whole text is one number: "300" passes, while "300x" stops at the x and
// fails. Empty text, a leading space or plus sign, and a value too large for T fail too. `out` may
// already be written when the end check fails, as with the 300 of "300x", so callers must not use
// it after false.
template <class T> bool ParseNumber(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A frame step the units can move by: finite, and neither vanishing nor longer than a second.
constexpr float kMinDt = 0.0001f;
// main also derives the headless network wait from the step, so this range bounds that wait: 1
// gives 1000 ms, 1/30 is cut to 33 ms, and 0.0001 would give 0 ms and is raised to 1.
constexpr float kMaxDt = 1.0f;
// How long a frame waits for the stand-ins' network activity under a set clock.
constexpr int kClockPumpWaitMs = 50;

// The folder holds the player's save: it must exist (or be made) and be writable. The run never
// falls back to another folder, where a real save might live.
bool UsableDataFolder(const std::string& path, std::string& why) {
    // Reached with --data-dir "": main has its own message for an empty default path.
    if (path.empty()) {
        why = "the path is empty";
        return false;
    }
    // A link planted by another user would lead the save wherever they like.
    if (struct stat st{};
        ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != ::geteuid() && st.st_uid != 0) {
        // lstat describes the link itself, where stat would follow it and give the owner of its
        // target. Links owned by the current user or by root are let through.
        why = "it is a link owned by another user";
        return false;
    }
    // The error_code overload reports failure without throwing. Its return value is no use here,
    // because it is false for a folder that already exists as well; only ec tells a failure.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // A status look-up that fails also gives false, so it ends in this message too.
    if (!std::filesystem::is_directory(path, ec)) {
        why = "it is not a folder";
        return false;
    }
    // Making a file in a folder takes search permission as well as write permission, hence both
    // bits.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        why = "it is not writable";
        return false;
    }
    return true;
}
#ifdef ARPG_HAS_RENDER
// A screen is pictured a moment after it appears, once its opening show has played.
void ShootNewScreens(const std::string& dir) {
    // One picture waiting for its moment. The path is settled when the screen appears, so the file
    // numbers follow the order in which screens were met.
    struct Pending {
        int framesLeft;
        std::string path;
    };
    // Static because both callbacks below run long after this function has returned; as statics
    // they need no capture.
    static std::vector<Pending> pending;
    static int taken = 0;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged: the run matters more than its pictures, so the callbacks are still
    // set up.
    if (ec) engine::Log::Error("cannot make the screenshot folder '" + dir + "': " + ec.message());
    // The folder name is captured by value, so the callback does not depend on the caller's string
    // staying alive.
    app::WatchScreens([dir](const std::string& name) {
        char number[16];
        // Counting up before printing makes the first picture 01. Two digits are a minimum width,
        // so the hundredth gets 100, and the buffer has room for any int.
        std::snprintf(number, sizeof number, "%02d", ++taken);
        // The third screen met, CardBoxroomPanel say, becomes DIR/03-CardBoxroomPanel.png. Its
        // countdown of 20 reaches zero at the twentieth end of frame after this.
        pending.push_back({20, dir + "/" + number + "-" + name + ".png"});
    });
    engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] {
        // The loop has no step of its own: a waiting entry moves the iterator on, while erase
        // returns the entry after the removed one. Stepping again after an erase would skip an
        // entry's countdown for that frame.
        for (auto it = pending.begin(); it != pending.end();) {
            if (--it->framesLeft > 0) {
                ++it;
                continue;
            }
            engine::render::RequestScreenshot(it->path);
            it = pending.erase(it);
        }
    });
}
#endif
} // namespace

// Returns 2 when an option is refused or the setup fails, 0 after --help, and otherwise the status
// of the window or headless run.
int main(int argc, char** argv) {
    app::RunOptions options;
    bool window = false;
    std::string screenshot;
    std::string dataDir;
    // Tells --data-dir "" from no option at all: an empty path that was given is refused instead
    // of being replaced by the default folder.
    bool dataDirGiven = false;
    std::string localServersDir;
    bool noLocalServers = false;
    // 0 means that no update was asked for; the option itself accepts 1 to 10000, so the two
    // cannot be confused.
    int standInUpdate = 0;
    std::optional<app::SetClock> clock;
    std::vector<app::ItemGrant> give;
    // A later option overrides an earlier one, so "--headless --window" opens a window. The
    // tutorial skip is different: it is only ever switched on here, so a second road without the
    // skip does not undo the first road's.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument whatever it looks like: "--seed --window" hands "--window" to
        // the number parser, which refuses it. It moves i on, so after a call argv[i] is the value
        // and no longer the option; `a` still views the option. A lambda cannot return from main,
        // hence the exit.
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
            // Lets the window run tell a count that was asked for from the default one, which is
            // meant for headless runs.
            options.framesGiven = true;
        } else if (a == "--seed") {
            if (!ParseNumber(next(), options.seed)) {
                std::fprintf(stderr, "bad --seed\n");
                return 2;
            }
        } else if (a == "--dt") {
            const std::string_view text = next();
            // from_chars reads "nan" and "inf" as numbers, and NaN compares false with both
            // bounds, so without isfinite it would pass the range test.
            if (!ParseNumber(text, options.dt) || !std::isfinite(options.dt) || options.dt < kMinDt ||
                options.dt > kMaxDt) {
                std::fprintf(stderr, "bad --dt '%.*s': give a step in seconds from %g to %g\n",
                             static_cast<int>(text.size()), text.data(), static_cast<double>(kMinDt),
                             static_cast<double>(kMaxDt));
                return 2;
            }
        } else if (a == "--stand-in-update") {
            if (!ParseNumber(next(), standInUpdate) || standInUpdate < 1 || standInUpdate > 10000) {
                std::fprintf(stderr, "bad --stand-in-update: give 1 to 10000 tables\n");
                return 2;
            }
        } else if (a == "--scene") {
            options.scene = std::string(next());
            if (!app::IsStartScene(options.scene)) {
                std::fprintf(stderr, "bad --scene '%s': the scene to start in is BattleScene or MapEditor\n",
                             options.scene.c_str());
                return 2;
            }
        } else if (a == "--stage") {
            if (!ParseNumber(next(), options.stage) || options.stage <= 0) {
                std::fprintf(stderr, "bad --stage: give a stage id of table/table_stage\n");
                return 2;
            }
        } else if (a == "--road") {
            const std::string_view name = next();
            const app::Road* road = app::FindRoad(name);
            // A look-up may also hit on one of the road's flags, but --road takes the plain name
            // alone, so the name found must equal the text given.
            if (!road || road->name != name) {
                std::string names;
                for (const app::Road& r : app::Roads()) names += (names.empty() ? "" : ", ") + std::string(r.name);
                std::fprintf(stderr, "bad --road '%.*s': give one of %s\n", static_cast<int>(name.size()), name.data(),
                             names.c_str());
                return 2;
            }
            options.road = std::string(road->name);
            if (road->skipsTutorial) GuideManager::skipByLaunchOption = true;
        } else if (const app::Road* road = a.rfind("--", 0) == 0 ? app::FindRoad(a) : nullptr) {
            // An argument that starts with "--" and matches no option above is tried as a road's
            // flag. Options tested further down come after this look-up, so a road flag spelled
            // like one of them would hide it.
            options.road = std::string(road->name);
            if (road->skipsTutorial) GuideManager::skipByLaunchOption = true;
        } else if (a == "--codex-hold") {
            options.codexHold = std::string(next());
            // The panel names in the message are a hand-written copy of what CodexCanHoldOn
            // accepts, so a change there needs one here.
            if (!app::CodexCanHoldOn(options.codexHold)) {
                std::fprintf(stderr,
                             "bad --codex-hold '%s': give CardViewSystemPanel, CardBoxroomPanel, "
                             "BoxroomCardShowPanel, CardViewPropPanel or CardViewEquipPanel\n",
                             options.codexHold.c_str());
                return 2;
            }
        } else if (a == "--shots") {
            options.shotsDir = std::string(next());
        } else if (a == "--screenshot") {
            screenshot = std::string(next());
            options.editorDemo = true;
        } else if (a == "--equipped") {
            options.equipped = true;
        } else if (a == "--autoplay") {
            options.autoplay = true;
        } else if (a == "--editor-demo") {
            options.editorDemo = true;
        } else if (a == "--chapter") {
            if (!ParseNumber(next(), options.chapter) || options.chapter < 1 ||
                options.chapter > FightingPanel::kChapterCount) {
                std::fprintf(stderr, "bad --chapter: give a chapter of the world map, 1 to %d\n",
                             FightingPanel::kChapterCount);
                return 2;
            }
        } else if (a == "--data-dir") {
            dataDir = std::string(next());
            dataDirGiven = true;
        } else if (a == "--local-servers") {
            localServersDir = std::string(next());
            // Further down an empty folder name stands for "not given", so an empty value has to
            // be refused here.
            if (localServersDir.empty()) {
                std::fprintf(stderr, "bad --local-servers: give the stand-in servers' folder\n");
                return 2;
            }
        } else if (a == "--no-local-servers") {
            noLocalServers = true;
        } else if (a == "--skip-tutorial") {
            GuideManager::skipByLaunchOption = true;
        } else if (a == "--clock") {
            const std::string_view text = next();
            std::string why;
            clock = app::ParseClock(text, why);
            if (!clock) {
                std::fprintf(stderr, "bad --clock '%.*s': %s\n", static_cast<int>(text.size()), text.data(),
                             why.c_str());
                return 2;
            }
        } else if (a == "--give") {
            const std::string_view text = next();
            std::string why;
            auto grants = app::ParseGive(text, why);
            if (!grants) {
                std::fprintf(stderr, "bad --give '%.*s': %s\n", static_cast<int>(text.size()), text.data(),
                             why.c_str());
                return 2;
            }
            // A repeated --give replaces the earlier list; the two are not joined.
            give = std::move(*grants);
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            Usage();
            return 2;
        }
    }
    // Tested after the loop so that the order of the two options makes no difference.
    if (noLocalServers && !localServersDir.empty()) {
        std::fprintf(stderr, "give --local-servers DIR or --no-local-servers, not both\n");
        return 2;
    }
    if (noLocalServers && standInUpdate > 0) {
        std::fprintf(stderr, "--stand-in-update needs the stand-in servers: leave out --no-local-servers\n");
        return 2;
    }
    // Without --data-dir the default folder (ARPG_DATA_DIR, else the user's data folder) is used,
    // and it must be usable as well. Without a home folder there is no default: a shared
    // temporary folder could be anyone's.
    if (!dataDirGiven) {
        dataDir = engine::Application::defaultPersistentDataPath();
        if (dataDir.empty()) {
            std::fprintf(stderr, "no data folder: HOME is not set; give one with --data-dir PATH (or ARPG_DATA_DIR)\n");
            return 2;
        }
    }
    if (std::string why; !UsableDataFolder(dataDir, why)) {
        std::fprintf(stderr, "cannot use the data folder '%s': %s\n", dataDir.c_str(), why.c_str());
        return 2;
    }
    // Has to come before the lock, which is given no path and works on the one set here.
    engine::Application::SetPersistentDataPath(dataDir);
    // Held until the process ends: a second game on this folder would overwrite the save's index.
    if (std::string why; !engine::Application::LockPersistentDataPath(&why)) {
        std::fprintf(stderr, "cannot use the data folder '%s': %s\n", dataDir.c_str(), why.c_str());
        return 2;
    }
    engine::Random::InitState(options.seed);
    // Before the stand-ins start: they answer from the device clock.
    if (clock) app::StartSetClock(*clock);
    app::GiveOnFirstMainPage(std::move(give));
    engine::DesktopPlatform::Install();
    // The stand-ins answer before the framework starts, so its first requests reach them; they
    // stop when main returns, after the game has let go of the network.
    std::unique_ptr<app::LocalServers> localServers;
    // Noted before the next line may fill in the default folder, since afterwards the two cases
    // look alike. A folder that was asked for has to work, or the run ends with 2; failure in the
    // default one costs a warning and the game runs without servers.
    const bool localServersAsked = !localServersDir.empty();
    if (localServersDir.empty() && !noLocalServers && app::NoServerOfItsOwn()) localServersDir = dataDir + "/standin";
    if (!localServersDir.empty() && !noLocalServers) {
        std::string why;
        localServers = app::LocalServers::Start(localServersDir, why, standInUpdate);
        if (!localServers && localServersAsked) {
            std::fprintf(stderr, "cannot start the stand-in servers in '%s': %s\n", localServersDir.c_str(),
                         why.c_str());
            return 2;
        }
        if (!localServers) engine::Log::Warning("the stand-in servers cannot start (" + why + "); no server answers");
    }
    // Headless frames run far faster than the clock: while a transfer runs, a frame waits for it up
    // to the time it stands for, so answers and failures (a look-up that fails) come at about the
    // same frame as in a played game.
    if (!window) engine::WebClient::SetPumpWaitMs(std::max(1, static_cast<int>(options.dt * 1000.0f)));
    // With a set clock a run is repeatable: each frame waits a moment for the stand-ins' answers
    // instead of taking them whenever their thread happens to be done.
    if (clock && localServers) engine::WebClient::SetPumpWaitMs(kClockPumpWaitMs);
#ifdef ARPG_HAS_RENDER
    if (window) {
        engine::InstallSdlAudio(); // silent without a device
        // A given frame count wins, even 0. With only a screenshot asked for, the run gets 60
        // frames, because the picture is of the last frame and so the run needs an end. The
        // callback captures main's variables by reference, which holds because they outlive this
        // call.
        const int rc = engine::render::RunWindow(
            options.framesGiven ? options.frames : (screenshot.empty() ? 0 : 60),
            [&] {
                app::BuildGame(options);
                app::PlayInWindow(options);
                if (!options.shotsDir.empty()) ShootNewScreens(options.shotsDir);
            },
            screenshot);
        // The status is kept in rc so that this clean-up runs whatever the window's result was.
        app::StopPlayingInWindow();
        engine::WebClient::Shutdown();
        engine::ShutdownSdlAudio();
        return rc;
    }
#else
    if (window) engine::Log::Warning("this build has no window; running headless");
#endif
    // Reached when no window was asked for, and for both choices in a build without
    // ARPG_HAS_RENDER.
    return app::RunHeadless(options);
}
