#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/io/JsonFwd.h"
#include "services/net/HttpResponse.h"

namespace Vrel {

// A table version: "left.right", the left number the main version (must match between the app
// and a patch), the right number the patch number (leading zeros ignored, so 1.010 and 1.10 are
// the same version). A new version is "0.000".
class HotVersion {
public:
    HotVersion() = default;
    explicit HotVersion(const std::string& versionName) { SetVersionName(versionName); }

    const std::string& VersionName() const { return versionName_; }
    // A different text is parsed: the part before the first '.' and the part after it, each read
    // leniently (0 when not a number). The same text again changes nothing.
    void SetVersionName(const std::string& versionName);
    int32_t LeftVersionNumber() const { return left_; }
    int32_t RightVersionNumber() const { return right_; }
    // Left or right number is not 0.
    bool IsAvailable() const { return left_ != 0 || right_ != 0; }

    // The version came from the patch folder, not from the packaged tables.
    bool IsLocalVersionFromPersistentDataPath = false;

    // Comparisons are by number (left, then right).
    friend bool operator==(const HotVersion& a, const HotVersion& b) {
        return a.left_ == b.left_ && a.right_ == b.right_;
    }
    friend auto operator<=>(const HotVersion& a, const HotVersion& b) {
        if (auto c = a.left_ <=> b.left_; c != 0) return c;
        return a.right_ <=> b.right_;
    }
    // Equality and hash of the version text itself.
    bool Equals(const HotVersion& other) const { return versionName_ == other.versionName_; }
    size_t GetHashCode() const;

private:
    std::string versionName_ = "0.000";
    int32_t left_ = 0;
    int32_t right_ = 0;
};

// The table hot-fix: its folders on the device, the table version in use and the readers every
// table and data file goes through (the patched copy first). The class sets itself up the first
// time any member is used: the folders, the local version (the patch folder's when it is newer
// than the packaged tables and of the same main version; otherwise the patch folder is deleted),
// and the readers of the framework (tables, init arguments, localised texts).
class HotFix {
public:
    // Makes sure the set-up has run.
    static void Init();

    // The table version in use.
    static HotVersion& LocalVersion();
    // The highest version found on the server in the last check.
    static HotVersion& CloudVersion();
    // The root of the hot-fix folders: persistent data folder + "/HF/".
    static const std::string& CloudSavePath();
    // The patch folder in use: CloudSavePath() + "table/".
    static const std::string& CloudUsePath();
    // Files (relative to the patch folder) replaced by the last successful run.
    static std::set<std::string>& LastUpdatedFiles();

    // The decoded text of CloudSavePath() + filePath; none when the file is missing (or the path
    // leaves the folder).
    static std::optional<std::string> GetTextFromPersistentDataPath(const std::string& filePath);
    // The hot-fixed copy of filePathWithNoSuffix + ".json" parsed as JSON; false when the file
    // is missing or its text does not parse (logged). Never throws.
    static bool GetJsonFromPersistentDataPath(const std::string& filePathWithNoSuffix, engine::OrderedJson& out);
    // The text of a data file given with its suffix ("table/VrelInitArgs.txt"): with the
    // hot-fixed tables in use, the patched copy (country-specific when present) if there is one;
    // otherwise the packaged resource (country-specific when present); none when neither exists.
    static std::optional<std::string> GetTextFromSmartPath(const std::string& filePath);

    // ---- the downloaded APK ----
    // The folder that keeps at most one downloaded APK: persistent data folder + "/UA/".
    static const std::string& UpdateApkPath();
    // The version name of the kept APK; none when no key is saved, or when its file
    // UpdateApkPath() + key + ".apk" is gone (the key is then emptied).
    static std::optional<std::string> GetLastDownloadApkKey();
    // Records the APK kept for that version name (empty: none).
    static void SetLastDownloadApkKey(const std::string& versionKey);
    // After the whole save was replaced: the APK folder belongs to this device, so the key of the
    // APK it holds (empty for none) is written into the new save over whatever that save held.
    static void ReloadNeedSave();
    static constexpr const char* kLastDownloadApkKeySaveKey = "_HF_LDAK";

    static constexpr const char* kTableVersionResource = "table/TableVersion";
    static constexpr const char* kTableVersionFile = "TableVersion.txt";

    // Runs the set-up again on the current persistent data folder, as a new process would.
    static void ResetForTests();

    // ---- the hot-fix run ----
    enum class HotFixResult : int32_t {
        NotStart = -10,
        CheckUpdate = -3,
        StartUpdate = -2,
        InProgress = -1,
        Pass = 0,
        Skip_NetworkTrouble = 1,
        Skip_LocalVersionUnavailable = 2,
        Skip_CannotGetCloudVersion = 3,
        Skip_CloudVersionLessThanLocal = 4,
        Skip_CloudVersionEqualLocal = 5,
        Skip_DownloadError = 6,
        Skip_UnzipFailed = 7,
        Skip_CopyUnzipedFilesFailed = 8,
        Skip_UserCanceled = 9,
    };
    // "Pass", "Skip_UnzipFailed", ...
    static const char* ResultName(HotFixResult result);
    using DownloadProgress = ::DownloadProgress;

    // The handle of one run: its status, progress and the callback told of status changes.
    class HotFixStatusHandler {
    public:
        using StatusCallback = std::function<void(HotFixStatusHandler&)>;
        // `downloadTimeout`: seconds an archive download may go without receiving a byte.
        HotFixStatusHandler(StatusCallback onStatusUpdate, int32_t downloadTimeout)
            : downloadTimeout(downloadTimeout), onStatusUpdate_(std::move(onStatusUpdate)) {}
        HotFixResult nowStatus = HotFixResult::NotStart;
        DownloadProgress nowProgress;
        // The run checks at once but waits at StartUpdate while this is set.
        bool isWaitWhenStatusIsStartUpdate = false;
        // A final status (>= 0) was reached; later changes raise nothing.
        bool IsEverStop = false;
        int32_t downloadTimeout = 20;
        bool IsStop() const { return static_cast<int32_t>(nowStatus) >= 0; }
        // Raises the callback again; unless forced, only while the run has not stopped.
        void StatusUpdate(bool forceUpdate);
        // Stores the status; raises the callback when the run had not stopped before.
        void ChangeStatus(HotFixResult status);

    private:
        StatusCallback onStatusUpdate_;
    };
    // Starts one run that reports through the handle, on the main thread, driven by the frame
    // scheduler. Every failure leaves the tables in use as they were.
    static void CheckToStartHotFix(std::shared_ptr<HotFixStatusHandler> handler);
    // Asks the running check or download to stop; the run ends with Skip_UserCanceled.
    static void CancelHotFix();
    // The server's versions for the local main version, ascending by patch number; null when
    // there are none (no address, no answer, an error, or no usable line).
    static void RequireCloudVersions(std::function<void(std::shared_ptr<std::vector<HotVersion>>)> onFinished);
    // The lowest of them, or "0.000" when there is none.
    static void RequireCloudVersion(std::function<void(HotVersion)> onFinished);
    // Downloads one archive (CloudVersion() when downloadVersion is null). The bytes, or none on
    // an error, when `timeout` seconds (> 0) pass without a byte arriving, or over the size cap;
    // onCancelled instead when the run was cancelled.
    struct DownloadAnswer {
        bool cancelled = false;
        std::optional<std::vector<uint8_t>> bytes;
    };
    static void DownloadCloudFix(std::function<void(DownloadAnswer)> onFinished,
                                 std::function<void(const DownloadProgress&)> onDownloadProgress,
                                 const HotVersion* downloadVersion, int32_t timeout);
    // Extracts one archive into GetCloudUnzipPath(zipIndex) on a worker; the answer on the main
    // thread. An archive over the caps is refused before anything is written.
    static void UnzipIndexCloudFix(int32_t zipIndex, std::vector<uint8_t> fileBytes,
                                   std::function<void(bool)> onFinished);
    // Digits, one '.' and digits: the only version names that become a download address.
    static bool IsPlainVersionName(const std::string& name);
    // CloudSavePath() + "unzip<zipIndex>/".
    static std::string GetCloudUnzipPath(int32_t zipIndex);

    // Caps of one archive, as it declares its entries.
    static constexpr uint64_t kMaxArchiveBytes = 16u << 20;
    static constexpr uint64_t kMaxArchiveEntryBytes = 4u << 20;
    static constexpr size_t kMaxArchiveEntries = 4096;

    // What the last finished run did, for the start-up report: its result, the version before
    // and after it, and the files it replaced. Empty name before any run ended.
    struct LastRun {
        std::string result;
        std::string fromVersion, toVersion;
        size_t files = 0;
    };
    static const LastRun& LastRunReport();

    // The products are a shop table: the game tells the hot-fix how to reload them (filled where
    // the game's services are registered).
    static void SetPurchaseReload(std::function<void()> reload);
    // Tests: the merge stops for good after that many of its steps, as a killed process would.
    static void StopMergeAfterStepForTests(int32_t steps);

    // A package update offer. Offered only for a version newer than the running one from an
    // https address; `digest` (MD5, hex) is what the downloaded package must hash to.
    struct UpdateApkInfo {
        std::string versionKey;
        std::string versionName;
        std::string updateNote;
        std::string updateUrl;
        int32_t urlOpenMethod = 0; // 1: open the URL as a web page
        std::string digest;
    };
    using ApkOfferCallback = std::function<void(std::shared_ptr<UpdateApkInfo>)>;
    // Answers on a later frame: the offer, or null (none, not usable, or no answer within
    // `timeOut` seconds of real time). skipVersionCheck lifts the rollout gating only: a version
    // that is not newer than the running one is never offered.
    static void CheckServerUpdateApkInfo(ApkOfferCallback callback, float timeOut, bool skipVersionCheck);
    // True when `candidate` ("1.2.10") is a newer dotted version than `running`.
    static bool IsNewerVersion(const std::string& candidate, const std::string& running);

    enum class UpdateApkResult : int32_t {
        Pass = 0,
        Error_NoNet = 1,
        Error_DownloadFail = 2,
        Error_UserCancel = 3,
        Downloading = 4,
    };
    using ApkProgressCallback = std::function<void(UpdateApkResult, const DownloadProgress&)>;
    // Downloads the offer's package (or reuses the last download of the same key), checks its
    // digest and hands it to the installer; reports on later frames.
    static void StartUpdateApk(const UpdateApkInfo& offer, ApkProgressCallback onProgress);

    // What the package update server answers. There is no such server for this build yet: the
    // defaults are the first start's answers (no offer, no download); tests script the rest.
    struct ServerStandIn {
        // Null: no offer. silentOffer: the request never answers.
        std::shared_ptr<UpdateApkInfo> offer;
        bool silentOffer = false;
        // The package bytes, or none (no network).
        std::function<std::optional<std::string>(const std::string& url)> download;
        // Installs the file at the path; false when it refuses. Desktop builds have no installer.
        std::function<bool(const std::string& path)> install;
    };
    static ServerStandIn& StandIn();
};

} // namespace Vrel
