/*
 * Builds a folder tree on disk, points the data path at it and checks which files GetFiles
 * returns, in which order, and which folders it refuses.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "framework/tools/ExTools.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using Vrel::ExTools;

TEST(ExToolsFilesTest, ListsSubFoldersFirstThenTheFolderPatternByPatternAndStaysInside) {
    const fs::path root = arpg::test::MakeTempDir("files");
    const fs::path data = root / "data";
    for (const char* f : {"Cfg/a.json", "Cfg/b.txt", "Cfg/c.json", "Cfg/sub1/d.json", "Cfg/sub1/deep/e.json",
                          "Cfg/sub2/f.txt", "Cfg/sub2/g.png", "Other/h.json"}) {
        fs::create_directories((data / f).parent_path());
        std::ofstream(data / f) << "x";
    }
    std::ofstream(root / "secret.json") << "x";
    // Both links lead to files that "*.json" would match, so following either one would add an
    // entry to the list.
    fs::create_symlink(root / "secret.json", data / "Cfg/link.json");
    fs::create_directory_symlink(data / "Other", data / "Cfg/sub3");
    // The data path is shared by the whole process, so it is put back at the end.
    const std::string before = engine::Application::dataPath();
    engine::Application::SetDataPath(data.string());

    // Within one folder the patterns are applied in turn, which puts "b.txt" after "c.json".
    const auto files = ExTools::GetFiles("Assets/Cfg", {"*.json", "?.txt"});
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(fs::path(f).lexically_relative(data).generic_string());
    EXPECT_EQ(names, (std::vector<std::string>{"Cfg/sub1/d.json", "Cfg/sub1/deep/e.json", "Cfg/sub2/f.txt",
                                               "Cfg/a.json", "Cfg/c.json", "Cfg/b.txt"}))
        << "links leading out of the folder, or into another one, are not followed";

    // The second path enters the folder and then climbs out above the root.
    for (const char* bad : {"../", "Cfg/../../", "/etc"}) EXPECT_TRUE(ExTools::GetFiles(bad, {"*"}).empty()) << bad;
    EXPECT_TRUE(ExTools::GetFiles("Missing", {"*"}).empty());
    engine::Application::SetDataPath(before);
}
