/*
 * Holds the process-wide settings of the running game and works out its folders and language from
 * the environment. The static methods share one AppState, reached through S(). The data and assets
 * folders are found on first use and then kept, while an explicit Set call replaces them at any
 * time. The data folder comes from the environment or, failing that, from a private temporary
 * folder, and its lock file keeps a second process out. Getters that return a reference point into
 * the shared state, so a later Set changes what the caller sees.
 */
#include "engine/core/Application.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/net/Url.h"

namespace engine {
namespace {
struct AppState {
    std::string dataDir;
    std::string assetsDir;
    int targetFrameRate = 60;
    bool quit = false;
    std::function<void(const std::string&)> urlOpener;
    std::string version = "1.0.0";
    std::string identifier = "com.studio.arpg";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string language;
    int lockFd = -1;
    std::string lockedFolder;
};
AppState& S() {
    static AppState s;
    // The folders stay: they are the host's choice, and a reset must never point saving elsewhere.
    [[maybe_unused]] static const bool kept = StateRegistry::Add(StateLayer::Engine, "engine::Application", [] {
        // The folders are moved out first because the assignment below overwrites the whole of s.
        AppState fresh;
        fresh.dataDir = std::move(s.dataDir);
        fresh.assetsDir = std::move(s.assetsDir);
        s = std::move(fresh);
    });
    return s;
}

// A folder, not a link, of this user, that nobody else may enter; lstat, so a planted link is
// never followed.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Checked after the owner, as only a folder of this user may be changed: mode 0755 has 055 set
    // for others and is narrowed to 0700. If that fails the folder is refused.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::string DefaultAssetsDir() {
    if (const char* env = std::getenv("ARPG_ASSETS"); env && *env) return env;
    std::error_code ec;
    // next to the executable first (an installed game), then the source tree (a developer build)
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: /opt/arpg/bin/game tries /opt/arpg/bin/assets,
        // /opt/arpg/assets, then /opt/assets. The walk stops before the root, so /assets itself is
        // not tried.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets", ec)) return (dir / "assets").string();
        }
    }
#ifdef ARPG_SOURCE_DIR
    return std::string(ARPG_SOURCE_DIR) + "/assets";
#else
    // A relative path, so it depends on the working directory.
    return "assets";
#endif
}

std::string LanguageFromLocale() {
    // The first variable that is set and not empty decides; the later ones are then not read.
    const char* lang = std::getenv("LANGUAGE");
    if (!lang || !*lang) lang = std::getenv("LC_ALL");
    if (!lang || !*lang) lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
    // The longer prefixes must be tested before plain zh, or zh_TW.UTF-8 would come out as Chinese
    // instead of ChineseTraditional.
    if (starts("zh_TW") || starts("zh_HK") || starts("zh-Hant")) return "ChineseTraditional";
    if (starts("zh")) return "Chinese";
    if (starts("ja")) return "Japanese";
    if (starts("ko")) return "Korean";
    if (starts("fr")) return "French";
    if (starts("de")) return "German";
    if (starts("es")) return "Spanish";
    if (starts("ru")) return "Russian";
    if (starts("pt")) return "Portuguese";
    return "English";
}
} // namespace

const std::string& Application::persistentDataPath() {
    auto& s = S();
    // The result is stored because privatePersistentDataPath may make a differently named folder
    // on each call; one process must stay with one. When neither way gives a path, the result is
    // empty and the next call tries again.
    if (s.dataDir.empty()) {
        std::string path = defaultPersistentDataPath();
        if (path.empty()) path = privatePersistentDataPath();
        if (!path.empty()) SetPersistentDataPath(std::move(path));
    }
    return s.dataDir;
}

std::string Application::defaultPersistentDataPath() {
    // A variable that is set but empty counts as unset. ARPG_DATA_DIR is used as it stands, while
    // the other two get a subfolder appended.
    if (const char* env = std::getenv("ARPG_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/arpg";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/arpg";
    return {};
}

std::string Application::privatePersistentDataPath() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        Log::Error("No private data folder: the temporary folder is unknown (" + ec.message() + ")");
        return {};
    }
    const std::string named = (temp / ("arpg-" + std::to_string(::geteuid()))).string();
    // The name is fixed per user, such as arpg-1000 for uid 1000, so a later run finds the same
    // folder again. EEXIST is therefore no failure; PrivateFolder decides whether the folder will
    // do.
    if (::mkdir(named.c_str(), 0700) == 0 || errno == EEXIST) {
        if (PrivateFolder(named)) return named;
    }
    // Someone else made the name first (or it is a link): a new folder of our own instead.
    std::string pattern = named + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700 and writes the chosen name over the X's, so
    // pattern then holds the real path.
    if (::mkdtemp(pattern.data())) {
        Log::Warning("'" + named + "' is not a folder of this user alone; the data go to '" + pattern + "'");
        return pattern;
    }
    Log::Error("No private data folder under '" + temp.string() + "': " + std::strerror(errno));
    return {};
}

bool Application::LockPersistentDataPath(std::string* why) {
    auto& s = S();
    const std::string& folder = persistentDataPath();
    if (s.lockFd >= 0 && s.lockedFolder == folder) return true;
    // The folder has changed or nothing is held. The old lock goes before the new one is tried, so
    // a failure below leaves no lock at all.
    UnlockPersistentDataPath();
    const std::string path = folder + "/" + kLockFileName;
    // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC keeps a started program from
    // inheriting the descriptor, which would hold the lock after this process has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (why) *why = "cannot open its lock file '" + path + "': " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for the other game to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(fd);
        if (why)
            *why = error == EWOULDBLOCK ? "another running game uses it"
                                        : "cannot lock '" + path + "': " + std::strerror(error);
        return false;
    }
    s.lockFd = fd;
    s.lockedFolder = folder;
    return true;
}

void Application::UnlockPersistentDataPath() {
    auto& s = S();
    // Closing the descriptor drops the lock. The file itself stays: were it deleted, two processes
    // could each lock a different file of the same name.
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
    s.lockedFolder.clear();
}

void Application::SetPersistentDataPath(std::string path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A failure is only logged; the path is still taken, and later file access under it reports
    // its own errors. A lock already held stays on the old folder until LockPersistentDataPath is
    // called again.
    if (ec) Log::Error("Cannot create the data folder '" + path + "': " + ec.message());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    S().dataDir = std::move(path);
}

const std::string& Application::dataPath() {
    auto& s = S();
    if (s.assetsDir.empty()) s.assetsDir = DefaultAssetsDir();
    return s.assetsDir;
}
void Application::SetDataPath(std::string path) { S().assetsDir = std::move(path); }

std::string Application::streamingAssetsPath() {
    std::error_code ec;
    auto abs = std::filesystem::absolute(dataPath() + "/StreamingAssets", ec);
    return "file://" + (ec ? dataPath() + "/StreamingAssets" : abs.lexically_normal().string());
}

std::string Application::playerSettingsPath() { return persistentDataPath() + "/" + kPlayerSettingsFileName; }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { S().targetFrameRate = fps; }
// Only raises a flag; callers must poll quitRequested to act on it.
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ClearQuit() { S().quit = false; }

void Application::OpenURL(const std::string& url) {
    auto& s = S();
    if (s.urlOpener)
        s.urlOpener(url);
    else
        Log::Info("OpenURL: " + UrlForLog(url));
}
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { S().urlOpener = std::move(opener); }

const std::string& Application::version() { return S().version; }
void Application::SetVersion(std::string v) { S().version = std::move(v); }
const std::string& Application::identifier() { return S().identifier; }
void Application::SetIdentifier(std::string id) { S().identifier = std::move(id); }
RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
bool Application::isEditor() { return S().platform == RuntimePlatform::WindowsEditor; }
bool Application::isMobilePlatform() {
    return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}
std::string Application::systemLanguage() {
    auto& s = S();
    // Without an override the environment is read on each call; setting an empty language returns
    // to that.
    return s.language.empty() ? LanguageFromLocale() : s.language;
}
void Application::SetSystemLanguage(std::string language) { S().language = std::move(language); }
bool Application::isFocused() { return true; }

} // namespace engine
