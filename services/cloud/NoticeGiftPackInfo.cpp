/*
 * Decides whether a gift pack may be shown and how many purchases are left. Both answers combine
 * the pack's own fields with its notice, reached through a weak link, and the purchase counts come
 * from CloudPackManager.
 */
#include "services/cloud/NoticeGiftPackInfo.h"

#include <algorithm>

#include "framework/condition/VrelCondition.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/cloud/CloudPackManager.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/NoticeUnit.h"
#include "services/analytics/VrelUserInfo.h"

bool NoticeGiftPackSpecialConsumeCondition::EvaluateAppearCondition() const {
    return Vrel::VrelCondition::EvaluateWithNoError(appearCondition);
}

std::shared_ptr<NoticeUnit> NoticeGiftPackInfo::TryGetLinkedNoticeUnit() {
    // The notice unit owns its pack, so a strong link back would keep both alive for good. A
    // failed lookup leaves the link empty and the next call tries again.
    if (auto unit = linkedNoticeUnit_.lock()) return unit;
    auto unit = NoticeManager::GetNoticeUnit(noticeId);
    linkedNoticeUnit_ = unit;
    return unit;
}

bool NoticeGiftPackInfo::EvaluateSpecialConsumeCondition() const {
    return specialConsumeCondition && specialConsumeCondition->EvaluateAppearCondition();
}

bool NoticeGiftPackInfo::EvaluateShowCondition() {
    auto unit = TryGetLinkedNoticeUnit();
    if (!unit) return false;
    if (allowedTableVersionAbove > 0 && VrelUserInfo::TableVersionMain() < allowedTableVersionAbove) return false;
    if (!specialConsumeCondition && Vrel::VrelInitArgs::IsNoPurchaseVersion()) return false;
    if (giftItemInfos.empty()) return false;
    // Kept last because it can save the first impression: a pack refused above does not start its
    // expiry countdown.
    return unit->RefreshConditionToShow();
}

int32_t NoticeGiftPackInfo::GetLeftBuyCount() {
    const int32_t bought = CloudPackManager::GetBuyPackCountByAllMethod(noticeId);
    bool limited = buyCountLimit > 0;
    int32_t left = limited ? buyCountLimit - bought : 0;
    if (auto unit = TryGetLinkedNoticeUnit()) {
        const auto& body = unit->cloudUnit;
        if (body.seasonDuration > 0 && body.seasonBuyCountLimit > 0) {
            const int32_t seasonLeft = body.seasonBuyCountLimit - unit->dynamicUnit.GetSeasonBuyCount(body.CurSeason());
            // The tighter limit wins: 5 in total with 3 bought leaves 2, but a used-up season
            // limit of 1 makes it 0.
            left = limited ? std::min(left, seasonLeft) : seasonLeft;
            limited = true;
        }
    }
    // Clamped so that 2 bought of 1 gives 0, not the -1 that means no limit.
    return limited ? std::max(0, left) : -1;
}
