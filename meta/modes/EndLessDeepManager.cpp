#include "meta/modes/EndLessDeepManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/chests/FiftyBoxSteps.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "meta/modes/ModeRewardTables.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "services/net/DayImpression.h"

namespace {

constexpr int kDailyDiamondCapRow = 1801;
constexpr const char* kEveryDayGetDiamondNumKey = "EveryDayGetDiamondNum";
Vrel::AutoSaveValue<int32_t>& Difficulty() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{EndLessDeepManager::kDifficultyKey, 1}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "EndLessDeepManager difficulty", value, make, true);
    return value;
}
[[maybe_unused]] const bool kCurseProbKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "EndLessDeepManager curse slot chance",
                               [] { EndLessDeepManager::endLessAddGetCurseProb = 0; });

Vrel::AutoSaveDict<int32_t, int32_t>& DeadCounts() {
    auto make = [] { return Vrel::AutoSaveDict<int32_t, int32_t>{EndLessDeepManager::kDifficultyDeadCountKey, {}}; };
    static auto dict = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager deaths by difficulty", dict, make, true);
    return dict;
}
Vrel::AutoSaveValue<int32_t>& ContinuousDeaths() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{EndLessDeepManager::kContinuousDeadCountKey, 0}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager deaths in a row", value, make, true);
    return value;
}
Vrel::AutoSaveValue<int32_t>& SavedInt(const char* key, const char* name) {
    // One kept value per key; read from the save, so it starts over with the save too.
    static std::map<std::string, Vrel::AutoSaveValue<int32_t>> values;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    auto& value = values.emplace(key, Vrel::AutoSaveValue<int32_t>{key, 0}).first->second;
    const std::string k = key;
    engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, name, value,
        [k] {
            return Vrel::AutoSaveValue<int32_t>{k, 0};
        },
        true);
    return value;
}
Vrel::AutoSaveValue<bool>& SavedBool(const char* key, const char* name) {
    static std::map<std::string, Vrel::AutoSaveValue<bool>> values;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    auto& value = values.emplace(key, Vrel::AutoSaveValue<bool>{key, false}).first->second;
    const std::string k = key;
    engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, name, value,
        [k] {
            return Vrel::AutoSaveValue<bool>{k, false};
        },
        true);
    return value;
}
Vrel::AutoSaveValue<float>& MetalDiscount() {
    auto make = [] { return Vrel::AutoSaveValue<float>{EndLessDeepManager::kNormalRoomMetalDiscountKey, 1.0f}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager box medal factor", value, make, true);
    return value;
}
Vrel::AutoSaveValue<float>& CampHpDiscount() {
    auto make = [] { return Vrel::AutoSaveValue<float>{EndLessDeepManager::kCampRoomHpDiscountKey, 1.0f}; };
    static auto value = make();
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager camp heal factor", value, make, true);
    return value;
}
} // namespace

void EndLessDeepManager::Init(bool isReConnect) {
    (void)isReConnect;
    if (UserDataManager* user = UserDataManager::instance()) user->MaxSkillNum.SetValue(kBaseSkillSlots);
}

float EndLessDeepManager::EndLessNormalRoomMetalDiscount() { return MetalDiscount().Value(); }
void EndLessDeepManager::SetEndLessNormalRoomMetalDiscount(float factor) { MetalDiscount().SetValue(factor); }
float EndLessDeepManager::EndLessCampRoomHpDiscount() { return CampHpDiscount().Value(); }
void EndLessDeepManager::SetEndLessCampRoomHpDiscount(float factor) { CampHpDiscount().SetValue(factor); }

int32_t EndLessDeepManager::endLessIntGetCurseNum() {
    return SavedInt(kIntGetCurseNumKey, "EndLessDeepManager start curses").Value();
}
void EndLessDeepManager::SetEndLessIntGetCurseNum(int32_t count) {
    SavedInt(kIntGetCurseNumKey, "EndLessDeepManager start curses").SetValue(count);
}
int32_t EndLessDeepManager::EndLessEnterChapter() {
    return SavedInt(kEnterChapterKey, "EndLessDeepManager map chapter").Value();
}
void EndLessDeepManager::SetEndLessEnterChapter(int32_t chapter) {
    SavedInt(kEnterChapterKey, "EndLessDeepManager map chapter").SetValue(chapter);
}
int32_t EndLessDeepManager::CurrentDiffMiddleRoomRow() {
    return SavedInt(kMiddleRoomRowKey, "EndLessDeepManager middle row").Value();
}
void EndLessDeepManager::SetCurrentDiffMiddleRoomRow(int32_t row) {
    SavedInt(kMiddleRoomRowKey, "EndLessDeepManager middle row").SetValue(row);
}
void EndLessDeepManager::PassOneDifficulty() {
    auto* user = UserDataManager::instance();
    if (user && user->InBattleGuide()) return;
    FiftyBoxSteps::UnlockReached(EndLessDeepdifficulty());
    PlayerMapManager::SetLastEndLessMapChapter(EndLessEnterChapter());
}

int32_t EndLessDeepManager::EndLessDeepdifficulty() { return Difficulty().Value(); }
void EndLessDeepManager::SetEndLessDeepdifficulty(int32_t difficulty) { Difficulty().SetValue(difficulty); }

std::shared_ptr<EndLessStaticInfo> EndLessDeepManager::GetEndLessStaticInfo(int32_t layer) {
    using Group = Vrel::StaticGroup<EndLessStaticInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(EndLessStaticInfo::kTablePath);
    if (auto row = Group::GetStaticInfoById(layer)) return row;
    // Endless goes on past the authored layers at the deepest one's settings.
    std::shared_ptr<EndLessStaticInfo> deepest;
    for (const auto& [id, row] : Group::Infos())
        if (id <= layer && (!deepest || id > deepest->Id())) deepest = row;
    return deepest;
}

std::optional<int32_t> EndLessDeepManager::EndLessDifficultyDeadCount(int32_t difficulty) {
    const auto& dict = *DeadCounts().Value();
    auto it = dict.find(difficulty);
    if (it == dict.end()) return std::nullopt;
    return it->second;
}

void EndLessDeepManager::AddEndLessDifficultyDeadCount(int32_t difficulty, int32_t count) {
    (*DeadCounts().Value())[difficulty] += count;
    DeadCounts().Save();
}

int32_t EndLessDeepManager::EndLessContinuousDeadCount() { return ContinuousDeaths().Value(); }
void EndLessDeepManager::SetEndLessContinuousDeadCount(int32_t count) { ContinuousDeaths().SetValue(count); }

std::vector<ResourceItem> EndLessDeepManager::GetEndLessPassReward(int32_t score, bool isDead) {
    const int32_t layer = EndLessDeepdifficulty();
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) {
        engine::Log::Error("EndLessDeepManager: no reward row for layer " + std::to_string(layer) + " in " +
                           EndLessRewardStaticInfo::kTablePath + "; the run grants nothing");
        return {};
    }
    const int32_t floors = isDead ? 0 : RoomEventManager::Instance().playerEnterOneRoomData.Value().row + 1;
    std::vector<std::pair<ItemType, float>> amounts; // first appearance keeps the order
    auto add = [&amounts](const std::vector<ResourceFloatItem>& items, float times) {
        for (const ResourceFloatItem& item : items) {
            auto it = std::ranges::find_if(amounts, [&item](const auto& a) { return a.first == item.itemType; });
            if (it == amounts.end()) it = amounts.insert(amounts.end(), {item.itemType, 0.0f});
            it->second += static_cast<float>(item.num) * times;
        }
    };
    add(row->eachCoinReward, static_cast<float>(score));
    add(row->eachLevelReward, static_cast<float>(floors));
    add(row->fixedReward, 1.0f);
    auto cap = Vrel::StaticGroup<MiscTaleData>::GetStaticInfoById(kDailyDiamondCapRow);
    if (!cap) engine::Log::Error("EndLessDeepManager: no Misc row 1801; endless diamonds are not capped");
    const bool capped = cap && EveryDayGetDiamondNum() >= cap->num;
    std::vector<ResourceItem> rewards;
    for (const auto& [type, amount] : amounts) {
        const auto count = static_cast<int32_t>(std::floor(amount));
        if ((type == ItemType::Diamond && capped) || count < 1) continue;
        rewards.emplace_back(type, count);
    }
    return rewards;
}

namespace {
Vrel::AutoSaveValue<bool>& DiamondCountCarried() {
    return SavedBool("EveryDayGetDiamondNumCarried", "EndLessDeepManager diamond count carried over");
}
} // namespace

int32_t EndLessDeepManager::EveryDayGetDiamondNum() {
    return SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today").Value();
}
void EndLessDeepManager::AddEveryDayGetDiamondNum(int32_t diamonds) {
    auto& count = SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today");
    count.SetValue(count.Value() + diamonds);
}
void EndLessDeepManager::ResetEveryDayGetDiamondNum() {
    auto& count = SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today");
    Vrel::DataCoder::Group together;
    if (!DiamondCountCarried().Value()) {
        count.SetValue(std::max(count.Value(), DayImpression::GetTodaySubImpressions(kEveryDayGetDiamondNumKey)));
        DiamondCountCarried().SetValue(true);
        return;
    }
    count.SetValue(0);
}

std::shared_ptr<EndLessRewardStaticInfo> EndLessDeepManager::GetEndLessRewardStaticInfo(int32_t layer) {
    using Group = Vrel::StaticGroup<EndLessRewardStaticInfo>;
    if (!Group::HasReloaded()) {
        Group::ReloadFromJsonFile(EndLessRewardStaticInfo::kTablePath);
        Vrel::SingleDynamicGroup<DynamicEndLessMapRowBoxState>::Instance().Reload();
        Vrel::SingleDynamicGroup<DynamicLayerRoleUpRewardState>::Instance().Reload();
    }
    return Group::GetStaticInfoById(layer);
}

int32_t EndLessDeepManager::EndLessRewardRowCount() {
    GetEndLessRewardStaticInfo(1);
    return static_cast<int32_t>(Vrel::StaticGroup<EndLessRewardStaticInfo>::Infos().size());
}

std::shared_ptr<DynamicLayerRoleUpRewardState> EndLessDeepManager::GetLayerRoleUpRewardState(int32_t layer) {
    if (!GetEndLessRewardStaticInfo(layer)) return nullptr;
    auto& records = Vrel::SingleDynamicGroup<DynamicLayerRoleUpRewardState>::Instance();
    if (records.Infos().empty()) records.Reload();
    return records.GetInfoById(layer);
}

bool EndLessDeepManager::ClaimLayerRoleUpReward(int32_t layer) {
    auto state = layer > 0 && layer <= EndLessRewardRowCount() ? GetLayerRoleUpRewardState(layer) : nullptr;
    auto row = state ? GetEndLessRewardStaticInfo(layer) : nullptr;
    if (!row || state->roleUpRewardSate != RewardGetState::NotClaimed || !IsLayerRoleUpRewardClaimable(layer)) {
        engine::Log::Error("升星界面层数奖励领取错误层数：" + std::to_string(layer));
        return false;
    }
    UserDataManager* user = UserDataManager::instance();
    if (!user) {
        engine::Log::Error("EndLessDeepManager: no player profile to grant layer " + std::to_string(layer) +
                           "'s star-up reward to; it stays unclaimed");
        return false;
    }
    // The reward and its claimed mark land together: a kill between them would pay it twice.
    Vrel::DataCoder::Group together;
    for (const auto& item : row->starLevelReward) user->AddUserItem(item.itemType, item.num, true);
    state->roleUpRewardSate = RewardGetState::Claimed;
    state->Save();
    return true;
}

int32_t EndLessDeepManager::GetWaitGetLayerRoleUpReward() {
    GetEndLessRewardStaticInfo(1);
    for (const auto& entry : Vrel::StaticGroup<EndLessRewardStaticInfo>::Infos()) {
        auto state = GetLayerRoleUpRewardState(entry.first);
        if (state && state->roleUpRewardSate == RewardGetState::NotClaimed) return entry.first;
    }
    return 0;
}

std::shared_ptr<DynamicEndLessMapRowBoxState> EndLessDeepManager::GetMapRowBoxState(int32_t layer) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) return nullptr;
    auto& records = Vrel::SingleDynamicGroup<DynamicEndLessMapRowBoxState>::Instance();
    if (records.Infos().empty()) records.Reload();
    auto record = records.GetInfoById(layer);
    if (record && record->mapRowBoxStates.empty() && !row->lvward.empty()) {
        record->mapRowBoxStates.assign(row->lvward.size(), RewardGetState::NotClaimed);
        record->Save();
    }
    return record;
}

namespace {
// The entries above 0 in order; nullopt when a kind is listed twice.
std::optional<std::vector<ResourceItem>> RewardEntries(const std::vector<ResourceItem>& list) {
    std::vector<ResourceItem> out;
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (list[j].itemType == list[i].itemType) return std::nullopt;
        if (list[i].num > 0) out.push_back(list[i]);
    }
    return out;
}
} // namespace

std::vector<ResourceItem> EndLessDeepManager::GetEndLessMapRowBoxReward(int32_t layer, int boxIndex) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) return {};
    const std::vector<ResourceItem>& list = boxIndex == 1 ? row->reward2 : boxIndex == 2 ? row->reward3 : row->reward1;
    return RewardEntries(list).value_or(std::vector<ResourceItem>{});
}

std::vector<ResourceItem> EndLessDeepManager::GetEndLessReward(int32_t layer) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) {
        engine::Log::Error("EndLessDeepManager: no layer " + std::to_string(layer) + " in " +
                           EndLessRewardStaticInfo::kTablePath + "; the layer has no reward");
        return {};
    }
    auto entries = RewardEntries(row->reward);
    if (!entries) {
        engine::Log::Error("获取无尽模式奖励失败, difficult:" + std::to_string(layer));
        return {};
    }
    return *entries;
}

bool EndLessDeepManager::JumpIsStartGameRefreshBox() {
    if (DayImpression::GetTodayNextImpressionIndex(kMapRowBoxRefreshDayKey) == 0) return false;
    SetEveryDayMapRowBoxState();
    return true;
}

void EndLessDeepManager::SetEveryDayMapRowBoxState() {
    if (!DayImpression::LogTodayImpression(kMapRowBoxRefreshDayKey)) return;
    const int32_t layer = EndLessDeepdifficulty();
    auto record = GetMapRowBoxState(layer);
    if (!record) {
        engine::Log::Error("EndLessDeepManager: layer " + std::to_string(layer) + " has no row in " +
                           EndLessRewardStaticInfo::kTablePath + "; no map-row chest to refresh");
        return;
    }
    record->mapRowBoxStates.assign(record->mapRowBoxStates.size(), RewardGetState::NotClaimed);
    record->Save();
}
