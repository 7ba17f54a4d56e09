#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NoticeGiftPackInfo;

// What a server gift pack's picture information says: "<pop-up>|<big card>|<icon>", the two
// flags 0 or 1, every field optional from the right. Packs come from servers, so a text that does
// not read is logged with the pack id and the pack is left out, never handed on.
struct CloudPackPicture {
    bool isPopUp = false;   // shown in the carousel, not on the gift panel
    bool isBigCard = false; // a big card on the gift panel
    std::string icon;       // sprite name under "UI/LimitGiftIcon/"; empty when none

    // None (logged: "<packId>图片信息配置错误,imageInfo:<info>") when a flag is not 0 or 1.
    static std::optional<CloudPackPicture> Read(const NoticeGiftPackInfo& pack);

    // The packs for the gift panel, in order: pop-up packs and unreadable packs left out.
    static std::vector<std::shared_ptr<NoticeGiftPackInfo>>
    GiftPanelPacks(const std::vector<std::shared_ptr<NoticeGiftPackInfo>>& packs);
};
