/*
 * Turns the reward cell of an achievement row into items per stage and answers what a stage
 * demands and grants. While a row loads, OnFieldLoadProgress takes the "rewards" field and hands
 * its text to ParseRewards, which cuts it with Split and reads numbers with ParseInt. StageItems
 * later reads that parsed result, so it yields nothing until the field has been loaded.
 * GetRequirement instead looks the row up by kind and may scale the threshold by the shop's
 * currency.
 */
#include "meta/daily/DailyTaskTables.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "framework/tables/StaticGroup.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"

namespace {

// Strips spaces and tabs only; a line break stays and makes ParseInt fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one number: "12x" fails, though out then already holds 12, so use
// out only on true.
bool ParseInt(std::string_view text, int32_t& out) {
    text = Trim(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// Empty pieces are passed on too: "a;" gives "a" and "", and an empty text gives one empty piece.
template <class F> void Split(std::string_view text, char sep, F&& each) {
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        each(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

} // namespace

std::vector<std::vector<std::optional<ResourceItem>>> AchievementStaticInfo::ParseRewards(std::string_view cell,
                                                                                          int32_t rowId) {
    std::vector<std::vector<std::optional<ResourceItem>>> stages;
    Split(cell, ';', [&](std::string_view stageText) {
        // A blank stage takes no index: "1|5;;2|3" gives two stages, with 2|3 at index 1.
        if (Trim(stageText).empty()) return;
        auto& slots = stages.emplace_back();
        Split(stageText, ',', [&](std::string_view itemText) {
            // The slot is added before any check, so a bad item still keeps its place among its
            // neighbours.
            auto& slot = slots.emplace_back();
            const size_t bar = itemText.find('|');
            const std::string_view idText = itemText.substr(0, bar);
            if (Trim(idText).empty()) return; // an empty item leaves its slot empty, quietly
            int32_t id = 0, count = 0;
            if (bar == std::string_view::npos || !ParseInt(idText, id) || !ParseInt(itemText.substr(bar + 1), count)) {
                engine::Log::Error(std::string(kRewardError) + ": " + kTablePath + " row " + std::to_string(rowId) +
                                   " stage " + std::to_string(stages.size() - 1) + " item \"" + std::string(itemText) +
                                   "\" is not id|count; its slot stays empty");
                return;
            }
            slot = ResourceItem(static_cast<ItemType>(id), count);
        });
    });
    return stages;
}

bool AchievementStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished || progressInfo.TableKey != "rewards") return false;
    rewards = ParseRewards(progressInfo.TableValue, Id());
    return true;
}

std::vector<ResourceItem> AchievementStaticInfo::StageItems(int32_t stage) const {
    std::vector<ResourceItem> items;
    if (stage < 0 || stage >= static_cast<int32_t>(rewards.size())) return items;
    // Empty slots are dropped here, so positions in the result can differ from those in the row.
    for (const auto& slot : rewards[static_cast<size_t>(stage)])
        if (slot) items.push_back(*slot);
    return items;
}

namespace {
// The currency sign of the first product of the purchase list; empty without products.
std::string FirstProductSign() {
    const auto& products = PurchaseManager::GetPurchaseInfoDict();
    for (const auto& [scene, info] : products)
        if (info) return info->FeeSign();
    return {};
}
} // namespace

int32_t AchievementStaticInfo::GetRequirement(int32_t stage, AchievementType type) {
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(type));
    if (!row || row->requirement.empty()) return 0;
    // Clamps to the ladder: with {10, 50, 100}, stage 5 reads index 2 (100) and stage -1 reads
    // index 0 (10).
    const size_t at = stage < 0 ? 0 : std::min(static_cast<size_t>(stage), row->requirement.size() - 1);
    int32_t threshold = row->requirement[at];
    // The product list is consulted only for the recharge kind; a threshold of 100 becomes 600.
    if (type == AchievementType::RechargeAmount && FirstProductSign() == "￥") threshold *= 6;
    return threshold;
}
