#pragma once
#include <cstdint>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"

// The difficulty effects a layer introduces; every deeper layer keeps them.
enum class EndLessEffcctType : int32_t {
    Null = 0,
    ShopPricesUp10 = 1,
    CampHealDown10 = 2,
    NormalEnemiesAggressive = 3,
    NormalRoomCoinsDown10 = 4,
    EliteEnemiesAggressive = 5,
    BossEnemiesAggressive = 6,
    StartWithCurse = 7,
    SkillSlotsDown1 = 8,
    ElitesMoreFrequent = 9,
    ShopPricesUp30 = 10,
    CardChoiceDown1 = 11,
    ExtraCurseChance25 = 12,
    TwoBosses = 13,
    CampHealDown30 = 14,
    NormalRoomCoinsDown30 = 15,
    HeadshotChance3 = 16,
};
inline constexpr int32_t kEndLessEffectKinds = 17;

// One row of "table/table_endless": one endless layer. The row id is the layer; row 9999 holds
// the challenge mode's scaling.
class EndLessStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_endless";

    // Enemy attack and HP by enemy rank: entry r - 1 for rank r.
    std::vector<int32_t> atk;
    std::vector<int32_t> hp;
    // The recommended hero power of the layer, and the least power that may start it.
    int32_t power = 0;
    int32_t powerLimit = 0;
    // Hundreds step of the arena's spawn groups on this layer.
    int32_t difficultIndex = 0;
    // Inclusive bounds of the random tens step of the spawn groups.
    std::vector<int32_t> range;
    // The difficulty effect this layer introduces (Null: none).
    EndLessEffcctType endLessAddType = EndLessEffcctType::Null;
    // The layer card's theme 1..5 and its decoration sprite numbers.
    int32_t subject = 1;
    std::vector<int32_t> Decorationlist;

    void Fields(engine::FieldVisitor& v);
    // Takes the effect cell itself (a kind 0..16); refuses a row whose range is not two ascending
    // numbers.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
};

// A layer's place on the ladder, saved as its number.
enum class EndLessDiffState : int32_t {
    Cleared = 0,
    RewardWaiting = 1,
    ToUnlock = 2,
    Selectable = 3,
    Locked = 4,
    // The list's base item; never saved.
    Extra = 5,
};

// The saved state of one layer (one per row of "table/table_endless", row 9999 too).
class DynamicEndLessLayerState : public Vrel::DynamicInfo<EndLessStaticInfo> {
public:
    EndLessDiffState endLessDiffState = EndLessDiffState::Locked;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("endLessDiffState", endLessDiffState);
    }
};
