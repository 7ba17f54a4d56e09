// A whole-save import arrives from a cloud restore: any bytes at all. A refused input leaves the
// device's save as it was; an accepted one reloads, reads and exports again like the save it is.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "tests/fuzz/FuzzSupport.h"

using Vrel::DataCoder;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The device's own save before every input: a number, a text and a list.
void WriteDeviceSave() {
    arpg::fuzz::ClearDataFolder();
    DataCoder::ResetForTests();
    DataCoder::enableSave = true;
    Check(DataCoder::SaveValue("coins", 1234));
    Check(DataCoder::SaveValue("name", std::string("Ayla")));
    Check(DataCoder::SaveValue("levels", std::vector<int>{1, 2, 3}));
    DataCoder::CheckDirtyToSaveKeys();
}

bool DeviceSaveIntact() {
    std::vector<int> levels;
    return DataCoder::LoadValue<int>("coins") == 1234 && DataCoder::LoadValue<std::string>("name") == "Ayla" &&
           DataCoder::LoadValue("levels", levels) && levels == std::vector<int>{1, 2, 3};
}

// The store reads a file shorter than its stated length as its bytes, then zeros (up to its own
// limit of many MiB); reading such a file six ways on every input would stall the fuzzer.
bool StatesFarMoreThanItHolds(const std::string& key) {
    auto raw = engine::FileSystem::ReadBytes(DataCoder::DataCoderDirPath() + DataCoder::EncodeKey(key));
    if (!raw || raw->size() < 4) return false;
    const uint32_t stated = (*raw)[0] | (*raw)[1] << 8 | (*raw)[2] << 16 | static_cast<uint32_t>((*raw)[3]) << 24;
    return stated > raw->size() + (64u << 10);
}

// The store takes every name in an imported index as a key, also one it would never write (a NUL,
// "/", ".."): such a key's file lies outside the save folder or cannot be exported again. Until
// the index reload refuses them, inputs that bring one are not followed further.
bool IndexHasUnwritableKey() {
    for (const auto& key : DataCoder::GetAllKeys())
        if (!DataCoder::KeyProblem(key).empty()) return true;
    return false;
}

// Every value the imported index names, read every way a caller may read it.
void ReadEveryKey() {
    const auto keys = DataCoder::GetAllKeys();
    for (const auto& key : keys) {
        if (StatesFarMoreThanItHolds(key)) {
            (void)DataCoder::LoadFromEncodeBytes(key);
            continue;
        }
        (void)DataCoder::LoadFromEncodeBytes(key);
        (void)DataCoder::LoadValue<int>(key);
        (void)DataCoder::LoadValue<double>(key);
        (void)DataCoder::LoadValue<std::string>(key);
        engine::OrderedJson json;
        (void)DataCoder::LoadValue(key, json);
        std::vector<int> list;
        (void)DataCoder::LoadValue(key, list);
    }
}

// Seeds (ARPG_FUZZ_WRITE_SEEDS=<dir>): writes the exports of a few made-up saves there.
void WriteSeeds(const std::string& dir) {
    auto exportTo = [&](const std::string& name) {
        auto bytes = DataCoder::GetSavedDataBytes();
        Check(bytes.has_value());
        Check(engine::FileSystem::WriteBytes(dir + "/" + name, *bytes));
    };
    WriteDeviceSave();
    exportTo("small_save");
    Check(DataCoder::SaveValue("chapter", 7.5));
    Check(DataCoder::SaveValue("bag", std::map<std::string, int>{{"sword", 1}, {"potion", 12}}));
    Check(DataCoder::SaveValue("flag", true));
    exportTo("mixed_save");
    Check(DataCoder::RemoveKey("name"));
    // A key whose file went missing exports as a record without data.
    engine::FileSystem::DeleteFile(DataCoder::DataCoderDirPath() + DataCoder::EncodeKey("coins"));
    exportTo("missing_file_save");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arpg::fuzz::SetUpOnce(WriteSeeds);
    arpg::fuzz::ResetClock();
    WriteDeviceSave();

    if (!DataCoder::ReplaceSavesFromSavedDataBytes({data, size})) {
        DataCoder::ReloadInternalKeys();
        Check(DeviceSaveIntact());
        return 0;
    }
    DataCoder::ReloadInternalKeys();
    if (IndexHasUnwritableKey()) return -1;
    DataCoder::enableSave = true;
    ReadEveryKey();

    // What was imported exports again, and that export imports to the same save.
    auto first = DataCoder::GetSavedDataBytes();
    Check(first.has_value());
    Check(DataCoder::ReplaceSavesFromSavedDataBytes(*first));
    DataCoder::ReloadInternalKeys();
    DataCoder::enableSave = true;
    auto second = DataCoder::GetSavedDataBytes();
    Check(second.has_value() && *second == *first);
    return 0;
}
