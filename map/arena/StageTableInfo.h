#pragma once
// Stage rows: which arena a fight uses, how its waves come, its time rule and the attribute
// effects every monster of the stage gets.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tables/StaticInfo.h"

namespace DataStruct {
class SkillInfo;
}

// How the waves of a stage come.
enum class CreateMonsterType : int32_t {
    // The first wave when the arena opens; killing it ends the fight.
    Normal = 1,
    // Waves on a timer; killing everything brings the next one forward.
    Interval = 2,
    // The next wave when the current one is dead.
    Continue = 3,
};

// The time rule of a stage.
enum class BattleType : int32_t {
    Normal = 1,
    // Kill everything before the time is up.
    Time = 2,
    // Survive until the time is up.
    Live = 3,
};

// One wave: a spawn group of the map file and, for timed waves, the seconds before it.
struct CreateMonsterInfo {
    int32_t group = 0;
    float time = 0.0f;
};

// The parsed wave and battle cells of a stage.
struct StageBattleTypeInfo {
    CreateMonsterType createMonsterType = CreateMonsterType::Normal;
    std::vector<CreateMonsterInfo> createMonsterInfos;
    BattleType battleType = BattleType::Normal;
    float battleTypeTime = 0.0f;

    // The time limit in seconds; in special mode it grows by the seconds the mode has added.
    float BattleTypeTime() const;
};

// One row of "table/table_stage"; the row id is the stage id.
class StageTableInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_stage";

    int32_t chapter = 0;
    // Stage kind (2 elite, 3 boss); also the owner id of the stage's attribute effects.
    int32_t type = 0;
    int32_t floor = 0;
    // The arena layout: "Map/<scene>.json".
    std::string scene;
    std::string monsterType;
    std::string battleType;
    std::string attribute;
    // Built from the cells above; handed to every monster the stage spawns.
    std::vector<std::shared_ptr<DataStruct::SkillInfo>> attributeEffect;
    StageBattleTypeInfo stageBattleTypeInfo;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The cells' own syntaxes, public for the tests. Each throws Vrel::ConvertError naming the bad
    // part. Wave cell: "kind|waves", waves by ";", each a group (kinds 1, 3) or "group:seconds"
    // (kind 2); another kind keeps no wave.
    static void ParseMonsterType(std::string_view cell, StageBattleTypeInfo& into);
    // Battle cell: "1", or "type|seconds".
    static void ParseBattleType(std::string_view cell, StageBattleTypeInfo& into);
    // Effect cell, in the effect-record syntax; the records are owned by the stage kind
    // `ownerType`, read from the stage row `row`. A bad cell is also logged with the owner and the cell.
    static std::vector<std::shared_ptr<DataStruct::SkillInfo>> ParseAttribute(std::string_view cell, int32_t ownerType,
                                                                              std::string_view row = {});
};

// Loads the stage table for the scene. The first manager stays the singleton; every new one
// reloads the rows.
class StageManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "StageManager";
    static inline engine::Single<StageManager> instance;

    void Awake() override;
    void OnDestroy() override;
    static bool LoadTable();
    // The stage's row, loading the table on first use; null for an unknown stage.
    static std::shared_ptr<StageTableInfo> Find(int32_t stageId);
};
