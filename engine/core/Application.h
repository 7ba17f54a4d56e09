#pragma once
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor };

class Application {
public:
    // The folder the game keeps its saves in. Set by --data-dir; else defaultPersistentDataPath(),
    // else (no home folder) privatePersistentDataPath(). Created on first use.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // ARPG_DATA_DIR, else $XDG_DATA_HOME/arpg, else $HOME/.local/share/arpg; empty when none is set.
    static std::string defaultPersistentDataPath();
    // A folder under the system's temporary folder that this user alone owns: "arpg-<uid>" (mode
    // 0700, checked not to be a link nor anyone else's), or a new uniquely named one when that name
    // is taken. Empty, and logged, when none can be made.
    static std::string privatePersistentDataPath();
    // Holds the data folder's lock ("arpg.lock" in it, an flock) until UnlockPersistentDataPath or
    // the end of the process, so two games never share one save; the kernel drops the lock of a
    // killed game. False, with the reason, when another process holds it or the file cannot be
    // opened. Holding it already is success.
    static bool LockPersistentDataPath(std::string* why = nullptr);
    static void UnlockPersistentDataPath();
    static constexpr const char* kLockFileName = "arpg.lock";
    // The resources shipped with the application (assets/). ARPG_ASSETS overrides.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);
    // The shipped files read through the network layer, as a file:// URL of assets/StreamingAssets.
    static std::string streamingAssetsPath();
    // Where stored player settings live: in the data folder, under a name that is none of the
    // save's, so a cloud save never packs them and a fresh folder starts from the defaults.
    static std::string playerSettingsPath();
    static constexpr const char* kPlayerSettingsFileName = "player.settings";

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
