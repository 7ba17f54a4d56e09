#pragma once
// A whole-save replacement as a downloaded cloud save does it, for the reload tests.
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelSave.h"
#include "tests/support/TestEnv.h"

namespace save_swap {

// The save of another device: `write` fills the empty store, its export is taken, and the store
// is emptied again for the local save. A device that has played holds its played time, so even a
// save without other keys has an index to export.
inline std::vector<uint8_t> MakeOtherSave(const std::function<void()>& write) {
    write();
    Vrel::PerFrameCallbacker::SaveTotalPlayedTime();
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    auto bytes = Vrel::DataCoder::GetSavedDataBytes();
    EXPECT_TRUE(bytes.has_value());
    Vrel::DataCoder::RemoveAllKeys();
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// Imports the save, then switches saving on and reads its key index, as the framework's reload
// does before it asks the services.
inline void ReplaceSave(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(Vrel::DataCoder::ReplaceSavesFromSavedDataBytes(bytes));
    Vrel::DataCoder::enableSave = true;
    Vrel::DataCoder::ReloadInternalKeys();
}

// The archive jobs' worker results, handed over on the main thread.
inline void DrainArchiveJobs() {
    Vrel::SimpleZipUtility::WaitForAllTasks();
    arpg::test::RunFrames(2, 0.05f);
    Vrel::DataCoder::Flush();
}

// The cloud-save archive of a save whose `key` holds `archived`; the local save then holds `local`
// there. Needs the per-frame callbacker, which hands the pack's result over.
inline std::optional<std::vector<uint8_t>> ArchiveThenDiverge(const std::string& key, const std::string& archived,
                                                              const std::string& local) {
    Vrel::DataCoder::SaveValue(key, archived);
    Vrel::DataCoder::Flush();
    std::optional<std::vector<uint8_t>> packed;
    Vrel::VrelSave::PackSaveFile([&](std::vector<uint8_t> b) { packed = std::move(b); });
    DrainArchiveJobs();
    Vrel::DataCoder::SaveValue(key, local);
    Vrel::DataCoder::Flush();
    return packed;
}

} // namespace save_swap
