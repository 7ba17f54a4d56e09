#pragma once
#include <cstdint>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tables/StaticInfo.h"

enum class EnemyType : int32_t { Normal = 1, Elite = 2, Boss = 3, ChestMonster = 4 };
enum class EnemyClassification : int32_t { Normal = 1, Splitting = 2, Special = 3 };

// One HP threshold of an enemy: the script `id` runs once when HP / max HP first falls to `value`.
struct HpTrigger {
    float value = 0.0f;
    int32_t id = 0;
    void Fields(engine::FieldVisitor& v) {
        v("value", value, 0);
        v("id", id, 1);
    }
};

// One row of "table/table_enemy": a monster, boss or trap. Eleven columns have a syntax of their
// own and are parsed here; the others go through the generic cell conversion.
class EnemyTableInfo : public Vrel::StaticInfo {
public:
    EnemyType type = EnemyType::Normal;
    int32_t model = 0;
    float size = 1.0f;
    int32_t bosshp = 0;
    int32_t atk = 0;
    int32_t hp = 0;
    int32_t endlessRank = 0;
    int32_t speed = 0;
    std::vector<int32_t> eventInfo;
    // Entries 0 and 1: durations (s) of states 0 and 1; from 2 on the state weights.
    std::vector<float> ai;
    std::vector<int32_t> skillWeight;
    std::vector<std::vector<int32_t>> skillGroup;
    std::vector<float> skillCD;
    std::vector<engine::Vector2> skillDistance;
    std::vector<float> skillIniCD;
    int32_t beginEventId = 0;
    int32_t deadEventId = 0;
    std::vector<MoveMode> moveModels;
    std::vector<int32_t> moveModelWeights;
    std::vector<engine::Vector2> moveModelDistance;
    bool isTrap = false;
    float atkStatusCD = 0.0f;
    std::vector<OverrideAttribute> overrideAttribute;
    EnemyClassification classification = EnemyClassification::Normal;
    int32_t SpecialArgs = 0;
    std::vector<HpTrigger> hpTriggers;
    int32_t beHit = 0;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The own cell syntaxes, public for the tests. Each throws Vrel::ConvertError naming the bad part.
    static std::vector<float> ParseFloats(std::string_view cell, float scale);
    static std::vector<int32_t> ParseInts(std::string_view cell);
    static std::vector<std::vector<int32_t>> ParseGroups(std::string_view cell);
    static std::vector<engine::Vector2> ParseRanges(std::string_view cell);
};

// Loads the enemy table for the scene. The first registered manager stays the singleton; every new
// one reloads the rows.
class EnemyManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "EnemyManager";
    static constexpr const char* kTablePath = "table/table_enemy";
    static inline engine::Single<EnemyManager> instance;

    void Awake() override;
    static bool LoadTable();
};
