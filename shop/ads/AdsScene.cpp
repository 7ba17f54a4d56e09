/*
 * Parses a setting's extra arguments from text, replacing those held before.
 */
#include "shop/ads/AdsScene.h"

void AdsSetting::RefreshAdsSettingWithExtraArgsStr(const std::string& text) {
    extraArgs.clear();
    if (text.find(':') == std::string::npos) return;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Only the first colon splits, so "a:b:c" gives key "a" and value "b:c". The empty piece
        // between CR and LF has no colon and is skipped.
        if (auto colon = line.find(':'); colon != std::string::npos)
            extraArgs.emplace(line.substr(0, colon), line.substr(colon + 1));
        start = end + 1;
    }
}
