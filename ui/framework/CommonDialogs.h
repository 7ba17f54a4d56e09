#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
struct Sprite;
class Text;
} // namespace engine

// The yes/no question: one or two buttons, each shown only when its callback is given. A button
// closes the dialog first and then runs its callback, so the callback may open another panel.
class TipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TipsPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> title{this}, tips{this};
    std::string titleKey, tipsKey, closeKey, OkKey;
    std::function<void()> BtnClose, BtnOK;
    kit::Widget<engine::GameObject> CloseObject{this}, OKObject{this};

    void Awake() override;

    void SetCommonTips(const std::string& titleKey, const std::string& tipsKey, const std::string& closeKey,
                       const std::string& OkKey, std::function<void()> BtnClose, std::function<void()> BtnOK);
    void SetTextShow();
    void resetTips(const std::string& desc);
    void OnClickClose();
    void OnClickOK();
};

// The question with ready texts in a scroll view that scrolls only when the text is longer
// than the view.
class CommonTipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CommonTipsPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> title{this}, tips{this};
    std::string titleKey, tipsKey;
    kit::Widget<engine::ScrollRect> scrollRect{this};
    kit::Widget<engine::RectTransform> mask{this}, Content{this};
    std::function<void()> BtnClose, BtnOK;
    kit::Widget<engine::GameObject> CloseObject{this}, OKObject{this};

    void Awake() override;

    void SetCommonTips(const std::string& titleKey, const std::string& tipsKey, std::function<void()> BtnClose,
                       std::function<void()> BtnOK);
    void SetTextShow();
    void SetCanTouch();
    void OnClickClose();
    void OnClickOK();
};

// A large text dialog.
class CommonBigTipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CommonBigTipsPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> title{this}, tips{this};

    void Awake() override;
    void Init(const std::string& _title, const std::string& _tips);
    void OnClick_Close();
};

// A rule explanation opened next to the pressed point, turned to stay on screen; any press
// closes it.
class CommonExplainPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CommonExplainPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> title{this}, explain{this};
    kit::Widget<engine::RectTransform> BGNode{this};
    kit::Widget<engine::GameObject> describeNode{this};

    void Update() override;
    void Init(const engine::Vector3& worldPos, const std::string& _title, const std::string& _explain);
    void OnClick_Close();

private:
    int openedFrame_ = -1;
};

// An information dialog with a picture.
class ShowInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ShowInfoPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> title{this};
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> explain{this};

    void Awake() override;
    void Init(const std::string& _title, std::shared_ptr<const engine::Sprite> _sprite, const std::string& _explain);
    void OnClick_OK();
};

// The network wait panel: above every other pop-up, opened and closed without animation.
class WaitingRequestPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "WaitingRequestPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::GameObject> star{this}, starShadow{this};

    void Update() override;
    void OpenUIAnim() override;
    float CloseUIAnim() override;
};
