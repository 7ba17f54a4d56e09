/*
 * Finds sprites by resource path and shares them through one cache. Load looks among registered
 * sprites, then loaded ones, then known failures, and only then reads the file, taking no more
 * than the picture's size from the PNG header. Registered sprites survive both unload calls.
 */
#include "engine/ui/Sprite.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"

namespace engine {
namespace {
struct SpriteCache {
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> registered, loaded;
    std::set<std::string, std::less<>> missing; // warned of once
};
SpriteCache& Cache() {
    static SpriteCache c;
    // The static makes the Keep call run once, on first use of the cache.
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Sprite", c);
    return c;
}
uint32_t BigEndian32(const uint8_t* p) {
    // The bytes 0, 0, 1, 0 give 256.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
} // namespace

void Sprite::Register(const std::string& path, Vector2 size, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->name = Resources::NameOf(path);
    s->size = size;
    s->border = border;
    // Replaces an earlier entry; holders of the old sprite keep it through their shared pointer.
    Cache().registered[path] = s;
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& path) {
    auto& c = Cache();
    if (auto it = c.registered.find(path); it != c.registered.end()) return it->second;
    if (auto it = c.loaded.find(path); it != c.loaded.end()) return it->second;
    // A failed path is not tried again until UnloadAll, even if a file appears.
    if (c.missing.count(path)) return nullptr;
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        c.missing.insert(path);
        Log::Warning("Sprite not found: '" + path + "'");
        return nullptr;
    }
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto& b = *bytes;
    // The 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4); testing the size first keeps the later reads in bounds.
    if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin()) ||
        std::string(b.begin() + 12, b.begin() + 16) != "IHDR") {
        c.missing.insert(path);
        Log::Warning("Sprite '" + path + "' is not a readable PNG file");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->name = Resources::NameOf(path);
    s->size = {static_cast<float>(BigEndian32(b.data() + 16)), static_cast<float>(BigEndian32(b.data() + 20))};
    c.loaded[path] = s;
    return s;
}

void Sprite::RegisterStandIn(const std::string& path, Vector2 size) {
    // An earlier registration keeps its size.
    if (path.empty() || Cache().registered.count(path) || Resources::Resolve(path)) return;
    Register(path, size);
}

int Sprite::StandInCount() {
    int count = 0;
    for (const auto& [path, sprite] : Cache().registered)
        if (!Resources::Resolve(path)) ++count;
    return count;
}

void Sprite::UnloadAll() {
    Cache().loaded.clear();
    // Lets failed paths be tried, and warned of, again.
    Cache().missing.clear();
}

size_t Sprite::UnloadUnused() {
    // A count of 1 means that the cache is the sole owner.
    return std::erase_if(Cache().loaded, [](const auto& entry) { return entry.second.use_count() == 1; });
}

} // namespace engine
