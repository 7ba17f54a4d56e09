#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "equipment/EquipTypes.h"

// The professions the player has opened and their trial counters, as the player data asks for
// them. Professions are the equipment professions (101 sword ... 303 wand).
class ProfessionManager {
public:
    static constexpr const char* kOpenProfessionKey = "OpenProfessionList";
    static constexpr const char* kTryUseCountKey = "ProfessionTryUseCount";
    static constexpr const char* kEquipTryUseCountKey = "ProfessionEquipTryUseCount";
    // The profession every new save starts with.
    static constexpr int32_t kFirstProfession = 101;

    // Unlocked professions, in the order they were opened.
    static std::vector<int32_t> GetOpenProfession();
    static void OpenProfession(int32_t profession);
    static void CloseProfession(int32_t profession);

    static int32_t GetProfessionTryUseCount(int32_t profession);
    static void AddProfessionTryUseCount(int32_t profession, int32_t count);
    static int32_t GetProfessionEquipTryUseCount(int32_t profession, int32_t number);
    static void AddProfessionEquipTryUseCount(int32_t profession, int32_t number, int32_t count);

    // The skill types a hero trial run gives the hero; the trial's launcher sets them, a run that
    // is no hero trial leaves them empty.
    static const std::vector<int32_t>& GetTryOutSkill() { return tryOutSkills; }
    static void SetTryOutSkill(std::vector<int32_t> skills) { tryOutSkills = std::move(skills); }

    // The set worn in place of the player's while a try-out runs (GameManager::isInTryOut). The
    // trial's launcher hands it in; every call gives the set as it was handed in.
    static EquippedMap GetTryOutEquippedEquipment();
    static void SetTryOutEquippedEquipment(EquippedMap set);

    // The equipment ids a profession is given when it unlocks; none until the profession table
    // names them.
    static std::vector<int32_t> GetUnlockEquip(int32_t profession);
    static void SetUnlockEquip(int32_t profession, std::vector<int32_t> ids);

    // Re-checks the unlocks: a locked hero of whom some equipment id was ever owned opens; a hero
    // other than 101 that opens so gets its initial equipment and "LockNewProfession" is sent.
    static void RefreshOpenStatus();

private:
    static inline std::vector<int32_t> tryOutSkills;
};
