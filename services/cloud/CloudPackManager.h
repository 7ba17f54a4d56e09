#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NoticeGiftPackInfo;

// The cloud gift packs: the packs of every stored gift-pack notice, those the player may see now
// (in display order), and the purchases of each pack by money and by other means, in total and
// per local day. Static; main thread only. The server refresh, store prices, buying and the black
// list join with the gift panels.
class CloudPackManager {
public:
    static constexpr const char* kExtraBuyPackCountKey = "_CPM_EBPCD";
    static constexpr const char* kExtraBuyPackCountTodayKey = "_CPM_EBPCTD";

    using PackList = std::vector<std::shared_ptr<NoticeGiftPackInfo>>;

    // Makes the class set-up run: the lists, the saved counts and the notice-change listener.
    static void Init();
    // After a save replacement: both count dictionaries are emptied and read from the new save.
    static void ReloadNeededSave();

    // Every known pack, and the available ones (rebuilt when a gift-pack notice changed, else
    // re-filtered by their show conditions).
    static const PackList& nowAllPacks();
    static const PackList& NowAvailableOriginPacks();
    // The packs of the stored gift-pack notices, then the available ones.
    static void RefreshByNoticeManager();
    // The packs asked for again (the notices the service last delivered); onFinished gets the number
    // of available packs.
    static void RefreshByServer(const std::function<void(int count)>& onFinished);
    // The available packs from the known ones, sorted by packOrder.
    static void RefreshByLocalCondition();
    // The first available pack of that notice (no refresh); null when none.
    static std::shared_ptr<NoticeGiftPackInfo> GetAvailablePack(const std::string& noticeId);
    static bool IsCloudPackInBlackList(const std::string& noticeId);

    static int32_t GetBuyPackCountByPayMethod(const std::string& noticeId);
    static int32_t GetBuyPackCountByExtraMethod(const std::string& noticeId);
    static int32_t GetBuyPackCountByAllMethod(const std::string& noticeId);
    static int32_t GetBuyPackCountByPayMethodToday(const std::string& noticeId);
    static int32_t GetBuyPackCountByExtraMethodToday(const std::string& noticeId);
    static int32_t GetBuyPackCountByAllMethodToday(const std::string& noticeId);
    // The known pack's purchases left; -1 when there is no such pack or it has no limit.
    static int32_t GetPackLeftBuyCount(const std::string& noticeId);

    // A gift-pack notice changed since the last rebuild.
    static bool IsDirty();
};
