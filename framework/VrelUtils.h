#pragma once
// The framework's entry point: one-time start-up of every service in a fixed order, the reload of
// every service after a save replacement, the log switches and a few small tools.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

enum class VrelDepartmentType { VREL = 0, TARV = 1 };
enum class ReplaceMode { Replace = 0, InsertFront = 1, InsertBack = 2 };

// The game's start-up hook, found by the class name "VrelUtilsInitCallbacker".
class BaseVrelUtilsInitCallbacker {
public:
    virtual ~BaseVrelUtilsInitCallbacker() = default;
    virtual void OnPreInit() = 0;
    virtual void OnPostInit() = 0;
    bool EnableDromletThroughStageAndPlayerLevelAutoTrack = true;
    bool EnableDromletLoginEventAutoTrack = true;
};

class DefaultVrelUtilsInitCallbacker : public BaseVrelUtilsInitCallbacker {
public:
    void OnPreInit() override {}
    void OnPostInit() override {}
};

// Services above the framework (the game layer) take part in start-up through these slots: each
// fills its own at registration, before Init runs. The slots are named after the services whose
// set-up or reload runs at that point of the fixed order.
enum class VrelServiceSlot {
    // Init order
    DayImpressionInit,
    WebTimeInit,
    HotFixInit,
    SDKManagerInit,
    PlayerImpressionInit,
    EventTrackerInit,
    CountryControlInit,
    VrelGameServiceInit,
    AdsPlatformToolInit,
    FacebookLoginInit,
    DromletTrackerInit,
    DromletLoginInit,
    IOSPurchaseUtilsInit,
    PurchaseManagerInit,
    ChannelLoginManagerInit,
    GameLoginManagerInit,
    CloudPackManagerInit,
    EventTrackerCheckToPatchPayMoneyError,
    // ReloadNeededSave order
    WebTimeResave,
    DayImpressionReload,
    SDKManagerReload,
    PlayerImpressionReload,
    EventTrackerReload,
    VrelGameServiceReload,
    AdsManagerReload,
    FacebookLoginReload,
    DromletTrackerReload,
    DromletLoginReload,
    PurchaseManagerReload,
    ChannelLoginManagerReload,
    GameLoginManagerReload,
    VrelUserInfoReload,
    NoticeManagerReload,
    GiftCodeManagerReload,
    DynamicPurchaseManagerReload,
    HotFixReload,
    VrelServerArgsReload,
    CloudPackManagerReload,
    // game start and the log's Back-key watcher
    DownloadRemoteConfig, // VrelServerArgs::DownloadKeyValueData("", none, 10)
    RemoveSplash,         // SDKManager::RemoveSplash
    EngineStart,          // SDKManager::OnEngineStart
    ShakeDeviceVeryShort, // SDKManager::ShakeDevice(VeryShort)
    SaveLastWebTime,      // WebTime::SaveLastWebTime
    Count
};

class VrelUtils {
public:
    // ---- service slots (filled by the game layer before Init) ----
    static void SetServiceCall(VrelServiceSlot slot, std::function<void()> call);
    static bool HasServiceCall(VrelServiceSlot slot);
    // The remote debug switch (VrelServerArgs::Preset_IsDebugMode); false until set.
    static void SetRemoteDebugMode(std::function<bool()> isDebug);
    // The start-up hook class by name.
    static void RegisterInitCallbackerClass(const std::string& className,
                                            std::function<std::unique_ptr<BaseVrelUtilsInitCallbacker>()> factory);

    // ---- start-up ----
    static void Init();
    static void ReloadNeededSave();
    static bool IsInit();
    static void SetIsInit(bool value);
    static VrelDepartmentType DepartmentType();
    static void SetDepartmentType(VrelDepartmentType type);
    static bool IsDepartmentNotVREL();
    static int32_t ThisVersionNameIntValue();
    static void SetThisVersionNameIntValue(int32_t value);
    static float ThisGameStartUnscaledTime();
    static void SetThisGameStartUnscaledTime(float value);
    static int AddOnPostInitEvent(std::function<void()> handler);
    static void RemoveOnPostInitEvent(int id);
    static int AddOnReloadNeededSave(std::function<void()> handler);
    static void RemoveOnReloadNeededSave(int id);
    static void RegisterPostInitCall(std::function<void()> action);
    static BaseVrelUtilsInitCallbacker& InitCallbacker();
    static void RefreshDepartmentType();
    static void OnPreGameStart();
    static void OnPostGameStart();
    static void SaveDataCacheToLocal();
    static bool SetGameDataSaveEnabled();
    static bool LoadAndGetIfHasGameDataSaveEnabled();

    // ---- log ----
    static void EnableAutoManageDisableLog(float delaySeconds);
    static void InternalAutoSetLogEnabled(bool enabled);
    static bool IsNowLogAutoEnabled();

    // ---- facts and tools ----
    // The remote debug switch in every build: only the configuration server's answer (or its
    // stored copy) turns it on.
    static bool IsDebugMode();
    static bool IsRunInEditor() { return false; }
    static float PerFrameDeltaTime();
    static float ThisGameElapsed();
    static double TotalPlayedTime();
    static void SetGameStopWatchPause(bool paused);
    static int32_t ConvertVersionNameToVersionCode(const std::string& versionName);
    static std::string GetMD5(const std::string& text);
    // The channel name the per-channel strings are matched against (SDKManager's channel).
    static void SetPlatformChannelName(std::function<std::string()> channel);
    static void SplitAndSetChannelString(std::string& text);
    static bool CopyDirectory(std::string sourcePath, std::string destinationPath, bool overwriteExisting,
                              std::vector<std::string>* successCopyFiles);
    static bool InsertOrReplaceString(ReplaceMode mode, std::string& text, const std::string& findStr,
                                      const std::string& insertOrReplaceStr, bool useRegex);
    static std::string ReplaceFirstString(const std::string& inputString, const std::string& toBeReplaceString,
                                          const std::string& replacement, bool isRegex);
    // File operations of the cloud-save archive (see VrelFileUtils).
    static std::string GetFileName(std::string_view filePath);
    static bool MoveAllDirectoriesAndFiles(const std::string& sourceParentDir, const std::string& destinationParentDir,
                                           bool overwriteExisting);
    static std::string ReplaceStringByIndex(const std::string& inputString, int startIndex, int replaceCount,
                                            const std::string& replacement);

    // Back to the state before the first Init (tests).
    static void ResetForTests();
};

} // namespace Vrel
