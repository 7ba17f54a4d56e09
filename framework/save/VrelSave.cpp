#include "framework/save/VrelSave.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Zip.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelFileUtils.h"

namespace Vrel {
namespace {

using engine::FileSystem;

std::string DataFolder() { return engine::Application::persistentDataPath(); }

struct WriteLock {
    WriteLock() { VrelSave::SetFileWriteLock(true); }
    ~WriteLock() { VrelSave::SetFileWriteLock(false); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
};

bool IsSaveDirName(std::string_view name) {
    return std::ranges::find(VrelSave::saveDirList, name) != VrelSave::saveDirList.end();
}

bool IsSaveFileName(std::string_view name) {
    return std::ranges::any_of(VrelSave::saveFileLastNameList,
                               [&](const std::string& suffix) { return name.ends_with(suffix); });
}

// An entry name's parts, "/" and "\" both separating; empty and "." parts dropped.
std::vector<std::string_view> NameParts(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            std::string_view part = name.substr(start, i - start);
            if (!part.empty() && part != ".") parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

struct UnpackCount {
    std::atomic<int> taken{0};
    std::atomic<int> skipped{0};
};

// Main thread only: a second restore would clear the copy folder under the first one's worker.
bool restoreRunning = false;

void PostAct(const std::function<void(bool)>& act, bool result) {
    PerFrameCallbacker::RunOnEngineThread([act, result] { act(result); });
}

} // namespace

void VrelSave::SetFileWriteLock(bool isEnter) {
    if (isEnter)
        fileLock.lock();
    else
        fileLock.unlock();
}

void VrelSave::SetFileReadLock(bool isEnter) {
    if (isEnter)
        fileLock.lock_shared();
    else
        fileLock.unlock_shared();
}

bool VrelSave::IsVrelSave(std::span<const uint8_t> bytes) {
    return bytes.size() >= header.size() && std::equal(header.begin(), header.end(), bytes.begin());
}

void VrelSave::Init() {}

std::string VrelSave::CopyFolderPath() { return DataFolder() + "/" + kCopyFolderName; }

bool VrelSave::IsSaveEntryName(std::string_view entryName) {
    const auto parts = NameParts(entryName);
    if (parts.empty()) return false;
    if (IsSaveDirName(parts[0])) return parts.size() > 1 || entryName.ends_with('/') || entryName.ends_with('\\');
    const bool isDir = entryName.ends_with('/') || entryName.ends_with('\\');
    return parts.size() == 1 && !isDir && IsSaveFileName(parts[0]);
}

void VrelSave::GetSaveFiles(const std::function<void(const std::string& path, bool isDir)>& onOneFileOrDir) {
    const std::string data = DataFolder();
    for (const auto& dir : saveDirList) {
        const std::string path = data + "/" + dir;
        if (FileSystem::IsDirectory(path)) onOneFileOrDir(path, true);
    }
    auto files = FileSystem::List(data, engine::ListFilter::Files);
    if (!files) return;
    for (const auto& file : *files) {
        const std::string name = file.filename().string();
        if (IsSaveFileName(name)) onOneFileOrDir(data + "/" + name, false);
    }
}

std::pair<int, int> VrelSave::TrimSaveData() {
    const std::string folder = DataCoder::DataCoderDirPath();
    if (!FileSystem::IsDirectory(folder)) return {0, 0};
    // The index on disk must name every key in memory before files are judged by it.
    DataCoder::CheckDirtyToSaveKeys();

    WriteLock lock;
    auto files = FileSystem::List(folder, engine::ListFilter::Files);
    if (!files) {
        engine::Log::Error("VrelSave: cannot list the save folder '" + folder + "'; nothing trimmed");
        return {0, 0};
    }
    const int found = static_cast<int>(files->size());
    const auto isIndex = [](const std::string& name) {
        return name == DataCoder::keySavePath || name == DataCoder::keySavePathBackup;
    };
    if (std::ranges::none_of(*files, [&](const auto& f) { return isIndex(VrelFileUtils::GetFileName(f.string())); })) {
        // A lost index leaves every key file unowned; they may be the only copy of the save.
        if (found > 0)
            engine::Log::Warning("VrelSave: the save folder has no key index; its " + std::to_string(found) +
                                 " files were left as they are");
        return {found, found};
    }
    int kept = 0;
    for (const auto& file : *files) {
        const std::string name = VrelFileUtils::GetFileName(file.string());
        if (isIndex(name) || DataCoder::HasKey(DataCoder::DecodeKey(name))) {
            ++kept;
        } else if (!FileSystem::DeleteFile(file)) {
            ++kept;
            engine::Log::Error("VrelSave: cannot delete the unowned save file '" + file.string() + "'");
        }
    }
    return {found, kept};
}

void VrelSave::PackSaveFile(std::function<void(std::vector<uint8_t>)> successAct, std::function<void()> failAct) {
    if (!successAct) {
        engine::Log::Error("VrelSave: a pack needs a success action; nothing was packed");
        return;
    }
    // Keys added this frame are in the index file before the folder is read.
    DataCoder::CheckDirtyToSaveKeys();
    std::vector<std::string> paths;
    GetSaveFiles([&](const std::string& path, bool) { paths.push_back(path); });
    SimpleZipUtility::CreateZipMemoryInThread(
        [successAct = std::move(successAct), failAct = std::move(failAct)](std::optional<std::vector<uint8_t>> block) {
            if (block) {
                engine::Log::Info("压缩成功");
                successAct(std::move(*block));
            } else {
                engine::Log::Error("压缩失败");
                if (failAct) failAct();
            }
        },
        std::move(paths), ArchiveSettings::ArchivePassword(), std::vector<uint8_t>(header.begin(), header.end()),
        &VrelSave::SetFileReadLock);
}

void VrelSave::WriteFileByBytes(std::span<const uint8_t> bytes, std::function<void(bool)> act) {
    if (!act) {
        engine::Log::Error("VrelSave: a restore needs a result action; nothing was unpacked");
        return;
    }
    if (!IsVrelSave(bytes)) {
        engine::Log::Error("VrelSave: the " + std::to_string(bytes.size()) +
                           " bytes to restore do not begin with the archive header; the save was not changed");
        PostAct(act, false);
        return;
    }
    if (restoreRunning) {
        engine::Log::Error("VrelSave: another restore is still unpacking; this one was refused and the save was "
                           "not changed");
        PostAct(act, false);
        return;
    }
    const std::string copy = CopyFolderPath();
    if (FileSystem::Exists(copy) && !FileSystem::DeleteTree(copy)) {
        engine::Log::Error("VrelSave: cannot clear the copy folder '" + copy + "'; the save was not changed");
        PostAct(act, false);
        return;
    }
    auto count = std::make_shared<UnpackCount>();
    auto accept = [count](const ZipUtility::Entry& entry) {
        // An unsafe name is let through so that the unpack refuses the whole archive.
        if (!engine::Zip::IsSafeEntryName(entry.name) || IsSaveEntryName(entry.name)) {
            ++count->taken;
            return true;
        }
        ++count->skipped;
        engine::Log::Warning("VrelSave: the archive entry '" + entry.name + "' is not part of a save; skipped");
        return false;
    };
    restoreRunning = true;
    SimpleZipUtility::UnzipFileInThread(
        std::vector<uint8_t>(bytes.begin() + header.size(), bytes.end()), copy,
        [act = std::move(act), count](bool unpacked) {
            restoreRunning = false;
            if (!unpacked) {
                engine::Log::Error("解压失败");
                act(false);
                return;
            }
            if (count->taken == 0 && count->skipped > 0) {
                engine::Log::Error("VrelSave: the archive holds nothing of a save; the save was not changed");
                act(false);
                return;
            }
            act(ReplaceSaveAndDeleted());
        },
        ArchiveSettings::ArchivePassword(), {}, std::move(accept));
}

bool VrelSave::ReplaceSaveAndDeleted() {
    const std::string data = DataFolder();
    const std::string copy = CopyFolderPath();
    if (!FileSystem::IsDirectory(copy)) {
        engine::Log::Warning("VrelSave: there is no unpacked save in '" + copy + "' to restore");
        return false;
    }
    auto fail = [](const std::string& why) {
        engine::Log::Error("VrelSave: cannot restore the save: " + why + "; the save on this device was not changed");
        return false;
    };

    // What the new save brings: its folders and files, nothing else; the store's folder always.
    std::vector<std::string> incoming;
    auto items = FileSystem::List(copy, engine::ListFilter::All);
    if (!items) return fail("cannot list '" + copy + "'");
    for (const auto& item : *items) {
        const std::string name = item.filename().string();
        if (FileSystem::IsDirectory(item) ? IsSaveDirName(name) : IsSaveFileName(name))
            incoming.push_back(name);
        else
            engine::Log::Warning("VrelSave: '" + item.string() + "' is not part of a save; left out of the restore");
    }
    for (const auto& dir : saveDirList) {
        if (std::ranges::find(incoming, dir) != incoming.end()) continue;
        if (!FileSystem::CreateDirectories(copy + "/" + dir)) return fail("cannot create '" + copy + "/" + dir + "'");
        incoming.push_back(dir);
    }

    // A pending index of the old save goes to disk with it.
    DataCoder::CheckDirtyToSaveKeys();

    const std::string aside = data + "/" + kAsideFolderName;
    if (FileSystem::Exists(aside)) {
        const std::string kept = aside + "-" + std::to_string(engine::Clock::NowMs());
        if (!FileSystem::Move(aside, kept)) return fail("cannot move the old '" + aside + "' out of the way");
        engine::Log::Warning("VrelSave: an earlier restore left '" + aside + "' behind; kept as '" + kept + "'");
    }
    if (!FileSystem::CreateDirectories(aside)) return fail("cannot create '" + aside + "'");

    std::vector<std::string> outgoing;
    GetSaveFiles([&](const std::string& path, bool) { outgoing.push_back(VrelFileUtils::GetFileName(path)); });

    std::vector<std::string> movedOut, movedIn;
    std::string failure;
    bool putBack = true;
    {
        // Waits for packs still reading the folder; the store writes nothing meanwhile.
        WriteLock lock;
        for (const auto& name : outgoing) {
            if (!FileSystem::Move(data + "/" + name, aside + "/" + name)) {
                failure = "cannot move '" + data + "/" + name + "' aside";
                break;
            }
            movedOut.push_back(name);
        }
        if (failure.empty()) {
            for (const auto& name : incoming) {
                if (!FileSystem::Move(copy + "/" + name, data + "/" + name)) {
                    failure = "cannot move '" + name + "' of the new save into '" + data + "'";
                    break;
                }
                movedIn.push_back(name);
            }
        }
        if (!failure.empty()) {
            for (auto it = movedIn.rbegin(); it != movedIn.rend(); ++it)
                if (!FileSystem::Move(data + "/" + *it, copy + "/" + *it)) putBack = false;
            for (auto it = movedOut.rbegin(); it != movedOut.rend(); ++it)
                if (!FileSystem::Move(aside + "/" + *it, data + "/" + *it)) putBack = false;
        }
    }
    if (!failure.empty()) {
        if (!putBack) {
            engine::Log::Error("VrelSave: cannot restore the save: " + failure +
                               "; the old save could not be put back completely and is kept in '" + aside + "'");
            return false;
        }
        FileSystem::DeleteTree(aside);
        return fail(failure);
    }

    if (!FileSystem::DeleteTree(aside))
        engine::Log::Warning("VrelSave: the replaced save in '" + aside + "' could not be deleted");
    FileSystem::DeleteTree(copy);
    DataCoder::enableSave = false;
    DataCoder::ReloadInternalKeys();
    return true;
}

std::string VrelSave::GetSaveStringFromSaveBytes(std::span<const uint8_t> bytes) {
    const auto played = static_cast<int64_t>(PerFrameCallbacker::TotalPlayedTime());
    std::string text = std::to_string(played);
    text.reserve(text.size() + 1 + bytes.size() * 3);
    text += '|';
    for (uint8_t b : bytes) {
        text += static_cast<char>('0' + b / 100);
        text += static_cast<char>('0' + b / 10 % 10);
        text += static_cast<char>('0' + b % 10);
    }
    return text;
}

std::optional<std::vector<uint8_t>> VrelSave::GetSaveBytesFromSaveString(std::string_view text,
                                                                         int64_t* playedSeconds) {
    auto refuse = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        engine::Log::Error("VrelSave: the save text (" + std::to_string(text.size()) +
                           " characters) is malformed: " + why);
        return std::nullopt;
    };
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return refuse("it has no '|' after the played seconds");
    int64_t played = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + bar, played);
    if (bar == 0 || ec != std::errc() || end != text.data() + bar)
        return refuse("the played seconds '" + std::string(text.substr(0, bar)) + "' are not a whole number");
    const std::string_view digits = text.substr(bar + 1);
    if (digits.size() % 3 != 0)
        return refuse("its " + std::to_string(digits.size()) + " byte digits are not in groups of three");
    std::vector<uint8_t> bytes;
    bytes.reserve(digits.size() / 3);
    for (size_t i = 0; i < digits.size(); i += 3) {
        int value = 0;
        bool digitSeen = false;
        for (size_t j = i; j < i + 3; ++j) {
            const char c = digits[j];
            if (c == ' ' && !digitSeen) continue;
            if (c < '0' || c > '9') {
                digitSeen = false;
                value = 256;
                break;
            }
            digitSeen = true;
            value = value * 10 + (c - '0');
        }
        if (!digitSeen || value > 255)
            return refuse("byte " + std::to_string(i / 3) + " ('" + std::string(digits.substr(i, 3)) +
                          "', at character " + std::to_string(bar + 1 + i) + ") is not 0 to 255");
        bytes.push_back(static_cast<uint8_t>(value));
    }
    if (playedSeconds) *playedSeconds = played;
    return bytes;
}

} // namespace Vrel
