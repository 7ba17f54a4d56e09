/*
 * Hands the desktop its platform hooks and launches the browser as a separate process. Install
 * registers OpenInSystemBrowser as the URL opener, which filters the address, spawns xdg-open with
 * its output silenced and leaves the exit status to a background thread.
 */
#include "engine/platform/DesktopPlatform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/net/Url.h"
#include "engine/platform/AndroidBridge.h"

extern char** environ;

namespace engine {

void DesktopPlatform::Install() {
    AndroidBridge::Current();
    Application::SetUrlOpener([](const std::string& url) { OpenInSystemBrowser(url); });
}

bool DesktopPlatform::OpenInSystemBrowser(const std::string& url) {
    bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    if (!web || !hasDisplay) {
        Log::Info("OpenURL: " + UrlForLog(url) + (web ? " (no display for a browser)" : " (not a web address)"));
        return false;
    }
    // no shell: the address is one argument, whatever it holds
    std::string arg = url;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("OpenURL: cannot start xdg-open for " + UrlForLog(url));
        return false;
    }
    // Someone must wait for the child, or it would stay a zombie after it exits. The detached
    // thread does so without holding up the caller, and the exit status is dropped: a true result
    // means only that xdg-open was started.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace engine
