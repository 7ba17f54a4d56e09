#pragma once
// The cloud-save archive: the whole save (the store's folder "DC" and the ".json" files directly in
// the persistent data folder) packed into one block, the 6-byte header followed by a
// password-protected zip, and unpacked again to replace the save on the device.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vrel {

class VrelSave {
public:
    // The mark in front of every archive.
    static constexpr std::array<uint8_t, 6> header = {0x16, 0x17, 0xE9, 0x19, 0x1A, 0x1B};
    // Folders directly in the data folder that belong to the save.
    static inline const std::vector<std::string> saveDirList = {"DC"};
    // Files directly in the data folder whose names end with one of these belong to the save.
    static inline const std::vector<std::string> saveFileLastNameList = {".json"};
    // In the data folder: where an unpack extracts to, where the replaced save waits until the new
    // one is in place, and the marker that says how far a replacement got.
    static constexpr const char* kCopyFolderName = "VrelSaveCopy";
    static constexpr const char* kAsideFolderName = "VrelSaveOld";
    static constexpr const char* kSwapMarkerName = "VrelSaveSwap";

    // ---- the save-folder lock (not re-entrant) ----
    // true enters the write side (waits while any reader or writer holds it); false leaves it.
    // Enter and leave on the same thread.
    static void SetFileWriteLock(bool isEnter);
    // The same for the read side; several readers may hold it at once.
    static void SetFileReadLock(bool isEnter);

    // Holds the write side while it lives.
    class WriteLock {
    public:
        WriteLock() { SetFileWriteLock(true); }
        ~WriteLock() { SetFileWriteLock(false); }
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;
    };

    // True when the bytes hold at least the header and begin with it.
    static bool IsVrelSave(std::span<const uint8_t> bytes);

    // Calls onOneFileOrDir(path, true) for every save folder that exists, then (path, false) for
    // every save file, in the order the folder lists them.
    static void GetSaveFiles(const std::function<void(const std::string& path, bool isDir)>& onOneFileOrDir);

    // Deletes the files of the save folder that neither are the key index nor belong to a key of
    // it. (files found, files kept). When the index in memory is empty while an index file lies in
    // the folder (a save replaced and not yet reloaded, an index that could not be read), the two
    // disagree and nothing is deleted. Main thread.
    static std::pair<int, int> TrimSaveData();

    // Packs the save on a worker, under the read side of the lock. Later, on the main thread, exactly
    // one of successAct(archive) and failAct() (when given). Main thread.
    static void PackSaveFile(std::function<void(std::vector<uint8_t>)> successAct, std::function<void()> failAct = {});

    // Unpacks an archive on a worker into the copy folder, then replaces the device's save with it
    // and calls act(true) on the main thread; act(false) when the bytes are not an archive, do not
    // unpack (damaged, wrong password) or the replace failed: the device's save is then untouched.
    // Only the save's own entries are restored; others are skipped and logged. After act(true)
    // saving is off (the caller reloads the game and switches it on). Main thread.
    static void WriteFileByBytes(std::span<const uint8_t> bytes, std::function<void(bool)> act);

    // Moves the unpacked save from the copy folder into the data folder in place of the device's
    // save: the old save is moved aside first and deleted only when every move succeeded, and put
    // back on any failure. A marker file, written before the first move and rewritten when the old
    // save is wholly aside, lets RepairInterruptedRestore finish or undo a replacement that the
    // process did not live to end. On success saving is switched off and the store's index is
    // reloaded from the new folder. False (nothing changed) when there is no copy folder, an
    // earlier replacement is still unrepaired or a move failed.
    static bool ReplaceSaveAndDeleted();

    // Start-up, before the store reads its folder (it runs in the store's set-up): brings a
    // replacement that the process did not live to end to one whole save, the new one when it was
    // wholly moved in or aside, else the old one, then removes what no longer serves (the copy
    // folder, the aside folder, the marker). A damaged marker leaves everything as it is, logged.
    // Uses no store operation.
    static void RepairInterruptedRestore();

    // Tests only: called at every step of an unpack, a replacement and a repair (kill tests).
    static void SetSwapStepHookForTests(std::function<void()> hook);

    // The text form: the whole played seconds, "|", then every byte as three decimal digits.
    static std::string GetSaveStringFromSaveBytes(std::span<const uint8_t> bytes);
    // Reads the text form back (a space may stand for a leading zero); none, logged, when malformed
    // (negative played seconds included).
    static std::optional<std::vector<uint8_t>> GetSaveBytesFromSaveString(std::string_view text,
                                                                          int64_t* playedSeconds = nullptr);

    // Whether an archive entry is part of a save: a save folder or anything below it, or a save file
    // directly at the top.
    static bool IsSaveEntryName(std::string_view entryName);
    // The data folder followed by "/VrelSaveCopy".
    static std::string CopyFolderPath();

private:
    static inline std::shared_mutex fileLock;
};

} // namespace Vrel
