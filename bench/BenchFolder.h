#pragma once
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <unistd.h>

namespace bench {

// A fresh temporary folder of this bench run for `name` ("arpg-bench-<name>-<pid>"): each name
// gets its own, made on its first call and returned again on later ones; all are removed at exit.
inline const std::filesystem::path& TempFolder(const std::string& name) {
    struct Folders {
        std::mutex lock;
        std::map<std::string, std::filesystem::path> byName;
    };
    // Never destroyed, so the exit handler can still read it.
    static Folders* folders = [] {
        auto* made = new Folders;
        std::atexit([] {
            std::lock_guard guard(folders->lock);
            for (const auto& [n, path] : folders->byName) {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        });
        return made;
    }();
    std::lock_guard guard(folders->lock);
    auto it = folders->byName.find(name);
    if (it != folders->byName.end()) return it->second;
    auto root = std::filesystem::temp_directory_path() / ("arpg-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // map nodes stay put, so the reference outlives later insertions
    return folders->byName.emplace(name, std::move(root)).first->second;
}

} // namespace bench
