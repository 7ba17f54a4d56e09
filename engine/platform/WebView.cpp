/*
 * Loading and showing both end in OpenIfDue, which opens the page when it is visible, not empty
 * and not yet opened; hiding keeps the opened flag, so showing again does not reopen it.
 */
#include "engine/platform/WebView.h"

#include "engine/core/Application.h"

namespace engine {

void WebView::SetMargins(int left, int top, int right, int bottom) { margins_ = {left, top, right, bottom}; }

void WebView::Load(const std::string& url) {
    url_ = url;
    opened_ = false;
    OpenIfDue();
}

void WebView::Show() {
    visible_ = true;
    OpenIfDue();
}

void WebView::Hide() { visible_ = false; }

void WebView::Close() {
    visible_ = false;
    url_.clear();
    opened_ = false;
}

void WebView::OpenIfDue() {
    if (!visible_ || opened_ || url_.empty()) return;
    opened_ = true;
    Application::OpenURL(url_);
}

} // namespace engine
