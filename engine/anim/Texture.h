#pragma once
#include <memory>
#include <string>

namespace engine {

// An image as the game handles it: a name and a size. Pixels are not kept: the renderer draws
// with flat colours.
class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height) : name(std::move(name)), width(width), height(height) {}
    virtual ~Texture() = default;
    std::string name;
    int width = 0;
    int height = 0;
};

// A texture cameras draw into. Temporary ones come from a pool and go back with ReleaseTemporary.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth) : Texture("RenderTexture", width, height), depth(depth) {}
    int depth = 0;
    bool Create() { return created_ = width > 0 && height > 0; }
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }

    // A free pooled texture of that size and depth, or a new one.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
    // Back to the pool; a texture not from the pool (or released twice) is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Textures in the pool, free and in use.
    static int TemporaryCount();
    static int TemporaryInUse();
    // Drops the free ones.
    static void ReleaseFreeTemporaries();

private:
    bool created_ = false;
};

} // namespace engine
