/*
 * Counts what the player does, turns the counts into claimable daily tasks, activity chests and
 * achievement stages, and pays them out. Table rows hold the rules and saved records hold the
 * states, joined by id, so EnsureTables has to run before either is read. Achievement reports test
 * their threshold at once; daily reports just count, and CheckEveryDayTasksDone marks the finished
 * tasks. Claimed tasks add activity, and activity opens chests. A one-day clock, created once web
 * time is available, starts the daily tasks and chests over.
 */
#include "meta/daily/AchievementManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "battle/FightModes.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/core/StateRegistry.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"

namespace {

using TaskRows = Vrel::StaticGroup<EveryDayTaskStaticinfo>;
using ChestRows = Vrel::StaticGroup<EveryDayTaskRewardStaticinfo>;
using AchievementRows = Vrel::StaticGroup<AchievementStaticInfo>;
using TaskRecords = Vrel::SingleDynamicGroup<DynamicEveryDayTaskState>;
using ChestRecords = Vrel::SingleDynamicGroup<DynamicEveryDayTastRewardStste>;
using AchievementRecords = Vrel::SingleDynamicGroup<DynamicAchievementState>;

engine::Single<AchievementManager>& Instance() {
    static engine::Single<AchievementManager> instance;
    return instance;
}

// One kept saved value per accessor; read from the save, so each starts over with the save too.
template <class V, class D> V& Kept(const char* key, const char* name, D initial) {
    auto make = [key, initial] { return V{key, initial}; };
    static V value = make();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, name, value, make, true);
    return value;
}
Vrel::AutoSaveDict<EveryDayTaskType, int32_t>& Progress() {
    return Kept<Vrel::AutoSaveDict<EveryDayTaskType, int32_t>>(
        "EveryDayTaskProgressDic", "AchievementManager daily counts", std::unordered_map<EveryDayTaskType, int32_t>{});
}
Vrel::AutoSaveList<EveryDayTaskType>& TodayTypes() {
    return Kept<Vrel::AutoSaveList<EveryDayTaskType>>("EveryDayTaskTypes", "AchievementManager daily list",
                                                      std::vector<EveryDayTaskType>{});
}
Vrel::AutoSaveValue<int32_t>& Activity() {
    return Kept<Vrel::AutoSaveValue<int32_t>>("EveryDayActivity", "AchievementManager activity", 0);
}
Vrel::AutoSaveValue<bool>& FirstListGiven() {
    return Kept<Vrel::AutoSaveValue<bool>>("IsFirstEveryDayTaskType", "AchievementManager first list", false);
}
Vrel::AutoSaveValue<int32_t>& ClaimedStages() {
    return Kept<Vrel::AutoSaveValue<int32_t>>("AchievementGetRewardCount", "AchievementManager stages claimed", 0);
}
Vrel::AutoSaveDict<AchievementType, int32_t>& Values() {
    auto make = [] {
        Vrel::AutoSaveDict<AchievementType, int32_t> values{"AchievementValueDic", {}};
        // The earlier build kept the values under another key: they move over once, nothing lost.
        if (!Vrel::DataCoder::HasKey("AchievementValueDic") &&
            Vrel::DataCoder::HasKey(AchievementManager::kOldValueKey)) {
            Vrel::AutoSaveDict<int32_t, int32_t> old{AchievementManager::kOldValueKey, {}};
            for (const auto& [kind, value] : *old.Value())
                (*values.Value())[static_cast<AchievementType>(kind)] = value;
            // Writing the new key ends the move: the next load finds it and leaves the old numbers
            // alone, so they cannot replace newer ones.
            values.Save();
        }
        return values;
    };
    static auto values = make();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "AchievementManager values", values, make, true);
    return values;
}
std::vector<AchievementType>& Tips() {
    static std::vector<AchievementType> tips;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "AchievementManager tips", [] { tips.clear(); });
    return tips;
}

bool KnownTask(EveryDayTaskType type) {
    // Kinds run from 1 to the last one inclusive; 0 and negative numbers are refused, so a bad
    // report cannot create a counter.
    const auto n = static_cast<int32_t>(type);
    return n >= 1 && n <= kEveryDayTaskKinds;
}
bool KnownAchievement(AchievementType type) {
    const auto n = static_cast<int32_t>(type);
    return n >= 1 && n <= kAchievementKinds;
}

// Rows whose id names no kind are kept in the table but never read; said once per load.
template <class Rows> void LogUnknownRows(const char* path, int32_t kinds) {
    for (const auto& [id, row] : Rows::Infos())
        if (id < 1 || id > kinds)
            engine::Log::Error("AchievementManager: " + std::string(path) + " row " + std::to_string(id) +
                               " names no kind (1 to " + std::to_string(kinds) + "); it is left out");
}

std::shared_ptr<DynamicEveryDayTaskState> TaskRecord(EveryDayTaskType type) {
    return TaskRecords::Instance().GetInfoById(static_cast<int32_t>(type));
}
std::shared_ptr<DynamicEveryDayTastRewardStste> ChestRecord(int32_t id) {
    return ChestRecords::Instance().GetInfoById(id);
}
std::shared_ptr<DynamicAchievementState> AchievementRecord(AchievementType type) {
    return AchievementRecords::Instance().GetInfoById(static_cast<int32_t>(type));
}

void Grant(const std::vector<ResourceItem>& items) {
    UserDataManager* user = UserDataManager::instance();
    if (!user) {
        engine::Log::Error("AchievementManager: no player profile to grant " + std::to_string(items.size()) +
                           " reward items to");
        return;
    }
    for (const auto& item : items) user->AddUserItem(item.itemType, item.num, true);
}

} // namespace

AchievementManager* AchievementManager::instance() { return Instance().get(); }

bool AchievementManager::EnsureTables() {
    // False comes from the call that met a refused table; later calls skip that table and return
    // true unless another one fails.
    bool ok = true;
    // The last two arguments are null pointers that carry just the row and record types for the
    // template; they are never read.
    auto load = [&ok]<class Rows, class Records>(const char* path, int32_t kinds, Rows*, Records*) {
        if (Rows::HasReloaded()) return;
        if (!Rows::ReloadFromJsonFile(path)) {
            engine::Log::Error(std::string("AchievementManager: the table ") + path + " could not be read");
            Rows::SetHasReloaded(true); // said once; its records stay empty
            ok = false;
        } else if (kinds > 0) {
            LogUnknownRows<Rows>(path, kinds);
        }
        Records::Instance().Reload();
    };
    load(EveryDayTaskStaticinfo::kTablePath, kEveryDayTaskKinds, static_cast<TaskRows*>(nullptr),
         static_cast<TaskRecords*>(nullptr));
    load(EveryDayTaskRewardStaticinfo::kTablePath, 0, static_cast<ChestRows*>(nullptr),
         static_cast<ChestRecords*>(nullptr));
    load(AchievementStaticInfo::kTablePath, kAchievementKinds, static_cast<AchievementRows*>(nullptr),
         static_cast<AchievementRecords*>(nullptr));
    // load returns early for rows it already has, so records that are empty beside loaded rows are
    // filled here.
    if (TaskRecords::Instance().Infos().empty() && !TaskRows::Infos().empty()) TaskRecords::Instance().Reload();
    if (ChestRecords::Instance().Infos().empty() && !ChestRows::Infos().empty()) ChestRecords::Instance().Reload();
    if (AchievementRecords::Instance().Infos().empty() && !AchievementRows::Infos().empty())
        AchievementRecords::Instance().Reload();
    return ok;
}

bool AchievementManager::ModeCounts(const std::vector<int32_t>& showCondition) {
    // Without a gameMode source the mode counts as NormalSchema. A row with an empty showCondition
    // counts in no mode.
    const auto mode = static_cast<int32_t>(sources.gameMode ? sources.gameMode() : GameSchemaType::NormalSchema);
    return std::ranges::find(showCondition, mode) != showCondition.end();
}

// ---- reports ----

void AchievementManager::AddEveryDayTaskProgerss(EveryDayTaskType type, int32_t value) {
    EnsureTables();
    auto row = KnownTask(type) ? TaskRows::GetStaticInfoById(static_cast<int32_t>(type)) : nullptr;
    if (!row) {
        engine::Log::Error("AchievementManager: a daily task report names kind " +
                           std::to_string(static_cast<int32_t>(type)) + ", which has no row in " +
                           EveryDayTaskStaticinfo::kTablePath + "; it is dropped");
        return;
    }
    // Outside the row's modes the report is dropped without a log. Otherwise just the count rises,
    // whether or not the kind is on today's list; its state waits for CheckEveryDayTasksDone.
    if (!ModeCounts(row->showCondition)) return;
    (*Progress().Value())[type] += value;
    Progress().Save();
}

void AchievementManager::AddAchievementValue(AchievementType type, int32_t value, bool isJumeMode) {
    EnsureTables();
    auto row = KnownAchievement(type) ? AchievementRows::GetStaticInfoById(static_cast<int32_t>(type)) : nullptr;
    if (!row) {
        engine::Log::Error("AchievementManager: an achievement report names kind " +
                           std::to_string(static_cast<int32_t>(type)) + ", which has no row in " +
                           AchievementStaticInfo::kTablePath + "; it is dropped");
        return;
    }
    // isJumeMode true applies the mode check and false skips it, as Start needs when it rechecks
    // the kinds with value 0. A value of 0 also keeps the tip away.
    if (isJumeMode && !ModeCounts(row->showCondition)) return;
    (*Values().Value())[type] += value;
    Values().Save();
    JumpAchievementSatete(type, value != 0);
}

void AchievementManager::EqualAchievementValue(AchievementType type, int32_t value) {
    EnsureTables();
    auto row = KnownAchievement(type) ? AchievementRows::GetStaticInfoById(static_cast<int32_t>(type)) : nullptr;
    if (!row) {
        engine::Log::Error("AchievementManager: an achievement report names kind " +
                           std::to_string(static_cast<int32_t>(type)) + ", which has no row in " +
                           AchievementStaticInfo::kTablePath + "; it is dropped");
        return;
    }
    // The value is set, not added to, so a later lower number replaces a higher one. A stage
    // already marked claimable stays so, because JumpAchievementSatete does not move states back.
    if (!ModeCounts(row->showCondition)) return;
    (*Values().Value())[type] = value;
    Values().Save();
    JumpAchievementSatete(type, true);
}

int32_t AchievementManager::GetAchievementValue(AchievementType type) {
    const auto& values = *Values().Value();
    auto it = values.find(type);
    return it == values.end() ? 0 : it->second;
}

// ---- the daily tasks ----

bool AchievementManager::JumpEveryDayTaskTypeIsOpen(EveryDayTaskType type) {
    auto row = TaskRows::GetStaticInfoById(static_cast<int32_t>(type));
    if (!row || row->isOpen == 0) return false;
    // The number must be exceeded, not just met: a num of 10 opens at difficulty 11. One failed
    // requirement closes the kind, and a requirement of a type other than 1 and 2 is passed over.
    for (const auto& require : row->openRequire) {
        if (require.requireType == 1 && EndLessDeepManager::EndLessDeepdifficulty() <= require.num) return false;
        if (require.requireType == 2) {
            UserDataManager* user = UserDataManager::instance();
            if (!user || user->UserPlayEndLessCount.Value() <= require.num) return false;
        }
    }
    return true;
}

std::vector<EveryDayTaskType> AchievementManager::GetEveryDayTasks() {
    // result takes the open kinds of type 1, which go on each new list; the other open kinds wait
    // in pool for the draw.
    std::vector<EveryDayTaskType> result, pool;
    for (int32_t n = 1; n <= kEveryDayTaskKinds; ++n) {
        const auto kind = static_cast<EveryDayTaskType>(n);
        if (!JumpEveryDayTaskTypeIsOpen(kind)) continue;
        (TaskRows::GetStaticInfoById(n)->type == 1 ? result : pool).push_back(kind);
    }
    if (FirstListGiven().Value()) {
        if (static_cast<int32_t>(pool.size()) < kPoolDraws)
            engine::Log::Warning("AchievementManager: only " + std::to_string(pool.size()) +
                                 " daily task kinds are open for the random part of today's list (it takes " +
                                 std::to_string(kPoolDraws) + ")");
        // A drawn kind leaves the pool, so it cannot be drawn twice. The draw stops when the pool
        // is empty, which makes a shorter list.
        for (int32_t i = 0; i < kPoolDraws && !pool.empty(); ++i) {
            const EveryDayTaskType kind = Vrel::ExTools::Random(pool);
            result.push_back(kind);
            pool.erase(std::ranges::find(pool, kind));
        }
    } else {
        // The first list uses these five fixed kinds in place of a draw, without asking whether
        // they are open; the flag is set so that later lists draw.
        FirstListGiven().SetValue(true);
        for (auto kind : {EveryDayTaskType::SmallGameWins, EveryDayTaskType::GainCurses, EveryDayTaskType::GainRelics,
                          EveryDayTaskType::CampRests, EveryDayTaskType::GainMedals})
            result.push_back(kind);
    }
    return result;
}

std::vector<EveryDayTaskType>& AchievementManager::GetEveryDayTaskTypes() {
    EnsureTables();
    // Hands out the saved list itself, not a copy; SortEveryDayTaskTypes orders it in place. Type
    // 1 kinds that opened since the list was made are added, while pool kinds wait for the next
    // list.
    auto& list = *TodayTypes().Value();
    bool appended = false;
    for (int32_t n = 1; n <= kEveryDayTaskKinds; ++n) {
        const auto kind = static_cast<EveryDayTaskType>(n);
        auto row = TaskRows::GetStaticInfoById(n);
        if (!row || row->type != 1 || std::ranges::find(list, kind) != list.end()) continue;
        if (!JumpEveryDayTaskTypeIsOpen(kind)) continue;
        list.push_back(kind);
        appended = true;
    }
    if (appended) TodayTypes().Save();
    return list;
}

int32_t AchievementManager::GetEveryDayTaskProgress(EveryDayTaskType type) {
    auto& counts = *Progress().Value();
    // Reading can write: a kind without a count gets 0, and its record goes back to not done, so
    // an old state does not outlive its count.
    auto it = counts.find(type);
    if (it != counts.end()) return it->second;
    counts[type] = 0;
    Progress().Save();
    if (auto record = TaskRecord(type)) {
        record->taskState = TaskState::NotDone;
        record->Save();
    }
    return 0;
}

int32_t AchievementManager::EveryDayActivity() { return Activity().Value(); }

TaskState AchievementManager::GetTaskState(EveryDayTaskType type) {
    EnsureTables();
    auto record = TaskRecord(type);
    return record ? record->taskState : TaskState::NotDone;
}

TaskState AchievementManager::GetChestState(int32_t chestId) {
    EnsureTables();
    auto record = ChestRecord(chestId);
    return record ? record->taskState : TaskState::NotDone;
}

int32_t AchievementManager::ChestCount() {
    EnsureTables();
    return static_cast<int32_t>(ChestRows::Infos().size());
}

void AchievementManager::CheckEveryDayTasksDone() {
    // Tasks move from not done to unclaimed here, at a count equal to or above the requirement;
    // other states are left alone, so a claimed task is not offered again. The group saves the
    // marks together.
    Vrel::DataCoder::Group together;
    for (EveryDayTaskType kind : GetEveryDayTaskTypes()) {
        auto record = TaskRecord(kind);
        auto row = TaskRows::GetStaticInfoById(static_cast<int32_t>(kind));
        if (!record || !row || record->taskState != TaskState::NotDone) continue;
        if (GetEveryDayTaskProgress(kind) < row->requirement) continue;
        record->taskState = TaskState::DoneUnclaimed;
        record->Save();
    }
}

void AchievementManager::SortEveryDayTaskTypes() {
    auto& list = GetEveryDayTaskTypes();
    // Orders by the numeric value of the state; the stable sort keeps tasks of equal state in
    // their list order. The new order is not saved here.
    std::ranges::stable_sort(list, [](EveryDayTaskType a, EveryDayTaskType b) {
        return static_cast<int32_t>(GetTaskState(a)) < static_cast<int32_t>(GetTaskState(b));
    });
}

void AchievementManager::UpdateChests() {
    for (const auto& [id, row] : ChestRows::Infos()) {
        auto record = ChestRecord(id);
        // A total equal to the chest's activity is enough: 40 opens chests at 20 and 40 but not
        // one at 60. Chests past not done are skipped, so a claimed chest stays claimed.
        if (record && record->taskState == TaskState::NotDone && row->activity <= Activity().Value()) {
            record->taskState = TaskState::DoneUnclaimed;
            record->Save();
        }
    }
}

bool AchievementManager::ClaimEveryDayTask(EveryDayTaskType type, int32_t rowIndex) {
    EnsureTables();
    auto record = TaskRecord(type);
    auto row = TaskRows::GetStaticInfoById(static_cast<int32_t>(type));
    // The state comes from the record, so a task must first have been marked by
    // CheckEveryDayTasksDone, and a second claim is refused.
    if (!record || !row || record->taskState != TaskState::DoneUnclaimed) {
        engine::Log::Error("AchievementManager: daily task " + std::to_string(static_cast<int32_t>(type)) +
                           " is not claimable; nothing is granted");
        return false;
    }
    {
        // The activity, the claimed mark, the chests and the items land together.
        Vrel::DataCoder::Group together;
        // The activity rises before UpdateChests compares it, so this claim can open a chest at
        // once.
        Activity().SetValue(Activity().Value() + row->activity);
        record->taskState = TaskState::Claimed;
        record->Save();
        UpdateChests();
        Grant(row->Reward);
    }
    // Sent after the group has ended, so listeners see the finished claim. rowIndex is passed
    // through for them.
    Vrel::VrelExtend::SendEvent(instance(), kActivityEvent, Vrel::MakeEventArgs(rowIndex));
    return true;
}

std::vector<EveryDayTaskType> AchievementManager::ClaimAllEveryDayTasks() {
    EnsureTables();
    SortEveryDayTaskTypes();
    std::vector<EveryDayTaskType> claimed;
    std::vector<ResourceItem> items;
    // This group lasts until the return, so the single Grant at the end is saved with the marks.
    // Rewards are joined without merging equal items, and no activity event is sent.
    Vrel::DataCoder::Group together;
    for (EveryDayTaskType kind : GetEveryDayTaskTypes()) {
        auto record = TaskRecord(kind);
        auto row = TaskRows::GetStaticInfoById(static_cast<int32_t>(kind));
        if (!record || !row || record->taskState != TaskState::DoneUnclaimed) continue;
        record->taskState = TaskState::Claimed;
        record->Save();
        Activity().SetValue(Activity().Value() + row->activity);
        UpdateChests();
        items.insert(items.end(), row->Reward.begin(), row->Reward.end());
        claimed.push_back(kind);
    }
    Grant(items);
    return claimed;
}

std::vector<ResourceItem> AchievementManager::EveryDayChestRewards(int32_t chestId) {
    EnsureTables();
    auto row = ChestRows::GetStaticInfoById(chestId);
    if (!row) return {};
    UserDataManager* user = UserDataManager::instance();
    const int32_t level = user ? user->UserAccountLv.Value() : 1;
    // A copy, so the extra experience is not added to the table row again at each call. A row with
    // 100 AdventureExp and add 20 gives 200 at level 5; without a profile the level is 1.
    std::vector<ResourceItem> items = row->rewards;
    for (auto& item : items)
        if (item.itemType == ItemType::AdventureExp) item.num += row->add * level;
    return items;
}

bool AchievementManager::ClaimEveryDayChest(int32_t chestId) {
    auto record = ChestRecord(chestId);
    auto row = ChestRows::GetStaticInfoById(chestId);
    if (!record || !row || record->taskState != TaskState::DoneUnclaimed) {
        engine::Log::Error("AchievementManager: activity chest " + std::to_string(chestId) +
                           " is not claimable; nothing is granted");
        return false;
    }
    {
        Vrel::DataCoder::Group together;
        Grant(EveryDayChestRewards(chestId));
        record->taskState = TaskState::Claimed;
        record->Save();
    }
    EventTracker::TrackEvent("Dailytasks", std::to_string(row->activity));
    return true;
}

int64_t AchievementManager::MillisecondsToNextReset() {
    AchievementManager* self = instance();
    // Gives 0 as long as there is no clock, which includes the time before web time is available.
    return self && self->eneryDayTaskClock ? self->eneryDayTaskClock->DurationToNextMilliseconds() : 0;
}

// ---- the daily reset ----

void AchievementManager::InitEveryDayTaskProgress() {
    // Every kind gets a count of 0, also those not on the new list, so GetEveryDayTaskProgress
    // finds an entry and does not reset a record later in the day.
    auto& counts = *Progress().Value();
    counts.clear();
    for (int32_t n = 1; n <= kEveryDayTaskKinds; ++n) {
        counts[static_cast<EveryDayTaskType>(n)] = 0;
        if (auto record = TaskRecord(static_cast<EveryDayTaskType>(n))) {
            record->taskState = TaskState::NotDone;
            record->Save();
        }
    }
    for (const auto& [id, row] : ChestRows::Infos()) {
        if (auto record = ChestRecord(id)) {
            record->taskState = TaskState::NotDone;
            record->Save();
        }
    }
    Progress().Save();
    Activity().SetValue(0);
    auto& list = *TodayTypes().Value();
    list = GetEveryDayTasks();
    TodayTypes().Save();
}

void AchievementManager::DailyReset() {
    EnsureTables();
    {
        Vrel::DataCoder::Group together;
        EndLessDeepManager::ResetEveryDayGetDiamondNum();
        InitEveryDayTaskProgress();
    }
    if (!eneryDayTaskClock) return;
    // Emptied first so that the boost below counts from zero. The boost stays under 86400 seconds,
    // so the clock is not full again and its listener does not start another reset.
    eneryDayTaskClock->ClearEnergy();
    const int64_t offset = int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60;
    // e is the second of the local day. With the reset at 05:00, 09:30 gives 34200 and a boost of
    // 16200; 02:00 gives 7200 and a boost of 75600, which leaves 10800 seconds, three hours.
    int64_t e = (Vrel::TrustedClock::NowUnixMilliseconds() / 1000 + offset) % 86400;
    // The remainder of a negative sum is negative in C++; adding a day brings it into 0 to 86399.
    if (e < 0) e += 86400;
    // Set back by the time since the last 05:00, so the clock fills at the next one.
    eneryDayTaskClock->TimeBoost(
        static_cast<float>(e >= kResetSecondOfDay ? e - kResetSecondOfDay : e + 86400 - kResetSecondOfDay));
}

void AchievementManager::InitEveryDayTaskClock() {
    // No clock is made before web time is known, so until then no daily reset is started by it.
    if (Vrel::TrustedClock::IsWebTimeAvailable()) {
        OnWebTime();
        return;
    }
    engine::Ref<AchievementManager> self(this);
    Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Add(
        [self] {
            if (AchievementManager* m = self.get()) m->OnWebTime();
        },
        this);
}

void AchievementManager::OnWebTime() {
    if (eneryDayTaskClock) return;
    if (UIDataManager* hub = UIDataManager::Instance()) hub->InitAllOpenEveryDayTimeGift();
    eneryDayTaskClock = Vrel::EnergyManager::AddClock(Vrel::EnergyClockSettings(kClockName, 1, 86400, true), true);
    if (!eneryDayTaskClock) return;
    engine::Ref<AchievementManager> self(this);
    eneryDayTaskClock->AddEventListenerTo(this, [self](const std::shared_ptr<Vrel::EnergyClock>& clock) {
        AchievementManager* m = self.get();
        if (m && clock && clock->IsEnergyFull()) m->DailyReset();
    });
    // A clock that is already full when added is reset here. If the listener has done so already,
    // the clock has been emptied and this does nothing.
    if (eneryDayTaskClock->IsEnergyFull()) DailyReset();
}

// ---- achievements ----

void AchievementManager::JumpAchievementSatete(AchievementType type, bool isShowTips) {
    auto record = AchievementRecord(type);
    auto row = AchievementRows::GetStaticInfoById(static_cast<int32_t>(type));
    // Moves a stage from not done to unclaimed and never back. Claimed here means that the last
    // stage has been paid, so there is nothing left to test.
    if (!record || !row || record->taskState == TaskState::Claimed) return;
    if (GetAchievementValue(type) < AchievementStaticInfo::GetRequirement(record->progerss, type)) return;
    auto& tips = Tips();
    // A record already unclaimed brings no tip, nor does a kind already waiting. The first tip in
    // an empty queue starts the display; later ones follow through AchievementTipDone.
    if (record->taskState == TaskState::NotDone && isShowTips && row->isOpen == 1 &&
        std::ranges::find(tips, type) == tips.end()) {
        tips.push_back(type);
        if (tips.size() == 1) ShowAchievementTips();
    }
    record->taskState = TaskState::DoneUnclaimed;
    record->Save();
}

std::vector<AchievementType> AchievementManager::GetSortAchievementTypes() {
    EnsureTables();
    std::vector<std::pair<AchievementType, int32_t>> listed;
    for (int32_t n = 1; n <= kAchievementKinds; ++n) {
        const auto kind = static_cast<AchievementType>(n);
        auto record = AchievementRecord(kind);
        auto row = AchievementRows::GetStaticInfoById(n);
        if (!record || !row || row->isOpen != 1 || record->taskState == TaskState::Claimed) continue;
        const int32_t threshold = AchievementStaticInfo::GetRequirement(record->progerss, kind);
        // Kept as thousandths: 45 of 60 gives 750, and 150 of 60 gives 2500, since nothing caps
        // it. A threshold of 0 or less counts as 1000.
        const float ratio =
            threshold > 0 ? static_cast<float>(GetAchievementValue(kind)) / static_cast<float>(threshold) : 1.0f;
        listed.emplace_back(kind, static_cast<int32_t>(std::trunc(ratio * 1000.0f)));
    }
    // Highest ratio first, so kinds at 1000 or more lead; ties keep the order of their numbers.
    std::ranges::stable_sort(listed, [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<AchievementType> kinds;
    for (const auto& [kind, ratio] : listed) kinds.push_back(kind);
    return kinds;
}

std::string AchievementManager::GetAchievementTypeDesc(AchievementType type, int32_t stage) {
    const int32_t r = AchievementStaticInfo::GetRequirement(stage, type);
    std::string t = std::to_string(r);
    if (type == AchievementType::AwakenRank) {
        t = Vrel::VrelExtend::ToText("equip_rank_" + std::to_string(r));
    } else if (type == AchievementType::StageReached) {
        // Every three steps raise the first number: 7 gives 3-10, 8 gives 3-20 and 9 gives 3-30. A
        // multiple of 3 needs its own case, or 9 would read 4-0.
        t = r % 3 != 0 ? std::to_string(r / 3 + 1) + "-" + std::to_string(r % 3 * 10) : std::to_string(r / 3) + "-30";
    } else if (type == AchievementType::RechargeAmount) {
        std::string sign;
        // The sign comes from the first purchase entry that is not null; without one the bare
        // number is shown.
        for (const auto& [scene, info] : PurchaseManager::GetPurchaseInfoDict())
            if (info) {
                sign = info->FeeSign();
                break;
            }
        t = sign + t;
    }
    return Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("成就任务_" + std::to_string(static_cast<int32_t>(type))),
                                    t);
}

TaskState AchievementManager::GetAchievementState(AchievementType type) {
    EnsureTables();
    auto record = AchievementRecord(type);
    return record ? record->taskState : TaskState::NotDone;
}

int32_t AchievementManager::GetAchievementStage(AchievementType type) {
    EnsureTables();
    auto record = AchievementRecord(type);
    return record ? record->progerss : 0;
}

void AchievementManager::AddAchievementProgerss(AchievementType type, int32_t add) {
    auto record = AchievementRecord(type);
    auto row = AchievementRows::GetStaticInfoById(static_cast<int32_t>(type));
    if (!record || !row) return;
    // A claim does not lower the value, so the next stage may be met already: with stages at 50,
    // 100 and 200 and a value of 120, claiming the first makes the second claimable at once.
    record->progerss += add;
    if (record->progerss < row->StageCount()) {
        // Not done has to be set before the check, which may raise it to unclaimed; the other way
        // round would wipe that result. No tip is shown for it.
        record->taskState = TaskState::NotDone;
        record->Save();
        JumpAchievementSatete(type, false);
    } else {
        // Past the last stage the record is closed: JumpAchievementSatete and
        // GetSortAchievementTypes pass it over.
        record->taskState = TaskState::Claimed;
    }
    record->Save();
}

bool AchievementManager::ClaimAchievementStage(AchievementType type) {
    EnsureTables();
    auto record = AchievementRecord(type);
    auto row = AchievementRows::GetStaticInfoById(static_cast<int32_t>(type));
    if (!record || !row || record->taskState != TaskState::DoneUnclaimed) {
        engine::Log::Error("AchievementManager: achievement " + std::to_string(static_cast<int32_t>(type)) +
                           " has no stage to claim; nothing is granted");
        return false;
    }
    {
        Vrel::DataCoder::Group together;
        // The items are read before AddAchievementProgerss raises the stage; afterwards they would
        // be those of the next one.
        Grant(row->StageItems(record->progerss));
        ClaimedStages().SetValue(ClaimedStages().Value() + 1);
        AddAchievementProgerss(type, 1);
    }
    Vrel::VrelExtend::SendEvent(instance(), kProgressEvent);
    return true;
}

bool AchievementManager::ClaimAllAchievements() {
    std::vector<ResourceItem> totals; // per item id, in first-seen order
    bool any = false;
    {
        Vrel::DataCoder::Group together;
        // The list is a copy with each kind once, so one stage per kind is claimed; a next stage
        // that is met at once waits for another call.
        for (AchievementType kind : GetSortAchievementTypes()) {
            auto record = AchievementRecord(kind);
            auto row = AchievementRows::GetStaticInfoById(static_cast<int32_t>(kind));
            if (!record || !row || record->taskState != TaskState::DoneUnclaimed) continue;
            for (const auto& item : row->StageItems(record->progerss)) {
                // Equal items are added up, so 5 and 3 of one item are granted as a single 8.
                auto it =
                    std::ranges::find_if(totals, [&](const ResourceItem& t) { return t.itemType == item.itemType; });
                if (it == totals.end())
                    totals.push_back(item);
                else
                    it->num += item.num;
            }
            ClaimedStages().SetValue(ClaimedStages().Value() + 1);
            AddAchievementProgerss(kind, 1);
            any = true;
        }
        if (!totals.empty()) Grant(totals);
    }
    if (!totals.empty()) {
        Vrel::ExTools::ButtonClickSound("task_ui_get");
        Vrel::VrelExtend::SendEvent(instance(), kProgressEvent);
    }
    return any;
}

int32_t AchievementManager::AchievementGetRewardCount() { return ClaimedStages().Value(); }

std::vector<AchievementType>& AchievementManager::tipsAchievementTypes() { return Tips(); }

void AchievementManager::ShowAchievementTips() {
    // The shown tip stays at the front until AchievementTipDone removes it; JumpAchievementSatete
    // relies on this when it starts the display just for the first tip in the queue.
    auto& tips = Tips();
    if (tips.empty()) return;
    // A tip the screen will not show (the daily-task gate shut, no screen) is dropped: kept first,
    // it would hold back every later tip.
    while (!tips.empty() && !(sources.showAchievementTip && sources.showAchievementTip(tips.front())))
        tips.erase(tips.begin());
}

void AchievementManager::AchievementTipDone() {
    auto& tips = Tips();
    if (!tips.empty()) tips.erase(tips.begin());
    ShowAchievementTips();
}

// ---- life cycle ----

void AchievementManager::Awake() {
    // An instance that does not get the claim stops here; Start tests the same holder, so such an
    // instance makes no clock either.
    if (!Instance().Claim(this)) return;
    EnsureTables();
}

void AchievementManager::Start() {
    if (!Instance().Is(this)) return;
    InitEveryDayTaskClock();
    // Adding 0 rechecks the current stage of each kind against the saved value and the loaded
    // table, without a tip. Kinds without a row are skipped, or each would log an error.
    for (int32_t n = 1; n <= kAchievementKinds; ++n) {
        if (AchievementRows::GetStaticInfoById(n)) AddAchievementValue(static_cast<AchievementType>(n), 0, false);
    }
}

void AchievementManager::OnDestroy() { Instance().Release(this); }
