/*
 * Turns the "|"-separated picture text of a gift pack into two flags and an icon name, then uses
 * them to choose packs for the gift panel. Read splits the text and checks both flags before it
 * fills anything in. GiftPanelPacks runs Read on each non-null pack, so one bad text costs only
 * its own pack.
 */
#include "ui/framework/CloudPackPicture.h"

#include <string_view>

#include "engine/core/Log.h"
#include "services/cloud/NoticeGiftPackInfo.h"

namespace {

// An absent or empty flag is off; anything but "0" or "1" does not read.
std::optional<bool> Flag(const std::vector<std::string_view>& fields, size_t i) {
    if (i >= fields.size() || fields[i].empty()) return false;
    if (fields[i] == "0") return false;
    if (fields[i] == "1") return true;
    return std::nullopt;
}

// Empty parts are kept, so "1||x" gives "1", "" and "x" and positions hold. The views point into
// the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
        const size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return out;
        start = bar + 1;
    }
}

} // namespace

std::optional<CloudPackPicture> CloudPackPicture::Read(const NoticeGiftPackInfo& pack) {
    CloudPackPicture picture;
    // No text is valid: the defaults apply, so the pack stays on the gift panel.
    if (pack.imageInfo.empty()) return picture;
    const auto fields = Split(pack.imageInfo);
    const auto popUp = Flag(fields, 0);
    const auto big = Flag(fields, 1);
    if (!popUp || !big) {
        engine::Log::Error(pack.packId + "图片信息配置错误,imageInfo:" + pack.imageInfo);
        return std::nullopt;
    }
    picture.isPopUp = *popUp;
    picture.isBigCard = *big;
    if (fields.size() > 2) picture.icon = std::string(fields[2]);
    return picture;
}

std::vector<std::shared_ptr<NoticeGiftPackInfo>>
CloudPackPicture::GiftPanelPacks(const std::vector<std::shared_ptr<NoticeGiftPackInfo>>& packs) {
    std::vector<std::shared_ptr<NoticeGiftPackInfo>> out;
    for (const auto& pack : packs) {
        if (!pack) continue;
        const auto picture = Read(*pack);
        if (picture && !picture->isPopUp) out.push_back(pack);
    }
    return out;
}
