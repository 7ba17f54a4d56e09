#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
class UiNode;
} // namespace engine
class ArtifactDynamicData;

// The view of one artifact: icon, quality frame (with or without its level plate), level, the five
// rank stars, the name and the lock of an artifact not owned. An empty slot shows only its empty face.
// Cells of the artifact screen's list follow its selection, page and changes through its events.
class Artifact : public kit::View {
public:
    static constexpr const char* kTypeName = "Artifact";
    static constexpr int kStars = 5;
    // A list cell is drawn a little smaller, the selected one on the upgrade page smaller still.
    static constexpr float kListScale = 0.6f;
    static constexpr float kSelectedScale = 0.58f;

    kit::Widget<engine::GameObject> btn_self{this}, extraBtn{this}, img_lock{this}, img_effect{this}, img_unequip{this},
        img_selectEff{this}, img_equip{this}, mask{this}, starGroup{this}, go_artifactName{this}, redPoint{this};
    kit::Widget<engine::Image> img_artifact{this}, img_outline{this}, img_outlineNoLv{this};
    kit::Widget<engine::Text> txt_level{this}, txt_name{this};
    // One frame sprite per quality, index quality - 1.
    std::vector<std::string> qualitySprites, qualityNoLvSprites;
    kit::WidgetList<engine::Image> starlists{this};
    // [0] the empty star, [1] the lit star.
    std::vector<std::string> startSprites;

    std::shared_ptr<ArtifactDynamicData> artifactDynamic;
    bool isShowLock = false;
    bool inList = false;
    bool isShowRedPoint = false;
    bool isSelect = false;

    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;

    void Init(std::shared_ptr<ArtifactDynamicData> data, std::function<void()> onClick, bool isShowEff, bool UnEquip,
              bool isShowLock, bool inList, bool showName, float scale, bool outlineHaslvBG, bool isShowRedPoint);
    void RefreshShow();
    // The stars from the rank, when they are shown.
    void RefreshStars();
    void RefreshRedPoint();
    // The second button: a tap runs action (then the click sound when asked); with openLongPress a
    // hold runs longPressAct once instead.
    void ShowExtraBtn(std::function<void()> action, bool haveSound, bool openLongPress,
                      std::function<void()> longPressAct);
    void HideExtraBtn();

    // The squash after a selection, on real time; the scale ends at 1 even when cut short.
    void SelectAnim();
    // The equip flight of this copy of a slot cell: it rises to targetVec's height, then is destroyed
    // and the real slot cell go shows again and bounces its stars.
    void WuhuQiFei(engine::Vector3 targetVec, engine::GameObject* go);
    // Each star rises and swells a little, one after another.
    static void StarAnim(const std::vector<engine::Ref<engine::Image>>& stars);

private:
    // On the artifact screen's list, shows the selection as selected (glow, smaller) or not.
    void ShowSelected(bool on);
    bool ShowsSelection() const;
};

// The star that flies onto its place after a rank-up, then goes.
class ArtifactStar : public engine::Component {
public:
    static constexpr const char* kTypeName = "ArtifactStar";
    void Init(engine::Vector3 targetVec);
};

// Builds an artifact cell under parent (for the screens that show artifacts).
Artifact* BuildArtifactCell(engine::UiNode& parent, const std::string& name, engine::Vector2 pos);

// The show of the artifacts one tap set off in battle: the first alone with its name plate, then
// the others together under a title, each reached by a light; the panel then closes itself. Every
// step runs on real time, so it plays while the game is paused.
class ArtifactTip : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ArtifactTip";
    static void Describe(engine::ComponentTypeInfo& info);
    static constexpr int kCells = 4;

    kit::Widget<engine::GameObject> go_title{this}, go_name{this}, lightPoint{this};
    kit::Widget<engine::Text> txt_title{this}, txt_name{this};
    kit::WidgetList<Artifact> artifacts{this};
    kit::WidgetList<engine::Image> lights{this};
    // The second stage; empty when there is none.
    std::function<void()> NextAnim;

    void OpenUIAnim() override;
    float CloseUIAnim() override;

    // Opens the panel and starts the show; a show still running gives way to it. Null when the
    // panel cannot open (logged).
    static ArtifactTip* Open(const std::vector<std::shared_ptr<ArtifactDynamicData>>& used);
    // Starts the show of the artifacts used, the tapped one first; an empty list closes the panel.
    void Init(const std::vector<std::shared_ptr<ArtifactDynamicData>>& used);
    static void ResetAllAlpha(engine::GameObject* go, float endval);
    static void SetAllAlpha(engine::GameObject* go, float endval, float time);

private:
    // Bumped by every show: the steps of an earlier show that still fire do nothing.
    int show_ = 0;
    void InitAnim(const std::vector<std::shared_ptr<ArtifactDynamicData>>& list, bool isfirst);
    void SingleAnim();
    void GroupAnim(int n);
};

// Registers the show's panel template.
void RegisterArtifactViewTemplates();
