#pragma once
#include <memory>
#include <string>

namespace engine::render {

// Dear ImGui in the window: the backend of engine DevGui, and the developer frame-time overlay.
// Opaque pointers keep SDL out of this header.
class ImGuiLayer {
public:
    ImGuiLayer();
    ~ImGuiLayer();
    bool Init(void* sdlWindow, void* glContext);
    // True when the developer GUI takes this event (the game does not see it).
    bool ProcessEvent(const void* sdlEvent);
    void NewFrame();
    // Draws what the frame's widgets built, with the overlay line when given.
    void Render(const std::string& overlay);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::render
