#pragma once
#include <string>

namespace engine {

// Sets up the desktop stand-ins of the platform for the application (not for tests): the
// Android bridge when none is installed, and Application::OpenURL opening http(s) addresses in
// the system browser when a display is there (else the address is logged).
class DesktopPlatform {
public:
    static void Install();
    // http:// and https:// go to xdg-open when DISPLAY or WAYLAND_DISPLAY is set; anything else,
    // or no display, is logged. Returns whether a browser was started.
    static bool OpenInSystemBrowser(const std::string& url);
};

} // namespace engine
