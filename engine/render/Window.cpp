/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. RunWindow opens the window,
 * calls the setup, then loops: events go to DesktopInput, the engine ticks, the scene is drawn and
 * the buffers are swapped. Screenshots are read back between drawing and swapping, either from the
 * queue that RequestScreenshot fills or at once through the capture callback installed in Screen.
 * The drawable size kept in Impl is shared by drawing and read-back, and Impl's destructor takes
 * everything down in reverse dependency order.
 */
#include "engine/render/Window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/io/PngWriter.h"
#include "engine/render/DesktopInput.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/TtfFontMetrics.h"
#include "engine/ui/FontMetrics.h"

namespace engine::render {
namespace {

// The three range checks map by offset, so they need A to Z, Alpha0 to Alpha9 and F1 to F12 to be
// consecutive in KeyCode; SDLK_c, for instance, becomes A + 2. Keys without a mapping give None.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape; // the phone's Back key
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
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

// SDL numbers the buttons left 1, middle 2, right 3, while the input side gets left 0, right 1,
// middle 2. Extra buttons also end up as 2.
int MouseButtonIndex(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; }

} // namespace

// Row 0 is the top row, as ReadPixels stores it. In a picture 100 wide, (3, 2) starts at byte (2 *
// 100 + 3) * 4 = 812. Coordinates outside the picture give black instead of reading past the
// buffer.
Color Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::black();
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Owns the SDL and OpenGL objects. Open fills it step by step and may give up at any point, so the
// destructor checks what exists before releasing it.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlStarted = false;
    // Drawable size in pixels, which on high-DPI displays can be larger than the window size SDL
    // was asked for.
    int w = 0, h = 0;
    std::shared_ptr<TtfFontMetrics> glyphs;
    std::unique_ptr<SceneRenderer> renderer = std::make_unique<SceneRenderer>();
    std::unique_ptr<ImGuiLayer> gui = std::make_unique<ImGuiLayer>();
    bool guiReady = false;
    float frameMs = 0;

    void Resized() {
        SDL_GL_GetDrawableSize(window, &w, &h);
        DesktopInput::Resized(w, h);
    }

    ~Impl() {
        // The installed callback holds a raw pointer to the Window, so it has to go before
        // anything it would use.
        Screen::SetScreenshotCapture({});
        // GL objects go while their context still exists
        if (gl) SDL_GL_MakeCurrent(window, gl);
        gui.reset();
        renderer.reset();
        // Takes the font metrics out of the global slot, which was filled only if the font had
        // opened.
        if (glyphs) FontMetrics::Install(nullptr);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() = default;

// Every early return destroys win, and with it whatever has been set up so far, so no failure
// branch needs its own cleanup.
std::unique_ptr<Window> Window::Open(const Options& options) {
    std::unique_ptr<Window> win(new Window());
    Impl& s = *win->impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("renderer: SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    s.sdlStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    int w = std::max(options.width, 1), h = std::max(options.height, 1);
    SDL_Rect usable;
    // A window taller than 90% of the usable height is shrunk with its aspect ratio kept. With
    // 1000 usable, 1080x1920 gets k = 900 / 1920 = 0.46875 and becomes 506x900.
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100 && h > usable.h * 0.9) {
        const double k = usable.h * 0.9 / h;
        w = static_cast<int>(w * k);
        h = static_cast<int>(h * k);
    }
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::Error(std::string("renderer: no window: ") + SDL_GetError());
        return nullptr;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        Log::Error(std::string("renderer: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(s.window, s.gl);
    SDL_GL_SetSwapInterval(1);
    // texts lay out with the glyphs the window draws
    s.glyphs = TtfFontMetrics::Open();
    // Without a font file the metrics already in use stay in place, and the renderer is started
    // with null glyphs.
    if (s.glyphs) FontMetrics::Install(s.glyphs);
    if (!s.renderer->Init(s.glyphs)) {
        Log::Error("renderer: the OpenGL context cannot run the renderer's shaders");
        return nullptr;
    }
    // A developer GUI that fails to start is not fatal: guiReady stays false and each use of the
    // GUI is skipped.
    s.guiReady = s.gui->Init(s.window, s.gl);
    // Fetches the first size, since Draw and ReadPixels work from w and h and not from the window
    // itself.
    s.Resized();
    // A capture asked for during a frame draws the scene as it stands and reads it back at once.
    Window* self = win.get();
    // Draws without ticking the engine, so a capture requested in the middle of a tick does not
    // advance the game.
    Screen::SetScreenshotCapture([self](const std::string& path) {
        self->Draw();
        return self->SaveScreenshot(path);
    });
    SDL_StartTextInput();
    return win;
}

// Empties the whole queue even after a quit event, and returns false if one was seen. Resizes are
// handled before the GUI gets its turn, so it cannot swallow them.
bool Window::PollEvents() {
    Impl& s = *impl_;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            open = false;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            s.Resized();
            continue;
        }
        if (s.guiReady && s.gui->ProcessEvent(&e)) continue; // the developer GUI has it
        switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key reports a single press until it is released.
            if (!e.key.repeat) DesktopInput::Key(MapKey(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP: DesktopInput::Key(MapKey(e.key.keysym.sym), false); break;
        case SDL_MOUSEMOTION: DesktopInput::MouseMoved(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            DesktopInput::MouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, e.button.x,
                                      e.button.y);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // The wheel event is passed on with a pointer position, which is taken from SDL's
            // current mouse state.
            SDL_GetMouseState(&mx, &my);
            DesktopInput::Wheel(mx, my, static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
            break;
        }
        case SDL_TEXTINPUT: DesktopInput::Text(e.text.text); break;
        default: break;
        }
    }
    return open;
}

void Window::Draw() { impl_->renderer->Render(impl_->w, impl_->h); }

// One ordinary frame. The GUI's NewFrame and Render enclose the tick, and the GUI is rendered
// after the scene so that it lies on top.
void Window::Frame(float dt) {
    Impl& s = *impl_;
    if (s.guiReady) s.gui->NewFrame();
    Engine::Tick(dt);
    Draw();
    std::string overlay;
#ifdef ARPG_DEVELOPER_BUILD
    char line[96];
    const FrameStats& st = s.renderer->stats();
    // frameMs is set by RunWindow before the call; while it is 0 the rate shows as 0 instead of
    // dividing by zero. 16.7 ms gives lround(59.88) = 60 fps.
    std::snprintf(line, sizeof line, "%.1f ms  %d fps  %d draws", static_cast<double>(s.frameMs),
                  s.frameMs > 0 ? static_cast<int>(std::lround(1000.0f / s.frameMs)) : 0, st.drawCalls);
    overlay = line;
#endif
    if (s.guiReady) s.gui->Render(overlay);
    SDL_GL_SwapWindow(s.window);
}

// Must run after Draw and before the swap, because the back buffer's content is undefined once it
// has been swapped.
Pixels Window::ReadPixels() const {
    Pixels p;
    p.width = impl_->w;
    p.height = impl_->h;
    std::vector<uint8_t> raw(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    // Asks for rows without padding, which the row size of width * 4 below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // OpenGL rows run bottom to top
    p.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(p.width) * 4;
    // Flips the picture: with height 3, output row 0 comes from raw row 2 and output row 2 from
    // raw row 0.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(p.height - 1 - y) * row, row, p.rgba.data() + y * row);
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255; // the screen has no see-through parts
    return p;
}

bool Window::SaveScreenshot(const std::string& path) {
    const Pixels p = ReadPixels();
    if (p.width <= 0 || p.height <= 0) {
        Log::Error("renderer: no screenshot '" + path + "': the window has no size");
        return false;
    }
    const bool ok = WritePng(path, p.width, p.height, p.rgba);
    if (ok)
        Log::Info("screenshot written to " + path);
    else
        Log::Error("renderer: the screenshot '" + path + "' could not be written");
    return ok;
}

const FrameStats& Window::stats() const { return impl_->renderer->stats(); }
int Window::width() const { return impl_->w; }
int Window::height() const { return impl_->h; }

namespace {
// A function-local static is built on first use, so paths can be queued before any window exists.
std::vector<std::string>& RequestedShots() {
    static std::vector<std::string> paths;
    return paths;
}
} // namespace

// Only queues the path; RunWindow writes the file in the next frame it starts.
void RequestScreenshot(std::string path) { RequestedShots().push_back(std::move(path)); }

int RunWindow(int maxFrames, const std::function<void()>& setup, const std::string& screenshotPath) {
    auto window = Window::Open();
    if (!window) return 1;
    // Runs after Open, so the context exists and the font metrics are installed by the time the
    // setup creates anything.
    setup();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int frames = 0;
    bool screenshotOk = true;
    // A maxFrames of 0 or less means no limit.
    while (!Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        if (!window->PollEvents()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // the real frame time; the engine caps it at its maximum step
        const float dt = static_cast<float>((now - last) / freq);
        last = now;
        window->impl_->frameMs = dt * 1000.0f;
        // With maxFrames 3 this holds when frames is 2, the third pass. Without a limit there is
        // no last frame, and screenshotPath is not used.
        const bool lastFrame = maxFrames > 0 && frames + 1 >= maxFrames;
        std::vector<std::string> shots;
        // Swapping empties the queue before the tick, so a request made during this frame waits
        // for the next one.
        shots.swap(RequestedShots());
        if (lastFrame && !screenshotPath.empty()) shots.push_back(screenshotPath);
        // Does the same steps as Frame, but saves between Draw and the GUI's Render.
        if (!shots.empty()) {
            // the picture is the game alone, without the developer GUI over it
            Window::Impl& s = *window->impl_;
            if (s.guiReady) s.gui->NewFrame();
            Engine::Tick(dt);
            window->Draw();
            for (const std::string& path : shots) {
                const bool ok = window->SaveScreenshot(path);
                if (lastFrame && path == screenshotPath) screenshotOk = ok;
            }
            // The GUI frame begun above still has to be finished, even though the pictures are
            // already taken.
            if (s.guiReady) s.gui->Render({});
            SDL_GL_SwapWindow(s.window);
        } else {
            window->Frame(dt);
        }
        ++frames;
        // pace to the target frame rate; vsync may already have waited
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        // Measured from the start of the frame, so tick, drawing and any vsync wait count. At 60
        // fps with 10 ms spent, 6.67 ms remain and SDL_Delay gets 6; remainders of 1 ms or less
        // are not slept.
        const double spent = (SDL_GetPerformanceCounter() - now) / freq;
        const double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    RequestedShots().clear();
    // The engine is notified and reset while the window and its context still exist. The window
    // then frees its GL objects, and SDL_Quit comes last because it shuts down every subsystem.
    Engine::NotifyApplicationQuit();
    Engine::Reset();
    window.reset();
    SDL_Quit();
    return screenshotOk ? 0 : 1;
}

} // namespace engine::render
