/*
 * Forwards each widget call to one shared backend held in a function-local static. With none
 * installed, drawing calls do nothing and the bool calls return false, leaving their arguments
 * untouched.
 */
#include "engine/core/DevGui.h"

namespace engine {
namespace {
std::shared_ptr<DevGui::Backend>& Slot() {
    static std::shared_ptr<DevGui::Backend> backend;
    return backend;
}
} // namespace

bool DevGui::available() { return Slot() != nullptr; }
// Replaces the previous backend and drops this class's reference to it; null brings back the
// no-backend behaviour.
void DevGui::Install(std::shared_ptr<Backend> backend) { Slot() = std::move(backend); }

bool DevGui::BeginPanel(const std::string& title, const Rect& screenRect) {
    return Slot() && Slot()->BeginPanel(title, screenRect);
}
void DevGui::EndPanel() {
    if (Slot()) Slot()->EndPanel();
}
void DevGui::Label(const std::string& text) {
    if (Slot()) Slot()->Label(text);
}
bool DevGui::Button(const std::string& label) { return Slot() && Slot()->Button(label); }
bool DevGui::TextField(const std::string& label, std::string& text) { return Slot() && Slot()->TextField(label, text); }
void DevGui::ScreenLine(const Vector2& from, const Vector2& to, const Color& color, float thickness) {
    if (Slot()) Slot()->ScreenLine(from, to, color, thickness);
}

} // namespace engine
