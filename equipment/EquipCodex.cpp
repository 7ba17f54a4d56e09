#include <string>

#include "battle/cards/SkillInfo.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "ui/mainscene/RedPointsManager.h"

// The codex: what owned items have reached per equipment id, and the bonus slots that unlocks.

namespace {
using Records = Vrel::SingleDynamicGroup<EquipActivatedAttribute>;
using Rows = Vrel::StaticGroup<EquipInfo>;
using State = EquipActivatedAttributeState;
constexpr int32_t kCannot = static_cast<int32_t>(State::CannotActivate);
constexpr int32_t kCan = static_cast<int32_t>(State::CanActivate);
constexpr int32_t kActivated = static_cast<int32_t>(State::Activated);
constexpr int32_t kSlotLists = 4; // effect1..effect4 of the codex effect row

Vrel::AutoSaveDict<int32_t, int32_t>& MaxRanks() {
    auto make = [] { return Vrel::AutoSaveDict<int32_t, int32_t>{EquipManager::kCollectRankKey, {}}; };
    static auto ranks = make();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "EquipManager codex ranks", ranks, make, true);
    return ranks;
}

// Whether the records were read from this save; the group itself starts over with the framework.
bool& RecordsRead() {
    static bool read = false;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipManager codex records read", read, true);
    return read;
}

Records& CodexRecords() {
    if (!RecordsRead()) EquipManager::ReloadCollectRecords();
    return Records::Instance();
}

bool HasState(const EquipActivatedAttribute& record, int32_t state) {
    for (int32_t s : record.equipActivatedAttributeStates)
        if (s == state) return true;
    return false;
}

void SendRedPointRefresh() { Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kCodexRedPointEvent, Vrel::EventArgs{}); }

// Some open row passing `keep` has a slot that CanActivate.
template <class Keep> bool AnyOpenCanActive(Keep keep) {
    for (const auto& [id, record] : CodexRecords().Infos()) {
        auto row = record ? record->StaticInfo() : nullptr;
        if (row && row->open == 1 && keep(*row) && HasState(*record, kCan)) return true;
    }
    return false;
}
} // namespace

void EquipManager::ReloadCollectRecords() {
    if (!Rows::HasReloaded()) LoadTables();
    RecordsRead() = true;
    Records::Instance().Reload();
    MaxRanks().Reload();
}

void EquipManager::InitAllCollectEquipSdgInfo() {
    auto& records = CodexRecords();
    for (const auto& [id, row] : Rows::Infos()) {
        if (!row || row->open != 1) continue;
        auto record = records.GetInfoById(id);
        if (!record || !record->equipActivatedAttributeStates.empty()) continue;
        auto effects = SkillEffectInfo::Find(row->attribute);
        if (!effects) continue;
        for (int32_t lv = 1; lv <= kSlotLists; ++lv) {
            const SkillInfoList* list = effects->Effects(lv);
            if (list && !list->empty()) record->equipActivatedAttributeStates.push_back(kCannot);
        }
        if (!record->equipActivatedAttributeStates.empty()) record->Save();
    }
}

void EquipManager::CollectOneEquip(const EquipData& item) { ChangeOneCollectEquip(item.Id(), item.EquipRank()); }

void EquipManager::ChangeOneCollectEquip(int32_t equipID, int32_t equipRank) {
    auto& ranks = *MaxRanks().Value();
    if (auto it = ranks.find(equipID); it != ranks.end() && it->second >= equipRank) {
        SendRedPointRefresh();
        return;
    }
    ranks[equipID] = equipRank;
    MaxRanks().Save();
    auto record = CodexRecords().GetInfoById(equipID);
    auto row = record ? record->StaticInfo() : nullptr;
    if (row) {
        bool changed = false;
        auto& states = record->equipActivatedAttributeStates;
        for (size_t i = 0; i < states.size() && i < row->attributeUnlock.size(); ++i) {
            if (states[i] != kCannot || row->attributeUnlock[i] > equipRank) continue;
            states[i] = kCan;
            changed = true;
        }
        if (changed) record->Save();
    }
    SendRedPointRefresh();
}

int32_t EquipManager::GetCollectRank(int32_t equipID) {
    const auto& ranks = *MaxRanks().Value();
    auto it = ranks.find(equipID);
    return it == ranks.end() ? -1 : it->second;
}

std::shared_ptr<EquipActivatedAttribute> EquipManager::GetCollectRecord(int32_t equipID) {
    return CodexRecords().GetInfoById(equipID);
}

void EquipManager::ActivationOneAttribute(int32_t equipID, int32_t index) {
    auto record = GetCollectRecord(equipID);
    const size_t slots = record ? record->equipActivatedAttributeStates.size() : 0;
    if (index < 0 || static_cast<size_t>(index) >= slots) {
        engine::Log::Error("EquipManager: equipment " + std::to_string(equipID) + " has no codex slot " +
                           std::to_string(index) + "; nothing activated");
        return;
    }
    int32_t& state = record->equipActivatedAttributeStates[static_cast<size_t>(index)];
    if (state != kCan) {
        engine::Log::Warning("EquipManager: codex slot " + std::to_string(index) + " of equipment " +
                             std::to_string(equipID) + " is in state " + std::to_string(state) +
                             ", not ready to activate; left as it is");
        return;
    }
    state = kActivated;
    record->Save();
    Vrel::VrelExtend::SendEvent(nullptr, kActivationEvent, Vrel::MakeEventArgs(static_cast<int>(equipID)));
    SendRedPointRefresh();
}

bool EquipManager::IsEquipCanActive(int32_t equipId) {
    auto record = GetCollectRecord(equipId);
    return record && HasState(*record, kCan);
}

bool EquipManager::IsAllEquipHaveCanActive() {
    return AnyOpenCanActive([](const EquipInfo&) { return true; });
}

bool EquipManager::IsHaveEquipQualityCanActive(int32_t quality) {
    return AnyOpenCanActive([quality](const EquipInfo& row) { return row.quality == quality; });
}

std::vector<SkillInfoList> EquipManager::GetAllCollectEquipAttributes() {
    std::vector<SkillInfoList> lists;
    for (const auto& [id, record] : CodexRecords().Infos()) {
        if (!record) continue;
        const auto& states = record->equipActivatedAttributeStates;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == kActivated) lists.push_back(record->GetSkillInfo(static_cast<int32_t>(i)));
    }
    return lists;
}

SkillAttributeDic EquipManager::GetAttributesBySkillInfosList(const std::vector<SkillInfoList>& lists) {
    SkillAttributeDic sums;
    for (const auto& list : lists)
        for (const auto& info : list) {
            if (!info) continue;
            for (SkillAttribute attribute : info->infos.keys) sums.Plus(attribute, info->infos.dic.at(attribute).value);
        }
    return sums;
}

SkillAttributeDic EquipManager::GetAllCollectEquipAttributeDic() {
    return GetAttributesBySkillInfosList(GetAllCollectEquipAttributes());
}

SkillAttributeDic EquipManager::GetOneCollectEquipAttributesDic(int32_t equipID, int32_t) {
    SkillAttributeDic sums;
    auto record = GetCollectRecord(equipID);
    if (!record) return sums;
    for (size_t i = 0; i < record->equipActivatedAttributeStates.size(); ++i) {
        const auto info = record->GetAttributeInfo(static_cast<int32_t>(i));
        const bool counts = info.attributeState == kActivated;
        for (SkillAttribute attribute : info.skillSkillAttributeDic.keys)
            sums.Plus(attribute, counts ? info.skillSkillAttributeDic.Get(attribute) : 0.0f);
    }
    return sums;
}

int32_t EquipManager::AdditionEffectSpriteIndex(SkillAttribute attribute) {
    switch (static_cast<int32_t>(attribute)) {
    case 0: return 1;   // maximum HP
    case 1: return 0;   // attack
    case 4: return 5;   // dodge
    case 5: return 3;   // magic defence
    case 6: return 2;   // physical defence
    case 9: return 6;   // damage reduction
    case 13: return 4;  // critical rate
    case 14: return 7;  // critical damage
    case 16: return 10; // ice
    case 17: return 11; // fire
    case 18: return 9;  // earth
    case 19: return 8;  // wind
    default: return 0;
    }
}

std::shared_ptr<const engine::Sprite> EquipManager::GetAdditionEffectSprite(SkillAttribute attribute) const {
    const int32_t k = AdditionEffectSpriteIndex(attribute);
    if (static_cast<size_t>(k) < additionEffectSprList.size()) return additionEffectSprList[static_cast<size_t>(k)];
    engine::Log::Warning("EquipManager: no codex attribute picture " + std::to_string(k) + " for attribute " +
                         std::to_string(static_cast<int32_t>(attribute)) + " (the list holds " +
                         std::to_string(additionEffectSprList.size()) + ")");
    return nullptr;
}

void EquipManager::InstallCodexRedPoint() {
    RedPointsManager::sources.equipHandbookActivatable = [] { return IsAllEquipHaveCanActive(); };
}
