#pragma once
// Helpers for the save store's tests: raw views of the save folder, a log catcher and a restart.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"

namespace Vrel::test {

// Every file directly in the save folder, by name, with its bytes, once the store's worker has
// done what it was handed (key files written, what they replaced deleted).
inline std::map<std::string, std::vector<uint8_t>> FolderSnapshot() {
    savefolder::WaitIdle();
    std::map<std::string, std::vector<uint8_t>> files;
    auto entries = engine::FileSystem::List(DataCoder::DataCoderDirPath(), engine::ListFilter::Files);
    if (!entries) return files;
    for (const auto& path : *entries) files[path.filename().string()] = *engine::FileSystem::ReadBytes(path);
    return files;
}

// What the frame's end does: the changes so far handed to the worker, which writes their key files
// and the index; returns once it has.
inline void Settle() {
    DataCoder::CheckDirtyToSaveKeys();
    savefolder::WaitIdle();
}

inline std::string FolderFile(const std::string& name) { return DataCoder::DataCoderDirPath() + name; }
inline std::string KeyFile(const std::string& key) { return FolderFile(DataCoder::EncodeKey(key)); }

inline std::string ReadFolderText(const std::string& name) {
    savefolder::WaitIdle();
    auto text = engine::FileSystem::ReadText(FolderFile(name));
    return text ? *text : std::string("<missing>");
}

// The stored text of a key (collections and records are JSON texts).
inline std::string StoredText(const std::string& key) {
    auto bytes = DataCoder::LoadFromEncodeBytes(key);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// One record of a whole-save export; the length fields may be given to make damaged ones.
inline std::vector<uint8_t> ExportRecord(const std::string& name, const std::vector<uint8_t>& data, int32_t nameLength,
                                         int32_t dataLength) {
    std::vector<uint8_t> out;
    auto put = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    put(nameLength);
    out.insert(out.end(), name.begin(), name.end());
    put(dataLength);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
inline std::vector<uint8_t> ExportRecord(const std::string& name, const std::vector<uint8_t>& data) {
    return ExportRecord(name, data, static_cast<int32_t>(name.size()), static_cast<int32_t>(data.size()));
}

// A new process on the same folder: the pending index is written (as the frame's end would), then
// the store's statics are set up again.
inline void RestartStore() {
    DataCoder::CheckDirtyToSaveKeys();
    DataCoder::ResetForTests();
}

// Collects what is logged while it lives.
class LogCatcher {
public:
    LogCatcher() {
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            entries.push_back({level, std::string(message)});
        });
    }
    ~LogCatcher() { engine::Log::RemoveSink(id_); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    bool Has(engine::LogLevel level, const std::string& part) const {
        for (const auto& e : entries)
            if (e.level == level && e.message.find(part) != std::string::npos) return true;
        return false;
    }
    bool HasError(const std::string& part) const { return Has(engine::LogLevel::Error, part); }

    struct Entry {
        engine::LogLevel level;
        std::string message;
    };
    std::vector<Entry> entries;

private:
    int id_ = 0;
};

} // namespace Vrel::test
