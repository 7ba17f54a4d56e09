/*
 * Routes messages and gains to an installed function first and to the UI manager otherwise; with
 * neither, a tip is logged and a gain shows nothing.
 */
#include "player/PlayerTips.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "ui/framework/UIManager.h"

namespace PlayerTips {
namespace {
// More icons than the widget has children fly no further icon.
constexpr int64_t kMaxIcons = 1000;
TipShower& Tip() {
    static TipShower shower;
    // Initialised on the first call, so the slot is registered once however often Tip is called.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PlayerTips tip", shower);
    return shower;
}
GetItemShower& GetItem() {
    static GetItemShower shower;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PlayerTips item", shower);
    return shower;
}
} // namespace

void ShowTip(const std::string& text) {
    if (Tip())
        Tip()(text);
    else if (auto* ui = UIManager::Instance())
        ui->ShowTip(text, 1, 300, false);
    else
        engine::Log::Info("tip: " + text);
}

void ShowGetItem(ItemType type, int64_t num) {
    // An installed function gets the full amount. The cap applies to the manager path, where it
    // keeps a large amount within int: 5000000000 becomes 1000.
    if (GetItem())
        GetItem()(type, num);
    else if (auto* ui = UIManager::Instance())
        ui->ShowGetItem(type, static_cast<int>(std::min<int64_t>(num, kMaxIcons)));
}

void SetTipShower(TipShower shower) { Tip() = std::move(shower); }
void SetGetItemShower(GetItemShower shower) { GetItem() = std::move(shower); }
} // namespace PlayerTips
