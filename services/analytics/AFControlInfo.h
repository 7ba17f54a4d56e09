#pragma once
#include <cstdint>
#include <string>

#include "framework/tables/StaticInfo.h"

// One row of "table/table_af_control" (string ids): the share of installations in a country, an
// upper-case country code or "ALL" for every other one, that the attribution platform may report.
class AFControlInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTable = "table/table_af_control";
    static constexpr const char* kOtherCountriesId = "ALL";
    static constexpr const char* kCanTrackKey = "_AFCanTrack";

    int32_t Android = 100; // percent, 0..100

    void Fields(engine::FieldVisitor& v) {
        v("Android", Android);
        StaticInfo::Fields(v);
    }

    // Loads the decision of this save, or draws it once from the country's share and saves it.
    // The analytics facade runs it at its set-up, before it starts the analytics platforms.
    static void Init();
    static bool CanTrackAF();
    static void SetCanTrackAF(bool value);
};
