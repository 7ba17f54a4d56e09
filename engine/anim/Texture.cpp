/*
 * Lends out temporary render textures from one pool, which keeps a pointer to each texture and an
 * in-use flag, so a released one can be lent again.
 */
#include "engine/anim/Texture.h"
#include "engine/core/StateRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
};
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Keep(StateLayer::Engine, "engine::RenderTexture pool", pool);
    return pool;
}
} // namespace

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depth) {
    // Only an exact match of width, height and depth is reused; a larger free texture is passed
    // over.
    for (auto& e : Pool())
        if (!e.inUse && e.texture->width == w && e.texture->height == h && e.texture->depth == depth) {
            e.inUse = true;
            return e.texture;
        }
    auto made = std::make_shared<RenderTexture>(w, h, depth);
    made->name = "TempBuffer " + std::to_string(Pool().size());
    made->Create();
    Pool().push_back({made, true});
    return made;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    // Only the flag changes, so the texture stays allocated until ReleaseFreeTemporaries().
    for (auto& e : Pool())
        if (e.texture == texture) e.inUse = false;
}

int RenderTexture::TemporaryCount() { return static_cast<int>(Pool().size()); }

int RenderTexture::TemporaryInUse() {
    return static_cast<int>(std::count_if(Pool().begin(), Pool().end(), [](auto& e) { return e.inUse; }));
}

// Drops the pool's pointer only; a texture someone still holds lives on through theirs.
void RenderTexture::ReleaseFreeTemporaries() {
    std::erase_if(Pool(), [](auto& e) { return !e.inUse; });
}

} // namespace engine
