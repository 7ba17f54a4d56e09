#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/tables/InfoDictionary.h"
#include "services/cloud/NoticeUnit.h"

namespace engine {
class Object;
}
namespace Vrel {
class EventListener;
}
class NoticeReceiver;

// The store of cloud notices: the stored units, the ids ever received, the black list, the
// registered receivers and the change event. Static; it sets itself up on first use and loads the
// stored units in the following frame. Main thread only. Fetching from the receivers, status
// changes and the expiry check join with the notice fetch.
class NoticeManager {
public:
    static constexpr const char* NoticeChangeEventName = "_NM_NCEN";
    static constexpr const char* kEverNoticedIdListKey = "__NM_NIL";
    static constexpr const char* kBlackIdListKey = "__NM_BIL";

    using Units = Vrel::InfoDictionary<std::string, std::shared_ptr<NoticeUnit>>;
    using UnitList = std::vector<std::shared_ptr<NoticeUnit>>;

    static void Init();
    // Loads the stored unit of every id ever received (not the realtime-cloud-mode ones: they
    // come back with the next fetch); with alsoReloadIdList the two id sets are read again first.
    static void ReloadNeededSave(bool alsoReloadIdList);
    // The stored units have been loaded since start-up.
    static bool IsInitFinished();

    // False when the name is taken (the first registration stays).
    static bool RegisterReceiver(std::shared_ptr<NoticeReceiver> receiver);
    static std::shared_ptr<NoticeReceiver> GetNoticeReceiver(const std::string& receiverName);

    static std::shared_ptr<NoticeUnit> GetNoticeUnit(const std::string& noticeId);
    // The stored units of a type in store order; null (never an empty list) when there is none.
    static std::shared_ptr<UnitList> GetNoticeUnitsByType(NoticeType type);
    static const Units& GetAllNoticeUnits();
    static bool IsNoticeIdInBlackList(const std::string& noticeId);

    // Listens to "_NM_NCEN" on the default event bus (order 0) for as long as the holder lives
    // (no holder: until removed).
    static std::shared_ptr<Vrel::EventListener>
    AddNoticeEventListener(const engine::Object* holder, std::function<void(const NoticeChangeEvent&)> onEvent);
    static void RemoveNoticeEventListener(const engine::Object* holder);
    static void RemoveNoticeEventListener(const std::shared_ptr<Vrel::EventListener>& listener);
    static void SendNoticeEvent(NoticeChangeEventType type, std::shared_ptr<NoticeUnit> unit);
};
