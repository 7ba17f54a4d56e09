/*
 * Builds the gift pack list from the stored notices, filters and sorts it for display, and adds up
 * purchases per pack from two sources. A notice event just sets a flag in the shared state; the
 * rebuild waits until the available list is next asked for. A rebuild fills nowAllPacks from
 * NoticeManager, then the local filter fills nowAvailablePacks from it. The lookups by notice id
 * do not refresh, so they see what the last refresh left.
 */
#include "services/cloud/CloudPackManager.h"

#include <algorithm>

#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/IntIntTwoValues.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/WebTime.h"
#include "shop/purchase/PurchaseManager.h"

namespace {

struct State {
    CloudPackManager::PackList nowAllPacks;
    CloudPackManager::PackList nowAvailablePacks;
    Vrel::AutoSaveDict<std::string, int32_t> extraBuyPackCountDict{CloudPackManager::kExtraBuyPackCountKey, {}};
    Vrel::AutoSaveDict<std::string, Vrel::IntIntTwoValues> extraBuyPackCountTodayDict{
        CloudPackManager::kExtraBuyPackCountTodayKey, {}};
    bool isDirty = false;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "CloudPackManager", state);
    return state;
}

// Adds the notice listener on the first call. When the registered set-up lambda clears once, the
// next call adds it again.
State& Ready() {
    static bool once = false;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "CloudPackManager set-up", [] { once = false; });
    if (!once) {
        once = true;
        NoticeManager::AddNoticeEventListener(nullptr, [](const NoticeChangeEvent& change) {
            if (change.noticeUnit && change.noticeUnit->cloudUnit.type == NoticeType::GiftPack) S().isDirty = true;
        });
    }
    return S();
}

} // namespace

void CloudPackManager::Init() { Ready(); }

void CloudPackManager::ReloadNeededSave() {
    auto& s = Ready();
    s.extraBuyPackCountDict.Reload();
    s.extraBuyPackCountTodayDict.Reload();
}

const CloudPackManager::PackList& CloudPackManager::nowAllPacks() { return Ready().nowAllPacks; }

const CloudPackManager::PackList& CloudPackManager::NowAvailableOriginPacks() {
    // Both branches end in the local filter, since conditions can change without a notice event.
    // The flag starts false, so the lists stay empty until a gift-pack event or a direct
    // RefreshByNoticeManager.
    if (Ready().isDirty)
        RefreshByNoticeManager();
    else
        RefreshByLocalCondition();
    // This refers to the shared list, which the next refresh clears and refills; copy it before
    // calling anything that may refresh.
    return S().nowAvailablePacks;
}

void CloudPackManager::RefreshByServer(const std::function<void(int count)>& onFinished) {
    RefreshByNoticeManager();
    if (onFinished) onFinished(static_cast<int>(NowAvailableOriginPacks().size()));
}

void CloudPackManager::RefreshByNoticeManager() {
    auto& s = Ready();
    // Cleared before the rebuild, so a change reported while it runs marks the lists again.
    s.isDirty = false;
    s.nowAllPacks.clear();
    if (auto units = NoticeManager::GetNoticeUnitsByType(NoticeType::GiftPack)) {
        for (const auto& unit : *units) {
            // A copy of the shared pointer: the move below empties this copy and the unit keeps
            // its pack.
            auto pack = unit->cloudUnit.GiftPackInfo;
            if (!pack) continue;
            pack->SetLinkedNoticeUnitInternal(unit);
            s.nowAllPacks.push_back(std::move(pack));
        }
    }
    RefreshByLocalCondition();
}

void CloudPackManager::RefreshByLocalCondition() {
    auto& s = Ready();
    s.nowAvailablePacks.clear();
    // EvaluateShowCondition can record and save a first impression, so building this list may
    // start a notice's expiry countdown.
    for (const auto& pack : s.nowAllPacks)
        if (pack->EvaluateShowCondition()) s.nowAvailablePacks.push_back(pack);
    // Stable, so packs with equal packOrder keep store order: 1000, 5, 1000 becomes 5 and then the
    // two 1000s as they were.
    std::stable_sort(s.nowAvailablePacks.begin(), s.nowAvailablePacks.end(),
                     [](const auto& a, const auto& b) { return a->packOrder < b->packOrder; });
}

std::shared_ptr<NoticeGiftPackInfo> CloudPackManager::GetAvailablePack(const std::string& noticeId) {
    for (const auto& pack : Ready().nowAvailablePacks)
        if (pack->noticeId == noticeId) return pack;
    return nullptr;
}

bool CloudPackManager::IsCloudPackInBlackList(const std::string& noticeId) {
    return NoticeManager::IsNoticeIdInBlackList(noticeId);
}

int32_t CloudPackManager::GetBuyPackCountByPayMethod(const std::string& noticeId) {
    return PurchaseManager::GetPurchaseSuccessCount(noticeId);
}

int32_t CloudPackManager::GetBuyPackCountByExtraMethod(const std::string& noticeId) {
    const auto& counts = *Ready().extraBuyPackCountDict.Value();
    auto it = counts.find(noticeId);
    return it == counts.end() ? 0 : it->second;
}

int32_t CloudPackManager::GetBuyPackCountByAllMethod(const std::string& noticeId) {
    return GetBuyPackCountByPayMethod(noticeId) + GetBuyPackCountByExtraMethod(noticeId);
}

int32_t CloudPackManager::GetBuyPackCountByPayMethodToday(const std::string& noticeId) {
    return VrelUserInfo::GetTodayPaySceneCount(noticeId);
}

int32_t CloudPackManager::GetBuyPackCountByExtraMethodToday(const std::string& noticeId) {
    const auto& days = *Ready().extraBuyPackCountTodayDict.Value();
    auto it = days.find(noticeId);
    // item1 is the local day of the count and item2 the count. An entry of day 20000 with count 3
    // gives 3 on that day and 0 on day 20001, with no need to delete it.
    if (it == days.end() || it->second.item1 != WebTime::NowUnixLocalDays()) return 0;
    return it->second.item2;
}

int32_t CloudPackManager::GetBuyPackCountByAllMethodToday(const std::string& noticeId) {
    return GetBuyPackCountByPayMethodToday(noticeId) + GetBuyPackCountByExtraMethodToday(noticeId);
}

int32_t CloudPackManager::GetPackLeftBuyCount(const std::string& noticeId) {
    // Searches the known packs, so a pack hidden by its show condition still reports its count.
    for (const auto& pack : Ready().nowAllPacks)
        if (pack->noticeId == noticeId) return pack->GetLeftBuyCount();
    return -1;
}

bool CloudPackManager::IsDirty() { return Ready().isDirty; }
