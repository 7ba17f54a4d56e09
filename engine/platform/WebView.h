#pragma once
#include <string>

namespace engine {

// An in-game web page. The desktop has no embedded browser: a page that is loaded while the view
// is shown (or shown after it was loaded) opens once in the system browser through
// Application::OpenURL, which logs the address when no browser is available.
class WebView {
public:
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    void SetMargins(int left, int top, int right, int bottom);
    const Margins& margins() const { return margins_; }

    void Load(const std::string& url);
    void Show();
    void Hide();
    // Hides the view and forgets its page.
    void Close();

    bool isVisible() const { return visible_; }
    const std::string& url() const { return url_; }

private:
    void OpenIfDue();

    Margins margins_;
    std::string url_;
    bool visible_ = false;
    bool opened_ = false;
};

} // namespace engine
