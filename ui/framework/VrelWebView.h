#pragma once
// The in-game web page (pooled "VrelWebView"): a title bar with a close button over the page area.
// The desktop has no embedded browser, so the page area shows the address it was asked to load;
// nothing leaves the game.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

class VrelWebView : public kit::View {
public:
    static constexpr const char* kTypeName = "VrelWebView";
    static constexpr const char* kPoolName = "VrelWebView";
    static constexpr const char* kTemplatePath = "UI/Pool/VrelWebView";
    // Layout units kept clear above the page for the title bar.
    static constexpr float kTopMargin = 150;
    // The ranking page's page number, set before the page is asked for.
    static inline int32_t NowPage = 0;

    // Screen pixels between the page and the screen's edges, as a native view is given them.
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    kit::Widget<engine::GameObject> titleBar{this}, closeBtn{this};
    kit::Widget<engine::RectTransform> page{this};
    kit::Widget<engine::Text> title{this}, pageText{this};
    int32_t typeNum = 0;
    std::string url;
    Margins margins;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Takes the page type, shows the title bar and opens the page over the screen below it.
    void Load(const std::string& pageUrl, int type);
    // The close button: the view goes back to the pool.
    void Close();
};

// The pooled template "UI/Pool/VrelWebView".
std::shared_ptr<engine::GameObject> BuildVrelWebView();
