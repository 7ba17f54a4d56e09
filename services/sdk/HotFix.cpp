#include "services/sdk/HotFix.h"
#include "framework/tools/SetUpOnce.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/TableFileSource.h"
#include "framework/text/StaticText.h"
#include "services/net/CountryControl.h"

namespace Vrel {
namespace {

struct State {
    std::recursive_mutex lock;
    bool initialised = false;
    HotVersion localVersion;
    HotVersion cloudVersion;
    std::string cloudSavePath;
    std::string cloudUsePath;
    std::set<std::string> lastUpdatedFiles;
    std::string updateApkPath;
    std::unique_ptr<AutoSaveValue<std::string>> lastDownloadApkKey;
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(engine::StateLayer::Game, "HotFix", [] {
        // Set up again on the next use, in the data folder of that time.
        std::lock_guard guard(state.lock);
        state.initialised = false;
        state.lastUpdatedFiles.clear();
        state.lastDownloadApkKey.reset();
    });
    return state;
}

// The version named in section "Version", key "Version" of an INI text; "0.000" without one.
HotVersion VersionOfIni(const std::optional<IniReader>& ini) {
    if (!ini) return HotVersion();
    const std::string name = ini->keyValues["Version"]["Version"].AsString();
    return name.empty() ? HotVersion() : HotVersion(name);
}

// A path inside the hot-fix folder: relative, without "..".
bool IsInsideFolder(const std::string& filePath) {
    if (filePath.empty() || filePath.front() == '/' || filePath.front() == '\\') return false;
    size_t start = 0;
    while (start <= filePath.size()) {
        size_t end = filePath.find_first_of("/\\", start);
        if (end == std::string::npos) end = filePath.size();
        if (filePath.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// A merge puts its folder in place by two renames, setting the folder in use aside as
// "table_old" first. A process killed between them left no folder in use: the one set aside is
// whole, so it is put back; otherwise the one set aside is left over and goes.
void RecoverSetAsideFolder(const State& s) {
    const std::string use = s.cloudUsePath.substr(0, s.cloudUsePath.size() - 1);
    const std::string old = s.cloudSavePath + "table_old";
    if (!engine::FileSystem::Exists(old)) return;
    if (!engine::FileSystem::Exists(use)) {
        std::error_code ec;
        std::filesystem::rename(old, use, ec);
        if (!ec) {
            engine::Log::Warning("HotFix: the last merge did not end; the patch folder it set aside is in use again");
            return;
        }
        engine::Log::Error("HotFix: cannot put the patch folder set aside back: " + ec.message());
    }
    if (!engine::FileSystem::DeleteTree(old)) engine::Log::Error("HotFix: cannot delete " + old);
}

void SetUp(State& s) {
    s.lastUpdatedFiles.clear();
    s.localVersion = HotVersion();
    s.cloudVersion = HotVersion();

    const std::string& data = engine::Application::persistentDataPath();
    engine::FileSystem::CreateDirectories(data + "/HF");
    engine::FileSystem::CreateDirectories(data + "/UA");
    s.cloudSavePath = data + "/HF" + "/";
    s.updateApkPath = data + "/UA" + "/";
    s.lastDownloadApkKey = std::make_unique<AutoSaveValue<std::string>>(HotFix::kLastDownloadApkKeySaveKey, "");
    s.cloudUsePath = s.cloudSavePath + "table/";

    RecoverSetAsideFolder(s);
    const HotVersion packaged = VersionOfIni(IniReader::ReadFromResource(HotFix::kTableVersionResource));
    if (packaged.IsAvailable()) {
        const HotVersion patched = VersionOfIni(IniReader::ReadFromFile(s.cloudUsePath + HotFix::kTableVersionFile));
        if (patched.LeftVersionNumber() == packaged.LeftVersionNumber() &&
            patched.RightVersionNumber() > packaged.RightVersionNumber()) {
            s.localVersion = patched;
            s.localVersion.IsLocalVersionFromPersistentDataPath = true;
        } else {
            if (engine::FileSystem::Exists(s.cloudUsePath) && !engine::FileSystem::DeleteTree(s.cloudUsePath))
                engine::Log::Error("HotFix: cannot delete the outdated patch folder " + s.cloudUsePath);
            s.localVersion = packaged;
            s.localVersion.IsLocalVersionFromPersistentDataPath = false;
        }
    }

    // The framework reads every table and data file through the hot-fix from now on.
    TableFileSource::SetHotFixReaders([] { return HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath; },
                                      &HotFix::GetJsonFromPersistentDataPath);
    TableFileSource::SetCountryPaths(&CountryControl::GetCountryTablePathFromPersistentDataPath,
                                     &CountryControl::GetCountryTablePathFromResource);
    IniReader::SetSmartPathReader(&HotFix::GetTextFromSmartPath);
    StaticText::SetSmartPathReader(&HotFix::GetTextFromSmartPath);
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

} // namespace

void HotVersion::SetVersionName(const std::string& versionName) {
    if (versionName == versionName_) return;
    versionName_ = versionName;
    const size_t dot = versionName.find('.');
    left_ = VrelExtend::TryParseTo<int32_t>(versionName.substr(0, dot));
    if (dot == std::string::npos) {
        right_ = 0;
        return;
    }
    const size_t nextDot = versionName.find('.', dot + 1);
    std::string right =
        versionName.substr(dot + 1, nextDot == std::string::npos ? std::string::npos : nextDot - dot - 1);
    right.erase(0, right.find_first_not_of('0'));
    right_ = VrelExtend::TryParseTo<int32_t>(right);
}

size_t HotVersion::GetHashCode() const { return std::hash<std::string>()(versionName_); }

void HotFix::Init() { S(); }

HotVersion& HotFix::LocalVersion() { return S().localVersion; }
HotVersion& HotFix::CloudVersion() { return S().cloudVersion; }
const std::string& HotFix::CloudSavePath() { return S().cloudSavePath; }
const std::string& HotFix::CloudUsePath() { return S().cloudUsePath; }
std::set<std::string>& HotFix::LastUpdatedFiles() { return S().lastUpdatedFiles; }

const std::string& HotFix::UpdateApkPath() { return S().updateApkPath; }

std::optional<std::string> HotFix::GetLastDownloadApkKey() {
    State& s = S();
    std::lock_guard guard(s.lock);
    const std::string key = s.lastDownloadApkKey->Value();
    if (key.empty()) return std::nullopt;
    if (engine::FileSystem::IsFile(s.updateApkPath + key + ".apk")) return key;
    s.lastDownloadApkKey->SetValue("");
    return std::nullopt;
}

void HotFix::SetLastDownloadApkKey(const std::string& versionKey) {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.lastDownloadApkKey->SetValue(versionKey);
}

void HotFix::ReloadNeedSave() {
    State& s = S();
    std::lock_guard guard(s.lock);
    // The folder itself says which APK this device keeps: the key held in memory may never have
    // been read from the old save, and the new save's key names another device's download.
    std::string key;
    if (auto files = engine::FileSystem::List(s.updateApkPath, engine::ListFilter::Files)) {
        int apks = 0;
        for (const auto& file : *files) {
            if (file.extension() != ".apk") continue;
            ++apks;
            key = file.stem().string();
        }
        if (apks != 1) key.clear(); // at most one is kept; more cannot be told apart
    }
    s.lastDownloadApkKey->SetValue(key);
}

std::optional<std::string> HotFix::GetTextFromPersistentDataPath(const std::string& filePath) {
    if (!IsInsideFolder(filePath)) {
        engine::Log::Error("HotFix: refused the path \"" + filePath + "\"");
        return std::nullopt;
    }
    const std::string path = CloudSavePath() + filePath;
    if (!engine::FileSystem::IsFile(path)) return std::nullopt;
    auto bytes = engine::FileSystem::ReadBytes(path);
    if (!bytes) return std::nullopt;

    // Undo the store's character substitution; CR LF becomes LF and the LF does not count.
    std::vector<uint8_t> out;
    out.reserve(bytes->size());
    int counter = 0;
    bool heldCr = false;
    for (uint8_t b : *bytes) {
        if (b == '\r') {
            if (heldCr) out.push_back('\r');
            heldCr = true;
            ++counter;
        } else if (b == '\n' && heldCr) {
            out.push_back('\n');
            heldCr = false;
        } else {
            if (heldCr) out.push_back('\r');
            heldCr = false;
            out.push_back(DataCoder::DecodeChar(b, counter));
            ++counter;
        }
    }
    if (heldCr) out.push_back('\r');
    return DataCoder::textEncoding.GetString(out);
}

bool HotFix::GetJsonFromPersistentDataPath(const std::string& filePathWithNoSuffix, engine::OrderedJson& out) {
    out = engine::OrderedJson();
    try {
        auto text = GetTextFromPersistentDataPath(filePathWithNoSuffix + ".json");
        if (!text) return false;
        std::string error;
        auto parsed = engine::Json::Parse(*text, &error);
        if (!parsed) {
            engine::Log::Error("HotFix: the hot-fixed copy of \"" + filePathWithNoSuffix + "\" is not valid JSON (" +
                               error + ")");
            return false;
        }
        out = std::move(*parsed);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("HotFix: cannot read the hot-fixed copy of \"" + filePathWithNoSuffix + "\": " + e.what());
        return false;
    }
}

std::optional<std::string> HotFix::GetTextFromSmartPath(const std::string& filePath) {
    if (LocalVersion().IsLocalVersionFromPersistentDataPath) {
        const std::string patched = CountryControl::GetCountryAssetsPathFromPersistentDataPath(filePath);
        if (IsInsideFolder(patched) && engine::FileSystem::IsFile(CloudSavePath() + patched))
            return GetTextFromPersistentDataPath(patched);
    }
    return DataCoder::GetStringFromAssetsResources(CountryControl::GetCountryAssetsPathFromResource(filePath));
}

void HotFix::ResetForTests() {
    State& s = Raw();
    std::lock_guard guard(s.lock);
    s.initialised = true;
    SetUp(s);
}

} // namespace Vrel
