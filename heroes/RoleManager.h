#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// One row of "table/table_role": a hero profession and its base attributes.
class RoleInfo : public Vrel::StaticInfo {
public:
    std::string name;
    // The hero's display model (a pooled "PlayerModel" template is built from it).
    int32_t model = 0;
    std::vector<OverrideAttribute> attribute;
    // Row 1: the quality weights of granted card choices, the relic library and the curse library.
    std::vector<WeightSkillLibUnit> skill;
    std::vector<WeightItemLibUnit> item;
    std::vector<WeightItemLibUnit> item1;

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("model", model);
        v("attribute", attribute);
        v("skill", skill);
        v("item", item);
        v("item1", item1);
        Vrel::StaticInfo::Fields(v);
    }
};

// The hero's attribute keeper. Its final-attribute map is the hero unit's base-value map: the
// unit holds the same object, so a change here shows in the unit's next refresh. What is here is
// the hero's base attributes from the role table and the owned artifacts' main values; equipment,
// stars and talents add to them with their own work.
class RoleManager {
public:
    static constexpr const char* kTablePath = "table/table_role";

    static RoleManager& Instance();

    // The same object for the whole process; refreshed in place.
    std::shared_ptr<AttributeValues> finalAttributes = std::make_shared<AttributeValues>();
    int32_t curProfession = 0;

    // Loads the role table when it is not loaded yet; false (logged) when it cannot be read.
    static bool EnsureTable();
    // Recomputes the final attributes of that profession: the hero defaults, the row's values, then
    // the owned artifacts' main values (not in a try-out or a challenge run).
    // False (logged, the map set to the defaults) when the row is missing.
    bool RefreshFinalAttributes(int32_t profession);
    // The defaults every hero starts from before the row's values.
    static void ApplyHeroDefaults(AttributeValues& values);
};
