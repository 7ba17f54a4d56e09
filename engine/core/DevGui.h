#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Immediate-mode widgets for developer tools (the console, debug panels): call them each frame from
// Update, between BeginPanel and EndPanel. The window installs a backend that draws them over the
// game; headless nothing is drawn, buttons are never pressed and fields never change.
class DevGui {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual bool BeginPanel(const std::string& title, const Rect& screenRect) = 0;
        virtual void EndPanel() = 0;
        virtual void Label(const std::string& text) = 0;
        virtual bool Button(const std::string& label) = 0;
        virtual bool TextField(const std::string& label, std::string& text) = 0;
        virtual void ScreenLine(const Vector2& from, const Vector2& to, const Color& color, float thickness) = 0;
    };

    static bool available();
    // A panel at `screenRect` (pixels, origin bottom-left, as Input reports the pointer) the first time
    // it is shown; false when it is collapsed, but EndPanel is still due.
    static bool BeginPanel(const std::string& title, const Rect& screenRect);
    static void EndPanel();
    static void Label(const std::string& text);
    // True in the frame the button is clicked.
    static bool Button(const std::string& label);
    // Edits `text` in place; true in the frame Enter is pressed in it.
    static bool TextField(const std::string& label, std::string& text);
    // A line over everything, in screen pixels with the origin bottom-left.
    static void ScreenLine(const Vector2& from, const Vector2& to, const Color& color, float thickness = 1.0f);

    static void Install(std::shared_ptr<Backend> backend);
};

} // namespace engine
