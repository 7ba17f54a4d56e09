/*
 * Decides which skill cards a hero can be offered during a run. SkillPool narrows the card table
 * by profession, held cards and prerequisites; RandomSkill puts the run's next recommended card
 * first and fills up with weighted draws from that pool. The queries are static and work on the
 * shared tables, so they need no live component. RandomSkill is more than a query: it also takes
 * the recommended card off the list kept by BattleDataManager.
 */
#include "battle/cards/SkillManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "battle/BattleDataManager.h"
#include "engine/core/Log.h"
#include "framework/tables/StaticGroup.h"

void SkillManager::Awake() {
    LoadTables();
    instance.Claim(this);
}

void SkillManager::OnDestroy() { instance.Release(this); }

bool SkillManager::LoadTables() {
    const bool cards = Vrel::StaticGroup<SkillTableInfo>::ReloadFromJsonFile(SkillTableInfo::kTablePath);
    const bool custom = Vrel::StaticGroup<SkillCustomInfo>::ReloadFromJsonFile(SkillCustomInfo::kTablePath);
    // Both reloads have already run here, so a failed card table does not keep the custom table
    // from loading.
    return cards && custom;
}

std::optional<SkillInfoList> SkillManager::GetSkillEffect(SkillType type, int lv) {
    if (lv != 1 && lv != 2) return std::nullopt;
    auto row = GetSkillInfo(type);
    if (!row) return std::nullopt;
    SkillInfoList copies;
    // Effect records carry running state such as curTime and atkCount, so callers get clones; with
    // the table's own records, counts from one use would show up in the next. A known card without
    // effects gives an empty list, not nullopt.
    for (const auto& record : lv == 1 ? row->effect1 : row->effect2) copies.push_back(record->Clone());
    return copies;
}

bool SkillManager::IsSkillConform(int playJob, SkillType skillType) {
    const auto row = GetSkillInfo(skillType);
    // For profession 101 the family is 101 / 100 * 100 = 100, so rows with job 101, 100 or 0 pass
    // and 102 does not.
    return row && (row->job == playJob || row->job == 0 || row->job == ProfessionFamily(playJob));
}

std::vector<SkillType> SkillManager::SkillPool(const HeldCards& skillInfos, int playJob, bool needGeneral) {
    using Group = Vrel::StaticGroup<SkillTableInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(SkillTableInfo::kTablePath);
    std::vector<SkillType> candidates;
    for (const auto& [id, row] : Group::Infos()) {
        if (!row || row->isOpen != 1) continue;
        // For professions from 100 up this test and the next cannot both hold, so a row enters the
        // candidates once.
        if (row->job == playJob || row->job == ProfessionFamily(playJob)) candidates.push_back(row->type);
        if (needGeneral && row->job == 0) candidates.push_back(row->type);
    }
    std::unordered_set<SkillType> excluded;
    // Exclusion is read from the held cards' rows; a candidate's own mutex list is not consulted,
    // so a pair that excludes both ways needs an entry in each row.
    for (SkillType held : skillInfos.keys)
        if (const auto row = GetSkillInfo(held)) excluded.insert(row->mutex.begin(), row->mutex.end());
    const auto kept = [&](SkillType card) {
        if (skillInfos.ContainsKey(card) || excluded.count(card)) return false;
        const auto row = GetSkillInfo(card);
        // One held prerequisite is enough: front {1306, 1307} passes with 1306 alone.
        if (!row || row->front.empty()) return true;
        // A prerequisite list of only zeros is never met.
        return std::any_of(row->front.begin(), row->front.end(),
                           [&](SkillType need) { return need != SkillType::None && skillInfos.ContainsKey(need); });
    };
    std::vector<SkillType> pool;
    for (SkillType card : candidates)
        if (kept(card)) pool.push_back(card);
    return pool;
}

std::vector<SkillType> SkillManager::RandomSkill(const HeldCards& skillInfos, int playJob,
                                                 const std::vector<WeightSkillLibUnit>& weightSkillLibUnits,
                                                 int skillcount, bool isAllDifferentSKill) {
    std::unordered_map<int32_t, int32_t> qualityWeights;
    // When a quality is listed twice, the later weight wins.
    for (const auto& unit : weightSkillLibUnits) qualityWeights[unit.skillQuality] = unit.weight;
    const std::vector<SkillType> pool = SkillPool(skillInfos, playJob, true);
    std::vector<SkillTypeUnit> units;
    units.reserve(pool.size());
    for (SkillType card : pool) {
        SkillTypeUnit unit;
        unit.skill_Type = card;
        const auto row = GetSkillInfo(card);
        auto w = row ? qualityWeights.find(static_cast<int32_t>(row->quality)) : qualityWeights.end();
        unit.weight = w == qualityWeights.end() ? 0 : w->second;
        units.push_back(unit);
    }

    std::vector<SkillType> offer;
    if (BattleDataManager* run = BattleDataManager::instance.get()) {
        run->curRecommendSkills.clear();
        // This is a copy; the trimmed list reaches the run only through SetValue below.
        std::vector<int32_t> recommended = run->RecommendSkillList.Value();
        if (!recommended.empty()) {
            // Cards that can no longer be offered leave the list for good.
            std::erase_if(recommended, [&](int32_t card) {
                return std::find(pool.begin(), pool.end(), static_cast<SkillType>(card)) == pool.end();
            });
            if (!recommended.empty()) {
                offer.push_back(static_cast<SkillType>(recommended.front()));
                run->curRecommendSkills.push_back(recommended.front());
                recommended.erase(recommended.begin());
            }
            run->RecommendSkillList.SetValue(recommended);
        }
    }

    for (int draws = 0; static_cast<int>(offer.size()) < skillcount;) {
        // When distinct cards are demanded, a pool of 2 cannot fill an offer of 3, because repeats
        // do not make it longer. The cap ends that loop, and the cards found so far are still
        // returned.
        if (++draws > kMaxDraws) {
            engine::Log::Error("选不出足够的技能");
            break;
        }
        const auto unit = Vrel::WeightInfo::GetRandomInfo(units);
        if (!unit) break; // nothing can be drawn
        const SkillType card = unit->skill_Type;
        if (isAllDifferentSKill && !offer.empty()) {
            // A repeat replaces its earlier place and the draw goes on.
            auto earlier = std::find(offer.begin(), offer.end(), card);
            // Erasing and appending leaves the size as it was: {1306, 1307} with 1306 drawn again
            // becomes {1307, 1306}.
            if (earlier != offer.end()) offer.erase(earlier);
        }
        offer.push_back(card);
    }
    return offer;
}

std::vector<SkillType> SkillManager::GetRecommendSkillList(int profession, int gameTime) {
    using Group = Vrel::StaticGroup<SkillCustomInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(SkillCustomInfo::kTablePath);
    for (const auto& [id, row] : Group::Infos()) {
        if (!row || row->weapon != profession) continue;
        if (row->gametime.size() < 2) {
            engine::Log::Error(std::string("SkillManager: table \"") + SkillCustomInfo::kTablePath + "\" row \"" +
                               row->IdStr() + "\" column \"gametime\" needs two numbers; the row is skipped");
            continue;
        }
        // Table order matters where ranges overlap, since the first match is returned. {0, 5}
        // covers 5 but not 6.
        if (row->gametime[0] <= gameTime && gameTime <= row->gametime[1]) return row->skill;
    }
    return {};
}

bool SkillManager::CanBuySkill(int price) {
    BattleDataManager* run = BattleDataManager::instance.get();
    return run && run->BattleMedal.Value() >= price;
}
