/*
 * Keeps the challenge mode's saved state and turns table rows into rewards and attribute changes.
 * Saved values live in function-local statics, made on first use and registered with the state
 * registry; public getters and setters go through them. InitChallengeMode resets the chests and
 * the chapter list, and AddChallengeModeEffect reads the saved effect ids back and applies their
 * rows to a unit. Scores are left to the endless mode's manager.
 */
#include "meta/modes/ChallengeModeManager.h"

#include <map>
#include <string>

#include "battle/cards/SkillInfo.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/EnergyManager.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/StaticGroup.h"
#include "meta/modes/ChallengeEffectInfo.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "run/GameManager.h"

namespace {
Vrel::AutoSaveValue<int32_t>& PlayCount() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{ChallengeModeManager::kPlayCountKey, 0}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ChallengeModeManager plays", value, make, true);
    return value;
}
using IntList = Vrel::AutoSaveValue<std::vector<int32_t>>;
// One kept list per save key; read from the save, so it starts over with the save too.
IntList& SavedList(const char* key) {
    // The registry and the callers hold references to these entries. A std::map keeps its elements
    // in place when others are added, so those references stay valid; a container that moves its
    // elements would break them.
    static std::map<std::string, IntList> lists;
    if (auto it = lists.find(key); it != lists.end()) return it->second;
    auto& value = lists.emplace(key, IntList{key, {}}).first->second;
    const std::string k = key;
    engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "ChallengeModeManager " + k, value,
        [k] {
            return IntList{k, {}};
        },
        true);
    return value;
}
IntList& MapChapters() { return SavedList(ChallengeModeManager::kMapChapterKey); }
Vrel::AutoSaveValue<bool>& IsDefaultEquip() {
    auto make = [] { return Vrel::AutoSaveValue<bool>{ChallengeModeManager::kIsDefaultEquipKey, false}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "ChallengeModeManager default equipment", value, make, true);
    return value;
}

// One table serves two uses, told apart by id: rows from 1 up to kMapBoxCount are the map's
// chests, rows 101 to 105 the end-of-run rewards. Null for a missing row.
std::shared_ptr<ChallengeModeReward> RewardRow(int id) {
    using Group = Vrel::StaticGroup<ChallengeModeReward>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(ChallengeModeReward::kTablePath);
    return Group::GetStaticInfoById(id);
}
} // namespace

// The list getters return copies, so a changed list has to go back through its setter to be kept.
std::vector<int32_t> ChallengeModeManager::ChallengeModeMapBoxRow() { return SavedList(kMapBoxRowKey).Value(); }
void ChallengeModeManager::SetChallengeModeMapBoxRow(std::vector<int32_t> rows) {
    SavedList(kMapBoxRowKey).SetValue(std::move(rows));
}
std::vector<int32_t> ChallengeModeManager::ChallengeModeMapBoxState() { return SavedList(kMapBoxStateKey).Value(); }
void ChallengeModeManager::SetChallengeModeMapBoxState(std::vector<int32_t> states) {
    SavedList(kMapBoxStateKey).SetValue(std::move(states));
}
std::vector<int32_t> ChallengeModeManager::ChallengeModeUserEffects() { return SavedList(kUserEffectsKey).Value(); }
void ChallengeModeManager::SetChallengeModeUserEffects(std::vector<int32_t> effects) {
    SavedList(kUserEffectsKey).SetValue(std::move(effects));
}

// Fills two parallel lists in which index i belongs to reward row i + 1: the condition of the
// chest and whether it was claimed.
void ChallengeModeManager::InitChallengeModeMapBoxState() {
    std::vector<int32_t> rows, states;
    for (int id = 1; id <= kMapBoxCount; ++id) {
        auto row = RewardRow(id);
        if (!row) {
            engine::Log::Error("ChallengeModeManager: no chest row " + std::to_string(id) + " in " +
                               ChallengeModeReward::kTablePath + "; the challenge map has " +
                               std::to_string(rows.size()) + " chests");
            // Stopping at the first gap keeps index and row id in step. If row 3 is missing the
            // map gets 2 chests, even when row 4 exists.
            break;
        }
        rows.push_back(row->condition);
        states.push_back(static_cast<int32_t>(RewardGetState::NotClaimed));
    }
    SetChallengeModeMapBoxState(std::move(states));
    SetChallengeModeMapBoxRow(std::move(rows));
}

// Takes the index used by the chest lists, which starts at 0, while the rows start at 1: index 0
// reads row 1.
std::vector<ResourceItem> ChallengeModeManager::GetChallengeModeBoxReward(int boxIndex) {
    auto row = RewardRow(boxIndex + 1);
    if (!row) {
        engine::Log::Error("ChallengeModeManager: no chest row " + std::to_string(boxIndex + 1) + " in " +
                           ChallengeModeReward::kTablePath);
        return {};
    }
    return row->item1;
}

// A row's condition is the highest score it covers, and the first row that reaches the score wins,
// so the conditions must rise with the ids. If rows 101 and 102 had 100 and 200, a score of 100
// would take 101 and 150 would take 102.
std::vector<ResourceItem> ChallengeModeManager::GetChallengeModePassReward(int32_t score) {
    constexpr int kFirstRow = 101, kLastRow = 105;
    std::shared_ptr<ChallengeModeReward> row;
    int rowId = kLastRow;
    for (int id = kFirstRow; id <= kLastRow && !row; ++id)
        if (auto r = RewardRow(id); r && r->condition >= score) {
            row = r;
            rowId = id;
        }
    // A score above all the conditions falls back to the last row.
    if (!row) row = RewardRow(kLastRow);
    if (!row) {
        engine::Log::Error(std::string("ChallengeModeManager: no end-of-run reward rows 101..105 in ") +
                           ChallengeModeReward::kTablePath + "; the run grants nothing");
        return {};
    }
    std::vector<ResourceItem> rewards = row->item1;
    for (size_t i = 0; i < row->item2.size(); ++i) {
        // item2, parameter1 and parameter2 are matched by index, so an entry without both
        // parameters cannot be counted; the other entries are still granted.
        if (i >= row->parameter1.size() || i >= row->parameter2.size()) {
            engine::Log::Error("ChallengeModeManager: reward row " + std::to_string(rowId) + " has item2 entry " +
                               std::to_string(i) + " without its parameters; skipped");
            continue;
        }
        // The score scales the item's number and parameter2 is added on top: 0.5 * 2 * 30 + 5
        // gives 35. The cast below drops any fraction.
        const float count =
            row->parameter1[i] * static_cast<float>(row->item2[i].num) * static_cast<float>(score) + row->parameter2[i];
        rewards.emplace_back(row->item2[i].itemType, static_cast<int32_t>(count));
    }
    return rewards;
}

std::vector<int32_t> ChallengeModeManager::ChallengeModeMapChapter() { return MapChapters().Value(); }
void ChallengeModeManager::SetChallengeModeMapChapter(std::vector<int32_t> chapters) {
    MapChapters().SetValue(std::move(chapters));
}

// Looked up by name on each call; StartRandomChallenge checks the result for null before spending
// from it.
std::shared_ptr<Vrel::EnergyClock> ChallengeModeManager::challengeModeCountClock() {
    return Vrel::EnergyManager::GetClock(kCountClockName);
}

int32_t ChallengeModeManager::ChallengeModePlayCount() { return PlayCount().Value(); }

void ChallengeModeManager::AddChallengeModePlayCount(int32_t count) {
    PlayCount().SetValue(PlayCount().Value() + count);
}

bool ChallengeModeManager::ChallengeModeIsDefaultEquip() { return IsDefaultEquip().Value(); }
void ChallengeModeManager::SetChallengeModeIsDefaultEquip(bool isDefault) { IsDefaultEquip().SetValue(isDefault); }

// Resets the chests and the visited chapters only; the chosen effects, the play count and the
// equipment set are not touched.
void ChallengeModeManager::InitChallengeMode() {
    InitChallengeModeMapBoxState();
    SetChallengeModeMapChapter({});
}

// Adds the attribute changes of the saved effects in challenge mode alone, but refreshes the
// unit's attributes in every mode, so callers need not do it themselves.
void ChallengeModeManager::AddChallengeModeEffect(CharacterBase& unit) {
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma) {
        for (int32_t effectId : ChallengeModeUserEffects()) {
            auto row = ChallengeEffectInfo::Find(effectId);
            if (!row) {
                engine::Log::Error("ChallengeModeManager: active effect " + std::to_string(effectId) +
                                   " has no row in " + ChallengeEffectInfo::kTablePath + "; it is left out");
                // Only this effect is dropped; the remaining ones still apply.
                continue;
            }
            for (const auto& skill : row->effect) {
                // Goes through keys and looks each one up in dic, so an attribute listed in keys
                // must have an entry there.
                for (SkillAttribute attribute : skill->infos.keys) {
                    const AddAttributeInfo& change = skill->infos.dic.at(attribute);
                    unit.AddCharacterAttribute(skill->id, skill->attributeSource, skill->type, attribute,
                                               change.valueType, change.value, change.roomNum, false, 0);
                }
            }
        }
    }
    unit.RefreshAllAttributes();
}

// Challenge runs are scored by the endless mode's rules, so a change to those rules changes both
// modes.
EndLessScoreMap ChallengeModeManager::GetChallengeModeScoreDic(bool isPass) {
    return EndLessDeepManager::GetEndLessScoreDic(isPass);
}

int32_t ChallengeModeManager::GetChallengeModeTotalScore(const EndLessScoreMap& scores) {
    return EndLessDeepManager::GetEndLessTotalScore(scores);
}
