#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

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
};
AppState& S() {
    static AppState s;
    // The folders stay: they are the host's choice, and a reset must never point saving elsewhere.
    [[maybe_unused]] static const bool kept = StateRegistry::Add(StateLayer::Engine, "engine::Application", [] {
        AppState fresh;
        fresh.dataDir = std::move(s.dataDir);
        fresh.assetsDir = std::move(s.assetsDir);
        s = std::move(fresh);
    });
    return s;
}

std::string DefaultDataDir() {
    if (const char* env = std::getenv("ARPG_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/arpg";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/arpg";
    return (std::filesystem::temp_directory_path() / "arpg").string();
}

std::string DefaultAssetsDir() {
    if (const char* env = std::getenv("ARPG_ASSETS"); env && *env) return env;
    std::error_code ec;
    // next to the executable first (an installed game), then the source tree (a developer build)
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets", ec)) return (dir / "assets").string();
        }
    }
#ifdef ARPG_SOURCE_DIR
    return std::string(ARPG_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

std::string LanguageFromLocale() {
    const char* lang = std::getenv("LANGUAGE");
    if (!lang || !*lang) lang = std::getenv("LC_ALL");
    if (!lang || !*lang) lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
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
    if (s.dataDir.empty()) SetPersistentDataPath(DefaultDataDir());
    return s.dataDir;
}

void Application::SetPersistentDataPath(std::string path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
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

std::string Application::playerSettingsPath() { return persistentDataPath() + ".settings"; }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { S().targetFrameRate = fps; }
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
    return s.language.empty() ? LanguageFromLocale() : s.language;
}
void Application::SetSystemLanguage(std::string language) { S().language = std::move(language); }
bool Application::isFocused() { return true; }

} // namespace engine
