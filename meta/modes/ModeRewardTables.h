#pragma once
#include <cstdint>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// A claim state of a reward: 0 not claimed, 1 claimed.
enum class RewardGetState : int32_t { NotClaimed = 0, Claimed = 1 };

// One row of "table/table_endlessReward" (the row id is the layer): the map-row chests of the
// layer's chapter map and what each holds.
class EndLessRewardStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_endlessReward";

    // The layer reward claimed on the layer list, and the chest picture of the layer card.
    std::vector<ResourceItem> reward;
    int32_t boxType = 0;
    // The 1-based map rows of the layer's map-row chests, one entry per chest.
    std::vector<int32_t> lvward;
    // The contents of the first, second and third chest.
    std::vector<ResourceItem> reward1, reward2, reward3;
    // The end-of-run reward: per point of score, per floor reached when alive, and fixed.
    std::vector<ResourceFloatItem> eachCoinReward, eachLevelReward, fixedReward;
    // Claimed once on the hero star-up panel when the layer is passed.
    std::vector<ResourceItem> starLevelReward;

    void Fields(engine::FieldVisitor& v) {
        v("reward", reward);
        v("starLevelReward", starLevelReward);
        v("boxType", boxType);
        v("lvward", lvward);
        v("eachCoinReward", eachCoinReward);
        v("eachLevelReward", eachLevelReward);
        v("fixedReward", fixedReward);
        v("reward1", reward1);
        v("reward2", reward2);
        v("reward3", reward3);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved claim state of each map-row chest of one endless layer, in `lvward` order.
class DynamicEndLessMapRowBoxState : public Vrel::DynamicInfo<EndLessRewardStaticInfo> {
public:
    std::vector<RewardGetState> mapRowBoxStates;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("mapRowBoxStates", mapRowBoxStates);
    }
};

// The saved claim state of one endless layer's star-up reward.
class DynamicLayerRoleUpRewardState : public Vrel::DynamicInfo<EndLessRewardStaticInfo> {
public:
    RewardGetState roleUpRewardSate = RewardGetState::NotClaimed;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("roleUpRewardSate", roleUpRewardSate);
    }
};

// One row of "table/table_ArtifactReward": rows 1.. are the challenge map's chests (the map row
// each needs and its contents); rows 101..105 the end-of-run reward by score (condition the score
// bound, item2 the kinds that grow with the score by parameter1 and parameter2).
class ChallengeModeReward : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_ArtifactReward";

    int32_t condition = 0;
    std::vector<ResourceItem> item1;
    std::vector<ResourceItem> item2;
    std::vector<float> parameter1, parameter2;

    void Fields(engine::FieldVisitor& v) {
        v("condition", condition);
        v("item1", item1);
        v("item2", item2);
        v("parameter1", parameter1);
        v("parameter2", parameter2);
        Vrel::StaticInfo::Fields(v);
    }
};
