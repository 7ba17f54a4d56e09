#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/io/JsonFwd.h"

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
};

} // namespace Vrel
