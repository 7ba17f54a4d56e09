#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

namespace engine {
struct Sprite;
}

// Where a hero stands: locked, unlocked but its unlock not yet shown, unlocked, or not offered by
// the table. Saved as its number.
enum class ProfessionOpenStatus : int32_t { Locked = 0, UnlockedUnseen = 1, Unlocked = 2, NotOpen = 3 };

// One row of "table/table_profession": a hero, its unlock rule and its try-out.
class ProfessionInfo : public Vrel::StaticInfo {
public:
    int32_t profession = 0;
    // [kind, value]: 1 endless-deep difficulty above value, 2 endless runs at least value, 4 money
    // paid at least value; any other kind only by UnlockProfession or by owning a piece.
    std::vector<int32_t> unlock;
    // 1 offered; 0 not offered; any other value keeps the hero locked without hiding it.
    int32_t isOpen = 0;
    std::string icon;
    // Hero try-out set: item i goes to part i + 1, 0 leaves the part empty.
    std::vector<int32_t> tryOutEquip;
    std::vector<int32_t> tryOutSkill;
    int32_t tryOutMapId = 0;
    // Given (saved and worn by this hero) when the hero unlocks.
    std::vector<int32_t> unlockEquip;
    // What the seven-day sign-in gives instead when the hero is already unlocked.
    ResourceItem unlockAgainAward;
    // "table/table_tryUse" rows offered as equipment try-outs of this hero.
    std::vector<int32_t> tryUse;

    void Fields(engine::FieldVisitor& v) {
        v("profession", profession);
        v("unlock", unlock);
        v("isOpen", isOpen);
        v("icon", icon);
        v("tryOutEquip", tryOutEquip);
        v("tryOutSkill", tryOutSkill);
        v("tryOutMapId", tryOutMapId);
        v("unlockEquip", unlockEquip);
        v("unlockAgainAward", unlockAgainAward);
        v("tryUse", tryUse);
        Vrel::StaticInfo::Fields(v);
    }
    // The weapon icon, "UI/SkillCardType/Weapons/" + icon.
    std::string IconPath() const { return "UI/SkillCardType/Weapons/" + icon; }
    std::shared_ptr<const engine::Sprite> Icon() const;
    // The hero's job pictures on the profession page, one per look (0..kJobIconLooks-1).
    static constexpr int kJobIconLooks = 3;
    static std::string JobIconPath(int32_t profession, int look) {
        return "UI/Role/JobIcon/job_" + std::to_string(profession) + "_" + std::to_string(look);
    }
};

// One row of "table/table_tryUse": an equipment try-out (at most one piece per part).
class ProfessionTryUseInfo : public Vrel::StaticInfo {
public:
    std::vector<int32_t> equipment;
    std::string name;
    std::string describe;
    int32_t difficult = 0;
    int32_t stage = 0;

    void Fields(engine::FieldVisitor& v) {
        v("equipment", equipment);
        v("name", name);
        v("describe", describe);
        v("difficult", difficult);
        v("stage", stage);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved state of one profession row.
class ProfessionDynamicData : public Vrel::DynamicInfo<ProfessionInfo> {
public:
    int32_t open = 0; // a ProfessionOpenStatus

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("open", open);
    }
    ProfessionOpenStatus Status() const { return static_cast<ProfessionOpenStatus>(open); }
    // The row's profession; 0 for a record without a row.
    int32_t Profession() const;
};

// The heroes: which are playable, their unlocks and initial equipment, the try-outs and their
// counters. Class-wide; tables and records load on first use (again after a save replacement).
// Main thread only.
class ProfessionManager {
public:
    static constexpr const char* kTableProfession = "table/table_profession";
    static constexpr const char* kTableTryUse = "table/table_tryUse";
    // The keyword of the records' save keys; an older build kept the open heroes as one list under
    // this very key, which the first load takes over.
    static constexpr const char* kOpenProfessionKey = "OpenProfessionList";
    static constexpr const char* kEquipTryUseIDKey = "EquipTryUseID";
    static constexpr const char* kTryUseCountKey = "ProfessionTryUseCount";
    static constexpr const char* kEquipTryUseCountKey = "ProfessionEquipTryUseCount";
    static constexpr const char* kLockNewProfessionEvent = "LockNewProfession";
    // The hero every save starts with: it opens without pop-up and without initial equipment.
    static constexpr int32_t kFirstProfession = 101;
    // Try-out pieces are raised to this rank and level, within each item's caps.
    static constexpr int32_t kTryOutRank = 10;
    static constexpr int32_t kTryOutLv = 180;

    // What a try-out start calls in the run controller; empty, nothing starts.
    struct Calls {
        std::function<void()> tryOutStartGame;
    };
    static inline Calls calls;

    // Loads both tables and the records again, taking over older saves' values.
    static void Reload();

    // The text of an EquipProfession ("剑" for 101, "通用" for 0); null for a value without one.
    static const char* ProfessionText(int32_t profession);

    // ---- states ----
    // Re-evaluates every record: the table's switch, then ownership of a piece, then the unlock rule.
    static void RefreshOpenStatus();
    // Unlocks one offered, locked hero directly; anything else is left as it is.
    static void UnlockProfession(int32_t profession);
    // Sets a hero's state directly, saved (the unlock shown: Unlocked; tests, the console).
    static void SetOpenStatus(int32_t profession, ProfessionOpenStatus status);
    static void OpenProfession(int32_t profession) { SetOpenStatus(profession, ProfessionOpenStatus::Unlocked); }
    static void CloseProfession(int32_t profession) { SetOpenStatus(profession, ProfessionOpenStatus::Locked); }
    // Every record, in table order.
    static std::vector<std::shared_ptr<ProfessionDynamicData>> GetAllProfessionData();
    // Records unlocked whose unlock was not yet shown.
    static int32_t GetNewProfession();
    // The first row of that profession, in table order; null when none.
    static std::shared_ptr<ProfessionInfo> GetOneTableData(int32_t profession);
    static std::shared_ptr<ProfessionTryUseInfo> GetTryUseInfo(int32_t id);
    // The offered heroes (locked or not), in table order.
    static std::vector<int32_t> GetAllProfession();
    // The playable heroes (unlocked, shown or not), in table order.
    static std::vector<int32_t> GetOpenProfession();

    // ---- try-outs ----
    // Starts a hero try-out: the run flags, the worn set recomputed, the counter, the run start.
    static void SwitchTryOutProfession(int32_t profession);
    // The "table/table_tryUse" row of the current equipment try-out; 0 for a hero try-out (saved).
    static int32_t EquipTryUseID();
    static void SetEquipTryUseID(int32_t id);
    // The pieces of the current equipment try-out, handed in by the trial offer; not saved.
    static std::vector<std::shared_ptr<EquipData>>& tryUseEquipDatas();
    // The map of the current try-out: the equipment try-out's stage, else the hero's map.
    static int32_t GetCurTryOutProfessionMap();
    // The set worn while GameManager::isInTryOut is set; new records on every call for a hero
    // try-out.
    static EquippedMap GetTryOutEquippedEquipment();
    // The skill cards a hero try-out starts with.
    static std::vector<int32_t> GetTryOutSkill();
    // New unsaved records of the ids raised to the try-out rank and level; ids without a row are
    // logged and left out.
    static std::vector<std::shared_ptr<EquipData>> GetTryOutEquipDate(const std::vector<int32_t>& ids);

    // ---- counters ----
    static int32_t GetProfessionTryUseCount(int32_t profession);
    static void AddProfessionTryUseCount(int32_t profession, int32_t count);
    // Keyed by the profession's text and the offer number: "剑_2".
    static std::string EquipTryUseKey(int32_t profession, int32_t number);
    static int32_t GetProfessionEquipTryUseCount(int32_t profession, int32_t number);
    static void AddProfessionEquipTryUseCount(int32_t profession, int32_t number, int32_t count);
    // The grade of an equipment try-out's time: the 1-based position of the last threshold of
    // misc row 2201's `lvward` that is at most the time; 0 when none is.
    static int32_t GetProfessionEquipTryUseScore(float time);

    // The equipment ids a hero is given when it unlocks (its row's unlockEquip).
    static std::vector<int32_t> GetUnlockEquip(int32_t profession);
};
