/*
 * Picks between the table price and the confirmed realtime price, and completes a row once its
 * cells are read. Each getter falls back on its own, so a fee confirmed without a sign still
 * leaves FeeSign with the table's sign.
 */
#include "shop/purchase/PurchaseInfo.h"

#include "framework/VrelUtils.h"

std::string PurchaseInfo::Fee() const { return forceRealtimeFee && RealtimeFee ? *RealtimeFee : feeForSDK; }

std::string PurchaseInfo::FeeSign() const { return forceRealtimeFee && RealtimeFeeSign ? *RealtimeFeeSign : feeSign; }

std::string PurchaseInfo::FeeForShow() const {
    return forceRealtimeFee && RealtimeFeeForShow ? *RealtimeFeeForShow : feeForShow;
}

bool PurchaseInfo::IsFeeAvailable() const { return forceRealtimeFee ? RealtimeFee.has_value() : !feeForSDK.empty(); }

void PurchaseInfo::SetRealtimeFee(const std::optional<std::string>& sign, const std::string& fee) {
    RealtimeFeeSign = sign;
    RealtimeFee = fee;
    RealtimeFeeForShow = sign ? *sign + " " + fee : fee;
}

void PurchaseInfo::ClearRealtimeFee() {
    RealtimeFeeSign.reset();
    RealtimeFee.reset();
    RealtimeFeeForShow.reset();
}

bool PurchaseInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    scene = IdStr();
    // "$" and "0.99" become "$ 0.99"; an empty sign leaves "0.99".
    if (feeForShow.empty()) feeForShow = feeSign.empty() ? feeForSDK : feeSign + " " + feeForSDK;
    Vrel::VrelUtils::SplitAndSetChannelString(itemID);
    // Must run before the copy, so that priceID gets the value chosen for the channel.
    priceID = itemID;
    return false;
}
