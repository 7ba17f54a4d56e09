/*
 * Looks up redeem codes and gift names in two separately saved sets, which are loaded with the
 * shared state and read again together after a save replacement.
 */
#include "services/login/GiftCodeManager.h"

#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveHashSet.h"

namespace {

struct State {
    Vrel::AutoSaveHashSet<std::string> hasDeliveredGiftCodes{GiftCodeManager::kDeliveredGiftCodesKey, {}};
    Vrel::AutoSaveHashSet<std::string> hasDeliveredGiftNames{GiftCodeManager::kDeliveredGiftNamesKey, {}};
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "GiftCodeManager", state);
    return state;
}

} // namespace

bool GiftCodeManager::IsGiftCodeUsed(const std::string& giftCode) {
    // The match is exact, capitals included: "ABC" does not count as used because "abc" was.
    return S().hasDeliveredGiftCodes.Value()->count(giftCode) > 0;
}

bool GiftCodeManager::IsGiftCodeNameUsed(const std::string& giftName) {
    return S().hasDeliveredGiftNames.Value()->count(giftName) > 0;
}

void GiftCodeManager::ReloadNeededSave() {
    auto& s = S();
    s.hasDeliveredGiftCodes.Reload();
    s.hasDeliveredGiftNames.Reload();
}
