/*
 * Tracks which heroes are locked, unlocked or withheld, and supplies the map, equipment and skills
 * of a try-out. Static rows describe each hero, and a saved record beside each row holds its
 * state; reads of either go through EnsureLoaded, so the first one triggers Reload. Refreshing or
 * directly unlocking moves a record out of Locked, saves it, and only then hands out equipment and
 * sends the event. Try-outs are steered by two selectors, the hero in GameManager and the saved
 * equipment try-out id, and a non-zero id takes precedence for map and equipment. Try-out counters
 * live in two saved dictionaries, one keyed by number and one by text.
 */
#include "heroes/ProfessionManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "battle/view/PlayerShow.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Sprite.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"

namespace {
// The tutorial's link gate counts the open heroes.
[[maybe_unused]] const bool kGuideGateSources = [] {
    // Installed during static initialisation, but the count is taken when the gate calls it, so
    // tables and records are loaded then and not at program start. Heroes whose unlock has not
    // been shown yet count as open.
    GuideManager::gateSources.openProfessionCount = [] {
        return static_cast<int>(ProfessionManager::GetOpenProfession().size());
    };
    return true;
}();
using Rows = Vrel::StaticGroup<ProfessionInfo>;
using TryUseRows = Vrel::StaticGroup<ProfessionTryUseInfo>;
using Records = Vrel::SingleDynamicGroup<ProfessionDynamicData>;
using Status = ProfessionOpenStatus;

bool& Loaded() {
    static bool loaded = false;
    // The records are read from the save: loaded again with a new one too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ProfessionManager loaded", loaded, true);
    return loaded;
}

// Reload raises the flag itself, so this costs one test after the first call.
void EnsureLoaded() {
    if (!Loaded()) ProfessionManager::Reload();
}

// The same make builds the first value and is handed to the registry, so a value that starts over
// has the same key and default 0 as the first one.
Vrel::AutoSaveValue<int32_t>& TryUseID() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{ProfessionManager::kEquipTryUseIDKey, 0}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ProfessionManager try-use id", value, make, true);
    return value;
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
// Handed out by reference through tryUseEquipDatas, so whoever fills it changes the set that
// GetTryOutEquippedEquipment reads.
std::vector<std::shared_ptr<EquipData>>& TryUseSet() {
    static std::vector<std::shared_ptr<EquipData>> set;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ProfessionManager try-use set", set);
    return set;
}

// Returns a list of its own with null records dropped. Callers can therefore use each entry
// unchecked, and keep looping while an unlock in the loop body leads back into this class.
std::vector<std::shared_ptr<ProfessionDynamicData>> AllRecords() {
    std::vector<std::shared_ptr<ProfessionDynamicData>> all;
    for (const auto& [id, record] : Records::Instance().Infos())
        if (record) all.push_back(record);
    return all;
}

// Linear search by the row's profession, not by record id. It does not load anything, so callers
// must have run EnsureLoaded or be inside Reload.
std::shared_ptr<ProfessionDynamicData> RecordOf(int32_t profession) {
    for (const auto& record : AllRecords())
        if (record->Profession() == profession) return record;
    return nullptr;
}

// State and save go together here, so a changed state is written before any follow-up step such as
// granting equipment runs.
void SetStatus(ProfessionDynamicData& record, Status status) {
    record.open = static_cast<int32_t>(status);
    record.Save();
}

std::vector<int32_t> ProfessionsIn(std::initializer_list<Status> states) {
    EnsureLoaded();
    std::vector<int32_t> out;
    for (const auto& record : AllRecords())
        if (std::ranges::find(states, record->Status()) != states.end()) out.push_back(record->Profession());
    return out;
}

// One piece whose row names this profession is enough; owned ids without an equipment row are
// passed over.
bool OwnsPieceOf(int32_t profession, const std::set<int32_t>& owned) {
    return std::ranges::any_of(owned, [profession](int32_t id) {
        auto row = EquipManager::GetEquipInfo(id);
        return row && row->profession == profession;
    });
}

// The kinds compare differently: with value 3, kind 1 needs a difficulty of 4 or more, while kind
// 2 is met at exactly 3 runs. A rule that is not a pair, or has another kind, is not met, which
// leaves ownership or a direct unlock. Without a user instance the run count is taken as 0.
bool RuleMet(const ProfessionInfo& row) {
    if (row.unlock.size() != 2) return false;
    const int32_t value = row.unlock[1];
    switch (row.unlock[0]) {
    case 1: return EndLessDeepManager::EndLessDeepdifficulty() > value;
    case 2: {
        auto* user = UserDataManager::instance();
        return (user ? user->UserPlayEndLessCount.Value() : 0) >= value;
    }
    case 4: return EventTracker::PayMoney() >= static_cast<float>(value);
    default: return false;
    }
}

// A hero other than the first is given its initial equipment and announced. Its state is set
// before the items are made: making them re-checks the unlocks.
void GrantUnlocked(int32_t profession) {
    EquipManager::GetInitEquipByProfession(profession);
    // Sent after the equipment call, so listeners run when the hero's state is saved and its
    // initial items have been handed out.
    Vrel::VrelExtend::SendEvent(nullptr, ProfessionManager::kLockNewProfessionEvent);
}

// An older build saved the open heroes as one list and the equipment counters under the
// profession's number ("201_2"); both move into today's keys once.
void TakeOverOlderSaves() {
    Vrel::DataCoder::Group group;
    if (Vrel::DataCoder::HasKey(ProfessionManager::kOpenProfessionKey)) {
        const auto open = Vrel::DataCoder::LoadValue<std::vector<int32_t>>(ProfessionManager::kOpenProfessionKey);
        // Only raises heroes that are offered and still Locked; a record already further along
        // keeps its state. No equipment is granted and no event is sent, because these heroes were
        // open before.
        for (int32_t profession : open) {
            auto record = RecordOf(profession);
            auto row = record ? record->StaticInfo() : nullptr;
            if (row && row->isOpen == 1 && record->Status() == Status::Locked) SetStatus(*record, Status::Unlocked);
        }
        // Removing the list makes this a one-time step. If it stayed, a hero set back to Locked
        // would be opened again on the next load.
        Vrel::DataCoder::RemoveKey(ProfessionManager::kOpenProfessionKey);
    }
    auto& dict = EquipTryUse();
    auto counts = dict.Value();
    if (!counts) return;
    std::unordered_map<std::string, int32_t> moved;
    bool changed = false;
    // Rebuilds the whole map under today's keys. "201_2" is cut at index 3, 201 gives "弓箭", and
    // the count goes to "弓箭_2". Counts are added, so an entry already stored under "弓箭_2" is kept
    // in the sum. Keys without an underscore, with a non-numeric front, or with a number that has
    // no text pass through unchanged.
    for (const auto& [key, count] : *counts) {
        const auto cut = key.find('_');
        int32_t profession = 0;
        const char* text = nullptr;
        if (cut != std::string::npos &&
            Vrel::NumberText::ParseInteger(std::string_view(key).substr(0, cut), profession) &&
            (text = ProfessionManager::ProfessionText(profession))) {
            moved[text + key.substr(cut)] += count;
            changed = true;
        } else {
            moved[key] += count;
        }
    }
    // Converted keys no longer start with a number, so later loads end here without writing the
    // save.
    if (!changed) return;
    *counts = std::move(moved);
    dict.Save();
}
} // namespace

// ---- rows and records ----

std::shared_ptr<const engine::Sprite> ProfessionInfo::Icon() const { return engine::Sprite::Load(IconPath()); }

// The hero number lives in the static row only; the record reaches it through StaticInfo.
int32_t ProfessionDynamicData::Profession() const {
    auto row = StaticInfo();
    return row ? row->profession : 0;
}

// ---- ProfessionManager ----

void ProfessionManager::Reload() {
    // Raised before the loading starts, so a call that comes back through EnsureLoaded meanwhile
    // returns at once instead of starting a second load.
    Loaded() = true;
    Rows::ReloadFromJsonFile(kTableProfession);
    TryUseRows::ReloadFromJsonFile(kTableTryUse);
    Records::Instance().Reload(std::string(kOpenProfessionKey));
    // Checked only for offered heroes, since the rule of the others is not evaluated. The row
    // stays in use after the message.
    for (const auto& [id, row] : Rows::Infos())
        if (row && row->isOpen == 1 && row->unlock.size() != 2)
            engine::Log::Error(std::string(kTableProfession) + " row " + row->IdStr() +
                               ", column unlock: needs [kind, value], has " + std::to_string(row->unlock.size()) +
                               " numbers; the hero unlocks only by ownership or directly");
    // Has to come last: it looks up records and their rows to decide which old entries still
    // apply.
    TakeOverOlderSaves();
}

// These texts are also part of the saved equipment counter keys, through EquipTryUseKey. Changing
// one would leave the counts stored under the old text unread.
const char* ProfessionManager::ProfessionText(int32_t profession) {
    switch (profession) {
    case 0: return "通用";
    case 100: return "近程通用";
    case 101: return "剑";
    case 102: return "锤";
    case 103: return "匕首";
    case 200: return "远程通用";
    case 201: return "弓箭";
    case 202: return "炸弹";
    case 203: return "回旋镖";
    case 300: return "法术通用";
    case 301: return "法术书";
    case 302: return "仙女棒";
    case 303: return "魔杖";
    default: return nullptr;
    }
}

// Works in two steps per record: first the state is matched to the table's switch, then a Locked
// hero is tested for unlocking. A hero switched on again goes from NotOpen to Locked and can
// unlock in the same pass. Switching one off overwrites its unlocked state, so it must qualify
// again later.
void ProfessionManager::RefreshOpenStatus() {
    EnsureLoaded();
    for (const auto& record : AllRecords()) {
        auto row = record->StaticInfo();
        if (!row) continue;
        // Unchanged records are not written again.
        if (row->isOpen == 0 && record->Status() != Status::NotOpen)
            SetStatus(*record, Status::NotOpen);
        else if (row->isOpen != 0 && record->Status() == Status::NotOpen)
            SetStatus(*record, Status::Locked);
        // Reads the status again after the step above. An isOpen value other than 0 or 1 stops
        // here, so such a hero is taken out of NotOpen but not unlocked.
        if (row->isOpen != 1 || record->Status() != Status::Locked) continue;
        // Owning a piece unlocks whatever the rule says; the rule is read only otherwise.
        if (!OwnsPieceOf(row->profession, EquipManager::HaveEquipID()) && !RuleMet(*row)) continue;
        // Leaving Locked before the grant matters because granting items can lead back into this
        // check; the nested pass then skips this hero instead of granting twice. The first hero
        // goes straight on to Unlocked, so it is not counted as new and gets no event.
        SetStatus(*record, Status::UnlockedUnseen);
        if (row->profession == kFirstProfession)
            SetStatus(*record, Status::Unlocked);
        else
            GrantUnlocked(row->profession);
    }
}

// Skips both ownership and rule, but still requires isOpen 1 and the Locked state, so repeated
// calls do not grant the equipment again.
void ProfessionManager::UnlockProfession(int32_t profession) {
    EnsureLoaded();
    for (const auto& record : AllRecords()) {
        auto row = record->StaticInfo();
        if (!row || row->isOpen != 1 || row->profession != profession || record->Status() != Status::Locked) continue;
        SetStatus(*record, Status::UnlockedUnseen);
        if (profession != kFirstProfession) GrantUnlocked(profession);
        return;
    }
}

// Writes the state with no check of the table's switch and without equipment or event. A later
// RefreshOpenStatus can change it again, for example unlock a hero set to Locked whose rule is
// met.
void ProfessionManager::SetOpenStatus(int32_t profession, ProfessionOpenStatus status) {
    EnsureLoaded();
    if (auto record = RecordOf(profession))
        SetStatus(*record, status);
    else
        engine::Log::Error("ProfessionManager: profession " + std::to_string(profession) + " has no row in " +
                           kTableProfession + "; its state is not set");
}

std::vector<std::shared_ptr<ProfessionDynamicData>> ProfessionManager::GetAllProfessionData() {
    EnsureLoaded();
    return AllRecords();
}

// Counts the records waiting in UnlockedUnseen; a hero drops out once its state is set to
// Unlocked.
int32_t ProfessionManager::GetNewProfession() {
    return static_cast<int32_t>(ProfessionsIn({Status::UnlockedUnseen}).size());
}

// Searches by profession number, while GetTryUseInfo looks up by row id; the two numbers are not
// interchangeable.
std::shared_ptr<ProfessionInfo> ProfessionManager::GetOneTableData(int32_t profession) {
    EnsureLoaded();
    for (const auto& [id, row] : Rows::Infos())
        if (row && row->profession == profession) return row;
    return nullptr;
}

std::shared_ptr<ProfessionTryUseInfo> ProfessionManager::GetTryUseInfo(int32_t id) {
    EnsureLoaded();
    return TryUseRows::GetStaticInfoById(id);
}

std::vector<int32_t> ProfessionManager::GetAllProfession() {
    return ProfessionsIn({Status::Locked, Status::UnlockedUnseen, Status::Unlocked});
}

std::vector<int32_t> ProfessionManager::GetOpenProfession() {
    return ProfessionsIn({Status::UnlockedUnseen, Status::Unlocked});
}

// ---- try-outs ----

void ProfessionManager::SwitchTryOutProfession(int32_t profession) {
    // Both flags must be set before the event and the look update, since the worn set during a
    // try-out is derived from them. The run start comes last, after the set and the counter are up
    // to date.
    GameManager::isInTryOut = true;
    GameManager::tryOutProfession = profession;
    // The hero's attributes follow the try-out set at the end of the frame.
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kChangeEvent);
    if (auto* show = PlayerShowManager::Instance.get()) show->Check(EquipManager::EquippedLook());
    AddProfessionTryUseCount(profession, 1);
    if (calls.tryOutStartGame) calls.tryOutStartGame();
}

int32_t ProfessionManager::EquipTryUseID() { return TryUseID().Value(); }
void ProfessionManager::SetEquipTryUseID(int32_t id) { TryUseID().SetValue(id); }
std::vector<std::shared_ptr<EquipData>>& ProfessionManager::tryUseEquipDatas() { return TryUseSet(); }

// An equipment try-out whose row is missing gives 0 and does not fall back to the hero's map.
int32_t ProfessionManager::GetCurTryOutProfessionMap() {
    if (const int32_t id = EquipTryUseID(); id != 0) {
        if (auto row = GetTryUseInfo(id)) return row->stage;
        engine::Log::Error("ProfessionManager: equipment try-out " + std::to_string(id) + " has no row in " +
                           kTableTryUse + "; no map");
        return 0;
    }
    auto row = GetOneTableData(GameManager::tryOutProfession);
    return row ? row->tryOutMapId : 0;
}

// Builds the set from one of two sources. An equipment try-out shares the records held in
// TryUseSet; a hero try-out makes its own from the table row. The saved id must be 0 for the
// hero's set to be used.
EquippedMap ProfessionManager::GetTryOutEquippedEquipment() {
    EquippedMap set;
    if (EquipTryUseID() != 0) {
        // The part comes from each item's row, so order does not matter, except that the later of
        // two pieces for one part replaces the earlier. Parts without a piece have no entry.
        for (const auto& item : TryUseSet()) {
            auto row = item ? item->StaticInfo() : nullptr;
            if (row) set[static_cast<EquipPart>(row->parts)] = item;
        }
        return set;
    }
    auto row = GetOneTableData(GameManager::tryOutProfession);
    if (!row) return set;
    for (size_t i = 0; i < row->tryOutEquip.size(); ++i) {
        const int32_t id = row->tryOutEquip[i];
        // Creates the entry before the id is tested, so a part with id 0 is present with a null
        // piece. With tryOutEquip {5, 0, 7}, parts 1 and 3 are looked up and part 2 maps to null;
        // readers must check the pointer, not just the key.
        auto& slot = set[static_cast<EquipPart>(i + 1)];
        if (id == 0) continue;
        auto info = EquipManager::GetEquipInfo(id);
        if (!info)
            engine::Log::Error(std::string(kTableProfession) + " row " + row->IdStr() + ", column tryOutEquip: id " +
                               std::to_string(id) + " has no equipment row; the part stays empty");
        slot = EquipManager::GetEquipData(info);
    }
    return set;
}

std::vector<int32_t> ProfessionManager::GetTryOutSkill() {
    auto row = GetOneTableData(GameManager::tryOutProfession);
    return row ? row->tryOutSkill : std::vector<int32_t>{};
}

// Unknown ids are dropped, so the result can be shorter than ids and its positions need not match.
std::vector<std::shared_ptr<EquipData>> ProfessionManager::GetTryOutEquipDate(const std::vector<int32_t>& ids) {
    std::vector<std::shared_ptr<EquipData>> out;
    for (int32_t id : ids) {
        auto info = EquipManager::GetEquipInfo(id);
        if (!info) {
            engine::Log::Error("ProfessionManager: try-out equipment id " + std::to_string(id) +
                               " has no equipment row; left out");
            continue;
        }
        out.push_back(EquipManager::GetUpEquipData(EquipManager::GetEquipData(info), kTryOutRank, kTryOutLv));
    }
    return out;
}

// ---- counters ----

int32_t ProfessionManager::GetProfessionTryUseCount(int32_t profession) {
    const auto& dict = TryUse().Value();
    auto it = dict->find(profession);
    return it == dict->end() ? 0 : it->second;
}

// A hero without an entry starts from 0, as the map creates it on access.
void ProfessionManager::AddProfessionTryUseCount(int32_t profession, int32_t count) {
    (*TryUse().Value())[profession] += count;
    TryUse().Save();
}

// Offer 2 of hero 101 gives "剑_2". A profession without a text keeps its number, as in "999_2",
// which is also the form TakeOverOlderSaves leaves alone.
std::string ProfessionManager::EquipTryUseKey(int32_t profession, int32_t number) {
    const char* text = ProfessionText(profession);
    return (text ? std::string(text) : std::to_string(profession)) + "_" + std::to_string(number);
}

int32_t ProfessionManager::GetProfessionEquipTryUseCount(int32_t profession, int32_t number) {
    // Loading first matters even though no table is read here: Reload moves counters from number
    // keys to text keys, and before that the lookup could miss an older count.
    EnsureLoaded();
    const auto& dict = EquipTryUse().Value();
    auto it = dict->find(EquipTryUseKey(profession, number));
    return it == dict->end() ? 0 : it->second;
}

void ProfessionManager::AddProfessionEquipTryUseCount(int32_t profession, int32_t number, int32_t count) {
    EnsureLoaded();
    (*EquipTryUse().Value())[EquipTryUseKey(profession, number)] += count;
    EquipTryUse().Save();
}

// With thresholds {30, 60, 90}, a time of 75 passes the first two and gives grade 2; exactly 60
// also gives 2, and 20 gives 0. The loop does not stop at the first miss, so the thresholds need
// to ascend for the grade to equal the number reached.
int32_t ProfessionManager::GetProfessionEquipTryUseScore(float time) {
    auto row = UIDataManager::GetMiscInfo(MiscType::SuitTrialScore);
    if (!row) return 0;
    int32_t grade = 0;
    for (size_t i = 0; i < row->lvward.size(); ++i)
        if (static_cast<float>(row->lvward[i]) <= time) grade = static_cast<int32_t>(i) + 1;
    return grade;
}

// Returns a copy of the row's list, empty when the profession has no row.
std::vector<int32_t> ProfessionManager::GetUnlockEquip(int32_t profession) {
    auto row = GetOneTableData(profession);
    return row ? row->unlockEquip : std::vector<int32_t>{};
}
