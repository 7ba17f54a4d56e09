// The lists of owned items the equipment screens show, their weighted orderings and the one-key
// equip of the hero screen.
#include <algorithm>
#include <map>
#include <utility>

#include "battle/view/PlayerShow.h"
#include "engine/ui/EventSystem.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/UIManager.h"

namespace {

using ItemList = EquipManager::ItemList;
using Weights = EquipManager::SortWeights;

// The largest values of EquipPart and EquipProfession; the rank is scaled like the quality.
constexpr float kPartScale = 6.0f;
// Used as 1 - profession / 303, so profession 0 scores the full weight, 303 scores nothing, and
// lower values come first.
constexpr float kProfessionScale = 303.0f;
constexpr float kRankScale = 3.0f;
constexpr float kQualityScale = 3.0f;

// An item without a static row counts as part 0. The profession and quality helpers below do the
// same with their own 0.
int32_t PartOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->parts : 0;
}
int32_t ProfessionOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->profession : 0;
}
int32_t QualityOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->quality : 0;
}
int32_t SuitOf(const EquipData& item) {
    auto row = item.StaticInfo();
    // The fallback is -1, not 0, so an item without a row is not taken for a suit whose value is
    // 0.
    return row ? row->suit : -1;
}

// Reduces a difference to -1, 0 or 1, so a large gap in a minor key cannot outweigh a more
// important key in the comparisons below.
int32_t Sign(int64_t value) { return (value > 0) - (value < 0); }

// The owned items in the group's order that pass the filter.
template <class Pred> ItemList Owned(Pred pred) {
    // Null entries are dropped before the filter runs, so a filter may dereference its item.
    ItemList list;
    for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos())
        if (item && pred(item)) list.push_back(item);
    return list;
}

// Adds up the weighted keys; AutoSort puts the highest score first. Part and profession are
// inverted so that low values score high. With the ByPart weights, part 1 gives (1 - 1/6) *
// 100000, about 83333, while level 100 gives 0.1 * 100 = 10. The id weight w[5] counts only in
// CompareFrames.
float Score(const std::shared_ptr<EquipData>& item, const Weights& w) {
    float score = 0.0f;
    // Asking for materials is costly; a zero weight cannot change the score.
    if (w[0] != 0.0f && EquipManager::IsEquipCanAwanke(item)) score += w[0];
    score += static_cast<float>(item->Lv()) / 1000.0f * w[1];
    score += static_cast<float>(item->EquipRank()) / kRankScale * w[2];
    score += (1.0f - static_cast<float>(PartOf(*item)) / kPartScale) * w[3];
    score += (1.0f - static_cast<float>(ProfessionOf(*item)) / kProfessionScale) * w[4];
    score += static_cast<float>(QualityOf(*item)) / kQualityScale * w[6];
    if (item->isEquip) score += w[7];
    return score;
}

// The higher value comes first: linked, cooling, open, not open, then a state not listed here. A
// frame with isBigLock set goes behind all of these, whatever its state.
int32_t FrameOrder(const DynamicEquipLinkFrameState& frame) {
    if (frame.isBigLock) return -1;
    switch (static_cast<EquipLinkFrameState>(frame.state)) {
    case EquipLinkFrameState::Linked: return 4;
    case EquipLinkFrameState::Cooling: return 3;
    case EquipLinkFrameState::Open: return 2;
    case EquipLinkFrameState::NotOpen: return 1;
    default: return 0;
    }
}

// > 0 puts a after b.
double CompareFrames(const DynamicEquipLinkFrameState& a, const DynamicEquipLinkFrameState& b, const Weights& w) {
    const int32_t orderA = FrameOrder(a), orderB = FrameOrder(b);
    auto itemA = a.equipData(), itemB = b.equipData();
    // Without an item on both sides there is nothing more to compare, so the frame order decides
    // alone. Equal orders give 0, and the stable sort keeps them as they were.
    if (!itemA || !itemB) return orderB - orderA;
    auto& A = *itemA;
    auto& B = *itemB;
    // FrameSortWeights leaves w[0] at 0, so sorting frames does not reach this costly check.
    const bool awakeA = w[0] != 0.0f && EquipManager::IsEquipCanAwanke(itemA);
    const bool awakeB = w[0] != 0.0f && EquipManager::IsEquipCanAwanke(itemB);
    // The factor keeps the frame order above every item key: the other weights from
    // FrameSortWeights sum to 111111 for each of the three named sort types, far below 100000000.
    return static_cast<double>(orderB - orderA) * 100000000.0 + Sign(awakeB - awakeA) * w[0] +
           Sign(B.Lv() - A.Lv()) * w[1] + Sign(B.EquipRank() - A.EquipRank()) * w[2] +
           Sign(PartOf(A) - PartOf(B)) * w[3] + Sign(ProfessionOf(A) - ProfessionOf(B)) * w[4] +
           Sign(A.Id() - B.Id()) * w[5] + Sign(QualityOf(B) - QualityOf(A)) * w[6] +
           Sign(static_cast<int32_t>(B.isEquip) - static_cast<int32_t>(A.isEquip)) * w[7];
}

// The fixed comparison of EquipSort and AwakenEquipSort; x is the leading flag.
template <class Flag> void FixedSort(ItemList& list, Flag flag) {
    // Each weight is larger than the sum of those after it, so the keys work strictly in turn:
    // flag, higher level, higher rank, lower part, lower profession, lower id, higher quality. If
    // a has level 10 and rank 1 and b has level 9 and rank 3, these two keys give -100000 + 10000
    // = -90000, and a comes first.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const int64_t c = Sign(flag(b) - flag(a)) * 1000000 + Sign(b->Lv() - a->Lv()) * 100000 +
                          Sign(b->EquipRank() - a->EquipRank()) * 10000 + Sign(PartOf(*a) - PartOf(*b)) * 1000 +
                          Sign(ProfessionOf(*a) - ProfessionOf(*b)) * 100 + Sign(a->Id() - b->Id()) * 10 +
                          Sign(QualityOf(*b) - QualityOf(*a));
        return c < 0;
    });
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// The slots are: 0 can be awakened, 1 level, 2 rank, 3 part, 4 profession, 5 id, 6 quality, 7
// worn. Score and CompareFrames read them by these positions, so a change of order must be made in
// all three places.
EquipManager::SortWeights EquipManager::PackageSortWeights(PackageSortType packageSortType, SortType sortType) {
    Weights w;
    switch (packageSortType) {
    case PackageSortType::ByPart: w = {0, 100, 1000, 100000, 10000, 10, 1, 0}; break;
    case PackageSortType::ByRank: w = {0, 100, 100000, 10000, 1000, 10, 1, 0}; break;
    // Score divides the level by 1000, so the level needs this large weight: one level is then
    // worth 10000, as much as the whole part term.
    case PackageSortType::ByLevel: w = {0, 10000000, 100, 10000, 1000, 10, 1, 0}; break;
    default: w = {0, 1, 1, 1, 1, 1, 1, 0}; break;
    }
    // With the ByPart weights these two outweigh all other keys. An unworn item that can be
    // awakened (10000000) precedes a worn one that cannot (5000000), and an item that is both
    // leads.
    if (sortType == SortType::Awaken) {
        w[0] = 10000000;
        w[7] = 5000000;
    }
    return w;
}

EquipManager::SortWeights EquipManager::FrameSortWeights(PackageSortType packageSortType) {
    // Frames are compared by sign, not by scaled value, so 100000 is enough here to put the level
    // above the other item keys.
    if (packageSortType == PackageSortType::ByLevel) return {0, 100000, 100, 10000, 1000, 10, 1, 0};
    return PackageSortWeights(packageSortType, SortType::Normal);
}

void EquipManager::PackageSort(ItemList& list, PackageSortType packageSortType, SortType sortType) {
    list = AutoSort(list, PackageSortWeights(packageSortType, sortType));
}

EquipManager::ItemList EquipManager::AutoSort(const ItemList& list, const SortWeights& weights) {
    // Each item is scored once up front, since Score may have to ask for materials. Null items are
    // left out of the result, and equal scores keep their order.
    std::vector<std::pair<float, std::shared_ptr<EquipData>>> scored;
    scored.reserve(list.size());
    for (const auto& item : list)
        if (item) scored.emplace_back(Score(item, weights), item);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    ItemList sorted;
    sorted.reserve(scored.size());
    for (auto& [score, item] : scored) sorted.push_back(std::move(item));
    return sorted;
}

void EquipManager::PackageSort(std::vector<std::shared_ptr<DynamicEquipLinkFrameState>>& frames,
                               PackageSortType packageSortType) {
    const Weights w = FrameSortWeights(packageSortType);
    // CompareFrames takes references, so empty pointers must go before the sort.
    std::erase(frames, nullptr);
    std::stable_sort(frames.begin(), frames.end(),
                     [&](const auto& a, const auto& b) { return CompareFrames(*a, *b, w) < 0; });
}

EquipManager::ItemList EquipManager::GetEquipPackageInfo(RoleProfession profession, PackageSortType sortType,
                                                         bool reverse, SortType sort) {
    const auto usable = GetEquipProfession(profession);
    // The comparison with reverse flips the filter: false keeps the items this profession can use,
    // true keeps those it cannot. Worn items are left out either way.
    auto list =
        Owned([&](const auto& item) { return !item->isEquip && Contains(usable, ProfessionOf(*item)) != reverse; });
    PackageSort(list, sortType, sort);
    return list;
}

EquipManager::ItemList EquipManager::GetEquipPackageInfo(EquipSuit suit, int32_t part) {
    auto list = Owned([&](const auto& item) {
        return !item->isEquip && SuitOf(*item) == static_cast<int32_t>(suit) && PartOf(*item) == part;
    });
    PackageSort(list, PackageSortType::ByLevel, SortType::Normal);
    return list;
}

EquipManager::ItemList EquipManager::GetEquipPackageInfo(EquipSuit suit) {
    auto list = Owned([&](const auto& item) { return !item->isEquip && SuitOf(*item) == static_cast<int32_t>(suit); });
    PackageSort(list, PackageSortType::ByLevel, SortType::Normal);
    return list;
}

// Part -1 stands for all parts. noEquip is tested before the awaken rule, so with it set the list
// holds unworn items of any rank, even for SortType::Awaken.
EquipManager::ItemList EquipManager::GetEquipPackageInfo(int32_t part, SortType sortType, bool noEquip) {
    std::vector<int32_t> shown;
    // A uuid of 0 marks an empty slot and is not collected.
    for (const auto& [slot, uuid] : CurEquipPartItems())
        if (uuid) shown.push_back(uuid);
    auto list = Owned([&](const auto& item) {
        if (part != -1 && PartOf(*item) != part) return false;
        if (noEquip) return !item->isEquip;
        // The awaken list takes items above rank 0 that are unworn or sit in one of the current
        // slots; an item marked as worn but not found in those slots is left out.
        if (sortType == SortType::Awaken)
            return item->EquipRank() > 0 && (!item->isEquip || Contains(shown, item->uuid));
        return true;
    });
    // A sort type other than these two leaves the items in the order in which Owned found them.
    if (sortType == SortType::Awaken)
        PackageSort(list, PackageSortType::ByPart, SortType::Awaken);
    else if (sortType == SortType::Normal)
        PackageSort(list, PackageSortType::ByLevel, SortType::Normal);
    return list;
}

EquipManager::ItemList EquipManager::GetEquipPackageInfo(bool haveSort) {
    auto list = Owned([](const auto& item) { return !item->isEquip; });
    if (haveSort) PackageSort(list, PackageSortType::ByLevel, SortType::Normal);
    return list;
}

bool EquipManager::QuickEquip(RoleProfession profession) {
    // Accepts the exact profession, its group of a hundred, and 0. For 302, integer division gives
    // the list 302, 300, 0.
    const std::vector<int32_t> usable = {profession, profession / 100 * 100, 0};
    auto candidates = Owned([&](const auto& item) { return Contains(usable, ProfessionOf(*item)); });
    // Each main value re-levels its item: compute them once, not per comparison.
    std::map<int32_t, int32_t> mainValues;
    for (const auto& item : candidates) mainValues[item->uuid] = item->MainValue();
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        // Main value decides first, then rank, then level; 100, 10 and 1 keep a lower key from
        // overturning a higher one.
        const int32_t c = Sign(mainValues[b->uuid] - mainValues[a->uuid]) * 100 +
                          Sign(b->EquipRank() - a->EquipRank()) * 10 + Sign(b->Lv() - a->Lv());
        return c < 0;
    });
    ItemList chosen;
    std::vector<int32_t> parts;
    for (const auto& item : candidates) {
        if (chosen.size() == static_cast<size_t>(kEquipPartCount)) break;
        // Candidates run from best to worst, so the first one met for a part is the best for it
        // and later ones are passed over.
        if (Contains(parts, PartOf(*item))) continue;
        parts.push_back(PartOf(*item));
        chosen.push_back(item);
    }
    bool changed = false;
    // The call stands left of the ||, so it runs for each chosen item. With the operands swapped,
    // the first success would skip all the remaining parts.
    for (const auto& item : chosen) changed = EquipEquipment(item, false, false) || changed;
    if (auto* show = PlayerShowManager::Instance.get()) show->Check(EquipManager::EquippedLook());
    // The event goes out once for the whole set, and only if something was put on; otherwise the
    // player gets a bubble.
    if (changed)
        Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, nullptr);
    else
        ShowBubbleAtSelected(kBestEquipBubble);
    return changed;
}

void EquipManager::EquipSort(ItemList& list) {
    std::erase(list, nullptr);
    FixedSort(list, [](const auto& item) { return static_cast<int64_t>(item->isNewEquipID); });
}

void EquipManager::AwakenEquipSort(ItemList& list) {
    std::erase(list, nullptr);
    // Materials are looked up once per item, not per comparison.
    std::map<int32_t, bool> awake;
    // Fills the map for every item in the list before sorting, so the comparison only looks values
    // up.
    for (const auto& item : list) awake[item->uuid] = IsEquipCanAwanke(item);
    FixedSort(list, [&](const auto& item) { return static_cast<int64_t>(awake[item->uuid]); });
}

bool EquipManager::GetBagHaveShowEquip() {
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item && !item->isEquip) return true;
    return false;
}

// Every slot must hold an item whose lvNew reaches lv. An empty slot or a uuid without an item
// gives false; with no slots at all the result is true.
bool EquipManager::GetAllEquippedEquipMoreLv(int32_t lv) {
    for (const auto& [part, uuid] : CurEquipPartItems()) {
        auto item = uuid ? GetEquipDataByUUID(uuid) : nullptr;
        if (!item || item->lvNew < lv) return false;
    }
    return true;
}

// The bubble is attached to the object the event system has selected, so with nothing selected
// none is shown.
void EquipManager::ShowBubbleAtSelected(const char* key) {
    auto* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    if (auto* ui = UIManager::GetInstance())
        ui->ShowBubble(1, key, selected, static_cast<BubbleDir>(1), 350, engine::TextAnchor::MiddleCenter);
}
