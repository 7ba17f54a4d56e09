/*
 * Holds message texts until the tracker has sent them: first in a saved buffer, then in numbered
 * overflow files. PostText fills the buffer and spills to the file at the write index;
 * TryToInjectionFileToBuffer brings the file at the read index back, and RemoveFrontRange drops
 * what was sent. The two indices and the text count of the file being written are saved too, so a
 * restart finds the queue as it was. The read index does not pass the write index; when both are
 * equal and the count is 0, no file is waiting.
 */
#include "services/analytics/DromletRequestSaver.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"

namespace {

// A refill takes a whole file, so the buffer can grow to 39 + 80 = 119 texts; PostText then writes
// to files until it is below 80 again.
constexpr int kInjectBelowCount = 40;

struct State {
    Vrel::AutoSaveList<std::string> lastBufferList{DromletRequestSaver::kLastBufferListKey, {}};
    Vrel::AutoSaveValue<int> lastReadFileIndex{DromletRequestSaver::kLastReadFileIndexKey, 0};
    Vrel::AutoSaveValue<int> lastWriteFileIndex{DromletRequestSaver::kLastWriteFileIndexKey, 0};
    Vrel::AutoSaveValue<int> lastWriteFilePushCount{DromletRequestSaver::kLastWriteFilePushCountKey, 0};

    // Gives the list a value when it has none, so callers can use the reference directly. Changes
    // made through the reference reach the save when lastBufferList.Save() is called.
    std::vector<std::string>& Buffer() {
        if (!lastBufferList.Value()) lastBufferList.SetValue(std::vector<std::string>{});
        return *lastBufferList.Value();
    }
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DromletRequestSaver", state);
    return state;
}

} // namespace

void DromletRequestSaver::PostText(const std::string& text) {
    State& s = S();
    auto& buffer = s.Buffer();
    if (static_cast<int>(buffer.size()) < oneFileMaxCount) {
        buffer.push_back(text);
        s.lastBufferList.Save();
        return;
    }
    // A new file is begun when a text needs it, not when the last one fills up. With read index 0
    // and write index 99 the difference is 99, all 100 files are in use and the text is dropped.
    if (s.lastWriteFilePushCount.Value() >= oneFileMaxCount) {
        if (s.lastWriteFileIndex.Value() - s.lastReadFileIndex.Value() >= maxFileCount - 1) return; // full: dropped
        s.lastWriteFileIndex.SetValue(s.lastWriteFileIndex.Value() + 1);
        s.lastWriteFilePushCount.SetValue(0);
    }
    AppendFile(s.lastWriteFileIndex.Value(), text);
    s.lastWriteFilePushCount.SetValue(s.lastWriteFilePushCount.Value() + 1);
}

void DromletRequestSaver::TryToInjectionFileToBuffer() {
    State& s = S();
    auto& buffer = s.Buffer();
    if (static_cast<int>(buffer.size()) >= kInjectBelowCount) return;
    const int readIndex = s.lastReadFileIndex.Value();
    // Equal indices mean that the oldest file is also the one being written. Its count goes back
    // to 0 and the index stays, so with both at 3 the next overflow text starts file 3 afresh.
    if (readIndex == s.lastWriteFileIndex.Value()) {
        if (s.lastWriteFilePushCount.Value() == 0) return;
        s.lastWriteFilePushCount.SetValue(0); // this file is consumed now
    }
    // A missing or unreadable file gives an empty text; the loop adds nothing and the steps below
    // still move the queue on.
    const std::string text = ReadFile(readIndex);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(splitChar, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) buffer.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The texts are saved with the buffer before their file is deleted; the other way round they
    // would exist in memory alone for a moment.
    s.lastBufferList.Save();
    RemoveFile(readIndex);
    if (readIndex < s.lastWriteFileIndex.Value()) s.lastReadFileIndex.SetValue(readIndex + 1);
}

void DromletRequestSaver::RemoveFrontRange(int count) {
    State& s = S();
    auto& buffer = s.Buffer();
    const int n = std::min(std::max(count, 0), static_cast<int>(buffer.size()));
    if (n == 0) return;
    buffer.erase(buffer.begin(), buffer.begin() + n);
    s.lastBufferList.Save();
}

int DromletRequestSaver::BuffListCount() { return static_cast<int>(S().Buffer().size()); }

const std::vector<std::string>& DromletRequestSaver::LastBufferList() { return S().Buffer(); }

int DromletRequestSaver::LeftExtraFilesCount() {
    State& s = S();
    const int read = s.lastReadFileIndex.Value(), write = s.lastWriteFileIndex.Value();
    if (read == write && s.lastWriteFilePushCount.Value() == 0) return 0;
    return write - read + 1;
}

void DromletRequestSaver::ReloadNeededSave() {
    State& s = S();
    s.lastReadFileIndex.SetValue(0);
    s.lastWriteFileIndex.SetValue(0);
    s.lastWriteFilePushCount.SetValue(0);
    s.lastBufferList.SetValue(std::vector<std::string>{});
    // The old save's overflow files would otherwise be appended to and sent under the new save's id.
    for (int index = 0; index < maxFileCount; ++index) RemoveFile(index);
}

int DromletRequestSaver::QueuedCount() {
    State& s = S();
    // Files before the write index count as full. With read index 2, write index 4 and 5 texts in
    // the last file, that is 2 * 80 + 5 = 165.
    const int inFiles = LeftExtraFilesCount() == 0
                            ? 0
                            : (s.lastWriteFileIndex.Value() - s.lastReadFileIndex.Value()) * oneFileMaxCount +
                                  s.lastWriteFilePushCount.Value();
    return BuffListCount() + inFiles;
}

std::string DromletRequestSaver::GetFilePath(int index) {
    return Vrel::DataCoder::DataCoderDirPath() + "_DRS" + std::to_string(index);
}

void DromletRequestSaver::AppendFile(int index, const std::string& text) {
    const std::string path = GetFilePath(index);
    // Adding a text rewrites the whole file, which the limit of 80 texts a file keeps bounded.
    std::string content = engine::FileSystem::IsFile(path) ? engine::FileSystem::ReadText(path).value_or("") : "";
    content += text;
    content.push_back(splitChar);
    if (!engine::FileSystem::WriteText(path, content))
        engine::Log::Warning("DromletRequestSaver: cannot write " + path + "; the message is lost");
}

std::string DromletRequestSaver::ReadFile(int index) {
    const std::string path = GetFilePath(index);
    if (!engine::FileSystem::IsFile(path)) return {};
    return engine::FileSystem::ReadText(path).value_or("");
}

void DromletRequestSaver::RemoveFile(int index) {
    const std::string path = GetFilePath(index);
    if (engine::FileSystem::Exists(path)) engine::FileSystem::DeleteFile(path);
}
