#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/tables/StaticInfo.h"

namespace DataStruct {
class SkillInfo;
}

// One row of "table/table_challengeEffect". Effect rows carry attribute changes, set rows list
// effect rows in `role`, and row 501 lists the professions a challenge run may draw.
class ChallengeEffectInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_challengeEffect";

    std::string icon;
    // The effect's category; for a set row, which light its cards show.
    int32_t type = 0;
    int32_t effectID = 0;
    // The attribute changes, read from the cell once the row is complete.
    std::vector<std::shared_ptr<DataStruct::SkillInfo>> effect;
    std::vector<int32_t> role;
    // Effect rows: its parity picks the up or down marker. Set rows: 9000 or 9001.
    int32_t effectType = 0;
    std::string name;
    std::string desc;
    int32_t isOpen = 0;

    void Fields(engine::FieldVisitor& v);
    // A cell that does not read logs "id:<row>,effect字段填写错误..." and fails the load.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    std::string Icon() const { return "UI/ChallengeEffectIcon/" + icon; }
    // The row, loading the table on first use; null for an unknown row.
    static std::shared_ptr<ChallengeEffectInfo> Find(int32_t id);

private:
    std::string effectText;
};
