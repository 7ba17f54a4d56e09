#pragma once
// The cloud-save restore as the archive targets drive it: a known device save before every input,
// the restore run to its single result, and the checks that hold whatever the input was.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelSave.h"
#include "tests/fuzz/FuzzSupport.h"

namespace arpg::fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline std::string SettingsFile() { return DataFolder() + "/settings.json"; }

// The device's save: two keys in the store and one top-level file.
inline void WriteDeviceSave() {
    ClearDataFolder();
    Vrel::DataCoder::ResetForTests();
    Vrel::DataCoder::enableSave = true;
    Check(Vrel::DataCoder::SaveValue("coins", 1234));
    Check(Vrel::DataCoder::SaveValue("name", std::string("Ayla")));
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Check(engine::FileSystem::WriteText(SettingsFile(), "{\"volume\": 3}"));
}

inline bool DeviceSaveIntact() {
    Vrel::DataCoder::ReloadInternalKeys();
    const auto settings = engine::FileSystem::ReadText(SettingsFile());
    return Vrel::DataCoder::LoadValue<int>("coins") == 1234 &&
           Vrel::DataCoder::LoadValue<std::string>("name") == "Ayla" && settings && *settings == "{\"volume\": 3}";
}

// Whatever an archive names, nothing lands beside the data folder.
inline bool NothingOutsideDataFolder() {
    std::error_code ec;
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RootFolder(), ec)) {
        (void)entry;
        ++entries;
    }
    return entries == 1;
}

// Runs one restore to its result and checks what must hold after it.
inline void RestoreAndCheck(std::span<const uint8_t> bytes) {
    WriteDeviceSave();
    int results = 0;
    bool restored = false;
    Vrel::VrelSave::WriteFileByBytes(bytes, [&](bool ok) {
        ++results;
        restored = ok;
    });
    Vrel::SimpleZipUtility::WaitForAllTasks();
    RunFrame();
    Check(results == 1);
    Check(NothingOutsideDataFolder());
    if (!restored) {
        Check(DeviceSaveIntact());
        return;
    }
    // The restored save reads like any other.
    Vrel::DataCoder::ReloadInternalKeys();
    Vrel::DataCoder::enableSave = true;
    const auto keys = Vrel::DataCoder::GetAllKeys();
    for (const auto& key : keys) (void)Vrel::DataCoder::LoadFromEncodeBytes(key);
}

} // namespace arpg::fuzz
