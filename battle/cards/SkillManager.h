#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "battle/cards/SkillController.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/WeightUnits.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/WeightInfo.h"

// One pool card during a weighted draw.
struct SkillTypeUnit : Vrel::WeightInfo {
    SkillType skill_Type = SkillType::None;
};

// One row of "table/table_skillcustom": the recommended cards of a new run for one weapon
// profession and a range of run counts.
class SkillCustomInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_skillcustom";
    int32_t weapon = 0;
    // The first and the last run count the row covers, both included.
    std::vector<int32_t> gametime;
    std::vector<SkillType> skill;

    void Fields(engine::FieldVisitor& v) {
        v("weapon", weapon);
        v("gametime", gametime);
        v("skill", skill);
        Vrel::StaticInfo::Fields(v);
    }
};

// The card catalogue of a run: which cards may still be offered to a hero, weighted offers with the
// run's next recommended card first, and the recommended cards of a new run. Added by the card
// keeper; the first one is the scene's instance. Main thread only.
class SkillManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillManager";
    static inline engine::Ref<SkillManager> instance;
    // Draws of one offer before giving up.
    static constexpr int kMaxDraws = 10001;

    using HeldCards = Vrel::ExTools::DicPlus<SkillType, SkillInfoData>;

    void Awake() override;
    void OnDestroy() override;
    // Loads both card tables; false (logged by the reader) when one cannot be read.
    static bool LoadTables();

    static std::shared_ptr<SkillTableInfo> GetSkillInfo(SkillType type) {
        return SkillTableInfo::Find(static_cast<int32_t>(type));
    }
    // Fresh copies of the card's effects of level 1 or 2, in order; none for another level or an
    // unknown card.
    static std::optional<SkillInfoList> GetSkillEffect(SkillType type, int lv);
    // The family of a profession: 101 -> 100.
    static int ProfessionFamily(int playJob) { return playJob / 100 * 100; }
    // The card is for that profession, for every profession, or for its family.
    static bool IsSkillConform(int playJob, SkillType skillType);
    // The open cards that may still be offered, in table order: none held, none excluded by a held
    // card, and each one's prerequisites met.
    static std::vector<SkillType> SkillPool(const HeldCards& skillInfos, int playJob, bool needGeneral = true);
    // An offer of up to skillcount cards weighted by quality, the run's next recommended card first.
    static std::vector<SkillType> RandomSkill(const HeldCards& skillInfos, int playJob,
                                              const std::vector<WeightSkillLibUnit>& weightSkillLibUnits,
                                              int skillcount, bool isAllDifferentSKill = true);
    // The recommended cards of a new run: the first row for the profession whose run range holds
    // gameTime; empty when none does.
    static std::vector<SkillType> GetRecommendSkillList(int profession, int gameTime);
    // The run's medals reach the price.
    static bool CanBuySkill(int price);
};
