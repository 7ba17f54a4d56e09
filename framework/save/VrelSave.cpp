#include "framework/save/VrelSave.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>

#include "engine/core/Application.h"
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

bool IsSaveDirName(std::string_view name) {
    return std::ranges::find(VrelSave::saveDirList, name) != VrelSave::saveDirList.end();
}

bool IsSaveFileName(std::string_view name) {
    return std::ranges::any_of(VrelSave::saveFileLastNameList,
                               [&](const std::string& suffix) { return name.ends_with(suffix); });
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

std::function<void()>& StepHook() {
    static std::function<void()> hook;
    return hook;
}

void Step() {
    if (auto& hook = StepHook()) hook();
}

// ---- replacing the save --------------------------------------------------------------------------
//
// The marker names both saves' items and the phase:
//   Out:  the old save's items are moving into the aside folder; undo by moving them back.
//   In:   the old save is wholly aside; the new one's items are moving in; finish by moving the
//         rest in.
//   Back: undoing from In: the new items go back to the copy folder, then as Out.
// It is replaced atomically (synced) at each change of phase, so a process that dies leaves
// either no marker (nothing was moved yet, or everything is done) or one whole marker.

enum class SwapPhase { Out, In, Back };

struct SwapPlan {
    SwapPhase phase = SwapPhase::Out;
    std::vector<std::string> outgoing; // the old save's items directly in the data folder
    std::vector<std::string> incoming; // the new save's items directly in the copy folder
};

struct SwapPaths {
    std::string data = DataFolder();
    std::string copy = data + "/" + VrelSave::kCopyFolderName;
    std::string aside = data + "/" + VrelSave::kAsideFolderName;
    std::string marker = data + "/" + VrelSave::kSwapMarkerName;
};

constexpr std::string_view kMarkerMagic = "VrelSaveSwap 1";

const char* PhaseName(SwapPhase phase) {
    switch (phase) {
    case SwapPhase::Out: return "out";
    case SwapPhase::In: return "in";
    case SwapPhase::Back: return "back";
    }
    return "?";
}

bool IsSaveItemName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\n\r") == std::string_view::npos &&
           (IsSaveDirName(name) || IsSaveFileName(name));
}

bool WriteMarker(const SwapPaths& paths, const SwapPlan& plan) {
    std::string text(kMarkerMagic);
    text += "\nphase ";
    text += PhaseName(plan.phase);
    for (const auto& name : plan.outgoing) text += "\nout " + name;
    for (const auto& name : plan.incoming) text += "\nin " + name;
    text += '\n';
    if (FileSystem::WriteText(paths.marker, text)) return true;
    engine::Log::Error("VrelSave: cannot write the restore marker '" + paths.marker + "'");
    return false;
}

std::optional<SwapPlan> ReadMarker(const SwapPaths& paths) {
    auto refuse = [&](const std::string& why) -> std::optional<SwapPlan> {
        engine::Log::Error("VrelSave: the restore marker '" + paths.marker + "' is damaged (" + why +
                           "); the save folders are left as they are");
        return std::nullopt;
    };
    auto text = FileSystem::ReadText(paths.marker);
    if (!text) return refuse("it cannot be read");
    SwapPlan plan;
    bool phaseSeen = false;
    size_t start = 0;
    int lineNo = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string_view line = std::string_view(*text).substr(start, end - start);
        start = end + 1;
        if (++lineNo == 1) {
            if (line != kMarkerMagic) return refuse("line 1 is not '" + std::string(kMarkerMagic) + "'");
            continue;
        }
        const size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "phase") {
            if (value == "out")
                plan.phase = SwapPhase::Out;
            else if (value == "in")
                plan.phase = SwapPhase::In;
            else if (value == "back")
                plan.phase = SwapPhase::Back;
            else
                return refuse("line " + std::to_string(lineNo) + ": unknown phase '" + std::string(value) + "'");
            phaseSeen = true;
        } else if ((key == "out" || key == "in") && IsSaveItemName(value)) {
            (key == "out" ? plan.outgoing : plan.incoming).emplace_back(value);
        } else {
            return refuse("line " + std::to_string(lineNo) + " is not a phase or a save item");
        }
    }
    if (lineNo == 0) return refuse("it is empty");
    if (!phaseSeen) return refuse("it names no phase");
    return plan;
}

// Moves `from` to `to` after clearing `to`: the caller knows that what lies there is not the side
// being kept.
bool MoveOver(const std::string& from, const std::string& to) {
    if (FileSystem::Exists(to) && !FileSystem::DeleteTree(to)) return false;
    Step();
    return FileSystem::Move(from, to);
}

bool Delete(const std::string& path) {
    const bool ok = FileSystem::DeleteTree(path);
    Step();
    return ok;
}

// Moves each named item that lies in `from` to `to`.
bool MoveFound(const std::vector<std::string>& names, const std::string& from, const std::string& to) {
    for (const auto& name : names) {
        const std::string item = from + "/" + name;
        if (!FileSystem::Exists(item)) continue;
        if (!MoveOver(item, to + "/" + name)) return false;
        Step();
    }
    return true;
}

// Brings the old save back whole. With keepCopy the new save's items are left in the copy folder
// (a failed restore keeps what it unpacked); else the copy folder goes too. The marker is removed
// last; false (marker kept for the next start) when a move failed.
bool RollBack(const SwapPaths& paths, SwapPlan plan, bool keepCopy) {
    if (plan.phase != SwapPhase::Out) {
        if (plan.phase == SwapPhase::In) {
            plan.phase = SwapPhase::Back;
            if (!WriteMarker(paths, plan)) return false;
            Step();
        }
        // Nothing of a new save's name was in the data folder when moving in began: what lies
        // there now is the new save's.
        if (!FileSystem::CreateDirectories(paths.copy) || !MoveFound(plan.incoming, paths.data, paths.copy))
            return false;
        plan.phase = SwapPhase::Out;
        if (!WriteMarker(paths, plan)) return false;
        Step();
    }
    if (!MoveFound(plan.outgoing, paths.aside, paths.data) || !Delete(paths.aside)) return false;
    if (!keepCopy && !Delete(paths.copy)) return false;
    if (!FileSystem::DeleteFile(paths.marker)) return false;
    Step();
    return true;
}

// Moves the rest of the new save in (phase In only), then drops the old one and the marker.
bool RollForward(const SwapPaths& paths, const SwapPlan& plan) {
    if (!MoveFound(plan.incoming, paths.copy, paths.data)) return false;
    // A leftover here costs room, not the save: the next start deletes it.
    if (!Delete(paths.aside) || !Delete(paths.copy))
        engine::Log::Warning("VrelSave: the replaced save or the unpacked copy could not be deleted; the next start "
                             "tries again");
    if (!FileSystem::DeleteFile(paths.marker)) return false;
    Step();
    return true;
}

// "VrelSaveOld-<ms>": where earlier builds kept an aside folder they found in the way.
bool IsOldAsideLeftover(std::string_view name) {
    const std::string_view prefix = std::string_view(VrelSave::kAsideFolderName);
    if (!name.starts_with(prefix) || name.size() <= prefix.size() + 1 || name[prefix.size()] != '-') return false;
    return name.substr(prefix.size() + 1).find_first_not_of("0123456789") == std::string_view::npos;
}

// A marker write that was killed leaves its temporary file beside it.
bool IsMarkerTemporary(std::string_view name) {
    return VrelFileUtils::IsTemporaryFileName(name) && name.substr(1).starts_with(VrelSave::kSwapMarkerName) &&
           name.substr(1 + std::string_view(VrelSave::kSwapMarkerName).size()).starts_with(".tmp-");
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

std::string VrelSave::CopyFolderPath() { return DataFolder() + "/" + kCopyFolderName; }

bool VrelSave::IsSaveEntryName(std::string_view entryName) {
    const auto parts = engine::Zip::NameParts(entryName);
    if (parts.empty()) return false;
    if (VrelFileUtils::IsTemporaryFileName(parts.back()) || DataCoder::IsJournalFileName(parts.back())) return false;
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

    WriteLock lock;
    auto files = FileSystem::List(folder, engine::ListFilter::Files);
    if (!files) {
        engine::Log::Error("VrelSave: cannot list the save folder '" + folder + "'; nothing trimmed");
        return {0, 0};
    }
    const int found = static_cast<int>(files->size());
    // The group file too: it holds changes the next start still makes.
    const auto isIndex = [](const std::string& name) {
        return name == DataCoder::keySavePath || name == DataCoder::keySavePathBackup ||
               name == DataCoder::groupFilePath || DataCoder::IsJournalFileName(name);
    };
    if (DataCoder::GetAllKeys().empty() &&
        std::ranges::any_of(*files, [&](const auto& f) { return isIndex(VrelFileUtils::GetFileName(f.string())); })) {
        // An index file on disk names keys that memory does not know: judging by memory would
        // delete the files that index still points to.
        engine::Log::Warning("VrelSave: the key index in memory is empty while the save folder holds one; its " +
                             std::to_string(found) + " files were left as they are");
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
        } else {
            engine::Log::Info("VrelSave: trimmed the unowned save file '" + name + "'");
        }
    }
    return {found, kept};
}

void VrelSave::PackSaveFile(std::function<void(std::vector<uint8_t>)> successAct, std::function<void()> failAct) {
    if (!successAct) {
        engine::Log::Error("VrelSave: a pack needs a success action; nothing was packed");
        return;
    }
    // Every change so far is in its key file, and the index in its file, before the folder is read.
    DataCoder::Flush();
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
        &VrelSave::SetFileReadLock,
        // A killed key write's temporary file and the store's journal are no part of the save.
        [](const std::string& entryName) {
            const std::string name = VrelFileUtils::GetFileName(entryName);
            return !VrelFileUtils::IsTemporaryFileName(name) && !DataCoder::IsJournalFileName(name);
        });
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
    if (FileSystem::Exists(SwapPaths().marker)) {
        engine::Log::Error("VrelSave: an earlier restore was interrupted and is not repaired yet; this one was "
                           "refused and the save was not changed");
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
        Step();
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
            Step();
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
    const SwapPaths paths;
    if (!FileSystem::IsDirectory(paths.copy)) {
        engine::Log::Warning("VrelSave: there is no unpacked save in '" + paths.copy + "' to restore");
        return false;
    }
    auto fail = [](const std::string& why) {
        engine::Log::Error("VrelSave: cannot restore the save: " + why + "; the save on this device was not changed");
        return false;
    };
    if (FileSystem::Exists(paths.marker)) return fail("an earlier restore was interrupted and is not repaired yet");

    // What the new save brings: its folders and files, nothing else; the store's folder always.
    SwapPlan plan;
    auto items = FileSystem::List(paths.copy, engine::ListFilter::All);
    if (!items) return fail("cannot list '" + paths.copy + "'");
    for (const auto& item : *items) {
        const std::string name = item.filename().string();
        if (FileSystem::IsDirectory(item) ? IsSaveDirName(name) : IsSaveFileName(name))
            plan.incoming.push_back(name);
        else
            engine::Log::Warning("VrelSave: '" + item.string() + "' is not part of a save; left out of the restore");
    }
    for (const auto& dir : saveDirList) {
        if (std::ranges::find(plan.incoming, dir) != plan.incoming.end()) continue;
        if (!FileSystem::CreateDirectories(paths.copy + "/" + dir))
            return fail("cannot create '" + paths.copy + "/" + dir + "'");
        plan.incoming.push_back(dir);
    }
    GetSaveFiles([&](const std::string& path, bool) { plan.outgoing.push_back(VrelFileUtils::GetFileName(path)); });
    for (const auto* names : {&plan.outgoing, &plan.incoming})
        for (const auto& name : *names)
            if (!IsSaveItemName(name)) return fail("the name '" + name + "' cannot be recorded in the restore marker");
    // Moving in must never meet anything in its way: a repair takes what it finds there for the
    // new save's.
    for (const auto& name : plan.incoming) {
        if (std::ranges::find(plan.outgoing, name) == plan.outgoing.end() &&
            FileSystem::Exists(paths.data + "/" + name))
            return fail("'" + paths.data + "/" + name + "' is in the way and is no part of a save");
    }

    // The old save's changes go to its key files first: it moves aside whole.
    DataCoder::Flush();

    std::string failure;
    bool undone = true;
    {
        // Waits for packs still reading the folder; the store writes nothing meanwhile.
        WriteLock lock;
        if (FileSystem::Exists(paths.aside) && !FileSystem::DeleteTree(paths.aside))
            return fail("cannot clear '" + paths.aside + "'");
        if (!FileSystem::CreateDirectories(paths.aside)) return fail("cannot create '" + paths.aside + "'");
        Step();
        if (!WriteMarker(paths, plan)) {
            FileSystem::DeleteTree(paths.aside);
            return fail("cannot write the restore marker");
        }
        Step();
        for (const auto& name : plan.outgoing) {
            if (!FileSystem::Move(paths.data + "/" + name, paths.aside + "/" + name)) {
                failure = "cannot move '" + paths.data + "/" + name + "' aside";
                break;
            }
            Step();
        }
        if (failure.empty()) {
            SwapPlan movingIn = plan;
            movingIn.phase = SwapPhase::In;
            if (WriteMarker(paths, movingIn)) {
                plan = std::move(movingIn);
                Step();
            } else {
                failure = "cannot write the restore marker";
            }
        }
        if (failure.empty()) {
            for (const auto& name : plan.incoming) {
                if (!FileSystem::Move(paths.copy + "/" + name, paths.data + "/" + name)) {
                    failure = "cannot move '" + name + "' of the new save into '" + paths.data + "'";
                    break;
                }
                Step();
            }
        }
        if (!failure.empty()) undone = RollBack(paths, plan, true);
    }
    if (!failure.empty()) {
        if (!undone) {
            engine::Log::Error("VrelSave: cannot restore the save: " + failure +
                               "; the old save could not be put back completely: it waits in '" + paths.aside +
                               "' and the next start puts it back");
            return false;
        }
        return fail(failure);
    }

    if (!RollForward(paths, plan))
        engine::Log::Warning("VrelSave: the new save is in place but the restore marker '" + paths.marker +
                             "' could not be removed; the next start removes it");
    DataCoder::enableSave = false;
    // The old save's keys must leave memory with its folder, and the store can only empty its
    // index by marking it changed, which would delete the new save's index at the frame's end:
    // reading the new index is what leaves memory and disk agreeing.
    DataCoder::ReloadInternalKeys();
    return true;
}

void VrelSave::RepairInterruptedRestore() {
    const SwapPaths paths;
    if (!FileSystem::IsDirectory(paths.data)) return; // a first start
    if (FileSystem::Exists(paths.marker)) {
        auto plan = ReadMarker(paths);
        if (!plan) return;
        bool repaired;
        if (plan->phase == SwapPhase::In) {
            engine::Log::Warning("VrelSave: finishing a cloud restore that was interrupted");
            repaired = RollForward(paths, *plan);
            // What cannot be finished is undone.
            if (!repaired) repaired = RollBack(paths, *plan, false);
        } else {
            engine::Log::Warning("VrelSave: undoing a cloud restore that was interrupted; the save from before it "
                                 "is put back");
            repaired = RollBack(paths, *plan, false);
        }
        if (!repaired) {
            engine::Log::Error("VrelSave: the interrupted cloud restore could not be repaired; '" + paths.aside +
                               "', '" + paths.copy + "' and the marker are kept for the next start");
            return;
        }
    } else if (!FileSystem::Exists(paths.data + "/" + saveDirList.front()) &&
               FileSystem::IsDirectory(paths.aside + "/" + saveDirList.front())) {
        // Earlier builds wrote no marker: a restore they did not end left the old save aside and
        // none in place.
        engine::Log::Warning("VrelSave: putting back the save that an interrupted cloud restore moved aside");
        auto aside = FileSystem::List(paths.aside, engine::ListFilter::All);
        bool allBack = aside.has_value();
        if (aside)
            for (const auto& item : *aside) {
                const std::string target = paths.data + "/" + item.filename().string();
                if (!FileSystem::Move(item, target, !FileSystem::IsDirectory(item))) allBack = false;
            }
        if (!allBack) {
            engine::Log::Error("VrelSave: part of the old save stays in '" + paths.aside + "'");
            return;
        }
    }

    // Decided: the data folder holds one whole save; the rest is leftover.
    auto items = FileSystem::List(paths.data, engine::ListFilter::All);
    if (!items) return;
    for (const auto& item : *items) {
        const std::string name = item.filename().string();
        if (name == kCopyFolderName || name == kAsideFolderName || IsOldAsideLeftover(name) ||
            IsMarkerTemporary(name)) {
            if (!Delete(item.string()))
                engine::Log::Warning("VrelSave: cannot delete the restore leftover '" + item.string() + "'");
        }
    }
}

void VrelSave::SetSwapStepHookForTests(std::function<void()> hook) { StepHook() = std::move(hook); }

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
    if (bar == 0 || text.front() == '-' || ec != std::errc() || end != text.data() + bar)
        return refuse("the played seconds '" + std::string(text.substr(0, bar)) +
                      "' are not a whole number of 0 or more");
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
