/*
 * Turns window events into engine input: pointer positions are flipped to y running up before they
 * reach Input or EventSystem, while the empty key, empty text and non-positive sizes are dropped.
 */
#include "engine/render/DesktopInput.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::render {
namespace {
// With a screen height of 720, window y 0 becomes 720 and y 700 becomes 20.
Vector2 ToScreen(int x, int y) { return {static_cast<float>(x), static_cast<float>(Screen::height() - y)}; }
} // namespace

void DesktopInput::MouseMoved(int x, int y) { Input::FeedPointer(ToScreen(x, y)); }

void DesktopInput::MouseButton(int button, bool down, int x, int y) {
    // the press lands where the button went down, even when no motion came before it
    Input::FeedPointer(ToScreen(x, y));
    Input::FeedMouseButton(button, down);
}

void DesktopInput::Wheel(int x, int y, float dx, float dy) {
    EventSystem::FeedScroll(ToScreen(x, y), {dx * kWheelStep, dy * kWheelStep});
}

void DesktopInput::Key(KeyCode key, bool down) {
    if (key != KeyCode::None) Input::FeedKey(key, down);
}

void DesktopInput::Text(const char* utf8) {
    if (utf8 && *utf8) EventSystem::FeedText(utf8);
}

void DesktopInput::Resized(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Set before the canvases update, so that the update can read the new size.
    Screen::SetSize(width, height);
    Canvas::ForceUpdateCanvases();
}

} // namespace engine::render
