#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/io/PngWriter.h"
#include "engine/render/TtfFontMetrics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::render {
namespace {

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
    }
}

// Top-down view of the scenes: every object a square at its x/z, coloured by tag.
void DrawScenes(int w, int h) {
    glViewport(0, 0, w, h);
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float aspect = static_cast<float>(w) / static_cast<float>(h > 0 ? h : 1);
    float half = 10.0f;
    glOrtho(-half * aspect, half * aspect, -half, half, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        for (auto* root : scene->GetRootGameObjects()) {
            root->WalkTree(false, [](const GameObject& go) {
                Vector3 p = go.transform()->position();
                if (go.CompareTag("Player"))
                    glColor3f(0.3f, 0.8f, 1.0f);
                else
                    glColor3f(1.0f, 0.45f, 0.3f);
                float s = 0.3f;
                glVertex2f(p.x - s, p.z - s);
                glVertex2f(p.x + s, p.z - s);
                glVertex2f(p.x + s, p.z + s);
                glVertex2f(p.x - s, p.z + s);
                return true;
            });
        }
    }
    glEnd();
}

// The screen-space UI over the scene: images and raw images as flat quads in their drawn colour,
// canvases by sorting order, objects in hierarchy order.
void DrawUi(int w, int h) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (Canvas* canvas : Canvas::RootCanvases()) {
        if (canvas->renderMode() == Canvas::RenderMode::WorldSpace) continue;
        canvas->gameObject()->WalkTree(false, [](const GameObject& go) {
            for (auto* g : go.GetComponents<Graphic>()) {
                if (!g->enabled() || (!dynamic_cast<Image*>(g) && !dynamic_cast<RawImage*>(g))) continue;
                Color c = g->drawnColor();
                if (c.a <= 0) continue;
                auto* rt = g->rectTransform();
                if (!rt) continue;
                auto q = rt->worldCorners();
                // horizontal and vertical fills shrink the quad; the rest draw whole
                if (auto* img = dynamic_cast<Image*>(g); img && img->type() == Image::Type::Filled) {
                    float f = img->fillAmount();
                    if (img->fillMethod() == Image::FillMethod::Horizontal) {
                        q[2] = q[1] + (q[2] - q[1]) * f;
                        q[3] = q[0] + (q[3] - q[0]) * f;
                    } else if (img->fillMethod() == Image::FillMethod::Vertical) {
                        q[1] = q[0] + (q[1] - q[0]) * f;
                        q[2] = q[3] + (q[2] - q[3]) * f;
                    }
                }
                glColor4f(c.r, c.g, c.b, c.a);
                for (const Vector3& v : q) glVertex2f(v.x, v.y);
            }
            return true;
        });
    }
    glEnd();
    glDisable(GL_BLEND);
}

} // namespace

namespace {
bool SaveScreenshot(const std::string& path, int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom to top; PNG rows top to bottom
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<size_t>(y) * row);
    bool ok = WritePng(path, w, h, flipped);
    if (ok) Log::Info("screenshot written to " + path);
    return ok;
}
} // namespace

int RunWindow(int maxFrames, const std::function<void()>& setup, const std::string& screenshotPath) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return 1;
    }
    int w = 540, h = 960;
    SDL_Window* window = SDL_CreateWindow("arpg", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        Log::Error(std::string("No OpenGL context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    Screen::SetSize(w, h);
    // A capture asked for during a frame draws the scene as it stands and reads it back at once.
    Screen::SetScreenshotCapture([&w, &h](const std::string& path) {
        DrawScenes(w, h);
        return SaveScreenshot(path, w, h);
    });
    // texts lay out with the glyphs the window draws
    std::shared_ptr<FontMetrics> glyphs = TtfFontMetrics::Open();
    if (glyphs) FontMetrics::Install(glyphs);
    SDL_StartTextInput();
    setup();
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    bool running = true;
    while (running && !Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: Input::FeedKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
            case SDL_MOUSEMOTION:
                Input::FeedPointer({static_cast<float>(e.motion.x), static_cast<float>(h - e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                Input::FeedMouseButton(e.button.button == SDL_BUTTON_LEFT    ? 0
                                       : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                             : 2,
                                       e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                EventSystem::FeedScroll({static_cast<float>(mx), static_cast<float>(h - my)},
                                        {static_cast<float>(e.wheel.x) * 20, static_cast<float>(e.wheel.y) * 20});
                break;
            }
            case SDL_TEXTINPUT: EventSystem::FeedText(e.text.text); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    w = e.window.data1;
                    h = e.window.data2;
                    Screen::SetSize(w, h);
                }
                break;
            default: break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        Engine::Tick(dt);
        DrawScenes(w, h);
        DrawUi(w, h);
        bool last = maxFrames > 0 && frames + 1 >= maxFrames;
        if (last && !screenshotPath.empty()) SaveScreenshot(screenshotPath, w, h);
        SDL_GL_SwapWindow(window);
        ++frames;
    }
    Engine::NotifyApplicationQuit();
    Engine::Reset();
    Screen::SetScreenshotCapture({});
    if (glyphs) FontMetrics::Install(nullptr);
    glyphs.reset();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace engine::render
