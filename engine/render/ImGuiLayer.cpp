/*
 * Runs Dear ImGui on SDL and OpenGL and draws the widgets that DevGui asks for. Init creates the
 * context, starts the SDL and OpenGL halves and installs the backend; after that a frame goes
 * NewFrame, widget calls, Render. The backend's inFrame flag is raised by NewFrame and dropped by
 * Render, and widget calls outside that span do nothing. After a failed Init the gl flag stays
 * false, and event handling and drawing return at once.
 */
#include "engine/render/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/DevGui.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/io/FileSystem.h"
#include "engine/render/TtfFontMetrics.h"

namespace engine::render {
namespace {

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

class ImGuiBackend : public DevGui::Backend {
public:
    bool inFrame = false;
    bool BeginPanel(const std::string& title, const Rect& r) override {
        if (!inFrame) return false;
        const float h = static_cast<float>(Screen::height());
        // The rectangle's y runs up and ImGui's runs down, so the window starts at h - yMax: with
        // h 720 and a panel from y 100 to 300, that is 420. FirstUseEver lets a later move or
        // resize by the user stand.
        ImGui::SetNextWindowPos(ImVec2(r.x, h - r.yMax()), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(r.width, r.height), ImGuiCond_FirstUseEver);
        // Counted whatever Begin returns, because ImGui wants an End for each Begin, even when a
        // collapsed window makes it return false.
        ++open_;
        return ImGui::Begin(title.c_str());
    }
    void EndPanel() override {
        if (!inFrame || open_ == 0) return;
        --open_;
        ImGui::End();
    }
    void Label(const std::string& text) override {
        if (inFrame) ImGui::TextUnformatted(text.c_str());
    }
    bool Button(const std::string& label) override { return inFrame && ImGui::Button(label.c_str()); }
    bool TextField(const std::string& label, std::string& text) override {
        // True comes on Enter, not on each edit.
        return inFrame && ImGui::InputText(label.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue);
    }
    void ScreenLine(const Vector2& a, const Vector2& b, const Color& c, float thickness) override {
        if (!inFrame) return;
        const float h = static_cast<float>(Screen::height());
        ImGui::GetForegroundDrawList()->AddLine(ImVec2(a.x, h - a.y), ImVec2(b.x, h - b.y), ToImColor(c), thickness);
    }
    // panels a caller forgot to close are closed before the frame is drawn
    void CloseLeftOpen() {
        for (; open_ > 0; --open_) ImGui::End();
    }

private:
    int open_ = 0;
};

} // namespace

struct ImGuiLayer::Impl {
    std::shared_ptr<ImGuiBackend> backend;
    bool sdl = false, gl = false;
};

ImGuiLayer::ImGuiLayer() : impl_(std::make_unique<Impl>()) {}

ImGuiLayer::~ImGuiLayer() {
    // The backend leaves DevGui before ImGui shuts down; then the halves stop in reverse order of
    // Init, and the context they use goes last.
    if (impl_->backend) DevGui::Install(nullptr);
    if (impl_->gl) ImGui_ImplOpenGL3_Shutdown();
    if (impl_->sdl) ImGui_ImplSDL2_Shutdown();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}

bool ImGuiLayer::Init(void* window, void* context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no layout file next to the game
    ImGui::StyleColorsDark();
    // The tools' labels are Chinese as often as not: the game's own font carries the glyphs.
    if (FileSystem::IsFile(TtfFontMetrics::kDefaultFont)) {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->AddFontDefault();
        ImFontConfig merge;
        // Merge mode adds these glyphs to the font added just before instead of making a second
        // one, so AddFontDefault has to come first.
        merge.MergeMode = true;
        if (!io.Fonts->AddFontFromFileTTF(TtfFontMetrics::kDefaultFont, 15.0f, &merge,
                                          io.Fonts->GetGlyphRangesChineseSimplifiedCommon()))
            Log::Warning("renderer: the developer GUI keeps its own font; Chinese labels will not show");
    }
    impl_->sdl = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window), context);
    // The OpenGL half starts only after the SDL half did, so gl being true means that both run,
    // and the other methods test it alone.
    impl_->gl = impl_->sdl && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl_->gl) {
        Log::Warning("renderer: the developer GUI could not start; its widgets draw nothing");
        return false;
    }
    impl_->backend = std::make_shared<ImGuiBackend>();
    DevGui::Install(impl_->backend);
    return true;
}

bool ImGuiLayer::ProcessEvent(const void* event) {
    if (!impl_->gl) return false;
    const auto* e = static_cast<const SDL_Event*>(event);
    ImGui_ImplSDL2_ProcessEvent(e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e->type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
    }
}

void ImGuiLayer::NewFrame() {
    if (!impl_->gl) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    impl_->backend->inFrame = true;
}

void ImGuiLayer::Render(const std::string& overlay) {
    if (!impl_->gl || !impl_->backend->inFrame) return;
    impl_->backend->CloseLeftOpen();
    if (!overlay.empty()) {
        // Seven pixels for each byte plus eight: a line of 20 letters gets a box 148 wide.
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(8 + 7.0f * overlay.size(), 18),
                                                      IM_COL32(0, 0, 0, 150));
        ImGui::GetForegroundDrawList()->AddText(ImVec2(4, 2), IM_COL32(120, 255, 120, 255), overlay.c_str());
    }
    impl_->backend->inFrame = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine::render
