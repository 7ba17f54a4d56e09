#include "heroes/ProfessionManager.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveList.h"

namespace {
Vrel::AutoSaveList<int32_t>& OpenList() {
    auto make = [] {
        return Vrel::AutoSaveList<int32_t>{ProfessionManager::kOpenProfessionKey,
                                           {ProfessionManager::kFirstProfession}};
    };
    static auto list = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ProfessionManager open professions", list, make, true);
    return list;
}
Vrel::AutoSaveDict<int32_t, int32_t>& TryUse() {
    auto make = [] { return Vrel::AutoSaveDict<int32_t, int32_t>{ProfessionManager::kTryUseCountKey, {}}; };
    static auto dict = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ProfessionManager try counts", dict, make, true);
    return dict;
}
Vrel::AutoSaveDict<std::string, int32_t>& EquipTryUse() {
    auto make = [] { return Vrel::AutoSaveDict<std::string, int32_t>{ProfessionManager::kEquipTryUseCountKey, {}}; };
    static auto dict = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "ProfessionManager equipment try counts", dict, make, true);
    return dict;
}
EquippedMap& TryOutSet() {
    static EquippedMap set;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ProfessionManager try-out set", set);
    return set;
}
std::map<int32_t, std::vector<int32_t>>& UnlockEquip() {
    static std::map<int32_t, std::vector<int32_t>> ids;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ProfessionManager unlock equipment", ids);
    return ids;
}
std::string EquipKey(int32_t profession, int32_t number) {
    return std::to_string(profession) + "_" + std::to_string(number);
}
} // namespace

std::vector<int32_t> ProfessionManager::GetOpenProfession() {
    const auto& list = OpenList().Value();
    return list ? *list : std::vector<int32_t>{};
}

void ProfessionManager::OpenProfession(int32_t profession) {
    auto& list = OpenList().Value();
    if (!list || std::ranges::find(*list, profession) != list->end()) return;
    list->push_back(profession);
    OpenList().Save();
}

void ProfessionManager::CloseProfession(int32_t profession) {
    auto& list = OpenList().Value();
    if (!list) return;
    std::erase(*list, profession);
    OpenList().Save();
}

int32_t ProfessionManager::GetProfessionTryUseCount(int32_t profession) {
    const auto& dict = TryUse().Value();
    auto it = dict->find(profession);
    return it == dict->end() ? 0 : it->second;
}

void ProfessionManager::AddProfessionTryUseCount(int32_t profession, int32_t count) {
    (*TryUse().Value())[profession] += count;
    TryUse().Save();
}

int32_t ProfessionManager::GetProfessionEquipTryUseCount(int32_t profession, int32_t number) {
    const auto& dict = EquipTryUse().Value();
    auto it = dict->find(EquipKey(profession, number));
    return it == dict->end() ? 0 : it->second;
}

void ProfessionManager::AddProfessionEquipTryUseCount(int32_t profession, int32_t number, int32_t count) {
    (*EquipTryUse().Value())[EquipKey(profession, number)] += count;
    EquipTryUse().Save();
}

EquippedMap ProfessionManager::GetTryOutEquippedEquipment() { return TryOutSet(); }
void ProfessionManager::SetTryOutEquippedEquipment(EquippedMap set) { TryOutSet() = std::move(set); }

std::vector<int32_t> ProfessionManager::GetUnlockEquip(int32_t profession) {
    auto it = UnlockEquip().find(profession);
    return it == UnlockEquip().end() ? std::vector<int32_t>{} : it->second;
}
void ProfessionManager::SetUnlockEquip(int32_t profession, std::vector<int32_t> ids) {
    UnlockEquip()[profession] = std::move(ids);
}

void ProfessionManager::RefreshOpenStatus() {
    const auto owned = EquipManager::HaveEquipID();
    for (int32_t hero : RoleProfessions::All) {
        const auto open = GetOpenProfession();
        if (std::ranges::find(open, hero) != open.end()) continue;
        const bool ownsOne = std::ranges::any_of(owned, [hero](int32_t id) {
            auto row = EquipManager::GetEquipInfo(id);
            return row && row->profession == hero;
        });
        if (!ownsOne) continue;
        // Opened before its equipment is made: making it re-checks the unlocks.
        OpenProfession(hero);
        if (hero == kFirstProfession) continue;
        EquipManager::GetInitEquipByProfession(hero);
        Vrel::VrelExtend::SendEvent(nullptr, "LockNewProfession");
    }
}
