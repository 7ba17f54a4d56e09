// Linking: a level-1 item in an open link frame reads the level of the sixth-best owned item.
// The frames are saved records, one per row of "table/table_EquipLinkFrame"; a frame that gives
// its item back cools down for takeDownLinkEquipCd seconds of trusted time.
#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "services/net/WebTime.h"

namespace {

using Frame = DynamicEquipLinkFrameState;
using Frames = Vrel::SingleDynamicGroup<Frame>;
using State = EquipLinkFrameState;

// The cost kind of frames the endless deep's difficulty opens (kind 1 frames are paid for).
constexpr int32_t kCostEndlessDeep = 2;

int32_t CostAt(const Frame& frame, size_t i) {
    auto row = frame.StaticInfo();
    return row && row->cost.size() > i ? row->cost[i] : 0;
}

bool Is(const Frame& frame, State state) { return frame.state == static_cast<int32_t>(state); }
void Set(Frame& frame, State state) { frame.state = static_cast<int32_t>(state); }

int32_t PartOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->parts : 0;
}

} // namespace

std::vector<std::shared_ptr<DynamicEquipLinkFrameState>> EquipManager::LinkFrames() {
    std::vector<std::shared_ptr<Frame>> frames;
    for (const auto& [id, frame] : Frames::Instance().Infos())
        if (frame) frames.push_back(frame);
    return frames;
}

void EquipManager::ReloadLinkFrames() { Frames::Instance().Reload(); }

void EquipManager::RefreshLinkEquip() {
    std::set<int32_t> linked;
    for (const auto& frame : LinkFrames())
        if (Is(*frame, State::Linked)) linked.insert(frame->equipDataUuid);
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        if (!item) continue;
        const bool link = linked.contains(item->uuid);
        if (item->isLinkEquip == link) continue;
        item->isLinkEquip = link;
        item->Save();
    }
}

void EquipManager::RefreshLinkEquip(const std::shared_ptr<EquipData>& item) {
    if (!item) return;
    item->isLinkEquip = true;
    item->SetLv(GetLinkLv());
    item->Save();
}

EquipManager::ItemList EquipManager::GetCanLinkEquip(int32_t part, PackageSortType sortType, bool sort) {
    ItemList list;
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item && !item->isLinkEquip && !item->isLinkEquipMaterial && item->Lv() == 1 &&
            (part == -1 || PartOf(*item) == part))
            list.push_back(item);
    if (sort) PackageSort(list, sortType, SortType::Normal);
    return list;
}

void EquipManager::LinkEquip(const std::shared_ptr<EquipData>& item,
                             const std::shared_ptr<DynamicEquipLinkFrameState>& frame) {
    if (!item || !frame) {
        engine::Log::Error("EquipManager: LinkEquip needs an item and a frame; nothing linked");
        return;
    }
    if (item->isLinkEquip) {
        engine::Log::Error("已经是共鸣装备，不能重复共鸣");
        return;
    }
    if (item->Lv() > 1) {
        engine::Log::Error("只能共鸣等级为1级的装备");
        return;
    }
    Vrel::DataCoder::Group together; // the item and its frame land as one change
    RefreshLinkEquip(item);
    Set(*frame, State::Linked);
    frame->equipDataUuid = item->uuid;
    frame->Save();
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, Vrel::MakeEventArgs(item));
}

void EquipManager::TakeDownLinkEquip(const std::shared_ptr<DynamicEquipLinkFrameState>& frame) {
    if (!frame || !Is(*frame, State::Linked)) {
        engine::Log::Error("只能取消已共鸣的装备");
        return;
    }
    Vrel::DataCoder::Group together; // the item and its frame land as one change
    auto item = GetEquipDataByUUID(frame->equipDataUuid);
    if (item) RefreshLinkEquip(item);
    Set(*frame, State::Cooling);
    if (item) {
        item->isLinkEquip = false;
        item->SetLv(item->lvNew);
        item->Save();
    }
    frame->equipDataUuid = 0;
    frame->refreshTime = WebTime::NowUnixSeconds() + takeDownLinkEquipCd;
    frame->Save();
    // The frame holds no item any more: the change names none.
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, nullptr);
}

bool EquipManager::PayAndEndLinkCooldown(const std::shared_ptr<DynamicEquipLinkFrameState>& frame, int32_t diamonds,
                                         int64_t now) {
    auto* user = UserDataManager::instance();
    if (!user || !frame || !Is(*frame, State::Cooling) || UserDataManager::GetItemCount(ItemType::Diamond) < diamonds)
        return false;
    Vrel::DataCoder::Group together; // the diamonds and the frame land as one change
    if (!user->AddUserItem(ItemType::Diamond, -diamonds, false)) return false;
    frame->refreshTime = now;
    frame->Save();
    return true;
}

bool EquipManager::PayAndOpenLinkFrame(const std::shared_ptr<DynamicEquipLinkFrameState>& frame, ItemType item,
                                       int32_t count, int32_t diamonds) {
    auto* user = UserDataManager::instance();
    if (!user || !frame || !Is(*frame, State::NotOpen)) return false;
    const bool byDiamonds = diamonds > 0;
    if (UserDataManager::GetItemCount(byDiamonds ? ItemType::Diamond : item) < (byDiamonds ? diamonds : count))
        return false;
    Vrel::DataCoder::Group together; // the price and the open frame land as one change
    if (byDiamonds) {
        if (!user->AddUserItem(ItemType::Diamond, -diamonds, false)) return false;
        // What is held of the cost item goes too: the diamonds stood in for the rest.
        const int64_t have = UserDataManager::GetItemCount(item);
        if (have > 0 && item != ItemType::Diamond)
            user->AddUserItem(item, -static_cast<int32_t>(std::min<int64_t>(have, INT32_MAX)), false);
    } else if (!user->AddUserItem(item, -count, false)) {
        return false;
    }
    Set(*frame, State::Open);
    frame->Save();
    return true;
}

void EquipManager::RefreshEquipLinkFrameState() {
    const int32_t passed = EndLessDeepManager::EndLessDeepdifficulty() - 1;
    for (const auto& frame : LinkFrames()) {
        if (frame->state == 0) {
            auto row = frame->StaticInfo();
            Set(*frame, row && row->defaultOpen == 1 ? State::Open : State::NotOpen);
            frame->Save();
        }
        if (Is(*frame, State::NotOpen) && CostAt(*frame, 0) == kCostEndlessDeep && CostAt(*frame, 1) == 1 &&
            passed >= CostAt(*frame, 2)) {
            Set(*frame, State::Open);
            frame->Save();
        }
    }
}

std::vector<std::shared_ptr<DynamicEquipLinkFrameState>>
EquipManager::GetDynamicEquipLinkFrameStates(PackageSortType packageSort) {
    std::vector<std::shared_ptr<Frame>> output, closed;
    for (const auto& frame : LinkFrames()) (Is(*frame, State::NotOpen) ? closed : output).push_back(frame);
    // The next frame of each cost kind: the smallest cost, the first on a tie.
    std::map<int32_t, std::shared_ptr<Frame>> next;
    for (const auto& frame : closed) {
        auto& best = next[CostAt(*frame, 0)];
        if (!best || CostAt(*frame, 2) < CostAt(*best, 2)) best = frame;
    }
    for (const auto& frame : closed) {
        frame->isBigLock = next[CostAt(*frame, 0)] != frame;
        output.push_back(frame);
    }
    PackageSort(output, packageSort);
    return output;
}
