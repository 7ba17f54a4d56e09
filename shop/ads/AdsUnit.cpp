/*
 * Decides from a unit's run-time state and the current minute whether its loaded ad can be shown.
 */
#include "shop/ads/AdsUnit.h"

#include "shop/ads/AdsManager.h"

bool AdsUnit::IsReady() const {
    if (_isDestroy || id == 0) return false;
    return _isReady && !IsTimeout();
}

bool AdsUnit::IsTimeout() const {
    if (_isDestroy || id == 0 || !_isReady || limitMinutes == 0) return false;
    // The limit itself already counts as expired: ready at minute 1000 with a limit of 30, the ad
    // times out at 1030.
    return AdsManager::GetNowTimeInMinute() - _readyTime >= limitMinutes;
}
