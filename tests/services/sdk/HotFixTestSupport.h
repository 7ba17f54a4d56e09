#pragma once
// Writes files as a hot-fix run leaves them in the patch folder, and sets the hot-fix services up
// again as a new process would.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/TableFileSource.h"
#include "services/net/CountryControl.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/HotFixArchive.h"

namespace Vrel::test {

// The bytes of a patched file, as an archive stores them.
inline std::vector<uint8_t> EncodePatched(const std::string& text) { return HotFixArchive::EncodePatched(text); }

inline std::string HotFixFolder() { return engine::Application::persistentDataPath() + "/HF/"; }

// A file under the hot-fix root ("table/table_x.json"), encoded as a patch stores it. The
// patch folder's "table/TableVersion.txt" is plain text.
inline void WritePatched(const std::string& relativePath, const std::string& text, bool plain = false) {
    const std::string path = HotFixFolder() + relativePath;
    engine::FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
    const std::vector<uint8_t> bytes = plain ? std::vector<uint8_t>(text.begin(), text.end()) : EncodePatched(text);
    ASSERT_TRUE(engine::FileSystem::WriteBytes(path, bytes)) << path;
}

inline void WritePatchVersion(const std::string& version, const std::string& moreSections = "") {
    WritePatched("table/TableVersion.txt", "[Version]\nVersion=" + version + "\n" + moreSections, true);
}

// The services' start: country facts as the SDK bridge would give them, then the hot-fix set-up
// (which installs the framework's readers).
inline void StartHotFix(const std::string& channel = "", const std::string& country = "US") {
    CountryControl::ResetForTests();
    CountryControl::SetPlatformFacts([channel] { return channel; }, [country] { return country; });
    HotFix::ResetForTests();
}

// Leaves no patch folder and no installed readers behind for the next test of the process.
class HotFixFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::FileSystem::DeleteTree(HotFixFolder()); }
    void TearDown() override {
        engine::FileSystem::DeleteTree(HotFixFolder());
        CountryControl::ResetForTests();
        TableFileSource::ResetForTests();
    }
};

} // namespace Vrel::test
