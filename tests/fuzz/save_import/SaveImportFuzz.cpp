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

// An accepted import never brings a name the store would refuse as a key (a NUL, "/", ".."): such a
// key's file could lie outside the save folder or could not be exported again.
bool IndexHasUnwritableKey() {
    for (const auto& key : DataCoder::GetAllKeys())
        if (!DataCoder::KeyProblem(key).empty()) return true;
    return false;
}

// Every value the imported index names, read every way a caller may read it.
void ReadEveryKey() {
    const auto keys = DataCoder::GetAllKeys();
    for (const auto& key : keys) {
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
    Check(!IndexHasUnwritableKey());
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
