/*
 * Decides whether this installation counts as sampled for attribution tracking and keeps the yes
 * or no in the save. Init takes a stored decision as it stands; without one it draws a number
 * against the percentage of the country's table row and stores the outcome through SetCanTrackAF.
 * Readers get the copy in memory, which stays false until Init or the setter has run.
 */
#include "services/analytics/AFControlInfo.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "services/sdk/SDKManager.h"

namespace {

struct State {
    bool canTrackAF = false;
    bool warnedShareOutOfRange = false;
    bool warnedNoTable = false;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "AFControlInfo", state);
    return state;
}

// The share of the country's row, else of "ALL"; everybody when the table has neither.
int SampleShare() {
    using Group = Vrel::StaticGroup<AFControlInfo>;
    if (!Group::ReloadFromJsonFile(AFControlInfo::kTable, true)) {
        if (!std::exchange(S().warnedNoTable, true))
            engine::Log::Warning(std::string("AFControlInfo: no usable ") + AFControlInfo::kTable +
                                 "; every installation is sampled");
        return 100;
    }
    // The "ALL" row is looked up just when the country has no row, so a country listed with 0
    // stays at 0.
    auto row = Group::GetStaticInfoById(SDKManager::countryShortName());
    if (!row) row = Group::GetStaticInfoById(AFControlInfo::kOtherCountriesId);
    if (!row) return 100;
    const int share = std::clamp(row->Android, 0, 100);
    if (share != row->Android && !S().warnedShareOutOfRange) {
        S().warnedShareOutOfRange = true;
        engine::Log::Warning(std::string("AFControlInfo: ") + AFControlInfo::kTable + " row \"" + row->id.AsText() +
                             "\" column \"Android\": share " + std::to_string(row->Android) + " is outside 0..100; " +
                             std::to_string(share) + " is used");
    }
    return share;
}

} // namespace

void AFControlInfo::Init() {
    State& s = S();
    // A stored decision wins over the table, so later changes of a share do not touch an
    // installation that has already drawn.
    if (Vrel::DataCoder::HasKey(kCanTrackKey)) {
        s.canTrackAF = Vrel::DataCoder::LoadValue<bool>(kCanTrackKey);
        return;
    }
    // With a share of 30, a draw of 29 samples the installation and a draw of 30 does not.
    const int share = SampleShare();
    // The cosmetic stream: a draw at start-up must not shift the outcomes of play.
    SetCanTrackAF(engine::Random::Cosmetic().Range(0, 100) < share);
}

bool AFControlInfo::CanTrackAF() { return S().canTrackAF; }

void AFControlInfo::SetCanTrackAF(bool value) {
    S().canTrackAF = value;
    Vrel::DataCoder::SaveValue(kCanTrackKey, value);
}
