#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "meta/daily/DailyTaskTables.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
class Text;
class RectTransform;
class GameObject;
} // namespace engine
class ShowAwardItem;
class EveryDayBoxRewardTip;
class TasksPanel;
KIT_WIDGET_TYPE(ShowAwardItem)
KIT_WIDGET_TYPE(EveryDayBoxRewardTip)

// One row of the daily page (pooled "TaskItem").
class TaskItem : public kit::View {
public:
    static constexpr const char* kTypeName = "TaskItem";
    static constexpr const char* kPoolName = "TaskItem";

    EveryDayTaskType everyDayTaskType = EveryDayTaskType::None;
    TaskState taskState = TaskState::NotDone;
    int32_t getActiveNum = 0;
    int32_t index = 0;
    std::function<void()> closeAction;
    engine::Ref<TasksPanel> panel;
    kit::Widget<engine::Text> txt_getActive{this}, txt_taskTypeDesc{this}, txt_taskProgress{this};
    kit::Widget<engine::RectTransform> img_taskProgress{this}, img_allProgress{this}, activeIconTrans{this};
    kit::Widget<engine::GameObject> btn_get{this}, btn_goto{this}, img_haveGet{this};
    kit::WidgetList<ShowAwardItem> showAwardItems{this};

    void Awake() override;
    void Init(EveryDayTaskType type, TaskState state, int32_t rowIndex, std::function<void()> close);
    void InitUI();
    void OnGetClick();
    void OnGoToClick();
};

// One row of the achievement page (pooled "AchievementItem").
class AchievementItem : public kit::View {
public:
    static constexpr const char* kTypeName = "AchievementItem";
    static constexpr const char* kPoolName = "AchievementItem";

    AchievementType achievementType = AchievementType::AdventureLevel;
    TaskState taskState = TaskState::NotDone;
    kit::Widget<engine::Text> txt_achievementTypeDesc{this}, txt_progerss{this};
    kit::Widget<engine::RectTransform> img_Progress{this}, img_allProgress{this};
    kit::Widget<engine::GameObject> getRewardBtn{this}, notFinishedTxt{this};
    kit::WidgetList<ShowAwardItem> showAwardItems{this};
    std::vector<ResourceItem> itemRewards;

    void Awake() override;
    void Init(AchievementType type);
    void OnGetRewardsClick();
};

// The daily tasks and the achievements on two pages that slide sideways. Page 0: today's rows,
// the activity bar with its chests, the countdown to the next 05:00; page 1: the achievements and
// the number of stages claimed. The claims are AchievementManager's; this panel shows around them.
class TasksPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TasksPanel";
    static constexpr int32_t kPages = 2;
    static constexpr int32_t MaxShowCount = 5;
    static constexpr float kRefreshSeconds = 0.5f;

    // Filled by the game's task seams (ui/TaskSeams): a row's "go" selects a bottom button of the
    // main scene; the tab badges (daily: a task or chest claimable; achievements: a stage
    // claimable) are the badge manager's rules. Unset: nothing selected, no badge.
    struct Calls {
        std::function<void(int32_t bottomIndex)> selectBottomButton;
        std::function<void(bool& daily, bool& achievements)> badges;
    };
    static inline Calls calls;

    int32_t currentPage = 0;
    float pageWidth = 1440;
    float lastTime = -1;
    kit::Widget<engine::RectTransform> pageStrip{this};
    kit::WidgetList<engine::GameObject> titleGo{this, 2}, everyDayTaskBtn{this, 2}, achievementBtn{this, 2};
    kit::Widget<engine::GameObject> btn_everyDayTask{this}, btn_achievement{this};
    kit::Widget<engine::GameObject> everyDayTaskRedPoint{this}, achievementRedPoint{this};
    kit::Widget<engine::GameObject> tipsNode{this}, onceGetBtn{this}, closeBtn{this};
    kit::Widget<engine::Text> txt_tips{this}, txt_time{this}, txt_active{this}, txt_count{this};
    kit::Widget<engine::RectTransform> everyDayViewTrans{this}, achievementViewTrans{this};
    kit::Widget<engine::RectTransform> img_active{this}, img_allActive{this}, activeIconTrans{this};
    kit::WidgetList<engine::GameObject> boxGoLists{this};
    kit::Widget<EveryDayBoxRewardTip> everyDayBoxRewardTip{this};
    std::vector<engine::Ref<TaskItem>> taskItemsList;
    std::vector<engine::Ref<AchievementItem>> achievementItems;
    std::vector<std::vector<ResourceItem>> rewardsListList;
    // Flights of activity under way (the page rebuilds after the last).
    int32_t flights = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // Opens the panel on a page (0 daily, 1 achievements); null (logged) when it cannot open.
    static TasksPanel* Open(int32_t pageNum);
    void Init(int32_t pageNum);
    void OnChangePageClick(int32_t pageNum);
    void OnOnceGetClick();
    void OnOpenBoxReward(int32_t id);
    void Close() override;

    void InitEveryDayTask(bool playAnim, int32_t index);
    void ChangePage(int32_t pageNum, float animTime);
    void TipsAni(float delay);
    void JumeOnceBtnShow();
    void OnOnceGetProsses();
    void OnOnceGetAchievement();
    void GetActivityAnim(int32_t index, bool isCallBack);
    void AnimCallBack(bool playAnim);
    void RefreshEveryDayRewards();
    void InitAchievement();
    // The countdown text and the tab badges.
    void RefreshTimeAndBadges();

private:
    void SetActivityBar(float fraction);
};

// The short tip that a stage of an achievement was reached (pooled "AchievementTipText"): shows,
// holds, fades, then hands on to the next waiting tip.
class AchievementTipText : public kit::View {
public:
    static constexpr const char* kTypeName = "AchievementTipText";
    static constexpr const char* kPoolName = "AchievementTipText";
    static constexpr float kShowSeconds = 2.0f;

    kit::Widget<engine::Text> txt_desc{this};
    AchievementType shown = AchievementType::None;

    // Takes a pooled tip onto the tips layer for the kind; false without a panel manager or a tip.
    static bool Show(AchievementType type);
    void Init(AchievementType type);
    void AnimCallBack();
};

void RegisterTasksPanelTemplates();
