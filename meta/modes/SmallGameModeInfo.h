#pragma once
#include <cstdint>
#include <memory>

#include "framework/tables/StaticInfo.h"

// One row of "table/table_smallGameMode": one difficulty of the card-flip game.
class SmallGameModeInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_smallGameMode";

    // Right cards dealt.
    int32_t startRightCount = 0;
    // Base shuffle speed, in hundreds of scene units per second.
    float exchangeCardSpeed = 0;
    // Shuffle passes.
    int32_t exchangeCardCount = 0;
    // Right cards the player must find.
    int32_t needRightCount = 0;
    // Picks allowed.
    int32_t chooseHaveCount = 0;
    // Seconds of pause before each shuffle pass.
    float onceMoveInterval = 0;

    void Fields(engine::FieldVisitor& v);
    // Refuses a row the game cannot be played with (negative counts, no speed).
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The row of that id, loading the table on first use; null (logged) when there is none.
    static std::shared_ptr<SmallGameModeInfo> Find(int id);
};
