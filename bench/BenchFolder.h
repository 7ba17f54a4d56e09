#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace bench {

// A fresh temporary folder of this bench run ("arpg-bench-<name>-<pid>"), removed at exit.
inline const std::filesystem::path& TempFolder(const std::string& name) {
    // Never destroyed, so the exit handler can still read it.
    static const std::filesystem::path* folder = [&name] {
        auto* root = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("arpg-bench-" + name + "-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*root);
        std::filesystem::create_directories(*root);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return root;
    }();
    return *folder;
}

} // namespace bench
