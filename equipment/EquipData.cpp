/*
 * Derives level caps, deputy skill levels and the main value of an owned item from its table row,
 * and names the fields of both records for a visitor. Level changes go through SetLv, which keeps
 * breakNum in step and has EquipManager update linked items; rank changes go through SetEquipRank,
 * which re-levels the deputy skills. The value formula reads level, rank and breakNum together, so
 * a level or rank written directly leaves the derived members stale until the matching setter
 * runs.
 */
#include "equipment/EquipData.h"

#include <climits>
#include <cmath>

#include "battle/cards/SkillManager.h"
#include "engine/core/Log.h"
#include "equipment/EquipManager.h"
#include "player/LevelTable.h"
#include "player/RewardUnits.h"
#include "player/UserDataManager.h"

void EquipInfo::Fields(engine::FieldVisitor& v) {
    v("icon", icon);
    v("professionSuit", professionSuit);
    v("suit", suit);
    v("profession", profession);
    v("weaponPos", weaponPos);
    v("modelName", modelName);
    v("quality", quality);
    v("parts", parts);
    v("type", type);
    v("speed", speed);
    v("repel", repel);
    v("overrideAttributes", overrideAttributes);
    v("parameterA", parameterA);
    v("parameterB", parameterB);
    v("parameterC", parameterC);
    v("parameterD", parameterD);
    v("parameterE", parameterE);
    v("parameterF", parameterF);
    v("parameterG", parameterG);
    v("parameterH", parameterH);
    v("parameterI", parameterI);
    v("parameterJ", parameterJ);
    v("skill", skill);
    v("effect1", effect1);
    v("effect2", effect2);
    v("effect3", effect3);
    v("atkInterval", atkInterval);
    v("atkIntervalLimit", atkIntervalLimit);
    v("open", open);
    v("attribute", attribute);
    v("isNew", isNew);
    v("attributeUnlock", attributeUnlock);
    v("nounDes", nounDes);
    Vrel::StaticInfo::Fields(v);
}

// Splits on '|' and keeps empty pieces: "a|b" gives a and b, "a|" gives a and an empty name. The
// result holds at least one entry, even for an empty modelName.
std::vector<std::string> EquipInfo::allModelName() const {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        const size_t bar = modelName.find('|', start);
        names.push_back(modelName.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return names;
}

int32_t EquipInfo::DeputyEffect(int32_t slot) const {
    switch (slot) {
    case 1: return effect1;
    case 2: return effect2;
    case 3: return effect3;
    default: return 0;
    }
}

void EquipData::Fields(engine::FieldVisitor& v) {
    Vrel::DynamicInfo<EquipInfo>::Fields(v);
    v("staticId", staticId);
    v("isNewEquipID", isNewEquipID);
    v("lv", lv);
    v("lvNew", lvNew);
    v("linkLv", linkLv);
    v("equipRank", equipRank);
    v("awakeNum", awakeNum);
    v("isLinkEquipMaterial", isLinkEquipMaterial);
    v("isLinkEquip", isLinkEquip);
    v("breakNum", breakNum);
    v("mainValue", mainValue);
    v("equipDeputySkills", equipDeputySkills);
    v("isEquip", isEquip);
}

int32_t EquipData::Quality() const {
    auto row = StaticInfo();
    return row ? row->quality : 0;
}

std::string EquipData::Rank() const { return EquipManager::GetRankNameKey(equipRank); }

std::string EquipData::MainValueType() const {
    auto row = StaticInfo();
    return "equip_type_" + std::to_string(row ? row->type : 0);
}

std::string EquipData::Profession() const {
    auto row = StaticInfo();
    return "equip_profession_" + std::to_string(row ? row->profession : 0);
}

int32_t EquipData::Lv() {
    if (isLinkEquip) return EquipManager::GetLinkLv();
    if (lvNew <= 0) lvNew = 1;
    return lvNew;
}

void EquipData::SetLv(int32_t value) {
    if (isLinkEquip) {
        linkLv = value;
        // Integer division counts a break level as not yet broken through: 20 gives 0, 21 gives 1,
        // 40 still gives 1.
        breakNum = (value - 1) / 20;
    } else {
        lvNew = value;
        breakNum = (value - 1) / 20;
        EquipManager::RefreshLinkEquipMaterial();
    }
    if (isLinkEquipMaterial) EquipManager::RefreshAllLinkEquip();
}

void EquipData::SetEquipRank(int32_t rank) {
    equipRank = rank;
    const int32_t quality = Quality();
    for (size_t i = 0; i < equipDeputySkills.size(); ++i) {
        // The unlock ranks are looked up again only when the stored list does not hold three;
        // slots count from 1 there, hence i + 1.
        auto& skill = equipDeputySkills[i];
        if (skill.unlockRanks.size() != 3)
            skill.unlockRanks = EquipManager::GetUnlockEffectRank(quality, static_cast<int32_t>(i) + 1);
    }
    for (auto& skill : equipDeputySkills) {
        // The last rank that passes wins, so the list is taken to rise. With {1, 3, 5} and rank 3
        // the first two pass and the level is 2; at rank 0 none passes and the skill stays locked
        // at 0.
        int32_t level = 0;
        for (size_t j = 0; j < skill.unlockRanks.size(); ++j)
            if (equipRank >= skill.unlockRanks[j]) level = static_cast<int32_t>(j) + 1;
        if (level != skill.curLv) skill.curLv = level;
    }
}

int32_t EquipData::MaxAccoutLv() const {
    auto* user = UserDataManager::instance();
    auto row = user ? user->GetCurrentLvData() : nullptr;
    return row ? row->equipMaxLv : CanUpgradMaxLv();
}

// The lower of two caps: at rank 2 the rank allows 2 * 20 + 40 = 80, so an account limit of 60
// holds the item at 60.
int32_t EquipData::MaxLv() const { return std::min(MaxRankLv(), MaxAccoutLv()); }

// The MaxRankLv formula taken at the highest rank of this quality, whatever rank the item has now.
int32_t EquipData::CanUpgradMaxLv() const { return EquipManager::GetMaxEquipRank(Quality()) * 20 + 40; }

bool EquipData::IsMaxEquipRank() const { return equipRank >= EquipManager::GetMaxEquipRank(Quality()); }

bool EquipData::CanUpgradeNoBreak() {
    if (isLinkEquip) return false;
    const int32_t level = Lv();
    if (level % 20 == 0 || level >= MaxLv()) return false;
    for (const auto& cost : EquipManager::GetUpgradeItem(level))
        if (UserDataManager::GetItemCount(cost.itemType) < cost.num) return false;
    return true;
}

float EquipData::FightValue() {
    auto row = StaticInfo();
    return row ? row->parameterJ * static_cast<float>(MainValue()) : 0.0f;
}

int32_t EquipData::GetMainEffectValue(int32_t offsetRank, int32_t offsetLv, bool isNeedBreakNum) {
    // Not a plain read: writing the level back refreshes breakNum before it is used below, and
    // runs SetLv's link updates too. The offsets do not reach breakNum, so at level 20 a preview
    // of level 21 still counts 0 break-throughs.
    SetLv(Lv());
    auto row = StaticInfo();
    if (!row) return 0;
    const float L = static_cast<float>(Lv() + offsetLv);
    const float R = static_cast<float>(equipRank + offsetRank);
    const float k = isNeedBreakNum ? static_cast<float>(breakNum) : 0.0f;
    // Q grows with the square of the rank, and each break-through adds it again times parameterG.
    // With D = 10, I = 2 and rank 3, Q is 28; with G = 0.5 and two break-throughs the last term
    // adds another 28.
    const float Q = row->parameterD + row->parameterI * (R * R);
    float value = row->parameterA * std::pow(L, row->parameterB);
    value += (row->parameterC + row->parameterH * R) * L;
    value += Q;
    const float divisor = row->parameterF + L;
    if (divisor == 0.0f) {
        // Counts as 0; the table is wrong, say so once per row.
        if (!row->loggedZeroDivisor) {
            row->loggedZeroDivisor = true;
            engine::Log::Error("Equipment: table \"" + std::string(EquipInfo::kTablePath) + "\" row \"" +
                               row->IdStr() + "\": parameterF + level is 0 at level " +
                               std::to_string(static_cast<int32_t>(L)) + "; the parameterE term counts as 0");
        }
    } else {
        value += row->parameterE / divisor;
    }
    value += k * (Q * row->parameterG);
    if (!std::isfinite(value)) {
        engine::Log::Error("Equipment: the main value of row \"" + row->IdStr() + "\" at level " +
                           std::to_string(static_cast<int32_t>(L)) + " is not a finite number; 0 is used");
        return 0;
    }
    const float truncated = std::trunc(value);
    // A float holds 2^31 exactly but would round INT32_MAX up to it, hence >= here and < on the
    // next line. Casting a value outside the range would be undefined.
    if (truncated >= 2147483648.0f) return INT32_MAX;
    if (truncated < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(truncated);
}

engine::Color EquipData::GetEquipColor() const { return EquipManager::GetEquipColorByRank(equipRank); }

bool EquipData::IsCurProfesssionEquip() const {
    auto row = StaticInfo();
    // parts counts from 1 and the set is indexed at parts - 1, so the range test has to come
    // first.
    if (!row || uuid == 0 || row->parts < 1 || row->parts > kEquipPartCount) return false;
    const auto parts = EquipManager::ProfessionParts(EquipManager::curProfession());
    return !parts.empty() && parts[static_cast<size_t>(row->parts - 1)] == uuid;
}

bool EquipData::IsSkillTakeEffect() const {
    auto weapon = EquipManager::EquippedEquipment()[EquipPart::Weapon];
    auto weaponRow = weapon ? weapon->StaticInfo() : nullptr;
    if (!weaponRow) return false;
    auto row = StaticInfo();
    if (!row) return false;
    // A weapon passes as soon as some weapon is worn, even when this item is not the worn one.
    if (row->parts == static_cast<int32_t>(EquipPart::Weapon)) return true;
    return SkillManager::IsSkillConform(weaponRow->profession, static_cast<SkillType>(row->skill));
}
