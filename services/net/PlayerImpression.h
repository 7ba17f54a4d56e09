#pragma once
#include <cstdint>
#include <string>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"

// Who a player flag is dealt to.
enum class PlayerImpressionType : int32_t { Disable = 0, NewPlayerImpression = 1, OldPlayerImpression = 2 };

// A player flag: a row of "table/table_player_impression" (string ids).
class PlayerImpressionStaticInfo : public Vrel::StaticInfo {
public:
    PlayerImpressionType impressionType = PlayerImpressionType::Disable;

    void Fields(engine::FieldVisitor& v) {
        v("impressionType", impressionType);
        StaticInfo::Fields(v);
    }
};

// The saved state of one flag for this player.
class PlayerImpressionInfo : public Vrel::DynamicInfo<PlayerImpressionStaticInfo> {
public:
    // 0 not dealt yet; 1 dealt to this player; 2 dealt, not for this player.
    int32_t dealPlayerFlag = 0;
    bool hasImpression = false;

    bool HasDealPlayerFlag() const { return dealPlayerFlag != 0; }
    bool HasImpressed() const { return hasImpression; }
    bool CanImpression() const;

    // Marks the flag shown and saves; nothing when it already was.
    void Impress();
    // 1 when canImpression, else 2; saved.
    void DealPlayerFlag(bool canImpression);

    void Fields(engine::FieldVisitor& v) override {
        DynamicInfo<>::Fields(v);
        v("dealPlayerFlag", dealPlayerFlag);
        v("hasImpression", hasImpression);
    }
};

// Table-driven player flags dealt once per player: a row aimed at new players reaches only a player
// whose first launch already had it, a row aimed at existing players only players who got it later
// (for example with a table hot-fix). Also remembers whether this is the very first launch and the
// main table version at that launch. Class-wide; set up on first use. Main thread only.
class PlayerImpression {
public:
    static constexpr const char* kTable = "table/table_player_impression";
    static constexpr const char* kIsFirstLaunchKey = "_NI_IFL";
    static constexpr const char* kFirstLaunchTableVersionKey = "_NI_FLTV";
    static constexpr const char* kCurrentImpressionTableVersionKey = "_NI_CITV";
    static constexpr const char* kLastImpressionTableVersionKey = "_NI_LITV";

    static void Init();
    // Deals the flags of this launch; with resetSaveFirst (after a save replace) everything is read
    // again from the store first.
    static void ReloadNeededSave(bool resetSaveFirst);
    // Reads the four saved values again (defaults false and 0) and rebuilds the records from the table.
    static void ResetNeededSave();

    // The row exists, was dealt to this player and has not been shown yet.
    static bool CanImpressPlayerFlag(const std::string& impressionName);
    // Marks the row's flag shown and saves it; nothing for a missing row or a flag already shown.
    static void ImpressPlayerFlag(const std::string& impressionName);

    static bool IsFirstLaunch();
    static int32_t GetFirstImpressionTableVersion();
    static int32_t GetCurrentImpressionTableVersion();
    static int32_t GetLastImpressionTableVersion();
    // When the current version is below the local main table version: last = current, current =
    // the local main version.
    static void ImpressCurrentTableVersion();
};
