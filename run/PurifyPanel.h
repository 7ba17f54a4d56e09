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
enum class PropType : int32_t;

// One curse of the purify list.
class PurifyItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "PurifyItem";
    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Image> icon;
    std::shared_ptr<const PropTableInfo> propShowInfo;
    engine::Ref<PurifyPanel> manager;

    void Fields(engine::FieldVisitor& v) override;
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

    engine::Ref<engine::GameObject> templateObject;
    engine::Ref<engine::GameObject> Content;
    std::vector<engine::Ref<PurifyItem>> packCardList;
    engine::Ref<engine::GameObject> ForgetNode;
    engine::Ref<engine::Text> propName;
    engine::Ref<engine::Image> propIcon;
    engine::Ref<engine::Animator> animator;
    std::function<void()> CallBack;
    engine::Ref<engine::GameObject> BtnClose;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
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
