/*
 * Feeds notice tests from the save rather than from a server. StoreNotice writes a filled
 * NoticeUnit under its own key and adds the id to the set of ids ever received. The unit names
 * kReceiverName as its receiver, the same name TestGiftReceiver reports, so RegisterReceiver has
 * to run before a stored gift pack can be converted by it. The pack's content travels as JSON text
 * in extraArgs and is read back through BridgeArgsAsJson.
 */
#pragma once
// Stored notices for the notice and cloud-pack tests, and a receiver that turns a notice's bridge
// arguments into a gift pack.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "framework/save/DataCoder.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/NoticeReceiver.h"
#include "services/cloud/NoticeUnit.h"
#include "services/net/WebTime.h"

namespace notice_test {

constexpr const char* kReceiverName = "TestGiftReceiver";

// Bridge arguments: {"order": n, "limit": n, "tableVersion": n, "items": n, "special": bool}.
class TestGiftReceiver : public NoticeReceiver {
public:
    std::string ReceiverName() const override { return kReceiverName; }
    bool IsCloudPackReceiver() const override { return true; }
    std::shared_ptr<NoticeGiftPackInfo>
    MethodConvertGiftPackInfoOrSetOtherSecondaryArgs(NoticeCloudUnit& unit) override {
        // Other notice types and arguments that failed to parse give no pack at all, rather than
        // one made of defaults.
        if (unit.type != NoticeType::GiftPack || unit.BridgeArgsAsJson.HasError()) return nullptr;
        const auto& args = unit.BridgeArgsAsJson;
        auto pack = std::make_shared<NoticeGiftPackInfo>();
        pack->noticeId = unit.header.id;
        pack->packId = unit.header.id;
        pack->packOrder = args["order"].HasError() ? 1000 : args["order"].AsInt();
        pack->buyCountLimit = args["limit"].HasError() ? 1 : args["limit"].AsInt();
        pack->allowedTableVersionAbove = args["tableVersion"].AsInt();
        // Only a missing field falls back to 1: "items": 3 gives three equal items, and "items": 0
        // gives a pack with none.
        const int items = args["items"].HasError() ? 1 : args["items"].AsInt();
        for (int i = 0; i < items; ++i) {
            GiftItemInfo item;
            item.type = "2";
            item.id = "5";
            item.number = "100";
            pack->giftItemInfos.push_back(item);
        }
        if (args["special"].AsBool()) {
            pack->specialConsumeCondition = std::make_shared<NoticeGiftPackSpecialConsumeCondition>();
            pack->specialConsumeCondition->appearCondition = "";
        }
        return pack;
    }
};

inline void RegisterReceiver() { NoticeManager::RegisterReceiver(std::make_shared<TestGiftReceiver>()); }

// Writes a notice as the store keeps it ("NMU-" + id, and its id among those ever received).
inline void StoreNotice(const std::string& id, NoticeType type, const std::string& bridgeArgs,
                        const std::function<void(NoticeUnit&)>& tweak = {}) {
    NoticeUnit unit;
    unit.cloudUnit.header.id = id;
    unit.cloudUnit.header.receiverId = kReceiverName;
    unit.cloudUnit.header.systemStatus = 1;
    unit.cloudUnit.type = type;
    unit.cloudUnit.extraArgs = bridgeArgs;
    unit.dynamicUnit.receiveCount = 1;
    unit.dynamicUnit.receiveTime = WebTime::NowUnixSeconds();
    // Runs after the defaults, so it can override each of them. The save key still comes from the
    // id parameter, even if the tweak changes header.id.
    if (tweak) tweak(unit);
    Vrel::DataCoder::SaveValue(NoticeUnit::kSaveKeyPrefix + id, unit);
    // The set is loaded, extended and written back, so ids stored earlier survive. Storing an id
    // twice replaces its unit and leaves one entry here.
    auto ids = Vrel::DataCoder::LoadHashSet<std::string>(NoticeManager::kEverNoticedIdListKey);
    std::unordered_set<std::string> all = ids ? *ids : std::unordered_set<std::string>{};
    all.insert(id);
    Vrel::DataCoder::SaveValue(NoticeManager::kEverNoticedIdListKey, all);
}

} // namespace notice_test
