/*
 * Keeps the notice units in memory, finds them by id or type, and passes notice changes to
 * listeners over the default event bus. The first use of the shared state schedules a load for the
 * next frame, which reads a saved unit for each id in everNoticedIdList. Loading calls back into
 * this class to find the receiver that builds a unit's gift pack, so receivers should be
 * registered before that load runs.
 */
#include "services/cloud/NoticeManager.h"

#include <map>
#include <utility>

#include "engine/core/StateRegistry.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveHashSet.h"
#include "services/cloud/NoticeReceiver.h"

namespace {

struct State {
    NoticeManager::Units noticeUnits;
    Vrel::AutoSaveHashSet<std::string> everNoticedIdList{NoticeManager::kEverNoticedIdListKey, {}};
    Vrel::AutoSaveHashSet<std::string> blackIdList{NoticeManager::kBlackIdListKey, {}};
    std::map<std::string, std::shared_ptr<NoticeReceiver>> receivers;
    bool isInitFinished = false;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "NoticeManager", state);
    return state;
}

// The class set-up: the stored units load in the next frame.
State& Ready() {
    static bool once = false;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "NoticeManager set-up", [] { once = false; });
    if (!once) {
        once = true;
        // Until this call has run, the lookups find no loaded units; IsInitFinished tells when it
        // has.
        Vrel::PerFrameCallbacker::DelayCall(
            {}, 0.0f,
            [] {
                // The two id sets are not read again here, just the units they lead to.
                NoticeManager::ReloadNeededSave(false);
                S().isInitFinished = true;
            },
            false);
    }
    return S();
}

} // namespace

void NoticeManager::Init() { Ready(); }

void NoticeManager::ReloadNeededSave(bool alsoReloadIdList) {
    auto& s = Ready();
    if (alsoReloadIdList) {
        s.everNoticedIdList.Reload();
        s.blackIdList.Reload();
    }
    // Units handed out earlier live on through their shared pointers, but they are no longer the
    // objects in the store.
    s.noticeUnits.Clear();
    for (const auto& id : *s.everNoticedIdList.Value()) {
        // An id whose unit does not load is skipped and stays in the id set, so a later reload
        // tries it again.
        if (auto unit = NoticeUnit::LoadUnit(id)) s.noticeUnits.Add(id, std::move(unit));
    }
}

bool NoticeManager::IsInitFinished() { return Ready().isInitFinished; }

bool NoticeManager::RegisterReceiver(std::shared_ptr<NoticeReceiver> receiver) {
    if (!receiver) return false;
    // emplace does not overwrite, so a second receiver with the same name leaves the first in
    // place and gives false.
    return Ready().receivers.emplace(receiver->ReceiverName(), receiver).second;
}

std::shared_ptr<NoticeReceiver> NoticeManager::GetNoticeReceiver(const std::string& receiverName) {
    auto& receivers = Ready().receivers;
    auto it = receivers.find(receiverName);
    return it == receivers.end() ? nullptr : it->second;
}

std::shared_ptr<NoticeUnit> NoticeManager::GetNoticeUnit(const std::string& noticeId) {
    auto* unit = Ready().noticeUnits.Find(noticeId);
    // Returns a shared pointer of its own, so the unit outlives a reload of the store while the
    // caller holds it.
    return unit ? *unit : nullptr;
}

std::shared_ptr<NoticeManager::UnitList> NoticeManager::GetNoticeUnitsByType(NoticeType type) {
    std::shared_ptr<UnitList> found;
    for (const auto& [id, unit] : Ready().noticeUnits) {
        if (unit->cloudUnit.type != type) continue;
        // Created at the first match, so callers must test for null before looping. The list is
        // new on each call and later store changes do not alter it.
        if (!found) found = std::make_shared<UnitList>();
        found->push_back(unit);
    }
    return found;
}

const NoticeManager::Units& NoticeManager::GetAllNoticeUnits() { return Ready().noticeUnits; }

bool NoticeManager::IsNoticeIdInBlackList(const std::string& noticeId) {
    return Ready().blackIdList.Value()->count(noticeId) > 0;
}

std::shared_ptr<Vrel::EventListener>
NoticeManager::AddNoticeEventListener(const engine::Object* holder,
                                      std::function<void(const NoticeChangeEvent&)> onEvent) {
    // Makes listening alone enough to schedule the load of the stored units.
    Ready();
    auto listener = std::make_shared<Vrel::EventListener>(
        holder, NoticeChangeEventName,
        [onEvent = std::move(onEvent)](Vrel::GameEvent& gameEvent) {
            // An event whose first argument is not a NoticeChangeEvent is ignored without a
            // message.
            if (const auto* change = gameEvent.Arg<NoticeChangeEvent>(0); change && onEvent) onEvent(*change);
        },
        0);
    Vrel::EventSender::DefaultInstance().Add(listener);
    return listener;
}

void NoticeManager::RemoveNoticeEventListener(const engine::Object* holder) {
    Vrel::EventSender::DefaultInstance().Remove(holder, std::string(NoticeChangeEventName));
}

void NoticeManager::RemoveNoticeEventListener(const std::shared_ptr<Vrel::EventListener>& listener) {
    Vrel::EventSender::DefaultInstance().Remove(listener);
}

void NoticeManager::SendNoticeEvent(NoticeChangeEventType type, std::shared_ptr<NoticeUnit> unit) {
    // The event must stay the first argument and of this exact type, since the listener wrapper
    // reads it that way.
    Vrel::EventSender::DefaultInstance().Send(NoticeChangeEventName,
                                              Vrel::MakeEventArgs(NoticeChangeEvent{type, std::move(unit)}));
}
