/*
 * Unpacks a zip archive held in memory into two parallel lists, names and contents, and serves
 * copies by a linear search over the names.
 */
#include "engine/net/AssetBundle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/Zip.h"

namespace engine {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes, uint32_t crc) {
    // Computed even when no check is asked for, because the bundle keeps it.
    uint32_t actual = Crypto::Crc32(bytes);
    if (crc != 0 && actual != crc) {
        Log::Error("AssetBundle: CRC mismatch (expected " + std::to_string(crc) + ", got " + std::to_string(actual) +
                   ")");
        return nullptr;
    }
    ZipReadResult read = Zip::Read(bytes);
    if (!read) {
        Log::Error("AssetBundle: not a readable bundle: " + read.message);
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->crc_ = actual;
    for (auto& e : read.entries) {
        // Skipped in both lists, so one index fits name and data.
        if (e.IsDirectory()) continue;
        bundle->names_.push_back(e.name);
        bundle->data_.push_back(std::move(e.data));
    }
    return bundle;
}

bool AssetBundle::Contains(const std::string& name) const {
    return !unloaded_ && std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::optional<std::vector<uint8_t>> AssetBundle::LoadAsset(const std::string& name) const {
    if (unloaded_) return std::nullopt;
    // With duplicate names the first entry wins.
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return std::nullopt;
    return data_[static_cast<size_t>(it - names_.begin())];
}

void AssetBundle::Unload(bool) {
    // The flag, not the empty lists, tells an unloaded bundle from an empty one.
    unloaded_ = true;
    names_.clear();
    data_.clear();
}

} // namespace engine
