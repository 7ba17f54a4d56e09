// The cloud-save archive arrives from the server: any bytes at all. A restore ends in exactly one
// result; a refused archive leaves the device's save as it was, and no entry escapes the data folder.
#include <cstdlib>
#include <string>

#include "engine/io/FileSystem.h"
#include "tests/fuzz/ArchiveRestore.h"

namespace {

// Seeds (ARPG_FUZZ_WRITE_SEEDS=<dir>): packs a few made-up saves there.
void WriteSeeds(const std::string& dir) {
    using namespace arpg::fuzz;
    auto pack = [&](const std::string& name) {
        std::optional<std::vector<uint8_t>> archive;
        Vrel::VrelSave::PackSaveFile([&](std::vector<uint8_t> block) { archive = std::move(block); });
        Vrel::SimpleZipUtility::WaitForAllTasks();
        RunFrame();
        Check(archive.has_value());
        Check(engine::FileSystem::WriteBytes(dir + "/" + name, *archive));
    };
    WriteDeviceSave();
    pack("small_save");
    Check(Vrel::DataCoder::SaveValue("chapter", 7.5));
    Check(Vrel::DataCoder::SaveValue("bag", std::vector<int>{1, 12, 40}));
    Check(engine::FileSystem::WriteText(DataFolder() + "/guide.json", "[1, 2, 3]"));
    pack("mixed_save");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arpg::fuzz::SetUpOnce(WriteSeeds);
    arpg::fuzz::ResetClock();
    arpg::fuzz::RestoreAndCheck({data, size});
    return 0;
}
