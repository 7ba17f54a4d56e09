#pragma once
// Helpers for table tests: a resource root of the test's own, and a restart of the save store.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/TableFileSource.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

namespace Vrel::test {

// Points the application's resources at a fresh folder while it lives.
class ResourceRoot {
public:
    explicit ResourceRoot(const std::string& name) : previous_(engine::Application::dataPath()) {
        dir_ = arpg::test::MakeTempDir(name);
        engine::Application::SetDataPath(dir_);
    }
    ~ResourceRoot() { engine::Application::SetDataPath(previous_); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

    // Writes a file under the root ("table/table_x.json").
    void Write(const std::string& relativePath, const std::string& text) const {
        const std::string path = dir_ + "/" + relativePath;
        engine::FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::FileSystem::WriteText(path, text)) << relativePath;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string previous_;
    std::string dir_;
};

// A new process on the same save folder, as far as the store and the uuid counter go.
inline void RestartSave() {
    RestartStore();
    DynamicGroup::ReloadNeededSave();
}

} // namespace Vrel::test
