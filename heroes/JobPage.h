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
class JobSelectItem;

// The hero page's profession tab: one cell per hero and the detail pop-up. It keeps no hero of its
// own (selectJob is the worn hero), so the tab, the hero screen and the run always agree on it.
class JobPage : public engine::Component {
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

    engine::Ref<RolePanelChange> manager;
    // What moves up so that a low cell's pop-up stays on screen; unset, the content of the scroll
    // view the page sits in.
    engine::Ref<engine::Transform> content;
    std::vector<engine::Ref<JobSelectItem>> jobList;
    // Inactive template of the detail pop-up; copies go under the page.
    engine::Ref<engine::GameObject> selectInfoShow;

    void Fields(engine::FieldVisitor& v) override;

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

class JobSelectItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "JobSelectItem";
    static constexpr const char* kControllerPath = "UI/Animators/JobSelectItem";
    static constexpr const char* kUnlockState = "unlock";
    static void Describe(engine::ComponentTypeInfo& info);

    int32_t jobType = -1;
    engine::Ref<engine::Image> bigIcon, bigIconBlack;
    engine::Ref<engine::GameObject> bgObject;
    // 0 locked, 1 unlocked, 2 not offered.
    std::vector<std::string> bigIconSprites;
    engine::Ref<engine::GameObject> lockObject, iconObject;
    engine::Ref<engine::Text> tipsText, unlockText;
    engine::Ref<engine::GameObject> flag;
    std::shared_ptr<ProfessionDynamicData> dynamicData;
    engine::Ref<JobPage> manager;
    engine::Ref<engine::Animator> animator;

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

class SelectPageScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "SelectPageScript";
    static constexpr float kPulseScale = 1.05f;
    static constexpr float kPulseHalfTime = 0.1f;

    engine::Ref<engine::Transform> parentNode;
    engine::Ref<engine::GameObject> node1, node2;
    engine::Ref<JobSelectItem> showInfo;
    engine::Ref<JobPage> manager;
    bool isClickBtn = false;
    engine::Ref<engine::GameObject> item;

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
