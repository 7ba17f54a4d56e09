#pragma once
#include <cstdint>
#include <map>
#include <string>

// A place in the game that shows an ad ("Revive", "Free Box", ...), with the queue it shows from.
struct AdsScene {
    std::string id;
    int32_t queueID = 0;
};

// The version record of the ad tables and their extra arguments.
struct AdsSetting {
    int32_t versionNeed = 0;
    int32_t version = 0;
    int32_t controlVersion = 0;
    bool fromServerInfo = false; // scenes, queues and units come from the saved server copy
    std::map<std::string, std::string> extraArgs;

    // Lines of "key:value" (cut at CR and LF); the first value of a key wins. A text without ":"
    // leaves the map empty.
    void RefreshAdsSettingWithExtraArgsStr(const std::string& text);
};
