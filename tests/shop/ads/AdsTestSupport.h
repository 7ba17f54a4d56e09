#pragma once
// One rewarded-video scene with one unit on a test's asset copy; the test makes the unit ready.
#include <string>

#include "tests/services/ServerServicesTestSupport.h"

namespace shop_test {

inline void WriteOneRewardedAdScene(const services_test::TempAssets& assets, const std::string& scene) {
    assets.Write("table/ads_setting.json", R"({"1": {"versionNeed": "1", "version": "1", "controlVersion": "1"}})");
    assets.Write("table/ads_scene.json", R"({"1": {"id": ")" + scene + R"(", "queueID": "1"}})");
    assets.Write("table/ads_group.json",
                 R"({"1": {"id": "1", "type": "1", "duration": "0", "subQueue": "1", "subTimeout": "0",
                    "initLoad": "0", "showLoad": "0", "closeLoad": "0", "loadMethod": "0", "order": "7"}})");
    assets.Write("table/ads_units.json",
                 R"({"7": {"id": "7", "platform": "11", "type": "1", "limitMinutes": "0", "noFillWait": "0",
                    "name": "video", "appID": "-", "placementID": "pl", "isAutoLoad": "0", "invisibleMode": "0"}})");
}

} // namespace shop_test
