#pragma once
#include <optional>
#include <string>
#include <vector>

// The analytics tracker's persistent message queue: a saved buffer of up to 80 message texts in
// sending order, then overflow files of 80 messages each (at most 100) in the save folder, named
// "<save folder>_DRS<index>", each message followed by the character with code 1. When everything
// is full new messages are dropped. Class-wide; main thread only.
class DromletRequestSaver {
public:
    static constexpr int oneFileMaxCount = 80;
    static constexpr int maxFileCount = 100;
    static constexpr char splitChar = '\x01';
    static constexpr const char* kLastBufferListKey = "_DRS_LBL";
    static constexpr const char* kLastReadFileIndexKey = "_DRS_LRFI";
    static constexpr const char* kLastWriteFileIndexKey = "_DRS_LWFI";
    static constexpr const char* kLastWriteFilePushCountKey = "_DRS_LWFIPC";

    static void Init() {}
    // Appends to the buffer while it has room, else to the current overflow file.
    static void PostText(const std::string& text);
    // Before a batch: while fewer than 40 are buffered, moves the oldest overflow file into the buffer.
    static void TryToInjectionFileToBuffer();
    // Drops min(count, buffered) texts from the front.
    static void RemoveFrontRange(int count);
    static int BuffListCount();
    static const std::vector<std::string>& LastBufferList();
    static int LeftExtraFilesCount();
    // Messages waiting: the buffer's and the overflow files'.
    static int QueuedCount();
    // After a save replace: indices back to 0, the buffer emptied and saved, and the overflow
    // files deleted.
    static void ReloadNeededSave();

    static std::string GetFilePath(int index);
    // File errors are logged and otherwise ignored.
    static void AppendFile(int index, const std::string& text);
    // The file's text; empty when it cannot be read.
    static std::string ReadFile(int index);
    static void RemoveFile(int index);
};
