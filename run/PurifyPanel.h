#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Image;
class Text;
} // namespace engine
class PropTableInfo;
class PurifyPanel;
KIT_WIDGET_TYPE(PurifyPanel)
enum class PropType : int32_t;

// One curse of the purify list.
class PurifyItem : public kit::View {
public:
    static constexpr const char* kTypeName = "PurifyItem";
    kit::Widget<engine::Text> itemName{this};
    kit::Widget<engine::Image> icon{this};
    std::shared_ptr<const PropTableInfo> propShowInfo;
    kit::Widget<PurifyPanel> manager{this};

    void Awake() override;
    void Init(PurifyPanel* panel, PropType type);
    void OnClick();
};

// Lists the hero's curses and removes one: the removal is confirmed in the prop panel's delete
// mode, then the purify clip plays and its end closes the panel. One curse per opening; the
// opener's action runs once, whether a curse went or the list was closed.
class PurifyPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "PurifyPanel";
    static constexpr const char* kControllerPath = "UI/Animators/PurifyPanel";
    static constexpr const char* kPurifyState = "Purify";
    static constexpr const char* kEndEvent = "AniOverCallBack";
    static constexpr float kPurifySeconds = 1.2f;
    // The background under the cells, never removed with them.
    static constexpr const char* kBackgroundNode = "底图节点";

    kit::Widget<engine::GameObject> templateObject{this};
    kit::Widget<engine::GameObject> Content{this};
    std::vector<engine::Ref<PurifyItem>> packCardList;
    kit::Widget<engine::GameObject> ForgetNode{this};
    kit::Widget<engine::Text> propName{this};
    kit::Widget<engine::Image> propIcon{this};
    kit::Widget<engine::Animator> animator{this};
    std::function<void()> CallBack;
    kit::Widget<engine::GameObject> BtnClose{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(std::function<void()> action);
    void SelectCard(PurifyItem* item);
    void OnBtnClose();
    void AniOver();
    // A curse was confirmed and its clip is playing.
    bool purifying() const { return purifying_; }

private:
    bool purifying_ = false;
    bool finished_ = false;
    void CreateProp();
    void OnRemoved();
    void Finish();
};

// Sits with the purify clip's animator and hands its end event to the panel.
class PurifyAniScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "PurifyAniScript";
    engine::Ref<PurifyPanel> Manager;
    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void AniOverCallBack();
};

void RegisterPurifyPanelTemplate();
