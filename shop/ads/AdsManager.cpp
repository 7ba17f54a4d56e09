/*
 * Builds the ad graph from JSON tables and answers questions about it out of one static State
 * reached through S(). ReloadStaticInfos reads the settings first, since they decide whether
 * scenes, queues and units come from the packaged tables or the saved server copy. A scene id then
 * leads to a queue, and the queue to its own unit copies, where readiness is decided. Started and
 * closed ads pass through the Delegate methods, which keep the list of showing units that smart
 * preloading consults. That preloading is a per-frame countdown which raises an event for each
 * listed queue. Init has to run before lookups can find anything.
 */
#include "shop/ads/AdsManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/ToleranceJsonData.h"

namespace {

// One instance holds everything the static methods share. The switches come from the save, the
// graph containers are refilled by ReloadStaticInfos, and the showing units, events and smart-load
// schedule carry on across such a reload.
struct State {
    AdsSetting setting;
    std::map<std::string, std::shared_ptr<AdsScene>> scenes;
    Vrel::InfoDictionary<int32_t, std::shared_ptr<AdsQueue>> queues;
    Vrel::InfoDictionary<int32_t, AdsManager::UnitPtr> units;
    // Holds the same unit objects as units, grouped by placement id, so a state change made
    // through one container is seen through the other.
    std::map<std::string, AdsManager::UnitList> placementUnits;
    AdsManager::UnitList inShowUnit;

    bool isNoAds = false;
    // Lives in memory only, unlike isNoAds, and IsNoAds reports true when either of them is set.
    bool isTempNoAds = false;
    Vrel::AutoSaveValue<bool> isNoVideoAds{AdsManager::kNoVideoAdsKey, false};
    bool isAdsMuted = false;
    Vrel::AutoSaveValue<int64_t> serverBitwiseVersion{AdsManager::kServerBitwiseVersionKey, 0};

    Vrel::ActionEvent<AdsManager::UnitPtr> onAdsStartedEvent;
    Vrel::ActionEvent<AdsManager::UnitPtr, bool> onAdsClosedEvent;

    AdsManager::SmartLoadSchedule smartLoad;
    Vrel::ActionEvent<std::shared_ptr<AdsQueue>> onSmartLoadQueue;

    // Reads the two plain flags on the first call of S(), so the switches answer correctly even
    // before Init has built the graph.
    State() {
        isNoAds = Vrel::DataCoder::LoadValue<bool>(AdsManager::kNoAdsKey);
        isAdsMuted = Vrel::DataCoder::LoadValue<bool>(AdsManager::kAdsMutedKey);
    }
};

State& S() {
    static State state;
    // The static initialiser makes the registration run once, on the first call, after state
    // itself has been constructed.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "AdsManager", state);
    return state;
}

// The rows of a packaged ad table, or of its saved server copy.
bool ReadRows(bool fromServer, const char* serverKey, const char* tablePath, engine::OrderedJson& rows) {
    // Fails for a root that is not a JSON object as well as for a failed load. The builders then
    // return or go on without rows, leaving their part of the graph empty.
    const bool ok = fromServer ? Vrel::DataCoder::LoadValue(serverKey, rows)
                               : Vrel::DataCoder::GetJsonFromAssetsResources(tablePath, rows);
    return ok && rows.is_object();
}

template <class Fn> void ForEachRow(const engine::OrderedJson& rows, Fn&& fn) {
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // The keys of the root object are ignored and ids come from the columns; an entry that is
        // not an object is skipped without stopping the rest.
        if (!it->is_object()) continue;
        fn(Vrel::ToleranceJsonData(&*it));
    }
}

// A lone "-" marks an empty cell, so it must not reach the unit as an id.
std::string CellText(const Vrel::ToleranceJsonData& row, const char* column) {
    std::string text = row[column].AsString();
    return text == "-" ? std::string() : text;
}

// Turns a list such as "12||x|7" into 12 and 7: the empty piece and the non-number are dropped and
// the order is kept. A text starting with "-" counts as no list at all.
std::vector<int32_t> ParseOrder(const std::string& order) {
    std::vector<int32_t> ids;
    if (order.empty() || order[0] == '-') return ids;
    size_t start = 0;
    // The bound includes size() so that a text ending in "|" runs one last time with an empty
    // piece, which is skipped; substr still accepts that position.
    while (start <= order.size()) {
        size_t bar = order.find('|', start);
        if (bar == std::string::npos) bar = order.size();
        const std::string piece = order.substr(start, bar - start);
        if (!piece.empty()) {
            try {
                ids.push_back(Vrel::UniversalValueConverter::ConvertStringToUniversalValue<int32_t>(piece, true));
            } catch (...) {
                // entries that are not integers are left out
            }
        }
        start = bar + 1;
    }
    return ids;
}

// Without a usable settings table this returns early, leaving version 0 and fromServerInfo false,
// so the later builders read the packaged tables.
void BuildSetting(State& s) {
    engine::OrderedJson table;
    if (!Vrel::DataCoder::GetJsonFromAssetsResources(AdsManager::tableSettingsPath, table) || !table.is_object() ||
        table.empty() || !table.begin()->is_object())
        return;
    // Only the first row of the table counts.
    const Vrel::ToleranceJsonData first(&*table.begin());
    s.setting.versionNeed = first["versionNeed"].AsInt();
    s.setting.version = first["version"].AsInt();
    s.setting.controlVersion = first["controlVersion"].AsInt();
    s.setting.RefreshAdsSettingWithExtraArgsStr(first["extraArgs"].AsString());

    auto server = Vrel::DataCoder::LoadList<int32_t>(AdsManager::kServerSettingKey);
    // The saved list is versionNeed, version, controlVersion, and a tie goes to the server. With
    // packaged version 5, a saved 1, 5, 0 is taken, while 1, 4, 9 is ignored and the packaged
    // tables stay in use.
    if (server && server->size() == 3 && (*server)[1] >= s.setting.version) {
        s.setting.versionNeed = (*server)[0];
        s.setting.version = (*server)[1];
        s.setting.controlVersion = (*server)[2];
        s.setting.fromServerInfo = true;
    }
    const auto args = Vrel::DataCoder::LoadValue<std::string>(AdsManager::kServerArgsKey);
    // The parser clears the map first, so saved arguments replace the packaged ones as a whole
    // instead of merging with them. This does not depend on the version check above.
    if (!args.empty()) s.setting.RefreshAdsSettingWithExtraArgsStr(args);
}

void BuildScenes(State& s) {
    engine::OrderedJson rows;
    if (!ReadRows(s.setting.fromServerInfo, AdsManager::kServerSceneKey, AdsManager::tableScenePath, rows)) return;
    ForEachRow(rows, [&](const Vrel::ToleranceJsonData& row) {
        auto scene = std::make_shared<AdsScene>();
        scene->id = row["id"].AsString();
        std::string queueText = row["queueID"].AsString();
        // Rewrites the cell in place, so it has to run before the text is parsed as a number.
        Vrel::VrelUtils::SplitAndSetChannelString(queueText);
        scene->queueID = Vrel::VrelExtend::TryParseTo<int32_t>(queueText);
        // A later row with the same id replaces the earlier scene.
        s.scenes[scene->id] = std::move(scene);
    });
}

void BuildQueues(State& s) {
    engine::OrderedJson rows;
    if (!ReadRows(s.setting.fromServerInfo, AdsManager::kServerGroupKey, AdsManager::tableGroupPath, rows)) return;
    ForEachRow(rows, [&](const Vrel::ToleranceJsonData& row) {
        auto queue = std::make_shared<AdsQueue>();
        // Also loads the saved show count, which the turn-based queue types need for choosing
        // where to start.
        queue->InitWithID(row["id"].AsInt());
        queue->type = static_cast<AdsQueueType>(row["type"].AsInt());
        queue->duration = row["duration"].AsInt();
        queue->subQueueMembersCountInPriority = row["subQueue"].AsInt();
        queue->subQueueLoadTimeout = row["subTimeout"].AsInt();
        queue->loadOnInit = row["initLoad"].AsBool();
        queue->loadOnShow = row["showLoad"].AsBool();
        queue->loadOnClose = row["closeLoad"].AsBool();
        queue->loadMethod = row["loadMethod"].AsBool();
        // Only ids are stored here; BuildUnits resolves them into adsUnitsInfos once the unit rows
        // have been read.
        queue->adsUnitsIDs = ParseOrder(row["order"].AsString());
        const int32_t id = queue->id;
        // When the id is already taken, the later row replaces the queue stored under it.
        if (!s.queues.Add(id, queue)) *s.queues.Find(id) = std::move(queue);
    });
}

// Reads the unit rows as templates, then walks the queues and gives each its own copies, so that
// ready and loading state is not shared between queues. A unit that no queue lists gets no copy
// and cannot be found by id or placement. BuildQueues must have run before.
void BuildUnits(State& s) {
    std::unordered_map<int32_t, AdsUnit> rowsById;
    engine::OrderedJson rows;
    if (ReadRows(s.setting.fromServerInfo, AdsManager::kServerUnitsKey, AdsManager::tableUnitsPath, rows)) {
        ForEachRow(rows, [&](const Vrel::ToleranceJsonData& row) {
            AdsUnit unit;
            unit.id = row["id"].AsInt();
            unit.adsPlatform = static_cast<AdsPlatform>(row["platform"].AsInt());
            unit.type = static_cast<AdsType>(row["type"].AsInt());
            unit.limitMinutes = row["limitMinutes"].AsInt();
            unit.noFillWait = row["noFillWait"].AsInt();
            unit.name = row["name"].AsString();
            unit.appID = CellText(row, "appID");
            unit.placementID = CellText(row, "placementID");
            unit.isAutoLoad = row["isAutoLoad"].AsBool();
            unit.invisibleMode = row["invisibleMode"].AsBool();
            rowsById[unit.id] = std::move(unit);
        });
    }
    // One shared placeholder stands for id 0 in every queue. It exists even when the unit table
    // could not be read.
    auto placeholder = std::make_shared<AdsUnit>();
    s.units.Add(0, placeholder);

    // Each queue gets its own copy of a unit: id x 100 + the number of queues that took it before.
    std::unordered_map<int32_t, int32_t> takenBy;
    // If unit 7 is listed by two queues, the first one reached gets copy 700 and the second 701.
    // These are the ids GetAdsUnit expects, not the 7 from the table.
    for (auto& [queueId, queue] : s.queues) {
        std::set<int32_t> seenHere;
        for (int32_t id : queue->adsUnitsIDs) {
            if (id == 0) {
                // The placeholder keeps its position in the order, so the units after it stay in
                // their intended sub-queue.
                queue->adsUnitsInfos.push_back(placeholder);
                continue;
            }
            auto row = rowsById.find(id);
            // An id without a row is dropped instead of leaving a gap, so the units after it move
            // up one position.
            if (row == rowsById.end()) continue;
            // A unit repeated within one queue is copied once, and its later positions point to
            // the same object.
            if (seenHere.insert(id).second) {
                const int32_t copyId = id * 100 + takenBy[id];
                if (!s.units.ContainsKey(copyId)) {
                    auto copy = std::make_shared<AdsUnit>(row->second);
                    copy->id = copyId;
                    s.units.Add(copyId, std::move(copy));
                }
                ++takenBy[id];
            }
            // takenBy already counts this queue, hence the minus one: after the first copy of unit
            // 7 it is 1, giving 700 + 1 - 1 = 700. A repeat in the same queue computes the same
            // key, so the lookup finds the copy added before.
            auto& unit = *s.units.Find(id * 100 + takenBy[id] - 1);
            unit->_queueID = queue->id;
            queue->adsUnitsInfos.push_back(unit);
        }
    }
    // Runs last because it needs the finished set of copies; one placement id can therefore list
    // several copies of the same table row.
    for (const auto& [id, unit] : s.units) s.placementUnits[unit->placementID].push_back(unit);
}

} // namespace

void AdsManager::Init() { ReloadStaticInfos(); }

// Clears the graph before rebuilding it. The order of the Build calls matters: the settings choose
// the source of the other tables, and units are copied by walking the queues. Scenes, queues and
// units handed out earlier stay alive through their shared pointers but no longer belong to the
// graph, so callers should look them up again.
void AdsManager::ReloadStaticInfos() {
    auto& s = S();
    s.setting = AdsSetting();
    s.scenes.clear();
    s.queues.Clear();
    s.units.Clear();
    s.placementUnits.clear();
    s.isNoAds = Vrel::DataCoder::LoadValue<bool>(kNoAdsKey);
    s.isAdsMuted = Vrel::DataCoder::LoadValue<bool>(kAdsMutedKey);
    BuildSetting(s);
    BuildScenes(s);
    BuildQueues(s);
    BuildUnits(s);
}

// Refreshes the saved switches only; the graph and the temporary no-ads flag are untouched.
void AdsManager::ReloadNeededSave() {
    auto& s = S();
    s.isNoAds = Vrel::DataCoder::LoadValue<bool>(kNoAdsKey);
    s.isNoVideoAds.Reload(false);
    s.isAdsMuted = Vrel::DataCoder::LoadValue<bool>(kAdsMutedKey);
}

bool AdsManager::IsAdsSceneReady(const std::string& sceneId, int32_t subQueueIndexForInvisibleMode) {
    auto queue = GetAdsQueue(sceneId);
    // Passing false leaves it to each unit's own invisibleMode whether the sub-queue limit applies
    // to it.
    return queue && queue->IsReady(subQueueIndexForInvisibleMode, false);
}

std::shared_ptr<AdsScene> AdsManager::GetAdsScene(const std::string& sceneId) {
    auto& scenes = S().scenes;
    auto it = scenes.find(sceneId);
    return it == scenes.end() ? nullptr : it->second;
}

std::shared_ptr<AdsQueue> AdsManager::GetQueue(int32_t queueId) {
    auto* queue = S().queues.Find(queueId);
    return queue ? *queue : nullptr;
}

std::shared_ptr<AdsQueue> AdsManager::GetAdsQueue(const std::string& sceneId) {
    auto scene = GetAdsScene(sceneId);
    // A queue id of zero or below means the scene has no queue.
    if (!scene || scene->queueID <= 0) return nullptr;
    return GetQueue(scene->queueID);
}

AdsManager::UnitPtr AdsManager::GetAdsUnit(int32_t unitId) {
    auto* unit = S().units.Find(unitId);
    return unit ? *unit : nullptr;
}

// The pointer leads into the map itself, so it must not be kept across ReloadStaticInfos, which
// clears that map.
const AdsManager::UnitList* AdsManager::GetPlacementUnits(const std::string& placementId) {
    auto& lists = S().placementUnits;
    auto it = lists.find(placementId);
    return it == lists.end() ? nullptr : &it->second;
}

const AdsSetting& AdsManager::GetAdsSetting() { return S().setting; }

std::string AdsManager::GetAdsSettingExtraArgs(const std::string& key) {
    const auto& args = S().setting.extraArgs;
    auto it = args.find(key);
    return it == args.end() ? std::string() : it->second;
}

bool AdsManager::CheckServerBitwiseVersionContain(int32_t code) {
    const uint64_t bits = static_cast<uint64_t>(S().serverBitwiseVersion.Value());
    // C++ keeps the sign in a remainder, so 32 is added to bring negative codes into 0..31: code
    // -1 tests bit 31 and code 33 tests bit 1. The upper half of the 64-bit value is never
    // consulted.
    const int bit = ((code % 32) + 32) % 32;
    return (bits >> bit) & 1u;
}

void AdsManager::DelegateAdsStarted(const UnitPtr& unit) {
    // Added before the event, so handlers already find the unit in InShowUnit().
    S().inShowUnit.push_back(unit);
    S().onAdsStartedEvent.Invoke("AdsManager.OnAdsStartedEvent", unit);
}

// Drops every entry of this unit before raising the event, so handlers see only what is still
// showing. Pass a pointer held outside the InShowUnit() list, because the erase shifts that list
// while the reference is still in use.
void AdsManager::DelegateAdsClosed(const UnitPtr& unit, bool played) {
    auto& showing = S().inShowUnit;
    showing.erase(std::remove(showing.begin(), showing.end(), unit), showing.end());
    S().onAdsClosedEvent.Invoke("AdsManager.OnAdsClosedEvent", unit, played);
}

const AdsManager::UnitList& AdsManager::InShowUnit() { return S().inShowUnit; }
Vrel::ActionEvent<AdsManager::UnitPtr>& AdsManager::OnAdsStartedEvent() { return S().onAdsStartedEvent; }
Vrel::ActionEvent<AdsManager::UnitPtr, bool>& AdsManager::OnAdsClosedEvent() { return S().onAdsClosedEvent; }

bool AdsManager::IsNoAds() { return S().isNoAds || S().isTempNoAds; }
bool AdsManager::IsNoVideoAds() { return S().isNoVideoAds.Value(); }

void AdsManager::RemoveAds(bool includeVideo) {
    if (IsNoAds()) return;
    S().isNoAds = true;
    // isNoAds is a plain bool, so the save is written beside it; without this the next
    // ReloadNeededSave would bring the ads back.
    Vrel::DataCoder::SaveValue(kNoAdsKey, true);
    if (includeVideo) S().isNoVideoAds.SetValue(true);
}

void AdsManager::RestoreAds() {
    if (!IsNoAds()) return;
    S().isNoAds = false;
    Vrel::DataCoder::SaveValue(kNoAdsKey, false);
    S().isNoVideoAds.SetValue(false);
}

// Held in memory only, so ReloadNeededSave does not change it.
void AdsManager::SetTempNoAdsAndNoVideo() { S().isTempNoAds = true; }

bool AdsManager::IsAdsMuted() { return S().isAdsMuted; }

void AdsManager::SetAdsMuted(bool muted) {
    if (S().isAdsMuted == muted) return;
    S().isAdsMuted = muted;
    Vrel::DataCoder::SaveValue(kAdsMutedKey, muted);
}

// Both divisions drop the remainder, so 119999 ms is minute 1. AdsUnit compares its ready time
// with this value, which makes its time limit accurate to about a minute.
int32_t AdsManager::GetNowTimeInMinute() { return static_cast<int32_t>(engine::Clock::NowMs() / 1000 / 60); }
int32_t AdsManager::GetNowTimeInSecond() { return static_cast<int32_t>(engine::Clock::NowMs() / 1000); }

// ---- smart preloading ----

namespace {

constexpr const char* kSmartLoadCallbackName = "AdsManager.SmartLoadAdsScene";

// Banner and native ads do not count, so preloading goes on while they are on screen.
bool VideoOrPageShowing() {
    for (const auto& unit : S().inShowUnit)
        if (unit && (unit->type == AdsType::Video || unit->type == AdsType::Page)) return true;
    return false;
}

// Counts the shared timer down and raises one event per listed queue when it reaches zero. An
// interval of zero or less makes every frame a round.
void SmartLoadPerFrame() {
    auto& smart = S().smartLoad;
    if (smart.queues.empty()) return;
    smart.timer -= Vrel::PerFrameCallbacker::PerFrameDeltaTime();
    if (smart.timer > 0.0f) return;
    if (!VideoOrPageShowing()) {
        ++smart.rounds;
        // Iterates over a copy because a handler may start or stop smart loading, which changes
        // the list. A queue removed during a round is still served in that round.
        const auto queues = smart.queues;
        for (const auto& queue : queues) S().onSmartLoadQueue.Invoke("AdsManager.OnSmartLoadQueueEvent", queue);
    }
    // Reset even when the round was skipped, so after a video or page ad the next try can be up to
    // a full interval away. Overshoot is dropped: a timer at -0.03 restarts at the whole interval.
    smart.timer = smart.loadInterval;
}

} // namespace

void AdsManager::SmartStartLoadAdsScene(const std::string& sceneId, float globalLoadInterval,
                                        float globalFirstLoadDelay) {
    auto queue = GetAdsQueue(sceneId);
    if (!queue && S().scenes.empty()) {
        // No ad tables in this build: the normal state here, not a fault.
        engine::Log::Debug("AdsManager: smart loading of ad scene '" + sceneId + "' skipped: no ad scenes");
        return;
    }
    if (!queue) {
        engine::Log::Warning(
            "AdsManager: smart loading of ad scene '" + sceneId + "' skipped: " +
            (GetAdsScene(sceneId) ? "the scene has no queue" : "no such scene in " + std::string(tableScenePath)));
        return;
    }
    auto& smart = S().smartLoad;
    // Set before the duplicate check, so a repeated call still changes the interval for all
    // queues. The countdown already running keeps its value and the new interval applies from the
    // next reset.
    smart.loadInterval = globalLoadInterval;
    // Compares queues, not scene names, so two scenes that share a queue add it once, under the
    // first scene's id.
    if (std::find(smart.queues.begin(), smart.queues.end(), queue) != smart.queues.end()) return;
    smart.queues.push_back(queue);
    smart.sceneIds.push_back(sceneId);
    // Only the step from empty to one queue registers the callback and uses the delay; later
    // queues join the running countdown.
    if (smart.queues.size() == 1) {
        smart.timer = globalFirstLoadDelay;
        Vrel::PerFrameCallbacker::AddPerFrameCallback(kSmartLoadCallbackName, SmartLoadPerFrame);
    }
}

void AdsManager::StopSmartLoadAdsScene(const std::string& sceneId) {
    auto& smart = S().smartLoad;
    if (smart.queues.empty()) return;
    auto queue = GetAdsQueue(sceneId);
    if (!queue) return;
    // Matches by queue and erases the same index from both lists, which must stay parallel. Start
    // never lists a queue twice, so the first match ends the search.
    for (size_t i = smart.queues.size(); i-- > 0;) {
        if (smart.queues[i] != queue) continue;
        smart.queues.erase(smart.queues.begin() + static_cast<std::ptrdiff_t>(i));
        smart.sceneIds.erase(smart.sceneIds.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (smart.queues.empty()) Vrel::PerFrameCallbacker::RemovePerFrameCallback(kSmartLoadCallbackName, false);
}

const AdsManager::SmartLoadSchedule& AdsManager::GetSmartLoadSchedule() { return S().smartLoad; }

Vrel::ActionEvent<std::shared_ptr<AdsQueue>>& AdsManager::OnSmartLoadQueueEvent() { return S().onSmartLoadQueue; }
