/*
 * Draws one frame of the loaded scenes with OpenGL: each camera's view of the world, then the
 * screen canvases on top. Init must succeed before Render, since it builds the shader programs,
 * buffers and glyph atlas. In a view, meshes become instanced draws, while lines, trails,
 * particles, sprites, world texts and world canvases are written as triangles into one shared
 * DrawList that Submit draws. The screen canvases reuse that list, so it is cleared before each
 * use. A picture that cannot be loaded becomes a flat colour derived from its name.
 */
#include "engine/render/SceneRenderer.h"

// Has to be defined before SDL_opengl.h is included, so that the header declares the newer GL
// functions as prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/Camera.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Sprite.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Placeholder.h"
#include "engine/render/TtfFontMetrics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

// Vertex layout of the flat program: position at byte 0, uv at 12, colour at 20, 24 bytes in all.
// The attribute pointers in Impl::Init repeat these offsets, so both must change together.
struct Vertex {
    float x, y, z, u, v;
    uint32_t rgba;
};

// Red goes into the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order in which the vertex attribute reads them. A channel of 0.5 gives 127.5 + 0.5, cut
// to 128; values outside 0..1 are clamped first.
uint32_t Pack(const Color& c) {
    auto b = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// ---- GL helpers ----------------------------------------------------------------------------------

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: a shader did not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: a shader program did not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// There are no mipmaps, so the minifying filter must be set: GL's default needs them and would
// leave the texture incomplete. The first row of `rgba` lies at v = 0, which is the top row of a
// decoded picture; callers flip v to match.
GLuint MakeTexture(int w, int h, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Light is worked out per vertex: with uAmbient 0.4, a face turned to the light gets 1.0 and one
// turned away 0.4. A zero-length normal counts as fully lit, which also avoids dividing by zero.
// iColor and iModel advance once per instance, and iModel takes locations 4 to 7, one for each
// column.
constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iColor;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uViewProj * iModel * vec4(aPos, 1.0);
    vec3 n = mat3(iModel) * aNormal;
    float len = length(n);
    float d = len > 0.0 ? max(dot(n / len, -uLightDir), 0.0) : 1.0;
    vColor = vec4(iColor.rgb * uLightColor * (uAmbient + (1.0 - uAmbient) * d), iColor.a);
    vUv = aUv;
})";

constexpr const char* kMeshFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; })";

constexpr const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec4 vColor;
out vec2 vUv;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); vColor = aColor; vUv = aUv; })";

// UI and unlit world geometry; a grey material desaturates by its amount and scales brightness
constexpr const char* kFlatFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform float uGrey;
uniform float uBright;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    oColor = vec4(mix(c.rgb, vec3(g), uGrey) * uBright, c.a);
})";

// ---- textures from resources --------------------------------------------------------------------

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// Tries each path once: a failed load leaves an entry with id 0, so a missing picture is not read
// and warned about again each frame. The returned pointers stay valid while the map grows, because
// unordered_map does not move its elements and nothing is erased.
class TextureCache {
public:
    // The picture under a resource path, or null when there is none to draw (a stand-in is used).
    const GpuTexture* Find(const std::string& path) {
        if (path.empty()) return nullptr;
        auto [it, fresh] = cache_.try_emplace(path);
        if (fresh) {
            if (auto bytes = Resources::LoadBytes(path)) {
                int w = 0, h = 0, n = 0;
                stbi_uc* px = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
                if (px) {
                    it->second = {MakeTexture(w, h, px), w, h};
                    stbi_image_free(px);
                } else {
                    Log::Warning("renderer: '" + path + "' is not a readable PNG; a stand-in is drawn");
                }
            }
        }
        return it->second.id ? &it->second : nullptr;
    }
    // Needs the GL context to be current still, as do the other destructors here that delete GL
    // objects.
    ~TextureCache() {
        for (auto& [p, t] : cache_)
            if (t.id) glDeleteTextures(1, &t.id);
    }

private:
    std::unordered_map<std::string, GpuTexture> cache_;
};

// ---- glyph atlas --------------------------------------------------------------------------------

// One RGBA texture holding every glyph drawn (and a white block for flat quads), so that texts and
// plain rectangles of a panel share one texture and draw together.
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;
    // A glyph's place in the atlas and its size in pixels. v0 belongs to its bottom edge and v1 to
    // its top, so v0 is the larger of the two.
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int w = 0, h = 0;
        bool ok = false;
    };
    void Init(std::shared_ptr<TtfFontMetrics> font) {
        font_ = std::move(font);
        std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize * 4, 0);
        tex_ = MakeTexture(kSize, kSize, clear.data());
        Reset();
    }
    ~GlyphAtlas() {
        if (tex_) glDeleteTextures(1, &tex_);
    }
    GLuint texture() const { return tex_; }
    // Lies well inside the white 8 by 8 block, so linear filtering reads nothing but white.
    Vector2 whiteUv() const { return {2.0f / kSize, 2.0f / kSize}; }
    // A full atlas starts over between frames; glyphs that found no room meanwhile are left out.
    void BeginFrame() {
        // Vertices already in the draw list hold uvs into the present contents, so a full atlas
        // cannot be emptied in the middle of a frame.
        if (full_) Reset();
    }
    const Glyph& Get(char32_t c, int size, FontStyle style) {
        // Character from bit 24 up, size in bits 8 to 23, style below: U+0041 at size 16 with
        // style 0 gives 0x41001000.
        const uint64_t key = (static_cast<uint64_t>(c) << 24) | (static_cast<uint64_t>(size & 0xFFFF) << 8) |
                             static_cast<uint64_t>(style);
        auto [it, fresh] = glyphs_.try_emplace(key);
        // Entries with ok false are returned as well, so a glyph the font could not rasterise is
        // not tried again until the atlas is reset.
        if (!fresh || !font_) return it->second;
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (!font_->RasterizeGlyph(c, size, style, px, w, h)) return it->second;
        // Glyphs fill a row from left to right, one pixel apart so that filtering does not mix
        // neighbours, and the next row starts below the tallest of them. At x_ 2040 a glyph 12
        // wide needs 2053 with its gap, more than 2048, so it opens a new row.
        if (x_ + w + 1 > kSize) {
            x_ = 0;
            y_ += row_ + 1;
            row_ = 0;
        }
        if (y_ + h + 1 > kSize || w + 1 > kSize) {
            full_ = true;
            // Erased instead of kept as failed, so that a later call tries this glyph again; none_
            // has ok false and draws nothing.
            glyphs_.erase(it);
            return none_;
        }
        glBindTexture(GL_TEXTURE_2D, tex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x_, y_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // texture rows run from v = 0 at the glyph's top row
        it->second = {static_cast<float>(x_) / kSize,
                      static_cast<float>(y_ + h) / kSize,
                      static_cast<float>(x_ + w) / kSize,
                      static_cast<float>(y_) / kSize,
                      w,
                      h,
                      true};
        x_ += w + 1;
        row_ = std::max(row_, h);
        return it->second;
    }

private:
    std::shared_ptr<TtfFontMetrics> font_;
    GLuint tex_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    Glyph none_;
    int x_ = 0, y_ = 0, row_ = 0;
    bool full_ = false;
    void Reset() {
        glyphs_.clear();
        full_ = false;
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        glBindTexture(GL_TEXTURE_2D, tex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        // Packing starts one pixel right of the white block, with the row height already at 8 so
        // that the second row clears the block too.
        x_ = 9;
        y_ = 0;
        row_ = 8;
    }
};

// ---- flat geometry: a vertex list cut into draws by state ---------------------------------------

enum class StencilOp { Test, Increment, Decrement };

// What forces a new draw call when it changes. Stencil reference 0 is the unmasked level, and
// Submit binds the white texture for a tex of 0.
struct DrawState {
    GLuint tex = 0;
    float grey = 0, bright = 1;
    int stencilRef = 0;
    StencilOp stencil = StencilOp::Test;
    bool colorWrite = true;
    bool scissor = false;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    bool operator==(const DrawState& o) const {
        // The scissor box is compared only when scissoring is on, so a leftover box does not split
        // a batch. Both flags are known to be equal by then, so testing one is enough.
        return tex == o.tex && grey == o.grey && bright == o.bright && stencilRef == o.stencilRef &&
               stencil == o.stencil && colorWrite == o.colorWrite && scissor == o.scissor &&
               (!scissor || (sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh));
    }
};

struct DrawCmd {
    DrawState state;
    int first = 0, count = 0;
};

// Consecutive geometry of one state becomes one draw call.
struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<DrawCmd> cmds;
    // The state the next geometry gets; emitters set it before they add triangles.
    DrawState state;
    int quads = 0;

    void Clear() {
        vertices.clear();
        cmds.clear();
        state = {};
        quads = 0;
    }
    // Extends the last command when the state is unchanged and its vertices end where the new ones
    // begin, else opens another. Commands are never reordered, so later geometry still covers
    // earlier geometry.
    void Begin() {
        const int at = static_cast<int>(vertices.size());
        if (!cmds.empty() && cmds.back().state == state && cmds.back().first + cmds.back().count == at) return;
        cmds.push_back({state, at, 0});
    }
    void Tri(const Vertex& a, const Vertex& b, const Vertex& c) {
        Begin();
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        cmds.back().count += 3;
    }
    // corners in order bottom-left, top-left, top-right, bottom-right
    void Quad(const std::array<Vector3, 4>& p, const std::array<Vector2, 4>& uv, uint32_t color) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, color};
        Tri(v[0], v[1], v[2]);
        Tri(v[0], v[2], v[3]);
        ++quads;
    }
};

// Gives the corners in the order Quad takes them. Swapping arguments flips the picture: u0 = 1
// with u1 = 0 mirrors it left to right.
std::array<Vector2, 4> UvRect(float u0, float v0, float u1, float v1) {
    return {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)};
}

// The GL copy of one Mesh, found by the mesh's address. The weak owner tells that mesh from a new
// one allocated later at the same address.
struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<int, int>> subMeshes; // first index, count
    size_t vertexCount = 0, indexCount = 0;
    glm::vec3 checksum{0}; // sum of the positions: edits in place show up here
    // Frame of the last check, so a mesh shared by many renderers has its positions summed once a
    // frame.
    unsigned checkedFrame = ~0u;
};

// One sub-mesh of one renderer in the current view. The mesh pointer leads into Impl::meshes,
// whose elements stay put when others are added; entries are erased only in DropDeadMeshes, before
// a frame's items exist.
struct MeshItem {
    GpuMesh* mesh;
    int subMesh;
    const Material* material;
    GLuint tex;
    glm::mat4 model;
    Color color;
    float depth;
};

// The light used when no directional one is found. This direction is not of unit length, so it is
// normalised before the shader gets it.
struct Light3 {
    glm::vec3 dir{0.3f, -1.0f, 0.45f};
    glm::vec3 color{1, 1, 1};
};

bool Enabled(const Component* c) { return c && c->isActiveAndEnabled(); }

} // namespace

struct SceneRenderer::Impl {
    GLuint meshProgram = 0, flatProgram = 0;
    GLint mViewProj = -1, mLightDir = -1, mLightColor = -1, mAmbient = -1, mTex = -1;
    GLint fMvp = -1, fTex = -1, fGrey = -1, fBright = -1;
    GLuint flatVao = 0, flatVbo = 0, instanceVbo = 0, whiteTex = 0;
    GlyphAtlas atlas;
    TextureCache textures;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    FrameStats stats;
    std::shared_ptr<TtfFontMetrics> glyphs;
    DrawList list;
    int width = 0, height = 0;
    unsigned frame = 0;

    ~Impl() {
        for (auto& [k, m] : meshes) Free(m);
        if (flatVao) glDeleteVertexArrays(1, &flatVao);
        if (flatVbo) glDeleteBuffers(1, &flatVbo);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
        if (meshProgram) glDeleteProgram(meshProgram);
        if (flatProgram) glDeleteProgram(flatProgram);
    }
    static void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }

    bool Init() {
        meshProgram = Link(kMeshVs, kMeshFs);
        flatProgram = Link(kFlatVs, kFlatFs);
        if (!meshProgram || !flatProgram) return false;
        mViewProj = glGetUniformLocation(meshProgram, "uViewProj");
        mLightDir = glGetUniformLocation(meshProgram, "uLightDir");
        mLightColor = glGetUniformLocation(meshProgram, "uLightColor");
        mAmbient = glGetUniformLocation(meshProgram, "uAmbient");
        mTex = glGetUniformLocation(meshProgram, "uTex");
        fMvp = glGetUniformLocation(flatProgram, "uMvp");
        fTex = glGetUniformLocation(flatProgram, "uTex");
        fGrey = glGetUniformLocation(flatProgram, "uGrey");
        fBright = glGetUniformLocation(flatProgram, "uBright");
        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatVbo);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(20));
        glBindVertexArray(0);
        glGenBuffers(1, &instanceVbo);
        const uint8_t white[4] = {255, 255, 255, 255};
        // An untextured mesh samples this one pixel and keeps its plain colour, so the mesh shader
        // needs no second variant.
        whiteTex = MakeTexture(1, 1, white);
        atlas.Init(glyphs);
        return glGetError() == GL_NO_ERROR;
    }

    // ---- meshes ----

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        // Null tells DrawView to skip the renderer. A mesh whose sub-meshes hold no indices counts
        // as empty, like one without vertices.
        if (!mesh || mesh->vertices.empty()) return nullptr;
        size_t indices = 0;
        for (auto& s : mesh->subMeshes) indices += s.size();
        if (indices == 0) return nullptr;
        GpuMesh& g = meshes[mesh.get()];
        // The address alone proves nothing, so the weak pointer must still lead to this very mesh.
        // The counts catch added or removed vertices and indices without a look at the data.
        const bool same = g.vao && !g.owner.expired() && g.owner.lock() == mesh &&
                          g.vertexCount == mesh->vertices.size() && g.indexCount == indices;
        if (same && g.checkedFrame == frame) return &g;
        // The sum covers positions only; when it and the counts match, the buffers are reused
        // without comparing normals, uvs or index values.
        glm::vec3 sum(0);
        for (const Vector3& p : mesh->vertices) sum += glm::vec3(p);
        if (same && sum == g.checksum) {
            g.checkedFrame = frame;
            return &g;
        }
        // The old GL objects go first, because the assignment below wipes their names.
        if (g.vao) Free(g);
        g = {};
        g.owner = mesh;
        g.checksum = sum;
        g.checkedFrame = frame;
        g.vertexCount = mesh->vertices.size();
        g.indexCount = indices;
        const Mesh* src = mesh.get();
        Mesh withNormals;
        // Normals that do not match the vertex count are rebuilt on a local copy, which leaves the
        // shared mesh untouched. src then points to that copy, so the copy has to outlive the
        // loops below.
        if (mesh->normals.size() != mesh->vertices.size()) {
            withNormals = *mesh;
            withNormals.RecalculateNormals();
            src = &withNormals;
        }
        // Eight floats a vertex, 32 bytes: position at 0, normal at 12, uv at 24, as the attribute
        // pointers below expect.
        std::vector<float> data;
        data.reserve(src->vertices.size() * 8);
        for (size_t i = 0; i < src->vertices.size(); ++i) {
            const Vector3& p = src->vertices[i];
            const Vector3 n = i < src->normals.size() ? src->normals[i] : Vector3(0, 0, 0);
            const Vector2 uv = i < src->uv.size() ? src->uv[i] : Vector2(0, 0);
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        std::vector<uint32_t> idx;
        idx.reserve(indices);
        for (auto& s : src->subMeshes) {
            // Noted before the indices are added, so idx.size() is where the sub-mesh starts:
            // sub-meshes of 6 and 3 indices give (0, 6) and (6, 3).
            g.subMeshes.emplace_back(static_cast<int>(idx.size()), static_cast<int>(s.size()));
            // An index outside the vertex list becomes 0; the GPU would otherwise read past the
            // buffer.
            for (int i : s) idx.push_back(i >= 0 && static_cast<size_t>(i) < src->vertices.size() ? i : 0);
        }
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        // The vertex array remembers its element buffer, so this is bound while g.vao is, and
        // stays bound until g.vao is released.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Attribute 3 is the colour and 4 to 7 are the matrix columns, each advancing once per
        // instance. They are only enabled here; DrawInstanced sets their pointers for each batch.
        for (int a = 3; a < 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return &g;
    }

    // An owner expires when the last shared pointer to its mesh is gone, so the GL buffers of a
    // destroyed mesh are freed at the start of the next frame.
    void DropDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The first enabled directional light wins, in scene order, and the rest are ignored.
    // Intensity is multiplied into the colour, which may therefore exceed 1.
    static Light3 SceneLight() {
        Light3 l;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            for (auto* root : SceneManager::GetSceneAt(i)->GetRootGameObjects())
                for (auto* light : root->GetComponentsInChildren<Light>())
                    if (Enabled(light) && light->type == LightType::Directional) {
                        l.dir = glm::vec3(light->transform()->forward());
                        l.color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
                        return l;
                    }
        l.dir = glm::normalize(l.dir);
        return l;
    }

    // ---- the frame ----

    struct View {
        glm::mat4 view{1}, proj{1};
        glm::vec3 eye{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
        const Camera* camera = nullptr;
        int cullingMask = -1;
    };

    // The frame number goes up before any Upload, since GpuMesh::checkedFrame is compared with it,
    // and the UI comes after all cameras so that nothing in the world covers it.
    void Render(int w, int h) {
        width = w;
        height = h;
        stats = {};
        ++frame;
        atlas.BeginFrame();
        DropDeadMeshes();
        glViewport(0, 0, w, h);
        // A clear obeys the scissor box and the write masks, so whatever earlier drawing left in
        // them is undone first.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        // Collected once for all cameras; DrawView then picks by activity, layer and frustum.
        std::vector<Renderer*> renderers;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            for (auto* root : SceneManager::GetSceneAt(i)->GetRootGameObjects())
                root->WalkTree(false, [&](const GameObject& go) {
                    for (auto* r : go.GetComponents<Renderer>())
                        if (r->enabled()) renderers.push_back(r);
                    return true;
                });
        const Light3 light = SceneLight();
        const auto cameras = Camera::allCameras();
        int drawn = 0;
        for (Camera* cam : cameras) {
            if (cam->targetTexture) continue; // render textures are not drawn into yet
            View v;
            v.camera = cam;
            v.view = cam->worldToCameraMatrix();
            v.proj = cam->projectionMatrix();
            v.cullingMask = cam->cullingMask;
            const Transform* t = cam->transform();
            v.eye = glm::vec3(t->position());
            v.forward = glm::vec3(t->forward());
            v.right = glm::vec3(t->right());
            v.up = glm::vec3(t->up());
            const Rect px = cam->pixelRect();
            glViewport(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
                       static_cast<int>(px.height));
            // glClear ignores the viewport; the scissor box keeps a camera that covers part of the
            // window from clearing the rest.
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
                      static_cast<int>(px.height));
            glDepthMask(GL_TRUE);
            const Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            // No sky is drawn: Skybox clears to the background colour as SolidColor does. Depth
            // keeps the colours of the cameras before it, so its view is laid over theirs.
            switch (cam->clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
            }
            glDisable(GL_SCISSOR_TEST);
            DrawView(v, renderers, light);
            ++drawn;
        }
        if (drawn == 0) {
            // nothing films the scene: a stand-in view looks down at the arena so it still shows
            View v;
            v.eye = {0, 14, -10};
            v.view = glm::lookAtLH(v.eye, glm::vec3(0), glm::vec3(0, 1, 0));
            v.proj = glm::perspectiveLH_NO(glm::radians(50.0f), static_cast<float>(w) / std::max(h, 1), 0.3f, 500.0f);
            // There is no Transform to ask, so the axes are rebuilt in left-handed order: world up
            // cross forward gives right, and forward cross right gives up. Particles are spanned
            // by these two.
            v.forward = glm::normalize(-v.eye);
            v.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), v.forward));
            v.up = glm::cross(v.forward, v.right);
            DrawView(v, renderers, light);
            ++drawn;
        }
        stats.cameras = drawn;
        glViewport(0, 0, w, h);
        DrawScreenCanvases();
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // Returns the colour and sets `tex`. A renderer without a material is coloured by its object's
    // name; otherwise a _Color in the property block replaces the material's own.
    Color MaterialColor(const Renderer* r, const Material* m, GLuint& tex) {
        tex = whiteTex;
        if (!m) return PlaceholderColor(r->gameObject()->name());
        Color c = m->HasProperty("_Color") ? m->GetColor("_Color") : Color::white();
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        if (block.HasProperty("_Color")) c = block.GetColor("_Color");
        if (auto it = m->textures().find("_MainTex"); it != m->textures().end()) {
            const std::string& path =
                it->second.path.empty() && it->second.texture ? it->second.texture->name : it->second.path;
            // A loaded picture is multiplied by the colour in the shader. A missing one keeps the
            // white texture and its name tints the colour; with neither path nor texture name the
            // colour stays as it is.
            if (const GpuTexture* g = textures.Find(it->second.path))
                tex = g->id;
            else if (!path.empty())
                c = Mul(c, PlaceholderColor(path));
        }
        return c;
    }

    // Either sign is enough: a colour of alpha 0.5 is blended whatever its material's queue, and a
    // queue of 2500 or more is blended even at alpha 1.
    static bool Transparent(const Material* m, const Color& c) {
        return c.a < 0.999f || (m && m->renderQueue() >= 2500);
    }

    // Sorts the visible renderers into three groups and draws them so that blending comes out
    // right: opaque meshes, which write depth, then transparent meshes, then flat geometry. The
    // last two test depth without writing it. The caller has set the viewport; on return depth
    // writes are on and the depth test is off.
    void DrawView(const View& v, const std::vector<Renderer*>& renderers, const Light3& light) {
        const glm::mat4 viewProj = v.proj * v.view;
        FrustumPlanes planes{};
        if (v.camera) planes = v.camera->frustumPlanes();
        std::vector<MeshItem> opaque, transparent;
        struct Flat {
            Renderer* r;
            float depth;
        };
        std::vector<Flat> flats;
        for (Renderer* r : renderers) {
            if (!Enabled(r)) continue;
            // Layer n is bit n of the mask: layer 3 is tested against 8.
            if (!(v.cullingMask & (1 << r->gameObject()->layer()))) continue;
            if (v.camera && !TestPlanesAABB(planes, r->bounds())) continue;
            const glm::vec3 pos = glm::vec3(r->transform()->position());
            // Measured along the view direction to the object's origin and used for sorting only;
            // larger is farther, negative lies behind the eye.
            const float depth = glm::dot(pos - v.eye, v.forward);
            std::shared_ptr<Mesh> mesh;
            if (dynamic_cast<MeshRenderer*>(r)) {
                if (auto* mf = r->gameObject()->GetComponent<MeshFilter>()) mesh = mf->sharedMesh();
            } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
                mesh = sk->sharedMesh.shared();
            } else {
                flats.push_back({r, depth});
                continue;
            }
            GpuMesh* g = Upload(mesh);
            if (!g) continue;
            const auto mats = r->sharedMaterials();
            for (int s = 0; s < static_cast<int>(g->subMeshes.size()); ++s) {
                // With fewer materials than sub-meshes the last one repeats: with two materials,
                // sub-meshes 1, 2 and 3 all use the second.
                const Material* m = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)].get();
                GLuint tex = whiteTex;
                const Color c = MaterialColor(r, m, tex);
                MeshItem item{g, s, m, tex, r->transform()->localToWorldMatrix(), c, depth};
                (Transparent(m, c) ? transparent : opaque).push_back(item);
            }
        }
        glUseProgram(meshProgram);
        glUniformMatrix4fv(mViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(mLightDir, 1, glm::value_ptr(glm::normalize(light.dir)));
        glUniform3fv(mLightColor, 1, glm::value_ptr(light.color));
        glUniform1f(mAmbient, 0.4f);
        glUniform1i(mTex, 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both sides of a triangle are drawn. Flat quads and mirrored objects rely on it, as their
        // winding may turn either way.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // opaque: one instanced draw per mesh, sub-mesh, material and texture
        std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
            // This only brings equal items side by side for batching; the order of the pointers
            // means nothing. Colour is left out because each instance carries its own.
            return std::tie(a.mesh, a.subMesh, a.material, a.tex) < std::tie(b.mesh, b.subMesh, b.material, b.tex);
        });
        DrawInstanced(opaque, true);
        // transparent: far to near, each alone
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A blended surface that wrote depth would hide others that are drawn after it but lie
        // behind it.
        glDepthMask(GL_FALSE);
        DrawInstanced(transparent, false);

        // lines, trails, particles, sprites and world texts: by sorting order, then far to near
        std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) {
            if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
            return a.depth > b.depth;
        });
        list.Clear();
        for (const Flat& f : flats) EmitFlat(f.r, v);
        // World canvases follow the other flat geometry whatever their depth, so only opaque
        // meshes in front hide them.
        for (Canvas* c : Canvas::RootCanvases())
            if (c->renderMode() == Canvas::RenderMode::WorldSpace) EmitCanvasTree(c, false);
        if (!list.cmds.empty()) {
            // Masks in this list count up from level 0.
            glClear(GL_STENCIL_BUFFER_BIT);
            Submit(viewProj, false);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    // Writes 20 floats an item, colour then matrix, into one buffer and draws each run of equal
    // items with one call. Runs are found by comparing neighbours, so with `batch` set the items
    // must already be sorted by mesh, sub-mesh, material and texture.
    void DrawInstanced(const std::vector<MeshItem>& items, bool batch) {
        if (items.empty()) return;
        std::vector<float> inst;
        inst.reserve(items.size() * 20);
        for (const MeshItem& it : items) {
            inst.insert(inst.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
            const float* m = glm::value_ptr(it.model);
            inst.insert(inst.end(), m, m + 16);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(float)), inst.data(),
                     GL_STREAM_DRAW);
        size_t i = 0;
        while (i < items.size()) {
            size_t j = i + 1;
            if (batch)
                while (j < items.size() && items[j].mesh == items[i].mesh && items[j].subMesh == items[i].subMesh &&
                       items[j].material == items[i].material && items[j].tex == items[i].tex)
                    ++j;
            const MeshItem& it = items[i];
            glBindVertexArray(it.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // GL 3.3 has no first-instance argument, so the pointers move instead. Item 3 starts
            // at byte 3 * 20 * 4 = 240, with its colour there and its matrix columns at 256, 272,
            // 288 and 304.
            const size_t base = i * 20 * sizeof(float);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 80, reinterpret_cast<void*>(base));
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 80, reinterpret_cast<void*>(base + 16 + c * 16));
            glBindTexture(GL_TEXTURE_2D, it.tex);
            const auto [first, count] = it.mesh->subMeshes[it.subMesh];
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(first) * 4),
                                    static_cast<GLsizei>(j - i));
            ++stats.drawCalls;
            ++stats.meshDraws;
            stats.meshInstances += static_cast<int>(j - i);
            i = j;
        }
        glBindVertexArray(0);
    }

    // ---- unlit world geometry ----

    void Ribbon(const std::vector<Vector3>& pts, float w0, float w1, const Color& c0, const Color& c1, const View& v) {
        if (pts.size() < 2) return;
        list.state = {};
        list.state.tex = atlas.texture();
        const Vector2 uv = atlas.whiteUv();
        const std::array<Vector2, 4> uvs{uv, uv, uv, uv};
        const float n = static_cast<float>(pts.size() - 1);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const glm::vec3 a = pts[i], b = pts[i + 1];
            // The cross product of the segment and the line from the eye points across the ribbon
            // as the eye sees it. It vanishes for a segment of no length or one aimed straight at
            // the eye, and such a segment is skipped.
            glm::vec3 side = glm::cross(b - a, a - v.eye);
            const float len = glm::length(side);
            if (len < 1e-6f) continue;
            side /= len;
            const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
            // Half widths, as the quad reaches to both sides. From width 1.0 to 0.2 over two
            // segments, the middle point is 0.6 wide, so wb of the first segment is 0.3.
            const float wa = (w0 + (w1 - w0) * t0) * 0.5f, wb = (w0 + (w1 - w0) * t1) * 0.5f;
            const Color ca = Lerp(c0, c1, (t0 + t1) * 0.5f);
            list.Quad({Vector3(a - side * wa), Vector3(a + side * wa), Vector3(b + side * wb), Vector3(b - side * wb)},
                      uvs, Pack(ca));
        }
    }
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    Color RendererTint(Renderer* r) {
        auto m = r->sharedMaterial();
        return m && m->HasProperty("_Color") ? m->GetColor("_Color") : Color::white();
    }

    // Turns one renderer that is not a mesh into quads, by its type, and adds nothing for a type
    // it does not know. The vertices are in world space, because Submit applies just the view and
    // projection.
    void EmitFlat(Renderer* r, const View& v) {
        const Transform* t = r->transform();
        const glm::mat4& world = t->localToWorldMatrix();
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            std::vector<Vector3> pts;
            for (const Vector3& p : line->positions)
                pts.push_back(line->useWorldSpace ? p : Vector3(glm::vec3(world * glm::vec4(glm::vec3(p), 1))));
            // A loop repeats its first point at the end. Two points stay open, since the way back
            // would cover the same segment.
            if (line->loop && pts.size() > 2) pts.push_back(pts.front());
            const Color tint = RendererTint(r);
            Ribbon(pts, line->startWidth, line->endWidth, Mul(line->startColor, tint), Mul(line->endColor, tint), v);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            // the newest point is where the trail starts
            std::vector<Vector3> pts;
            for (int i = trail->positionCount() - 1; i >= 0; --i) pts.push_back(trail->GetPosition(i));
            const Vector3 head = t->position();
            // When the object has moved off the newest recorded point, its present position goes
            // in front, so the trail stays attached to it.
            if (pts.empty() || glm::length(glm::vec3(pts.front() - head)) > 1e-4f) pts.insert(pts.begin(), head);
            const Color tint = RendererTint(r);
            Ribbon(pts, trail->startWidth, trail->endWidth, Mul(trail->startColor, tint), Mul(trail->endColor, tint),
                   v);
        } else if (dynamic_cast<ParticleSystemRenderer*>(r)) {
            auto* ps = r->gameObject()->GetComponent<ParticleSystem>();
            if (!ps) return;
            list.state = {};
            list.state.tex = atlas.texture();
            const Vector2 uv = atlas.whiteUv();
            const std::array<Vector2, 4> uvs{uv, uv, uv, uv};
            const Color tint = RendererTint(r);
            const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
            for (const Particle& p : ps->particles()) {
                const glm::vec3 c =
                    local ? glm::vec3(world * glm::vec4(glm::vec3(p.position), 1)) : glm::vec3(p.position);
                const float s = p.startSize * 0.5f;
                // Spanned by the view's right and up, so the square faces the viewer.
                const glm::vec3 rx = v.right * s, uy = v.up * s;
                // The share of life that is left; a particle without a lifetime stays at 1 and
                // does not fade. With 1 of 5 seconds left it is 0.2, and alpha is scaled by 0.6.
                const float life =
                    p.startLifetime > 0 ? std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1;
                Color col = Mul(p.startColor, tint);
                col.a *= std::min(1.0f, life * 3.0f); // fade out over the last third
                list.Quad({Vector3(c - rx - uy), Vector3(c - rx + uy), Vector3(c + rx + uy), Vector3(c + rx - uy)}, uvs,
                          Pack(col));
            }
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
            const auto& sprite = sr->sprite.shared();
            if (!sprite) return;
            const Vector2 sz = sr->drawMode == SpriteDrawMode::Simple ? sprite->worldSize() : sr->size;
            // Puts the pivot on the object's origin: pivot 0.5, 0.5 with size 2 by 1 starts the
            // rectangle at -1, -0.5.
            const float x0 = -sprite->pivot.x * sz.x, y0 = -sprite->pivot.y * sz.y;
            Color col = Mul(sr->color, RendererTint(r));
            list.state = {};
            std::array<Vector2, 4> uvs;
            if (const GpuTexture* g = textures.Find(sprite->path)) {
                list.state.tex = g->id;
                // Picture rows start at the top, so an unflipped sprite runs from v = 1 at its
                // bottom edge to v = 0 at its top; a flip swaps the ends.
                uvs =
                    UvRect(sr->flipX ? 1.f : 0.f, sr->flipY ? 0.f : 1.f, sr->flipX ? 0.f : 1.f, sr->flipY ? 1.f : 0.f);
            } else {
                list.state.tex = atlas.texture();
                const Vector2 uv = atlas.whiteUv();
                uvs = {uv, uv, uv, uv};
                col = Mul(col, PlaceholderColor(sprite->path.empty() ? sprite->name : sprite->path));
            }
            auto P = [&](float x, float y) { return Vector3(glm::vec3(world * glm::vec4(x, y, 0, 1))); };
            list.Quad({P(x0, y0), P(x0, y0 + sz.y), P(x0 + sz.x, y0 + sz.y), P(x0 + sz.x, y0)}, uvs, Pack(col));
        } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
            // one font pixel is a tenth of the character size; laid out around the anchor point
            const float k = tm->characterSize / 10.0f;
            TextGenerationSettings s;
            s.fontSize = tm->fontSize;
            s.color = Mul(tm->color, RendererTint(r));
            s.alignment = tm->anchor;
            s.horizontalOverflow = HorizontalWrapMode::Overflow;
            s.verticalOverflow = VerticalWrapMode::Overflow;
            s.rect = Rect(0, 0, 0, 0);
            // The anchor is read as row * 3 + column, with the top row first. Value 4 shifts the
            // block by half its width and height; value 0 gives ox 0 and oy -bh, so the block
            // hangs right of and below the origin.
            const int a = static_cast<int>(tm->anchor);
            const TextLayout layout = GenerateText(tm->text, s);
            // place the block so that its anchor point sits on the object
            const float bw = layout.width, bh = layout.height;
            const float ox = -(a % 3) * 0.5f * bw, oy = -(1.0f - (a / 3) * 0.5f) * bh;
            PlaceWorldText(layout, ox, oy, k, world);
        }
    }

    // Glyph quads of a text laid out in a zero rectangle, moved into place (world texts).
    void PlaceWorldText(const TextLayout& layout, float ox, float oy, float k, const glm::mat4& world) {
        float minX = 1e9f, minY = 1e9f;
        for (auto& ch : layout.characters) {
            minX = std::min(minX, ch.rect.x);
            minY = std::min(minY, ch.rect.y);
        }
        if (layout.characters.empty()) return;
        // Read from right to left: the lowest corner of the glyphs moves to ox, oy in font pixels,
        // then k scales the block, then the object places it in the world.
        glm::mat4 m = world * glm::scale(glm::mat4(1), glm::vec3(k, k, 1)) *
                      glm::translate(glm::mat4(1), glm::vec3(ox - minX, oy - minY, 0));
        EmitGlyphs(layout.characters, -1, m, 2.0f, 1.0f, Color::white());
    }

    // ---- UI ----

    void EmitGlyphs(const std::vector<UICharInfo>& chars, int maxVisible, const glm::mat4& m, float pixelScale,
                    float alpha, const Color& tint) {
        list.state.tex = atlas.texture();
        const Vector2 white = atlas.whiteUv();
        int n = 0;
        for (const UICharInfo& ch : chars) {
            // Counted before blank and transparent characters are skipped, so those use up part of
            // the limit too. A negative limit shows the whole text.
            if (maxVisible >= 0 && n++ >= maxVisible) break;
            Color c = Mul(ch.glyph.color, tint);
            c.a *= alpha;
            if (c.a <= 0) continue;
            auto P = [&](float x, float y) { return Vector3(glm::vec3(m * glm::vec4(x, y, 0, 1))); };
            if (ch.glyph.sprite >= 0) {
                // sprite glyphs: a square stand-in in the sprite's own colour
                const float side = std::min(ch.rect.width, ch.rect.height) * 0.9f;
                const float x0 = ch.rect.x + (ch.rect.width - side) / 2, y0 = ch.rect.y + (ch.rect.height - side) / 2;
                Color sc = Mul(c, PlaceholderColor("sprite" + std::to_string(ch.glyph.sprite)));
                list.Quad({P(x0, y0), P(x0, y0 + side), P(x0 + side, y0 + side), P(x0 + side, y0)},
                          {white, white, white, white}, Pack(sc));
                continue;
            }
            if (ch.glyph.code == U' ' || ch.glyph.code == U'\t') continue;
            // Rasterised near its size on screen, within 4..160 pixels, then scaled back to layout
            // units. Size 20 at pixelScale 1.5 is rasterised at 30 and drawn at 20 / 30, so a
            // bitmap 24 wide covers 16 units.
            const int raster = std::clamp(static_cast<int>(std::lround(ch.glyph.size * pixelScale)), 4, 160);
            const GlyphAtlas::Glyph& g = atlas.Get(ch.glyph.code, raster, ch.glyph.style);
            if (!g.ok) continue;
            const float scale = static_cast<float>(ch.glyph.size) / static_cast<float>(raster);
            const float gw = static_cast<float>(g.w) * scale, gh = static_cast<float>(g.h) * scale;
            // The bitmap hangs from the top left of the character's rectangle and keeps its own
            // height, so its lower edge need not meet the rectangle's.
            const float top = ch.rect.y + ch.rect.height;
            const float x0 = ch.rect.x, y0 = top - gh;
            list.Quad({P(x0, y0), P(x0, top), P(x0 + gw, top), P(x0 + gw, y0)}, UvRect(g.u0, g.v0, g.u1, g.v1),
                      Pack(c));
        }
    }

    // World-space boxes of the texts of the canvas tree being emitted, in drawing order, and how many
    // of them are drawn so far: a stand-in's name never goes where a text is drawn over it later.
    std::vector<Rect> textBoxes;
    size_t textsDrawn = 0;

    // All four corners are transformed, since after a rotation any of them may be the outermost.
    // Depth is dropped: the box spans x and y only.
    static Rect WorldBox(const glm::mat4& m, float x0, float y0, float x1, float y1) {
        float ax = 1e9f, ay = 1e9f, bx = -1e9f, by = -1e9f;
        for (const glm::vec2& c : {glm::vec2(x0, y0), glm::vec2(x0, y1), glm::vec2(x1, y1), glm::vec2(x1, y0)}) {
            const glm::vec4 w = m * glm::vec4(c.x, c.y, 0, 1);
            ax = std::min(ax, w.x), ay = std::min(ay, w.y), bx = std::max(bx, w.x), by = std::max(by, w.y);
        }
        return {ax, ay, bx - ax, by - ay};
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }

    // Whether EmitGraphic draws this text (the same test, so the boxes line up with the count).
    static bool DrawsText(Text* text) { return text->rectTransform() && text->drawnColor().a > 0.001f; }

    // The texts in the order EmitNode draws them.
    void CollectTextBoxes(GameObject* go, bool root) {
        // Repeats the walk and the skip rules of EmitNode. Box i must belong to the text that
        // raises textsDrawn from i to i + 1, so a change to one walk has to be made in the other.
        if (!go->activeInHierarchy()) return;
        if (!root)
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting()) return;
        Mask* mask = nullptr;
        for (auto* m : go->GetComponents<Mask>())
            if (m->enabled()) mask = m;
        const bool stencil = mask && !dynamic_cast<RectMask2D*>(mask) && dynamic_cast<RectTransform*>(go->transform());
        for (auto* text : go->GetComponents<Text>()) {
            if (!text->enabled() || (stencil && !mask->showMaskGraphic) || !DrawsText(text)) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const UICharInfo& ch : text->layout().characters) {
                x0 = std::min(x0, ch.rect.xMin()), y0 = std::min(y0, ch.rect.yMin());
                x1 = std::max(x1, ch.rect.xMax()), y1 = std::max(y1, ch.rect.yMax());
            }
            // A text without characters still gets an entry, an empty one, to keep the numbering;
            // Label passes over boxes of no width.
            textBoxes.push_back(x1 < x0 ? Rect{}
                                        : WorldBox(text->rectTransform()->localToWorldMatrix(), x0, y0, x1, y1));
        }
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) CollectTextBoxes(t->GetChild(i)->gameObject(), false);
    }

    // A name longer than this is no short name: the label is cut there, then fitted to the width.
    static constexpr size_t kLabelChars = 24;

    // A stand-in's short name, on one line inside its rectangle: the largest size up to 16 that fits
    // its width, none when even the smallest does not, nor where it would cover a text.
    void Label(const std::string& text, const Rect& r, const Color& color, const glm::mat4& m, float pixelScale) {
        if (r.width < 20 || r.height < 12 || text.empty()) return;
        TextGenerationSettings s;
        s.color = color;
        s.alignment = TextAnchor::MiddleCenter;
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Truncate;
        s.richText = false;
        s.rect = r;
        // A rectangle 40 high starts at size 12 and one 100 high at 16; the loop then steps down
        // to 8 until the name fits.
        const int largest = std::clamp(static_cast<int>(std::min(r.height * 0.3f, 16.0f)), 8, 16);
        for (int size = largest; size >= 8; --size) {
            s.fontSize = size;
            const TextLayout layout = GenerateText(text, s);
            if (layout.characters.empty() || layout.width > r.width - 4 || layout.height > r.height) continue;
            const float w = layout.width / 2, h = layout.height / 2;
            const Rect box = WorldBox(m, r.center().x - w, r.center().y - h, r.center().x + w, r.center().y + h);
            // Texts before textsDrawn are already drawn, so only later ones count. A clash gives
            // up the label altogether; smaller sizes are not tried.
            for (size_t i = textsDrawn; i < textBoxes.size(); ++i)
                if (textBoxes[i].width > 0 && Overlap(box, textBoxes[i])) return;
            EmitGlyphs(layout.characters, -1, m, pixelScale, 1.0f, Color::white());
            return;
        }
    }

    // Frames and backgrounds carry other widgets: their stand-ins are plain colour, unnamed.
    static bool IsFrame(const Image* img) {
        if (img->type() == Image::Type::Sliced || (img->sprite() && img->sprite()->hasBorder())) return true;
        const Transform* t = img->gameObject()->transform();
        // Only direct children count, and only if they are active themselves and hold a graphic.
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->activeSelf() && t->GetChild(i)->gameObject()->GetComponent<Graphic>())
                return true;
        return false;
    }

    // A texture and the part of it to show: u0, v0 belong to the rectangle's bottom-left corner
    // and u1, v1 to its top-right.
    struct Picture {
        GLuint tex = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // v1 is the picture's top
        bool standIn = false;
        std::string name;
    };

    Picture PictureOf(const std::string& path, const std::string& name) {
        Picture p;
        if (const GpuTexture* g = textures.Find(path)) {
            p.tex = g->id;
            p.u0 = 0, p.v0 = 1, p.u1 = 1, p.v1 = 0; // image rows run top down
            return p;
        }
        p.tex = atlas.texture();
        const Vector2 w = atlas.whiteUv();
        p.u0 = p.u1 = w.x;
        p.v0 = p.v1 = w.y;
        if (!path.empty() || !name.empty()) {
            p.standIn = true;
            p.name = path.empty() ? name : path;
        }
        return p;
    }

    // Takes fractions of the picture, 0 at the left and bottom, 1 at the right and top. For a
    // loaded picture, with v0 = 1 and v1 = 0, b0 = 0.25 becomes v = 0.75.
    static std::array<Vector2, 4> Sub(const Picture& p, float a0, float b0, float a1, float b1) {
        auto U = [&](float t) { return p.u0 + (p.u1 - p.u0) * t; };
        auto V = [&](float t) { return p.v0 + (p.v1 - p.v0) * t; };
        return UvRect(U(a0), V(b0), U(a1), V(b1));
    }

    void LocalQuad(const glm::mat4& m, float x0, float y0, float x1, float y1, const std::array<Vector2, 4>& uv,
                   uint32_t c) {
        auto P = [&](float x, float y) { return Vector3(glm::vec3(m * glm::vec4(x, y, 0, 1))); };
        list.Quad({P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0)}, uv, c);
    }

    // A radial fill: the part of the rectangle swept from `start` (radians, counter-clockwise from +x)
    // by `sweep` around `origin`, as a fan cut exactly at the rectangle's corners.
    void RadialFill(const glm::mat4& m, const Rect& r, Vector2 origin, float start, float sweep, const Picture& pic,
                    uint32_t c) {
        if (std::fabs(sweep) < 1e-5f) return;
        auto Edge = [&](float ang) {
            const float dx = std::cos(ang), dy = std::sin(ang);
            // Finds the nearest side the ray runs into. Directions within 1e-6 of an axis skip the
            // sides parallel to it: cos(pi / 2) is not exactly 0 in floats, and from an origin on
            // the left side that tiny leftover would otherwise give a distance of 0.
            float t = 1e9f;
            if (dx > 1e-6f) t = std::min(t, (r.xMax() - origin.x) / dx);
            if (dx < -1e-6f) t = std::min(t, (r.xMin() - origin.x) / dx);
            if (dy > 1e-6f) t = std::min(t, (r.yMax() - origin.y) / dy);
            if (dy < -1e-6f) t = std::min(t, (r.yMin() - origin.y) / dy);
            if (t > 1e8f) t = 0;
            return Vector2(origin.x + dx * t, origin.y + dy * t);
        };
        std::vector<float> angles{start, start + sweep};
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
        // Each corner inside the sweep becomes a cut, so that the outer edge of a triangle follows
        // one side of the rectangle; without it the edge would slice the corner off. atan2 stays
        // within -pi..pi while the sweep may not, hence the added turns.
        for (const Vector2& k : corners) {
            const Vector2 d = k - origin;
            if (glm::length(glm::vec2(d)) < 1e-5f) continue;
            float a = std::atan2(d.y, d.x);
            for (int turn = -2; turn <= 2; ++turn) {
                const float at = a + static_cast<float>(turn) * 2 * Mathf::PI;
                if (at > lo && at < hi) angles.push_back(at);
            }
        }
        std::sort(angles.begin(), angles.end());
        auto V = [&](const Vector2& p) {
            // The uv follows the point's place in the rectangle, so the picture stays still while
            // the fill grows over it.
            const float tx = r.width > 0 ? (p.x - r.x) / r.width : 0, ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
            const glm::vec4 w = m * glm::vec4(p.x, p.y, 0, 1);
            return Vertex{w.x, w.y, w.z, pic.u0 + (pic.u1 - pic.u0) * tx, pic.v0 + (pic.v1 - pic.v0) * ty, c};
        };
        const Vertex o = V(origin);
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            if (angles[i + 1] - angles[i] < 1e-6f) continue;
            list.Tri(o, V(Edge(angles[i])), V(Edge(angles[i + 1])));
        }
        ++list.quads;
    }

    void EmitImage(Image* img, const Color& color, const glm::mat4& m, float pixelScale) {
        const auto& sprite = img->sprite();
        const std::string path = sprite ? sprite->path : img->spritePath();
        Picture pic = PictureOf(path, sprite ? sprite->name : std::string());
        Color col = color;
        if (pic.standIn) col = Mul(col, PlaceholderColor(pic.name));
        const uint32_t c = Pack(col);
        list.state.tex = pic.tex;
        const Rect r = img->drawRect();
        const float x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
        const Image::Type type = img->type();
        if (type == Image::Type::Sliced && sprite && sprite->hasBorder() && !pic.standIn) {
            // borders keep their size (shrunk together when the rectangle is smaller than both)
            float l = sprite->border.x, b = sprite->border.y, rr = sprite->border.z, t = sprite->border.w;
            // A rectangle 30 wide with side borders of 20 each gives 30 / 40 = 0.75: both shrink
            // to 15 and the middle column vanishes.
            const float sx = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1;
            const float sy = b + t > r.height && b + t > 0 ? r.height / (b + t) : 1;
            const float W = std::max(sprite->size.x, 1.0f), H = std::max(sprite->size.y, 1.0f);
            const float xs[4] = {x0, x0 + l * sx, x1 - rr * sx, x1}, ys[4] = {y0, y0 + b * sy, y1 - t * sy, y1};
            // The fractions come from the borders as they are in the sprite, not the shrunk ones,
            // so a squeezed border still shows its whole strip of the picture.
            const float us[4] = {0, l / W, 1 - rr / W, 1}, vs[4] = {0, b / H, 1 - t / H, 1};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    if (i == 1 && j == 1 && !img->fillCenter()) continue;
                    if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                    LocalQuad(m, xs[i], ys[j], xs[i + 1], ys[j + 1], Sub(pic, us[i], vs[j], us[i + 1], vs[j + 1]), c);
                }
        } else if (type == Image::Type::Filled && img->fillAmount() < 1) {
            // A fill of 1 or more has gone to the plain quad. A fill of 0 returns at once, so the
            // label is left out as well.
            const float f = std::clamp(img->fillAmount(), 0.0f, 1.0f);
            if (f <= 0) return;
            const int o = img->fillOrigin();
            const float cw = img->fillClockwise() ? -1.0f : 1.0f;
            const float pi = Mathf::PI;
            switch (img->fillMethod()) {
            case Image::FillMethod::Horizontal:
                // Origin 1 fills from the right, any other from the left. With f = 0.25 and a
                // width of 200, the right-hand fill covers the last 50 units and shows u from 0.75
                // to 1: the picture is uncovered, not squeezed.
                if (o == 1)
                    LocalQuad(m, x1 - r.width * f, y0, x1, y1, Sub(pic, 1 - f, 0, 1, 1), c);
                else
                    LocalQuad(m, x0, y0, x0 + r.width * f, y1, Sub(pic, 0, 0, f, 1), c);
                break;
            case Image::FillMethod::Vertical:
                if (o == 1)
                    LocalQuad(m, x0, y1 - r.height * f, x1, y1, Sub(pic, 0, 1 - f, 1, 1), c);
                else
                    LocalQuad(m, x0, y0, x1, y0 + r.height * f, Sub(pic, 0, 0, 1, f), c);
                break;
            case Image::FillMethod::Radial90: {
                // origin: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
                const Vector2 corner[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
                const float first[4] = {pi / 2, 0, -pi / 2, pi}; // clockwise starts here
                const float start = img->fillClockwise() ? first[o & 3] : first[o & 3] - pi / 2;
                RadialFill(m, r, corner[o & 3], img->fillClockwise() ? start : start + pi / 2, cw * f * pi / 2, pic, c);
                break;
            }
            case Image::FillMethod::Radial180: {
                // origin: 0 bottom, 1 left, 2 top, 3 right (the middle of that edge)
                const Vector2 mid[4] = {
                    {(x0 + x1) / 2, y0}, {x0, (y0 + y1) / 2}, {(x0 + x1) / 2, y1}, {x1, (y0 + y1) / 2}};
                // From the bottom, clockwise runs from pi down to 0. The other direction starts
                // half a turn lower, at 0, and climbs to pi, so both cover the same half.
                const float cwStart[4] = {pi, pi / 2, 0, -pi / 2};
                const float start = img->fillClockwise() ? cwStart[o & 3] : cwStart[o & 3] - pi;
                RadialFill(m, r, mid[o & 3], start, cw * f * pi, pic, c);
                break;
            }
            case Image::FillMethod::Radial360: {
                // origin: 0 bottom, 1 right, 2 top, 3 left; clockwise by default
                const float startAt[4] = {-pi / 2, 0, pi / 2, pi};
                // From the bottom, clockwise with f = 0.25, the sweep runs from -pi / 2 to -pi,
                // the lower left quarter.
                RadialFill(m, r, r.center(), startAt[o & 3], cw * f * 2 * pi, pic, c);
                break;
            }
            }
        } else {
            LocalQuad(m, x0, y0, x1, y1, Sub(pic, 0, 0, 1, 1), c);
        }
        if (pic.standIn && !IsFrame(img))
            Label(PlaceholderLabel(pic.name, kLabelChars), r, LabelColorOn(col), m, pixelScale);
    }

    void EmitGraphic(Graphic* g, float pixelScale) {
        auto* rt = g->rectTransform();
        if (!rt) return;
        const Color color = g->drawnColor();
        // The same limit as in DrawsText; if the two differed, textsDrawn would no longer line up
        // with textBoxes.
        if (color.a <= 0.001f) return;
        const glm::mat4& m = rt->localToWorldMatrix();
        DrawState keep = list.state;
        if (auto& mat = g->material(); mat && mat->shader() == "UI/Grey") {
            list.state.grey =
                std::clamp(mat->HasProperty("_GreyAmount") ? mat->GetFloat("_GreyAmount") : 1.0f, 0.0f, 1.0f);
            list.state.bright = mat->HasProperty("_Brightness") ? mat->GetFloat("_Brightness") : 1.0f;
        }
        if (auto* img = dynamic_cast<Image*>(g)) {
            EmitImage(img, color, m, pixelScale);
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            Picture pic = PictureOf(raw->texture(), {});
            Color col = color;
            if (pic.standIn) col = Mul(col, PlaceholderColor(pic.name));
            list.state.tex = pic.tex;
            const Rect r = rt->rect(), uv = raw->uvRect();
            LocalQuad(m, r.xMin(), r.yMin(), r.xMax(), r.yMax(), Sub(pic, uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()),
                      Pack(col));
            if (pic.standIn) Label(PlaceholderLabel(pic.name, kLabelChars), r, LabelColorOn(col), m, pixelScale);
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            // From here on this text's own box no longer keeps labels away.
            ++textsDrawn;
            const Color tint = text->tint();
            EmitGlyphs(text->layout().characters, text->maxVisibleCharacters(), m, pixelScale,
                       CanvasGroup::EffectiveAlpha(g->gameObject()), tint);
        }
        // Grey and brightness go back so that they do not reach the next graphic. The texture may
        // stay, as each emitter sets its own before it adds geometry.
        const DrawState after = list.state;
        list.state = keep;
        list.state.tex = after.tex;
    }

    // The mask's own rectangle into the stencil: raises (or lowers) the level its children draw at.
    void StencilRect(RectTransform* rt, StencilOp op, int ref) {
        // Draws with colour writes off, so only the stencil changes, and only where it already
        // equals `ref`. A mask inside another therefore raises level 1 to 2 just within its
        // parent's area.
        const DrawState keep = list.state;
        list.state.stencil = op;
        list.state.stencilRef = ref;
        list.state.colorWrite = false;
        list.state.tex = atlas.texture();
        const Vector2 w = atlas.whiteUv();
        const Rect r = rt->rect();
        LocalQuad(rt->localToWorldMatrix(), r.xMin(), r.yMin(), r.xMax(), r.yMax(), {w, w, w, w}, 0xFFFFFFFFu);
        list.state = keep;
    }

    // Draws a node's own graphics, then its children inside its mask, so children cover parents
    // and later siblings cover earlier ones. The mask does not clip the graphics of its own node.
    void EmitNode(GameObject* go, bool screen, bool root) {
        if (!go->activeInHierarchy()) return;
        if (!root)
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting())
                return; // drawn on its own
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        // On a screen canvas the scale tells how many pixels a layout unit covers; in the world
        // that depends on the view, so a fixed 2 is used.
        const float pixelScale = screen ? std::max(0.25f, std::fabs(go->transform()->lossyScale().x)) : 2.0f;
        Mask* mask = nullptr;
        for (auto* m : go->GetComponents<Mask>())
            if (m->enabled()) mask = m;
        auto* rect = dynamic_cast<RectMask2D*>(mask);
        // A RectMask2D clips by scissor box instead, and only on screen canvases, because a
        // scissor box is given in window pixels.
        const bool stencil = mask && !rect && rt;
        for (auto* g : go->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            if (stencil && !mask->showMaskGraphic) continue;
            EmitGraphic(g, pixelScale);
        }
        const DrawState outer = list.state;
        if (stencil) {
            StencilRect(rt, StencilOp::Increment, outer.stencilRef);
            list.state.stencilRef = outer.stencilRef + 1;
        } else if (rect && rt && screen) {
            // a rectangle mask on screen: the scissor box of its corners, within the outer one
            auto q = rt->worldCorners();
            float ax = 1e9f, ay = 1e9f, bx = -1e9f, by = -1e9f;
            for (auto& p : q) {
                ax = std::min(ax, p.x), ay = std::min(ay, p.y), bx = std::max(bx, p.x), by = std::max(by, p.y);
            }
            // Rounded outwards, so that partly covered pixels stay: 10.4 to 50.2 becomes 10 to 51.
            int sx = static_cast<int>(std::floor(ax)), sy = static_cast<int>(std::floor(ay));
            int ex = static_cast<int>(std::ceil(bx)), ey = static_cast<int>(std::ceil(by));
            if (outer.scissor) {
                sx = std::max(sx, outer.sx), sy = std::max(sy, outer.sy);
                ex = std::min(ex, outer.sx + outer.sw), ey = std::min(ey, outer.sy + outer.sh);
            }
            list.state.scissor = true;
            list.state.sx = sx, list.state.sy = sy;
            // Boxes that do not meet would give a negative size, which glScissor rejects; a size
            // of 0 hides the children.
            list.state.sw = std::max(0, ex - sx), list.state.sh = std::max(0, ey - sy);
        }
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) EmitNode(t->GetChild(i)->gameObject(), screen, false);
        const GLuint tex = list.state.tex;
        list.state = outer;
        list.state.tex = tex;
        // Tests for the raised level and takes the area back to the outer one. Without it, a
        // sibling drawn there later would fail its stencil test. Masks among the children have
        // undone their own levels by now.
        if (stencil) StencilRect(rt, StencilOp::Decrement, outer.stencilRef + 1);
    }

    void EmitCanvasTree(Canvas* canvas, bool screen) {
        std::vector<Canvas*> order{canvas};
        for (Canvas* c : canvas->gameObject()->GetComponentsInChildren<Canvas>())
            if (c != canvas && c->enabled() && c->overrideSorting()) order.push_back(c);
        // The root canvas stays first whatever the orders say, and equal orders keep the order in
        // which they were found.
        std::stable_sort(order.begin() + 1, order.end(),
                         [](Canvas* a, Canvas* b) { return a->effectiveSortingOrder() < b->effectiveSortingOrder(); });
        textBoxes.clear();
        textsDrawn = 0;
        // All boxes are gathered before anything is drawn, because a label has to know the texts
        // that come later, even in another canvas of this tree. Both loops use the same order, so
        // that the numbering holds.
        for (Canvas* c : order) CollectTextBoxes(c->gameObject(), true);
        for (Canvas* c : order) {
            // A canvas with its own sorting starts unmasked: masks and scissor boxes of its
            // ancestors do not apply.
            list.state = {};
            EmitNode(c->gameObject(), screen, true);
        }
        textBoxes.clear();
    }

    void DrawScreenCanvases() {
        list.Clear();
        std::vector<Canvas*> roots;
        for (Canvas* c : Canvas::RootCanvases())
            if (c->enabled() && c->renderMode() != Canvas::RenderMode::WorldSpace) roots.push_back(c);
        std::stable_sort(roots.begin(), roots.end(),
                         [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
        // The canvases share one list and one Submit, so neighbours of equal state can merge into
        // one draw call even across canvases.
        for (Canvas* c : roots) EmitCanvasTree(c, true);
        stats.uiQuads = list.quads;
        if (list.cmds.empty()) return;
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        // One unit is one window pixel, with the origin at the bottom left, so EmitNode can take
        // scissor boxes straight from world corners.
        const glm::mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f);
        const int before = stats.drawCalls;
        Submit(ortho, true);
        stats.uiDrawCalls = stats.drawCalls - before;
    }

    // Uploads the shared list once and replays its commands in order. The depth test stays as the
    // caller set it: on for world geometry, off for the screen.
    void Submit(const glm::mat4& mvp, bool screen) {
        glUseProgram(flatProgram);
        glUniformMatrix4fv(fMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(fTex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that the target stays opaque: 0.5 drawn over 1 gives 0.5
        // + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_STENCIL_TEST);
        DrawState last;
        // The first command sets everything, because `last` holds defaults and not what GL has at
        // the moment.
        bool first = true;
        for (const DrawCmd& cmd : list.cmds) {
            if (cmd.count == 0) continue;
            const DrawState& s = cmd.state;
            if (first || s.tex != last.tex) glBindTexture(GL_TEXTURE_2D, s.tex ? s.tex : whiteTex);
            if (first || s.grey != last.grey) glUniform1f(fGrey, s.grey);
            if (first || s.bright != last.bright) glUniform1f(fBright, s.bright);
            const GLboolean cw = s.colorWrite ? GL_TRUE : GL_FALSE;
            glColorMask(cw, cw, cw, cw);
            glStencilFunc(GL_EQUAL, s.stencilRef, 0xFF);
            // Only pixels that pass both the stencil and the depth test change level, so a part of
            // a world mask hidden behind a mesh is neither raised nor lowered.
            glStencilOp(GL_KEEP, GL_KEEP,
                        s.stencil == StencilOp::Increment   ? GL_INCR
                        : s.stencil == StencilOp::Decrement ? GL_DECR
                                                            : GL_KEEP);
            if (s.scissor && screen) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(s.sx, s.sy, s.sw, s.sh);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, cmd.first, cmd.count);
            ++stats.drawCalls;
            last = s;
            first = false;
        }
        // The last command may be a mask being undone, which leaves colour writes off; later
        // clears and draws need them on.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr has to see the whole type to delete it.
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::shared_ptr<TtfFontMetrics> glyphs) {
    // Stored first, because Impl::Init hands the font on to the atlas.
    impl_->glyphs = std::move(glyphs);
    return impl_->Init();
}

void SceneRenderer::Render(int width, int height) { impl_->Render(width, height); }
const FrameStats& SceneRenderer::stats() const { return impl_->stats; }

} // namespace engine::render
