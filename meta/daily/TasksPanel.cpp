/*
 * Builds and drives the two-page task screen: daily tasks with their activity bar and chests on
 * one page, achievements on the other. State, progress and claims live in AchievementManager; the
 * panel reads them and redraws when its activity or progress event arrives. A daily claim first
 * animates the activity icon and bar, and the rebuild of chests and rows waits for that to end,
 * while other refreshes rebuild at once. Rows, reward cells and tips come from ObjectPool, so
 * showing one means taking it, placing it and calling its Init. The functions at the end build the
 * node templates, whose child names and child order the code above relies on.
 */
#include "meta/daily/TasksPanel.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/chests/screens/EveryDayBoxRewardTip.h"
#include "meta/daily/AchievementManager.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// The same heights size the row templates and set the step between rows in PooledRow, so changing
// one here keeps both in line.
constexpr float kRowHeight = 150, kAchievementRowHeight = 140, kRowGap = 10;

// Reward cells under `holder`: the old ones go back to the pool, one pooled cell per item.
void FillRewardCells(engine::RectTransform* holder, const std::vector<ResourceItem>& items) {
    // The old cells are recycled before the pool is checked, so the holder is emptied even when
    // there is no pool to take new cells from or `items` is empty.
    ObjectPool* pool = ObjectPool::GetInstance();
    if (!holder) return;
    // Children are collected first and recycled in a second loop, because recycling may take them
    // out of the holder and shift the indexes of a loop still reading it.
    std::vector<GameObject*> old;
    for (int i = 0; i < holder->childCount(); ++i) old.push_back(holder->GetChild(i)->gameObject());
    for (GameObject* go : old) ObjectPool::Recycle(go);
    if (!pool) return;
    float x = 0;
    for (const auto& item : items) {
        GameObject* go = pool->GetObj(ShowAwardItem::kPoolName);
        if (!go) continue;
        go->transform()->SetParent(holder, false);
        go->transform()->setLocalScale({0.6f, 0.6f, 1});
        if (auto* r = dynamic_cast<engine::RectTransform*>(go->transform())) r->setAnchoredPosition({x, 0});
        // The offset advances only after a cell was obtained, so a failed one leaves no gap: cells
        // sit at 0, 80, 160 and so on.
        x += 80;
        if (auto* cell = go->GetComponent<ShowAwardItem>())
            cell->ShowInit(DataStruct::BoxUnit(DataStruct::BoxUnit::Item, ItemIds::Id(item.itemType), item.num), 0);
    }
}

// Sets the fill's width to a share of the full bar's width and keeps its height. The fraction is
// clamped, so progress beyond the requirement stops at the bar's end: with a full width of 300, 2
// of 5 gives 120 and 7 of 5 gives 300.
void SetBar(engine::RectTransform* fill, engine::RectTransform* full, float fraction) {
    if (!fill || !full) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    fill->setSizeDelta({full->sizeDelta().x * fraction, fill->sizeDelta().y});
}

// A missing label is skipped, so callers can pass a widget reference without checking it first.
void SetText(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

// Takes a pooled row under `parent` at its place in a top-down list.
template <class R> R* PooledRow(const char* name, engine::RectTransform* parent, int index, float height) {
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(name) : nullptr;
    if (!go || !parent) return nullptr;
    go->transform()->SetParent(parent, false);
    go->transform()->setLocalScale({1, 1, 1});
    // Rows hang downwards from the parent's anchor: with a height of 150 and a gap of 10, index 2
    // lands at y = -320.
    if (auto* r = dynamic_cast<engine::RectTransform*>(go->transform()))
        r->setAnchoredPosition({0, -static_cast<float>(index) * (height + kRowGap)});
    return go->GetComponent<R>();
}

// Recycles the direct children of `parent`, collecting them before the first is handed back. Any
// list holding references to these rows has to be cleared along with it, as the two callers do.
void RecycleChildren(engine::RectTransform* parent) {
    if (!parent) return;
    std::vector<GameObject*> rows;
    for (int i = 0; i < parent->childCount(); ++i) rows.push_back(parent->GetChild(i)->gameObject());
    for (GameObject* go : rows) ObjectPool::Recycle(go);
}

} // namespace

// ---- TaskItem ----

void TaskItem::Awake() {
    // The handlers hold a Ref and test it on each click, so a click that arrives after the row is
    // gone does nothing.
    engine::Ref<TaskItem> self(this);
    OnButtonClick(btn_get.get(), [self] {
        if (TaskItem* t = self.get()) t->OnGetClick();
    });
    OnButtonClick(btn_goto.get(), [self] {
        if (TaskItem* t = self.get()) t->OnGoToClick();
    });
}

// Fills a pooled row for one task; every field set here replaces what the row's previous use left.
// `rowIndex` is kept because the claim passes it on to AchievementManager. A task without a static
// row gives 0 activity points.
void TaskItem::Init(EveryDayTaskType type, TaskState state, int32_t rowIndex, std::function<void()> close) {
    everyDayTaskType = type;
    taskState = state;
    index = rowIndex;
    closeAction = std::move(close);
    auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(type));
    getActiveNum = row ? row->activity : 0;
    InitUI();
}

// Redraws the whole row from everyDayTaskType, taskState and getActiveNum. It can be called again
// after taskState changes, as the claim does, without going through Init.
void TaskItem::InitUI() {
    auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(everyDayTaskType));
    const int32_t need = row ? row->requirement : 0;
    SetText(txt_getActive.get(), std::to_string(getActiveNum));
    SetText(txt_taskTypeDesc.get(),
            Vrel::TextFormat::Format(
                Vrel::VrelExtend::ToText("每日任务_" + std::to_string(static_cast<int32_t>(everyDayTaskType))), need));
    // The holder is found by its path in the template, so renaming "BG" or "rewards" there would
    // leave the row without reward cells.
    if (auto* holder = transform()->Find("BG/rewards"))
        FillRewardCells(dynamic_cast<engine::RectTransform*>(holder), row ? row->Reward : std::vector<ResourceItem>{});
    // Only an unfinished task needs its real progress: 3 of 5 shows "3/5" with the bar at 0.6. The
    // other states show the requirement as reached, "5/5" with a full bar, without asking for the
    // count.
    float fraction = 1;
    if (taskState == TaskState::NotDone) {
        const int32_t count = AchievementManager::GetEveryDayTaskProgress(everyDayTaskType);
        SetText(txt_taskProgress.get(), std::to_string(count) + "/" + std::to_string(need));
        // A requirement of 0, which is also what a missing static row gives, counts as full and
        // avoids the division by zero.
        fraction = need > 0 ? static_cast<float>(count) / static_cast<float>(need) : 1.0f;
    } else {
        SetText(txt_taskProgress.get(), std::to_string(need) + "/" + std::to_string(need));
    }
    // The mark and the two buttons share one place at the row's right edge, so each is tied to a
    // different state.
    kit::Show(img_haveGet, taskState == TaskState::Claimed);
    kit::Show(btn_get, taskState == TaskState::DoneUnclaimed);
    kit::Show(btn_goto, taskState == TaskState::NotDone);
    SetBar(img_taskProgress.get(), img_allProgress.get(), fraction);
}

void TaskItem::OnGetClick() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/task_ui_get");
    // The row shows claimed before the flight the claim's event starts.
    const EveryDayTaskType kind = everyDayTaskType;
    taskState = TaskState::Claimed;
    InitUI();
    // A refused claim takes back the claimed look: the state is read again from the manager and
    // the row redrawn.
    if (!AchievementManager::ClaimEveryDayTask(kind, index)) {
        taskState = AchievementManager::GetTaskState(kind);
        InitUI();
    }
}

// Selects the tab named by the task's static row, then closes the panel. Without a static row or a
// registered callback the selection is skipped, but the panel still closes.
void TaskItem::OnGoToClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(everyDayTaskType));
    if (row && TasksPanel::calls.selectBottomButton) TasksPanel::calls.selectBottomButton(row->gotoIndex);
    if (closeAction) closeAction();
}

// ---- AchievementItem ----

void AchievementItem::Awake() {
    engine::Ref<AchievementItem> self(this);
    OnButtonClick(getRewardBtn.get(), [self] {
        if (AchievementItem* a = self.get()) a->OnGetRewardsClick();
    });
}

// Fills the row for the achievement's current stage; description, threshold and rewards all use
// the same `stage` value, so they describe the same step.
void AchievementItem::Init(AchievementType type) {
    achievementType = type;
    taskState = AchievementManager::GetAchievementState(type);
    const int32_t stage = AchievementManager::GetAchievementStage(type);
    const int32_t value = AchievementManager::GetAchievementValue(type);
    kit::Show(getRewardBtn, taskState == TaskState::DoneUnclaimed);
    // The label is the exact opposite of the button, so one of the two is shown in any state.
    kit::Show(notFinishedTxt, taskState != TaskState::DoneUnclaimed);
    if (engine::Text* t = txt_achievementTypeDesc.get())
        Vrel::ExTools::ToDynamicText(
            t, [t, type, stage] { t->setText(AchievementManager::GetAchievementTypeDesc(type, stage)); });
    const int32_t threshold = AchievementStaticInfo::GetRequirement(stage, type);
    // The text shows the raw value while the bar is clamped: 12 of a threshold of 10 reads "12/10"
    // beside a full bar. A threshold of 0 or less fills the bar instead of dividing.
    SetText(txt_progerss.get(), std::to_string(value) + "/" + std::to_string(threshold));
    SetBar(img_Progress.get(), img_allProgress.get(),
           threshold > 0 ? static_cast<float>(value) / static_cast<float>(threshold) : 1.0f);
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(type));
    itemRewards = row ? row->StageItems(stage) : std::vector<ResourceItem>{};
    if (auto* holder = transform()->Find("rewards"))
        FillRewardCells(dynamic_cast<engine::RectTransform*>(holder), itemRewards);
}

// Claims without redrawing this row; the rows are rebuilt by InitAchievement, which the panel runs
// on the manager's progress event.
void AchievementItem::OnGetRewardsClick() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/task_ui_get");
    AchievementManager::ClaimAchievementStage(achievementType);
}

// ---- TasksPanel ----

void TasksPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<TasksPanel>("Close", &TasksPanel::Close);
}

void TasksPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("currentPage", currentPage);
    v("pageWidth", pageWidth);
}

void TasksPanel::Awake() {
    BaseUIForm::Awake();
    Ref<TasksPanel> self(this);
    // The event's first argument is the index of the row the points come from; without one, row 0
    // is used. This path asks for the animation, so the list is rebuilt later, when the bar has
    // filled.
    Vrel::VrelExtend::AddEventListener(this, AchievementManager::kActivityEvent, [self](Vrel::GameEvent& e) {
        TasksPanel* p = self.get();
        const int32_t* index = e.Arg<int32_t>(0);
        if (p) p->InitEveryDayTask(true, index ? *index : 0);
    });
    Vrel::VrelExtend::AddEventListener(this, AchievementManager::kProgressEvent, [self](Vrel::GameEvent&) {
        TasksPanel* p = self.get();
        if (!p) return;
        SetText(p->txt_count.get(), std::to_string(AchievementManager::AchievementGetRewardCount()));
        p->InitAchievement();
        p->JumeOnceBtnShow();
    });
    OnButtonClick(btn_everyDayTask.get(), [self] {
        if (TasksPanel* p = self.get()) p->OnChangePageClick(0);
    });
    OnButtonClick(btn_achievement.get(), [self] {
        if (TasksPanel* p = self.get()) p->OnChangePageClick(1);
    });
    BindClick(onceGetBtn.get(), this, &TasksPanel::OnOnceGetClick);
    BindClick(closeBtn.get(), this, &TasksPanel::Close);
    // Chest ids start at 1 while the list starts at 0, so box 0 opens chest 1. `i` is captured by
    // value because the handler outlives the loop.
    for (size_t i = 0; i < boxGoLists.size(); ++i)
        OnButtonClick(boxGoLists[i].get(), [self, i] {
            if (TasksPanel* p = self.get()) p->OnOpenBoxReward(static_cast<int32_t>(i) + 1);
        });
    // The strip's real width replaces the stored one. It covers all pages together, and ChangePage
    // divides it by kPages.
    if (engine::RectTransform* strip = pageStrip.get()) pageWidth = strip->sizeDelta().x;
}

// Opens the panel through UIManager and sets it up on the given page. Returns null, after logging
// an error, when the panel cannot be opened, so callers have to check the result.
TasksPanel* TasksPanel::Open(int32_t pageNum) {
    UIManager* ui = UIManager::GetInstance();
    auto* panel = ui ? ui->OpenUIForms<TasksPanel>(UIPanelType::TasksPanel) : nullptr;
    if (!panel) {
        engine::Log::Error("TasksPanel: the panel could not be opened");
        return nullptr;
    }
    panel->Init(pageNum);
    return panel;
}

// Refreshes both pages, jumps to the requested one and slides the task rows in. InitEveryDayTask
// has to come before the slide loop, as it rebuilds taskItemsList without waiting for an animation
// here.
void TasksPanel::Init(int32_t pageNum) {
    InitEveryDayTask(false, 0);
    InitAchievement();
    ChangePage(pageNum, 0);
    // A negative time makes the next Update refresh at once instead of waiting out
    // kRefreshSeconds.
    lastTime = -1;
    RefreshTimeAndBadges();
    for (size_t i = 0; i < taskItemsList.size(); ++i) {
        TaskItem* row = taskItemsList[i].get();
        // The slide moves the row's "BG" child and not the row itself, so the list position set by
        // PooledRow stays untouched.
        engine::Transform* bg = row ? row->transform()->Find("BG") : nullptr;
        if (!bg) continue;
        engine::Tweens::Kill(bg->gameObject());
        // The resting position is read before the shift to the left, as it is the tween's target.
        const engine::Vector3 home = bg->localPosition();
        bg->setLocalPosition(home + engine::Vector3{-720, 0, 0});
        const bool sound = static_cast<int32_t>(i) < MaxShowCount;
        Ref<engine::GameObject> go(bg->gameObject());
        // Rows start 0.1 seconds apart: row 0 moves from 0.3 to 0.5 seconds, row 3 from 0.6 to
        // 0.8. Each then squeezes to 0.9 of its width and back, and the first MaxShowCount rows
        // play a sound on landing.
        engine::Tweens::LocalMove(bg, home, 0.2f)
            ->SetDelay(0.3f + 0.1f * static_cast<float>(i))
            .SetUpdate(true)
            .SetTarget(bg->gameObject())
            .OnComplete([go, sound] {
                if (sound) Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_newsign");
                if (GameObject* g = go.get()) {
                    engine::Tweens::Scale(g->transform(), {0.9f, 1, 1}, 0.1f)
                        ->SetUpdate(true)
                        .SetTarget(g)
                        .OnComplete([go] {
                            if (GameObject* h = go.get())
                                engine::Tweens::Scale(h->transform(), {1, 1, 1}, 0.1f)->SetUpdate(true);
                        });
                }
            });
    }
}

void TasksPanel::SetActivityBar(float fraction) { SetBar(img_active.get(), img_allActive.get(), fraction); }

// Refreshes the daily page after a change. With `playAnim` the bar, chests and rows keep their old
// look until GetActivityAnim finishes; without it they are set right away. `index` matters only to
// the animated path.
void TasksPanel::InitEveryDayTask(bool playAnim, int32_t index) {
    if (playAnim) {
        GetActivityAnim(index, true);
    } else {
        // The cast keeps the division fractional, and SetBar limits the result when activity goes
        // beyond the scale.
        SetActivityBar(static_cast<float>(AchievementManager::EveryDayActivity()) / AchievementManager::kActivityScale);
        AnimCallBack(false);
    }
    RefreshEveryDayRewards();
    JumeOnceBtnShow();
}

// Brings chests, activity number and task rows up to the manager's current state. `playAnim` only
// decides whether a chest that has just become claimable plays its sound.
void TasksPanel::AnimCallBack(bool playAnim) {
    for (size_t i = 0; i < boxGoLists.size(); ++i) {
        GameObject* box = boxGoLists[i].get();
        if (!box) continue;
        // The glow is child 0 and the opened look child 1, by position and not by name, so the
        // template has to add them in that order.
        engine::Transform* glow = box->transform()->childCount() > 0 ? box->transform()->GetChild(0) : nullptr;
        engine::Transform* opened = box->transform()->childCount() > 1 ? box->transform()->GetChild(1) : nullptr;
        const TaskState state = AchievementManager::GetChestState(static_cast<int32_t>(i) + 1);
        // Read before the glow is switched below; it tells a chest that lights up now from one
        // already lit, so later refreshes do not repeat the sound.
        const bool glowWasShown = glow && glow->gameObject()->activeSelf();
        if (state == TaskState::DoneUnclaimed && playAnim && !glowWasShown)
            Vrel::ExTools::ButtonClickSound("box_light");
        if (glow) kit::Show(glow->gameObject(), state == TaskState::DoneUnclaimed);
        if (opened) kit::Show(opened->gameObject(), state == TaskState::Claimed);
        // The wobble of a claimable chest.
        engine::Tweens::Kill(box->transform());
        box->transform()->setLocalEulerAngles({0, 0, 0});
        if (state == TaskState::DoneUnclaimed)
            engine::Tweens::Rotate(box->transform(), {0, 0, 8}, 0.15f)
                ->SetLoops(-1, engine::LoopType::Yoyo)
                .SetUpdate(true)
                .SetTarget(box->transform());
    }
    SetText(txt_active.get(), std::to_string(AchievementManager::EveryDayActivity()));
    // The manager updates and sorts its tasks before the rows are built, because the rows take
    // their order from the list read below.
    AchievementManager::CheckEveryDayTasksDone();
    AchievementManager::SortEveryDayTaskTypes();
    // Old rows go back to the pool before new ones are taken, so they can be used again at once;
    // the references to them are dropped in the next step.
    RecycleChildren(everyDayViewTrans.get());
    taskItemsList.clear();
    const auto& list = AchievementManager::GetEveryDayTaskTypes();
    Ref<TasksPanel> self(this);
    for (size_t i = 0; i < list.size(); ++i) {
        auto* row = PooledRow<TaskItem>(TaskItem::kPoolName, everyDayViewTrans.get(), static_cast<int>(i), kRowHeight);
        if (!row) continue;
        row->panel = Ref<TasksPanel>(this);
        // The row gets a close action that holds the panel by Ref, so OnGoToClick can close it
        // without knowing whether it still exists.
        row->Init(list[i], AchievementManager::GetTaskState(list[i]), static_cast<int32_t>(i), [self] {
            if (TasksPanel* p = self.get()) p->Close();
        });
        taskItemsList.emplace_back(row);
    }
}

// Pulses the activity icon and, a second later, fills the bar to the current activity. When
// several claims run together, only the one with `isCallBack` plays the final sound and rebuilds
// chests and rows.
void TasksPanel::GetActivityAnim(int32_t index, bool isCallBack) {
    // The target is taken at the time of the call and capped at 1, so this fill never runs past
    // the end of the bar.
    const float progress =
        std::min(static_cast<float>(AchievementManager::EveryDayActivity()) / AchievementManager::kActivityScale, 1.0f);
    // Counts animations under way; `done` takes it back down, whether or not this one carries the
    // callback.
    ++flights;
    Ref<TasksPanel> self(this);
    auto fill = [self, progress, isCallBack] {
        TasksPanel* p = self.get();
        if (!p) return;
        engine::RectTransform* bar = p->img_active.get();
        engine::RectTransform* full = p->img_allActive.get();
        auto done = [self, isCallBack] {
            TasksPanel* q = self.get();
            if (!q) return;
            --q->flights;
            if (!isCallBack) return;
            Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_star");
            q->AnimCallBack(true);
        };
        // Without a bar to fill, the end step runs straight away, so the count goes down and the
        // rebuild still happens.
        if (!bar || !full) {
            done();
            return;
        }
        // The start is the width shown when the fill begins, not when the claim was made, so the
        // bar does not jump. With a full width of 560, going from a quarter to a half runs from
        // 140 to 280.
        const float from = bar->sizeDelta().x, to = progress * full->sizeDelta().x;
        Ref<engine::RectTransform> b(bar);
        engine::Tweens::To<float>([from] { return from; },
                                  [b](float w) {
                                      if (auto* r = b.get()) r->setSizeDelta({w, r->sizeDelta().y});
                                  },
                                  to, 0.4f)
            ->SetUpdate(true)
            .SetTarget(p->gameObject())
            .OnComplete(done);
    };
    // The points fly from the row to the activity icon; the icon pulses; then the bar fills.
    TaskItem* row =
        index >= 0 && index < static_cast<int32_t>(taskItemsList.size()) ? taskItemsList[index].get() : nullptr;
    engine::RectTransform* icon = activeIconTrans.get();
    if (icon) {
        // Zero durations give the claims without a callback no visible pulse of their own. With
        // the callback the icon grows from 0.15 to 0.5 seconds and shrinks back by 0.65, well
        // before the bar starts at 1.0 and ends at 1.4.
        const float pulse = isCallBack ? 0.35f : 0.0f, back = isCallBack ? 0.15f : 0.0f;
        Ref<engine::RectTransform> ic(icon);
        engine::Tweens::Scale(icon, {1.5f, 1.5f, 1}, pulse)
            ->SetDelay(0.15f)
            .SetUpdate(true)
            .SetTarget(gameObject())
            .OnComplete([ic, back] {
                if (auto* r = ic.get()) engine::Tweens::Scale(r, {1, 1, 1}, back)->SetUpdate(true);
            });
    }
    (void)row;
    engine::Tweens::Timer(1.0f)->SetUpdate(true).SetTarget(gameObject()).OnComplete(fill);
}

// Keeps the rewards of chest `id` at index id - 1. The number of chests is the number of boxes the
// template made.
void TasksPanel::RefreshEveryDayRewards() {
    rewardsListList.clear();
    const int32_t n = static_cast<int32_t>(boxGoLists.size());
    for (int32_t id = 1; id <= n; ++id) rewardsListList.push_back(AchievementManager::EveryDayChestRewards(id));
}

// A chest that is not ready, or is already claimed, shows its contents in the bubble; a claimable
// one is claimed and its rewards shown. Ids outside the cached list are ignored.
void TasksPanel::OnOpenBoxReward(int32_t id) {
    if (id < 1 || id > static_cast<int32_t>(rewardsListList.size())) return;
    const auto& rewards = rewardsListList[static_cast<size_t>(id - 1)];
    if (AchievementManager::GetChestState(id) != TaskState::DoneUnclaimed) {
        Vrel::ExTools::ButtonClickSound("button_click_2");
        GameObject* box = boxGoLists[static_cast<size_t>(id - 1)].get();
        if (EveryDayBoxRewardTip* tip = everyDayBoxRewardTip.get(); tip && box)
            tip->Init(box->transform()->position(), rewards, id);
        return;
    }
    Vrel::MusicManager::PlaySoundMustPlay("Sound/task_ui_box");
    // The claim comes before the reward panel opens, so a refused claim shows no rewards and
    // leaves the page as it was.
    if (!AchievementManager::ClaimEveryDayChest(id)) return;
    if (UIManager* ui = UIManager::GetInstance())
        if (auto* shown = ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel)) {
            std::vector<ItemResource> items;
            for (const auto& r : rewards) items.push_back({r.itemType, r.num});
            shown->ShowGranted(items);
        }
    // The refresh goes last because it clears and refills rewardsListList, which `rewards` refers
    // into.
    InitEveryDayTask(false, 0);
}

// Switches to a page, clamped to the existing ones; an `animTime` of 0 or less jumps there.
// currentPage is set first because the tips, badges and claim-all button updated here all depend
// on it.
void TasksPanel::ChangePage(int32_t pageNum, float animTime) {
    currentPage = std::clamp(pageNum, 0, kPages - 1);
    TipsAni(0);
    const float w = pageWidth / kPages;
    if (engine::RectTransform* strip = pageStrip.get()) {
        // A slide still running would go on pulling the strip to the old page.
        engine::Tweens::Kill(strip);
        // The strip is centred on the view, so each page sits half a page width off its middle.
        // With a strip of 1400 and two pages, w is 700: page 0 needs x = 350 and page 1 x = -350.
        const float x = w * 0.5f - w * static_cast<float>(currentPage);
        if (animTime <= 0)
            strip->setAnchoredPosition({x, strip->anchoredPosition().y});
        else
            engine::Tweens::LocalMoveX(strip, x, animTime)->SetUpdate(true).SetTarget(strip);
    }
    const bool daily = currentPage == 0;
    // Shows one of two nodes: the first when `first` is true, else the second. For the titles
    // these are the two pages' headings, for the tabs the selected and unselected look.
    auto pair = [](kit::WidgetList<GameObject>& list, bool first) {
        if (list.size() < 2) return;
        kit::Show(list[0].get(), first);
        kit::Show(list[1].get(), !first);
    };
    pair(titleGo, daily);
    pair(everyDayTaskBtn, daily);
    pair(achievementBtn, !daily);
    RefreshTimeAndBadges();
    JumeOnceBtnShow();
}

void TasksPanel::OnChangePageClick(int32_t pageNum) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/button_tag");
    ChangePage(pageNum, 0.2f);
}

// Pops the tip bubble up from nothing with a random line for the current page. A tween still
// running is stopped first, so it cannot work against the restart from scale 0.
void TasksPanel::TipsAni(float delay) {
    GameObject* node = tipsNode.get();
    if (!node) return;
    engine::Tweens::Kill(node->transform());
    node->transform()->setLocalScale({0, 0, 0});
    engine::Tweens::Scale(node->transform(), {1, 1, 1}, 0.6f)
        ->SetDelay(delay)
        .SetEase(engine::Ease::InOutCubic)
        .SetUpdate(true)
        .SetTarget(node->transform());
    const int pick = engine::Random::Gameplay().Range(1, 3);
    // The text key is the page's prefix followed by the picked number, such as "每日任务_对白1" on the
    // daily page.
    SetText(txt_tips.get(),
            Vrel::VrelExtend::ToText((currentPage == 0 ? "每日任务_对白" : "成就_对白") + std::to_string(pick)));
}

// Shows the claim-all button only while the current page has something to claim. It has to run
// after each page switch and claim, as nothing else updates the button.
void TasksPanel::JumeOnceBtnShow() {
    bool any = false;
    if (currentPage == 0) {
        for (EveryDayTaskType kind : AchievementManager::GetEveryDayTaskTypes())
            any = any || AchievementManager::GetTaskState(kind) == TaskState::DoneUnclaimed;
    } else {
        for (AchievementType kind : AchievementManager::GetSortAchievementTypes())
            any = any || AchievementManager::GetAchievementState(kind) == TaskState::DoneUnclaimed;
    }
    kit::Show(onceGetBtn, any);
}

void TasksPanel::OnOnceGetClick() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/task_ui_get");
    if (currentPage == 0)
        OnOnceGetProsses();
    else
        OnOnceGetAchievement();
    JumeOnceBtnShow();
}

// Claims every finished daily task at once, marks the matching rows and starts one animation per
// claimed row.
void TasksPanel::OnOnceGetProsses() {
    AchievementManager::SortEveryDayTaskTypes();
    // A copy, since the claim below may change the manager's own list while the rows are still
    // matched against this order.
    const auto list = AchievementManager::GetEveryDayTaskTypes();
    // The last claimable row is found before claiming, because afterwards none would report
    // DoneUnclaimed. With rows 0, 2 and 3 ready, `last` is 3, and only row 3's animation ends in
    // the rebuild.
    int32_t last = -1;
    for (size_t k = 0; k < list.size(); ++k)
        if (AchievementManager::GetTaskState(list[k]) == TaskState::DoneUnclaimed) last = static_cast<int32_t>(k);
    const auto claimed = AchievementManager::ClaimAllEveryDayTasks();
    // Tasks and rows are paired by position, so the loop stops at the shorter of the two lists.
    for (size_t k = 0; k < list.size() && k < taskItemsList.size(); ++k) {
        if (std::ranges::find(claimed, list[k]) == claimed.end()) continue;
        if (TaskItem* row = taskItemsList[k].get())
            row->Init(list[k], TaskState::Claimed, static_cast<int32_t>(k), row->closeAction);
        GetActivityAnim(static_cast<int32_t>(k), static_cast<int32_t>(k) == last);
    }
}

void TasksPanel::OnOnceGetAchievement() { AchievementManager::ClaimAllAchievements(); }

// Rebuilds the achievement page from scratch: the counter, then one pooled row per achievement in
// the manager's sorted order.
void TasksPanel::InitAchievement() {
    SetText(txt_count.get(), std::to_string(AchievementManager::AchievementGetRewardCount()));
    RecycleChildren(achievementViewTrans.get());
    achievementItems.clear();
    const auto kinds = AchievementManager::GetSortAchievementTypes();
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* row = PooledRow<AchievementItem>(AchievementItem::kPoolName, achievementViewTrans.get(),
                                               static_cast<int>(i), kAchievementRowHeight);
        if (!row) continue;
        row->Init(kinds[i]);
        achievementItems.emplace_back(row);
    }
}

// Updates the countdown, which only the daily page shows, and the tab badges. Update calls it
// periodically, and ChangePage at once, so a switch does not show the old page's badges.
void TasksPanel::RefreshTimeAndBadges() {
    if (currentPage == 0) {
        const int64_t ms = AchievementManager::MillisecondsToNextReset();
        // Time already past the reset shows as zero. 3,725,000 ms gives 3725 seconds, shown as
        // "1h2m5s"; hours are not split into days.
        const int64_t s = std::max<int64_t>(0, ms / 1000);
        SetText(txt_time.get(), Vrel::VrelExtend::ToText("战斗模式_刷新时间") +
                                    Vrel::TextFormat::Format("{0}h{1}m{2}s", s / 3600, s / 60 % 60, s % 60));
    }
    // Both stay false when no badge callback is registered, which hides the two red points.
    bool dailyBadge = false, achievementBadge = false;
    if (TasksPanel::calls.badges) TasksPanel::calls.badges(dailyBadge, achievementBadge);
    // A badge appears only on the tab that is not open, as a pointer to the other page.
    kit::Show(everyDayTaskRedPoint, currentPage == 1 && dailyBadge);
    kit::Show(achievementRedPoint, currentPage == 0 && achievementBadge);
}

void TasksPanel::Update() {
    // Unscaled time keeps the countdown refreshing while game time is slowed or stopped.
    const float now = engine::Time::unscaledTime();
    if (lastTime >= 0 && now - lastTime < kRefreshSeconds) return;
    lastTime = now;
    RefreshTimeAndBadges();
}

void TasksPanel::Close() {
    BaseUIForm::Close();
    Vrel::ExTools::CloseButtonSound("button_cancle");
}

// ---- AchievementTipText ----

bool AchievementTipText::Show(AchievementType type) {
    UIManager* ui = UIManager::GetInstance();
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = ui && pool ? pool->GetObj(kPoolName) : nullptr;
    auto* tip = go ? go->GetComponent<AchievementTipText>() : nullptr;
    if (!tip) return false;
    go->transform()->SetParent(ui->_transTips.get(), false);
    // Last among its siblings, so the tip is drawn over the others under the same parent.
    go->transform()->SetAsLastSibling();
    go->transform()->setLocalScale({1, 1, 1});
    tip->Init(type);
    return true;
}

void AchievementTipText::Init(AchievementType type) {
    shown = type;
    const int32_t value = AchievementManager::GetAchievementValue(type);
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(type));
    // Finds the highest stage whose requirement is met, stopping at the first one missed, which
    // relies on requirements rising by stage. With requirements 10, 50 and 100, a value of 60
    // gives stage 1. A value below the first requirement gives stage 0.
    int32_t p = 0;
    if (row)
        for (int32_t s = 0; s < row->StageCount(); ++s) {
            if (value < AchievementStaticInfo::GetRequirement(s, type)) break;
            p = s;
        }
    SetText(txt_desc.get(), AchievementManager::GetAchievementTypeDesc(type, p));
    // The tip's animation: in, hold, out; its end hands on to the next tip.
    engine::Tweens::Kill(gameObject());
    transform()->setLocalScale({0, 0, 1});
    Ref<AchievementTipText> self(this);
    engine::Tweens::Scale(transform(), {1, 1, 1}, 0.2f)->SetUpdate(true).SetTarget(gameObject());
    engine::Tweens::Timer(kShowSeconds)->SetUpdate(true).SetTarget(gameObject()).OnComplete([self] {
        if (AchievementTipText* t = self.get()) t->AnimCallBack();
    });
}

// The object goes back to the pool before the manager is told, so a tip shown in response can use
// it again.
void AchievementTipText::AnimCallBack() {
    ObjectPool::Recycle(gameObject());
    AchievementManager::AchievementTipDone();
}

// ---- templates ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

constexpr const char* kTaskItemPath = "UI/Pool/TaskItem";
constexpr const char* kAchievementItemPath = "UI/Pool/AchievementItem";
constexpr const char* kTipPath = "UI/Pool/AchievementTipText";
const engine::Color kRowColour{0.2f, 0.23f, 0.3f, 1}, kBarBack{0.1f, 0.1f, 0.12f, 1}, kBarFill{0.95f, 0.7f, 0.2f, 1};
const engine::Color kGet{0.25f, 0.7f, 0.3f, 1}, kGo{0.25f, 0.5f, 0.85f, 1};

// Makes a bar's background with its fill inside. The fill's two anchors share the left edge, so
// its sizeDelta.x is its actual width, which is what SetBar writes. The pivot at x = 0 makes it
// grow to the right, and it starts empty.
UiNode Bar(UiNode& parent, const char* back, const char* fill, TextAnchor at, engine::Vector2 size,
           engine::Vector2 offset) {
    UiNode b = parent.Child(back);
    b.Corner(at, size, offset).Image(kWhite, kBarBack).NoRaycast();
    b.Child(fill).Anchors({0, 0}, {0, 1}).Pivot(0, 0.5f).Size(0, 0).Image(kWhite, kBarFill).NoRaycast();
    return b;
}

// The label's text starts empty and its key is carried in the child's name, after kI18nPrefix;
// renaming that child would lose the key.
UiNode LabelButton(UiNode& parent, const char* name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset,
                   engine::Color colour, const std::string& key) {
    UiNode b = parent.Child(name);
    b.Corner(at, size, offset).Image(kWhite, colour).Button();
    b.Child(std::string(BaseUIForm::kI18nPrefix) + key).Stretch().Text("", 28).NoRaycast();
    return b;
}

std::shared_ptr<GameObject> BuildTaskItem() {
    UiNode root;
    auto tpl = UiNode::Template(TaskItem::kPoolName, &root);
    root.Corner(TextAnchor::UpperCenter, {660, kRowHeight}).NoRaycast();
    auto* row = root.Add<TaskItem>();
    UiNode bg = root.Child("BG");
    bg.Stretch().Image(kWhite, kRowColour).NoRaycast();
    kit::Bind(row->txt_taskTypeDesc, bg.Child("txt_taskTypeDesc")
                                         .Corner(TextAnchor::UpperLeft, {400, 44}, {20, -12})
                                         .Text("", 28, TextAnchor::MiddleLeft));
    UiNode bar = Bar(bg, "img_allProgress", "img_taskProgress", TextAnchor::UpperLeft, {300, 20}, {20, -66});
    kit::Bind(row->img_allProgress, bar);
    row->img_taskProgress = Ref<engine::RectTransform>(bar.Child("img_taskProgress").rect());
    kit::Bind(row->txt_taskProgress,
              bg.Child("txt_taskProgress").Corner(TextAnchor::UpperLeft, {120, 30}, {330, -60}).Text("", 24));
    UiNode icon = bg.Child("activeIconTrans");
    icon.Corner(TextAnchor::LowerLeft, {44, 44}, {20, 12}).Image(kWhite, kBarFill).NoRaycast();
    kit::Bind(row->activeIconTrans, icon);
    kit::Bind(row->txt_getActive,
              icon.Child("txt_getActive").Corner(TextAnchor::MiddleRight, {80, 40}, {84, 0}).Text("", 26));
    bg.Child("rewards").Corner(TextAnchor::LowerLeft, {260, 80}, {170, 6}).NoRaycast();
    kit::Bind(row->btn_get,
              LabelButton(bg, "btn_get", TextAnchor::MiddleRight, {140, 70}, {-20, 0}, kGet, "每日任务_领取"));
    kit::Bind(row->btn_goto,
              LabelButton(bg, "btn_goto", TextAnchor::MiddleRight, {140, 70}, {-20, 0}, kGo, "每日任务_前往"));
    // Offset -40 with a width of 100 puts its centre 90 from the right edge, the same as the 140
    // wide buttons at -20, so the mark appears exactly where the button was.
    kit::Bind(row->img_haveGet, bg.Child("img_haveGet")
                                    .Corner(TextAnchor::MiddleRight, {100, 100}, {-40, 0})
                                    .Image(kWhite, {0.6f, 0.6f, 0.6f, 0.8f})
                                    .NoRaycast());
    return tpl;
}

std::shared_ptr<GameObject> BuildAchievementItem() {
    UiNode root;
    auto tpl = UiNode::Template(AchievementItem::kPoolName, &root);
    root.Corner(TextAnchor::UpperCenter, {660, kAchievementRowHeight}).Image(kWhite, kRowColour).NoRaycast();
    auto* row = root.Add<AchievementItem>();
    kit::Bind(row->txt_achievementTypeDesc, root.Child("txt_achievementTypeDesc")
                                                .Corner(TextAnchor::UpperLeft, {420, 44}, {20, -10})
                                                .Text("", 26, TextAnchor::MiddleLeft));
    UiNode bar = Bar(root, "img_allProgress", "img_Progress", TextAnchor::UpperLeft, {300, 20}, {20, -62});
    kit::Bind(row->img_allProgress, bar);
    row->img_Progress = Ref<engine::RectTransform>(bar.Child("img_Progress").rect());
    kit::Bind(row->txt_progerss,
              root.Child("txt_progerss").Corner(TextAnchor::UpperLeft, {140, 30}, {330, -56}).Text("", 24));
    // Here "rewards" is a direct child of the row, not under a "BG" node as in the task row, and
    // AchievementItem::Init looks it up by that shorter path.
    root.Child("rewards").Corner(TextAnchor::LowerLeft, {300, 60}, {20, 4}).NoRaycast();
    kit::Bind(row->getRewardBtn,
              LabelButton(root, "getRewardBtn", TextAnchor::MiddleRight, {140, 70}, {-20, 0}, kGet, "每日任务_领取"));
    UiNode not_ = root.Child("notFinishedTxt");
    not_.Corner(TextAnchor::MiddleRight, {140, 70}, {-20, 0}).NoRaycast();
    not_.Child(std::string(BaseUIForm::kI18nPrefix) + "成就_未完成").Stretch().Text("", 26).NoRaycast();
    kit::Bind(row->notFinishedTxt, not_);
    return tpl;
}

std::shared_ptr<GameObject> BuildAchievementTip() {
    UiNode root;
    auto tpl = UiNode::Template(AchievementTipText::kPoolName, &root);
    root.Corner(TextAnchor::UpperCenter, {600, 90}, {0, -160}).Image(kWhite, {0.1f, 0.1f, 0.1f, 0.85f}).NoRaycast();
    auto* tip = root.Add<AchievementTipText>();
    kit::Bind(tip->txt_desc, root.Child("txt_desc").Stretch(10, 10, 0, 0).Text("", 28).NoRaycast());
    return tpl;
}

std::shared_ptr<GameObject> BuildTasksPanel() {
    UiNode root, body;
    TasksPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::TasksPanel, root, body, p, 700, 1180);
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    // Tabs, each with its two looks and its badge.
    auto tab = [&](const char* name, float x, kit::WidgetList<GameObject>& looks, Ref<GameObject>& badge,
                   const std::string& key) {
        UiNode t = body.Child(name);
        // The image is fully transparent but still takes the clicks; the looks and the label on
        // top of it have raycasts off.
        t.Corner(TextAnchor::UpperLeft, {220, 80}, {x, -20}).Image(kWhite, {0, 0, 0, 0}).Button();
        looks.clear();
        looks.emplace_back(t.Child("on").Stretch().Image(kWhite, {0.9f, 0.6f, 0.15f, 1}).NoRaycast().go());
        looks.emplace_back(t.Child("off").Stretch().Image(kWhite, {0.35f, 0.35f, 0.4f, 1}).NoRaycast().go());
        t.Child(std::string(BaseUIForm::kI18nPrefix) + key).Stretch().Text("", 30).NoRaycast();
        badge = Ref<GameObject>(t.Child("redPoint")
                                    .Corner(TextAnchor::UpperRight, {24, 24}, {-4, -4})
                                    .Image(kWhite, {0.9f, 0.1f, 0.1f, 1})
                                    .NoRaycast()
                                    .Active(false)
                                    .go());
        return Ref<GameObject>(t.go());
    };
    p->btn_everyDayTask = tab("btn_everyDayTask", 20, p->everyDayTaskBtn, p->everyDayTaskRedPoint, "每日任务_标题");
    p->btn_achievement = tab("btn_achievement", 250, p->achievementBtn, p->achievementRedPoint, "成就_标题");
    p->titleGo.clear();
    p->titleGo.emplace_back(
        body.Child("title0").Corner(TextAnchor::UpperCenter, {300, 50}, {0, -110}).Text("", 34).NoRaycast().go());
    p->titleGo.emplace_back(
        body.Child("title1").Corner(TextAnchor::UpperCenter, {300, 50}, {0, -110}).Text("", 34).NoRaycast().go());
    if (auto* t = p->titleGo[0].get())
        t->GetComponent<engine::Text>()->setText(Vrel::VrelExtend::ToText("每日任务_标题"));
    if (auto* t = p->titleGo[1].get()) t->GetComponent<engine::Text>()->setText(Vrel::VrelExtend::ToText("成就_标题"));

    UiNode view = body.Child("pageView");
    // The mask is as wide as one page, so of the 1400 wide strip only the current 700 shows.
    view.Corner(TextAnchor::MiddleCenter, {700, 860}, {0, -20}).Mask();
    UiNode strip = view.Child("pageStrip");
    strip.Corner(TextAnchor::MiddleCenter, {1400, 860}).NoRaycast();
    kit::Bind(p->pageStrip, strip);
    p->pageWidth = 1400;
    UiNode daily = strip.Child("dailyPage");
    daily.Corner(TextAnchor::MiddleLeft, {700, 860}).NoRaycast();
    UiNode achievements = strip.Child("achievementPage");
    achievements.Corner(TextAnchor::MiddleRight, {700, 860}).NoRaycast();

    kit::Bind(p->txt_time, daily.Child("txt_time").Corner(TextAnchor::UpperCenter, {600, 40}, {0, -4}).Text("", 26));
    UiNode bar = Bar(daily, "img_allActive", "img_active", TextAnchor::UpperCenter, {560, 24}, {30, -80});
    kit::Bind(p->img_allActive, bar);
    p->img_active = Ref<engine::RectTransform>(bar.Child("img_active").rect());
    UiNode icon = daily.Child("activeIconTrans");
    icon.Corner(TextAnchor::UpperLeft, {60, 60}, {10, -62}).Image(kWhite, kBarFill).NoRaycast();
    kit::Bind(p->activeIconTrans, icon);
    kit::Bind(p->txt_active, icon.Child("txt_active").Stretch().Text("0", 26).NoRaycast());
    p->boxGoLists.clear();
    // The number of boxes made here fixes the chest ids, 1 to 5, for the click handlers and the
    // reward cache.
    for (int i = 0; i < 5; ++i) {
        UiNode box = daily.Child("box" + std::to_string(i + 1));
        // The step of 112 is a fifth of the bar's width of 560, giving offsets 176, 288, 400, 512
        // and 624. Changing the bar's width means changing this step too.
        box.Corner(TextAnchor::UpperLeft, {70, 70}, {120.0f + 112.0f * static_cast<float>(i) + 56.0f, -110})
            .Image(kWhite, {0.7f, 0.45f, 0.2f, 1})
            .Button();
        box.Child("glow").Stretch(-8, -8, -8, -8).Image(kWhite, {1, 0.9f, 0.3f, 0.5f}).NoRaycast().Active(false);
        box.Child("opened").Stretch(10, 10, 10, 10).Image(kWhite, {0.3f, 0.3f, 0.3f, 0.9f}).NoRaycast().Active(false);
        p->boxGoLists.emplace_back(box.go());
    }
    UiNode rows = daily.Child("everyDayViewTrans");
    rows.Corner(TextAnchor::UpperCenter, {660, 640}, {0, -200}).NoRaycast();
    kit::Bind(p->everyDayViewTrans, rows);

    kit::Bind(p->txt_count,
              achievements.Child("txt_count").Corner(TextAnchor::UpperCenter, {400, 40}, {0, -4}).Text("0", 28));
    UiNode list = achievements.Child("achievementViewTrans");
    list.Corner(TextAnchor::UpperCenter, {660, 800}, {0, -56}).NoRaycast();
    kit::Bind(p->achievementViewTrans, list);

    UiNode tips = body.Child("tipsNode");
    tips.Corner(TextAnchor::LowerLeft, {420, 90}, {20, 30}).Image(kWhite, {1, 1, 1, 0.15f}).NoRaycast();
    kit::Bind(p->tipsNode, tips);
    kit::Bind(p->txt_tips, tips.Child("txt_tips").Stretch(10, 10, 0, 0).Text("", 24).NoRaycast());
    kit::Bind(p->onceGetBtn,
              LabelButton(body, "onceGetBtn", TextAnchor::LowerRight, {220, 90}, {-20, 30}, kGet, "每日任务_一键领取"));

    // The chest bubble, over everything else of the panel.
    UiNode bubble = body.Child("everyDayBoxRewardTip");
    bubble.Corner(TextAnchor::MiddleCenter, {360, 150}).Image(kWhite, {0.05f, 0.05f, 0.08f, 0.95f}).NoRaycast();
    auto* tip = bubble.Add<EveryDayBoxRewardTip>();
    kit::Bind(p->everyDayBoxRewardTip, bubble);
    tip->arrowGos.clear();
    tip->arrowGos.emplace_back(
        bubble.Child("arrow0").Corner(TextAnchor::UpperCenter, {30, 20}, {0, 20}).Image(kWhite).NoRaycast().go());
    tip->arrowGos.emplace_back(
        bubble.Child("arrow1").Corner(TextAnchor::UpperCenter, {30, 20}, {80, 20}).Image(kWhite).NoRaycast().go());
    bubble.Child("slots").Stretch(10, 10, 10, 10).Horizontal(8).NoRaycast();
    return tpl;
}

} // namespace

// Registers the component types and then the builders by path. The builders are passed as
// functions, so no node is created in this function itself. It has to run before the panel or its
// pooled rows are first requested.
void RegisterTasksPanelTemplates() {
    engine::ComponentRegistry::Ensure<TasksPanel>();
    engine::ComponentRegistry::Ensure<TaskItem>();
    engine::ComponentRegistry::Ensure<AchievementItem>();
    engine::ComponentRegistry::Ensure<AchievementTipText>();
    engine::ComponentRegistry::Ensure<EveryDayBoxRewardTip>();
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TasksPanel), BuildTasksPanel);
    engine::Resources::RegisterTemplate(kTaskItemPath, BuildTaskItem);
    engine::Resources::RegisterTemplate(kAchievementItemPath, BuildAchievementItem);
    engine::Resources::RegisterTemplate(kTipPath, BuildAchievementTip);
}
