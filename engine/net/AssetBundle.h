#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A downloaded resource bundle: a zip archive of named assets, checked against the CRC-32 of
// the whole file. Assets read from it stay valid after Unload.
class AssetBundle {
public:
    // Null (logged) when the CRC does not match or the bytes are no readable archive. A crc of 0
    // skips the check.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes, uint32_t crc = 0);

    const std::vector<std::string>& GetAllAssetNames() const { return names_; }
    bool Contains(const std::string& name) const;
    // A copy of the asset's bytes; nullopt for an unknown name or after Unload.
    std::optional<std::vector<uint8_t>> LoadAsset(const std::string& name) const;
    // Drops the bundle's data. Assets already taken are copies and survive whatever
    // `unloadAllLoadedObjects` says.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return unloaded_; }
    uint32_t crc() const { return crc_; }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<uint8_t>> data_;
    uint32_t crc_ = 0;
    bool unloaded_ = false;
};

} // namespace engine
