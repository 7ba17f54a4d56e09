#pragma once
// The hero screen's profession tab: one cell per hero with its state and unlock condition, the
// detail pop-up with its play and try buttons, and the chosen profession the other tabs read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
class Transform;
struct ComponentTypeInfo;
} // namespace engine
class ProfessionDynamicData;
class RolePanelChange;
KIT_WIDGET_TYPE(RolePanelChange)
class JobSelectItem;
KIT_WIDGET_TYPE(JobSelectItem)

// The hero page's profession tab: one cell per hero and the detail pop-up. It keeps no hero of its
// own (selectJob is the worn hero), so the tab, the hero screen and the run always agree on it.
class JobPage : public kit::View {
public:
    static constexpr const char* kTypeName = "JobPage";
    static constexpr const char* kChangeProfessionEvent = "ChangeProfession";
    static constexpr const char* kUnlockSeenEvent = "haveProfessionUnlock";
    static constexpr const char* kDailyPlayKeyPrefix = "PlayProfession";
    static constexpr const char* kDailyPlayEvent = "DifferentHero";
    // Extra room under the pop-up before the screen's lower edge.
    static constexpr float kPopupMargin = 160;
    static constexpr float kContentMoveTime = 0.2f;
    // The hero trial offer a try opens: a hero trial on the offer's first gift.
    static constexpr int kTryOutKind = 1;
    static constexpr int kTryOutGiftIdx = 0;

    // Calls into the hero screen and the trial offer; unset, each is a no-op.
    struct Calls {
        // The tab strip scrolls to its bottom, where a newly unlocked hero shows.
        std::function<void(RolePanelChange*)> moveToEnd;
        // The hero screen's switch effect after a hero was picked.
        std::function<void()> playSwitchProfessionParticle;
        // Opens the hero trial offer (profession, trial kind, gift index).
        std::function<void(int32_t, int, int)> openTryOut;
    };
    static inline Calls calls;

    kit::Widget<RolePanelChange> manager{this};
    // What moves up so that a low cell's pop-up stays on screen; unset, the content of the scroll
    // view the page sits in.
    kit::Widget<engine::Transform> content{this};
    kit::WidgetList<JobSelectItem> jobList{this};
    // Inactive template of the detail pop-up; copies go under the page.
    kit::Widget<engine::GameObject> selectInfoShow{this};

    // The current profession: reading is the worn hero; writing switches the worn hero.
    int32_t selectJob() const;
    void setSelectJob(int32_t profession);

    // Binds the cells to the heroes' records; called each time the tab opens.
    void Init();
    // Each cell's selected mark shows exactly for the current profession.
    void SetSelectJob();
    void SetTarget(int32_t profession);
    // Opens the detail pop-up on that hero's cell.
    void SetSelectShow(int32_t profession);
    void ClearAllShowSelectPage();
    JobSelectItem* CellOf(int32_t profession) const;

    // Builds the tab's content under `root` (the tab strip's first content root).
    static JobPage* Build(engine::GameObject* root, RolePanelChange* manager);

private:
    engine::Transform* MovedContent() const;
    void KeepOnScreen(const engine::Transform* cell, const engine::Transform* popup);
};

class JobSelectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "JobSelectItem";
    static constexpr const char* kControllerPath = "UI/Animators/JobSelectItem";
    static constexpr const char* kUnlockState = "unlock";
    static void Describe(engine::ComponentTypeInfo& info);

    int32_t jobType = -1;
    kit::Widget<engine::Image> bigIcon{this}, bigIconBlack{this};
    kit::Widget<engine::GameObject> bgObject{this};
    // 0 locked, 1 unlocked, 2 not offered.
    std::vector<std::string> bigIconSprites;
    kit::Widget<engine::GameObject> lockObject{this}, iconObject{this};
    kit::Widget<engine::Text> tipsText{this}, unlockText{this};
    kit::Widget<engine::GameObject> flag{this};
    std::shared_ptr<ProfessionDynamicData> dynamicData;
    kit::Widget<JobPage> manager{this};
    kit::Widget<engine::Animator> animator{this};

    void Fields(engine::FieldVisitor& v) override;

    void Init(JobPage* page, std::shared_ptr<ProfessionDynamicData> record);
    void CheckState();
    void SetSelectJob(bool selected);
    void OnClick_SelectThis();
    // End of the unlock clip: the hero's unlock has been seen.
    void Ani_Callback();
    // The record's state; Locked without one.
    int32_t State() const;

    // The hero's class text key; empty for a value that is no hero.
    static std::string ClassTextKey(int32_t profession);
    // The unlock condition's text key by its kind; null for a kind shown without one.
    static const char* UnlockTextKey(int32_t kind);
};

class SelectPageScript : public kit::View {
public:
    static constexpr const char* kTypeName = "SelectPageScript";
    static constexpr float kPulseScale = 1.05f;
    static constexpr float kPulseHalfTime = 0.1f;

    kit::Widget<engine::Transform> parentNode{this};
    kit::Widget<engine::GameObject> node1{this}, node2{this};
    kit::Widget<JobSelectItem> showInfo{this};
    kit::Widget<JobPage> manager{this};
    bool isClickBtn = false;
    kit::Widget<engine::GameObject> item{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Init(JobPage* page, JobSelectItem* cell);
    void Empty();
    void OnClick_Played();
    void OnClick_TryPlaye();
    void OnClick_ClickBtn();

    // The tutorial keeps the pop-up open at this step and progress.
    static bool GuideHoldsOpen();

private:
    engine::Vector3 baseScale_{1, 1, 1};
    bool pulsing_ = false;
};

// On a pop-up button: a press marks the pop-up's touch as a button's, so the release keeps it open.
class SelectPageBtnPress : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr const char* kTypeName = "SelectPageBtnPress";
    engine::Ref<SelectPageScript> page;
    void Fields(engine::FieldVisitor& v) override;
    void OnPointerDown(engine::PointerEventData& e) override;
};
