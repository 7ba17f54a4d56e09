/*
 * Decides once for each player which table-driven flags apply, and remembers which have been
 * shown. The first use of S() loads the table, rebuilds the records and deals: a missing
 * first-launch key means a new player, an existing one an old player. A record that has been dealt
 * keeps its answer on later launches, so rows added to the table afterwards are judged as for an
 * old player. The static calls go through S() first, because the records cannot be looked up
 * before the set-up.
 */
#include "services/net/PlayerImpression.h"
#include "framework/tools/SetUpOnce.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "services/sdk/HotFix.h"

namespace {

using Group = Vrel::SingleDynamicGroup<PlayerImpressionInfo>;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;
    Vrel::AutoSaveValue<bool> isFirstLaunch{PlayerImpression::kIsFirstLaunchKey, false};
    Vrel::AutoSaveValue<int32_t> firstLaunchTableVersion{PlayerImpression::kFirstLaunchTableVersionKey, 0};
    Vrel::AutoSaveValue<int32_t> currentImpressionTableVersion{PlayerImpression::kCurrentImpressionTableVersionKey, 0};
    Vrel::AutoSaveValue<int32_t> lastImpressionTableVersion{PlayerImpression::kLastImpressionTableVersionKey, 0};
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PlayerImpression", state);
    return state;
}

int32_t LocalMainTableVersion() { return Vrel::HotFix::LocalVersion().LeftVersionNumber(); }

// The records in the table's order.
template <class Fn> void ForEachRecord(Fn&& fn) {
    for (const auto& [id, record] : Group::Instance().StrIdInfos())
        if (record) fn(*record);
}

// Deals every record not dealt yet whose row takes part: flag 1 when the row aims at `target`.
void DealUndealt(PlayerImpressionType target) {
    ForEachRecord([target](PlayerImpressionInfo& record) {
        auto row = record.StaticInfo();
        // A disabled row stays at 0, so it is dealt later if the table enables it. Once dealt, a
        // record is final: type 1 with target 2 gives flag 2, and a later launch skips it.
        if (!row || record.HasDealPlayerFlag() || row->impressionType == PlayerImpressionType::Disable) return;
        record.DealPlayerFlag(row->impressionType == target);
    });
}

void RebuildRecords() {
    if (Vrel::StaticGroup<PlayerImpressionStaticInfo>::HasReloaded()) Group::Instance().Reload();
}

void Deal(State& s, bool resetSaveFirst) {
    if (resetSaveFirst) PlayerImpression::ResetNeededSave();
    // The presence of the key marks the launch, not its value. SetValue(true) writes it, so a
    // second Deal, even in the same session, takes the lower path and turns isFirstLaunch to
    // false.
    if (!Vrel::DataCoder::HasKey(PlayerImpression::kIsFirstLaunchKey)) {
        const int32_t version = LocalMainTableVersion();
        s.isFirstLaunch.SetValue(true);
        s.firstLaunchTableVersion.SetValue(version);
        s.currentImpressionTableVersion.SetValue(version);
        DealUndealt(PlayerImpressionType::NewPlayerImpression);
        return;
    }
    if (s.isFirstLaunch.Value()) s.isFirstLaunch.SetValue(false);
    DealUndealt(PlayerImpressionType::OldPlayerImpression);
}

void SetUp(State& s) {
    if (Vrel::StaticGroup<PlayerImpressionStaticInfo>::ReloadFromJsonFile(PlayerImpression::kTable, true))
        Group::Instance().Reload();
    else
        engine::Log::Warning(std::string("PlayerImpression: ") + PlayerImpression::kTable +
                             " is missing or empty; no player flag applies");
    // Runs with or without the table, so the first launch and its version are recorded either way.
    // Passing false keeps set-up from coming back into S() through ResetNeededSave.
    Deal(s, false);
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

} // namespace

// ---- PlayerImpressionInfo ---------------------------------------------------------------------------

bool PlayerImpressionInfo::CanImpression() const {
    auto row = StaticInfo();
    // The row is asked again at this point, so a flag already dealt to the player stops applying
    // when the table later disables or drops its row.
    return !hasImpression && dealPlayerFlag == 1 && row && row->impressionType != PlayerImpressionType::Disable;
}

void PlayerImpressionInfo::Impress() {
    if (hasImpression) return;
    hasImpression = true;
    Save();
}

void PlayerImpressionInfo::DealPlayerFlag(bool canImpression) {
    dealPlayerFlag = canImpression ? 1 : 2;
    Save();
}

// ---- PlayerImpression -------------------------------------------------------------------------------

void PlayerImpression::Init() { S(); }

void PlayerImpression::ReloadNeededSave(bool resetSaveFirst) { Deal(S(), resetSaveFirst); }

void PlayerImpression::ResetNeededSave() {
    State& s = S();
    s.isFirstLaunch.Reload(false);
    s.firstLaunchTableVersion.Reload(0);
    s.currentImpressionTableVersion.Reload(0);
    s.lastImpressionTableVersion.Reload(0);
    RebuildRecords();
}

bool PlayerImpression::CanImpressPlayerFlag(const std::string& impressionName) {
    S();
    auto record = Group::Instance().GetInfoById(impressionName);
    return record && record->CanImpression();
}

void PlayerImpression::ImpressPlayerFlag(const std::string& impressionName) {
    S();
    if (auto record = Group::Instance().GetInfoById(impressionName)) record->Impress();
}

bool PlayerImpression::IsFirstLaunch() { return S().isFirstLaunch.Value(); }
int32_t PlayerImpression::GetFirstImpressionTableVersion() { return S().firstLaunchTableVersion.Value(); }
int32_t PlayerImpression::GetCurrentImpressionTableVersion() { return S().currentImpressionTableVersion.Value(); }
int32_t PlayerImpression::GetLastImpressionTableVersion() { return S().lastImpressionTableVersion.Value(); }

void PlayerImpression::ImpressCurrentTableVersion() {
    State& s = S();
    const int32_t local = LocalMainTableVersion();
    if (s.currentImpressionTableVersion.Value() >= local) return;
    // The old value must be copied before it is overwritten: current 5 and local 7 give last 5 and
    // current 7. Calling again returns early and keeps last at 5.
    s.lastImpressionTableVersion.SetValue(s.currentImpressionTableVersion.Value());
    s.currentImpressionTableVersion.SetValue(local);
}
