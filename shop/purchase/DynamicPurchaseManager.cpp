/*
 * Keeps the saved records of packs whose products are made at run time, and turns the saved
 * builders into PurchaseInfo rows of the purchase table, keyed by scene. The builders are the
 * lasting source and the rows are derived from them. ReloadNeededSave refreshes only the records,
 * so ReloadDynamicPurchaseInfos has to follow for the table to match. The other methods answer
 * lookups by pack, order or price id from the same shared state.
 */
#include "shop/purchase/DynamicPurchaseManager.h"

#include <utility>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/StaticGroup.h"
#include "shop/purchase/PurchaseInfo.h"

namespace {

struct State {
    Vrel::AutoSaveDict<std::string, int32_t> paidPacksCount{DynamicPurchaseManager::kPaidPacksCountKey, {}};
    Vrel::AutoSaveDict<std::string, std::string> orderIDLinkPackID{DynamicPurchaseManager::kOrderIDLinkPackIDKey, {}};
    Vrel::AutoSaveDict<std::string, std::string> lastPriceIDLinkPackID{
        DynamicPurchaseManager::kLastPriceIDLinkPackIDKey, {}};
    Vrel::AutoSaveValue<std::string> lastUnfinishedPriceIDLinkPackID{
        DynamicPurchaseManager::kLastUnfinishedPriceIDLinkPackIDKey, ""};
    Vrel::AutoSaveDict<std::string, DynamicPurchaseBuilder> packIDLinkPurchaseBuilder{
        DynamicPurchaseManager::kPackIDLinkPurchaseBuilderKey, {}};
};

// Created on first use, so the saved values are not loaded during program start. The second static
// makes the registration happen once, after the state it refers to exists.
State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DynamicPurchaseManager", state);
    return state;
}

// nullopt means no entry, which callers can tell apart from an entry that holds an empty text.
template <class Map> std::optional<std::string> Lookup(const Map& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

} // namespace

DynamicPurchaseBuilder::DynamicPurchaseBuilder(std::string scene, std::string packID, std::string priceID,
                                               std::string price, std::string goodsName, std::string goodsDescription,
                                               std::string extraArgs, float discountInfo, bool forceRealtimeFee,
                                               int32_t grade, std::string priceSign)
    : scene(std::move(scene)), packID(std::move(packID)), priceID(std::move(priceID)), price(std::move(price)),
      priceSign(std::move(priceSign)), forceRealtimeFee(forceRealtimeFee), discountInfo(discountInfo),
      extraArgs(std::move(extraArgs)), goodsName(std::move(goodsName)), goodsDescription(std::move(goodsDescription)),
      grade(grade) {}

// Makes a new row on each call and leaves the builder unchanged, so the same builder can be built
// again at every reload.
std::shared_ptr<PurchaseInfo> DynamicPurchaseBuilder::Build() const {
    auto row = std::make_shared<PurchaseInfo>();
    row->IsDynamicPack = true;
    row->SetIdStr(scene);
    row->scene = scene;
    row->status = true;
    row->itemID = packID;
    row->function = 0;
    row->priceID = priceID;
    // Works on the row's copy; the builder keeps the full price id for the next Build.
    Vrel::VrelUtils::SplitAndSetChannelString(row->priceID);
    row->grade = grade;
    row->canConsume = true;
    row->discount = discountInfo;
    row->forceRealtimeFee = forceRealtimeFee;
    row->feeForSDK = price;
    // Without a sign of its own the pack borrows that of the table's first row. With an empty
    // table the sign keeps its default.
    if (!priceSign.empty()) {
        row->feeSign = priceSign;
    } else {
        const auto& table = Vrel::StaticGroup<PurchaseInfo>::StrIdInfos();
        if (!table.empty()) row->feeSign = table.begin()->second->FeeSign();
    }
    // The sign is read through FeeSign(), as it is for the borrowed one. With sign "$" and price
    // "4.99" the shown fee is "$ 4.99"; with no sign it is just "4.99".
    if (row->FeeSign().empty()) {
        row->feeSign.clear();
        row->feeForShow = price;
    } else {
        row->feeForShow = row->FeeSign() + " " + price;
    }
    row->extraArgs = extraArgs;
    row->feeNameTextID = goodsName;
    row->desTextID = goodsDescription;
    return row;
}

// Compares all the values the constructor takes, floats exactly. A field added to the builder has
// to be added here too, or two builders that differ only in it count as equal.
bool DynamicPurchaseBuilder::IsBaseEqual(const DynamicPurchaseBuilder& o) const {
    return scene == o.scene && packID == o.packID && priceID == o.priceID && price == o.price &&
           priceSign == o.priceSign && extraArgs == o.extraArgs && goodsName == o.goodsName &&
           goodsDescription == o.goodsDescription && forceRealtimeFee == o.forceRealtimeFee &&
           discountInfo == o.discountInfo && grade == o.grade;
}

void DynamicPurchaseManager::ReloadDynamicPurchaseInfos() {
    auto& table = Vrel::StaticGroup<PurchaseInfo>::StrIdInfos();
    // The scenes are collected first and removed in a second loop, because removing rows while
    // walking the table could invalidate the iteration.
    std::vector<std::string> dynamicRows;
    for (const auto& [scene, row] : table)
        if (row->IsDynamicPack) dynamicRows.push_back(scene);
    for (const auto& scene : dynamicRows) table.Remove(scene);
    for (const auto& [packID, builder] : *S().packIDLinkPurchaseBuilder.Value()) {
        auto row = builder.Build();
        // The scene is copied out because the row is moved into the table below.
        const std::string scene = row->scene;
        // Any row already under this scene gives way, so when two builders share a scene the last
        // one visited stays.
        table.Remove(scene);
        table.Add(scene, std::move(row));
    }
}

void DynamicPurchaseManager::ReloadNeededSave() {
    auto& s = S();
    s.lastUnfinishedPriceIDLinkPackID.Reload("");
    s.paidPacksCount.Reload();
    s.orderIDLinkPackID.Reload();
    s.lastPriceIDLinkPackID.Reload();
    s.packIDLinkPurchaseBuilder.Reload();
}

// Asks the saved builders, not the purchase table, so the answer does not depend on the rows
// having been rebuilt.
bool DynamicPurchaseManager::IsPackBuilderExist(const std::string& packID) {
    return S().packIDLinkPurchaseBuilder.Value()->count(packID) > 0;
}

int32_t DynamicPurchaseManager::GetOnePaidPackCount(const std::string& packID) {
    const auto& counts = *S().paidPacksCount.Value();
    // A pack never paid counts as 0, and asking adds no entry to the saved counts.
    auto it = counts.find(packID);
    return it == counts.end() ? 0 : it->second;
}

std::optional<std::string> DynamicPurchaseManager::GetOrderIDLinkPackID(const std::string& orderID) {
    return Lookup(*S().orderIDLinkPackID.Value(), orderID);
}

std::optional<std::string> DynamicPurchaseManager::GetPriceIDLinkPackID(const std::string& priceID) {
    return Lookup(*S().lastPriceIDLinkPackID.Value(), priceID);
}

std::string DynamicPurchaseManager::LastUnfinishedPriceIDLinkPackID() {
    return S().lastUnfinishedPriceIDLinkPackID.Value();
}
