#pragma once
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor };

class Application {
public:
    // The folder the game keeps its saves in. Set by --data-dir or ARPG_DATA_DIR; by default
    // $XDG_DATA_HOME/arpg (or ~/.local/share/arpg). Created on first use.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The resources shipped with the application (assets/). ARPG_ASSETS overrides.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);
    // The shipped files read through the network layer, as a file:// URL of assets/StreamingAssets.
    static std::string streamingAssetsPath();
    // Where stored player settings live: beside the data folder, not in it, so a cloud save
    // never packs them.
    static std::string playerSettingsPath();

    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();

    // Opens a URL in the system browser; the platform layer installs the opener.
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    static const std::string& version();
    static void SetVersion(std::string version);
    static const std::string& identifier();
    static void SetIdentifier(std::string id);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static bool isMobilePlatform();
    static bool isPlaying() { return true; }
    // System language as a name ("Chinese", "English", ...), from LANG unless overridden.
    static std::string systemLanguage();
    static void SetSystemLanguage(std::string language);
    static bool isFocused();
};

} // namespace engine
