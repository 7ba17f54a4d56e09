/*
 * Pairs a pass-card table row with the saved claim states kept for it; both classes describe
 * themselves through Fields, which hands members to a visitor under string keys, so a new member
 * also needs its line there.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

enum class PassCardType : int32_t { None = 0, Tower = 1, AdventureLevel = 2 };

// One row of "table/table_battlePass".
class PassCardTableInfo : public Vrel::StaticInfo {
public:
    PassCardType type = PassCardType::None;
    int32_t num = 0; // progress needed
    std::vector<ResourceItem> reward, vipReward;
    std::string rewardBox, vipRewardBox;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("num", num);
        v("reward", reward);
        v("vipReward", vipReward);
        v("rewardBox", rewardBox);
        v("vipRewardBox", vipRewardBox);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved states of one pass-card row: 0 locked, 1 waiting, 2 claimable, 3 claimed.
class DynamicPassCardItemStete : public Vrel::DynamicInfo<PassCardTableInfo> {
public:
    static constexpr int32_t kLocked = 0, kWaiting = 1, kClaimable = 2, kClaimed = 3;

    // A fresh record starts with the normal reward waiting and the vip reward locked, so the two
    // tracks do not begin in the same state.
    int32_t normalRewardState = kWaiting;
    int32_t vipRewardState = kLocked;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("normalRewardState", normalRewardState);
        v("vipRewardState", vipRewardState);
    }
};
