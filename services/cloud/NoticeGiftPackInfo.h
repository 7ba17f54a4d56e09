#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/text/I18NText.h"
#include "services/login/GiftItemInfo.h"

class NoticeUnit;

// The items a gift pack can also be had for, and when that offer appears.
struct NoticeGiftPackSpecialConsumeCondition {
    std::vector<GiftItemInfo> consumeInfos;
    std::string appearCondition;

    // The appear condition, evaluated without an environment.
    bool EvaluateAppearCondition() const;
};

// One gift pack of a gift-pack notice, built by the notice's receiver from its bridge arguments.
class NoticeGiftPackInfo {
public:
    std::string noticeId; // also the pay scene of the pack's product
    std::string packId;
    std::string priceId;
    std::string localPrice;
    std::string originPrice;
    std::string extraArgs;
    int32_t allowedTableVersionAbove = 0; // > 0: shown from this main table version on
    int32_t packOrder = 1000;
    std::string imageInfo;
    int32_t buyCountLimit = 1; // <= 0: no limit
    Vrel::I18NText title;
    Vrel::I18NText description;
    std::vector<GiftItemInfo> giftItemInfos;
    std::shared_ptr<NoticeGiftPackSpecialConsumeCondition> specialConsumeCondition;

    // The pack's stored notice (NoticeManager::GetNoticeUnit(noticeId)), looked up on first use
    // and kept while it is stored; null when there is none.
    std::shared_ptr<NoticeUnit> TryGetLinkedNoticeUnit();
    void SetLinkedNoticeUnitInternal(const std::shared_ptr<NoticeUnit>& unit) { linkedNoticeUnit_ = unit; }

    // Whether the pack may be shown now: a stored notice, a new enough table version, purchases
    // on (or an item offer), some goods, then the notice's own show condition.
    bool EvaluateShowCondition();
    bool EvaluateSpecialConsumeCondition() const;
    // Purchases left, in total and in the current season; -1 without any limit.
    int32_t GetLeftBuyCount();

private:
    std::weak_ptr<NoticeUnit> linkedNoticeUnit_;
};
