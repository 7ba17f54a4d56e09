/*
 * Shows a bubble with a chest's rewards and hides it again, both with short scale tweens. Init
 * places it, picks the arrow, fills the reward cells and opens it; Update closes it at the next
 * press. Both tweens are tied to the game object, so starting one first ends the other.
 */
#include "meta/chests/screens/EveryDayBoxRewardTip.h"

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "ui/framework/PanelKit.h"

void EveryDayBoxRewardTip::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isShow", isShow);
}

void EveryDayBoxRewardTip::Awake() { gameObject()->SetActive(false); }

void EveryDayBoxRewardTip::Update() {
    if (isShow && engine::Input::GetMouseButton(0)) {
        // Cleared before closing, so a held button does not restart the close at every update.
        isShow = false;
        CloseUIAnim();
    }
}

void EveryDayBoxRewardTip::Init(const engine::Vector3& position, const std::vector<ResourceItem>& rewards,
                                int32_t boxIndex) {
    isShow = true;
    engine::Vector3 at = position;
    const bool last = boxIndex == kLastChest;
    if (last) at.x -= kLastChestShift;
    transform()->setPosition(at);
    if (arrowGos.size() > 1) {
        kit::Show(arrowGos[1].get(), last);
        kit::Show(arrowGos[0].get(), !last);
    }
    FillSlots();
    // Cells past the last reward are hidden, and rewards past the last cell are not shown: two
    // rewards on four cells leave two hidden.
    for (size_t i = 0; i < showAwardItems.size(); ++i) {
        ShowAwardItem* cell = showAwardItems[i].get();
        if (!cell) continue;
        const bool shown = i < rewards.size();
        kit::Show(cell, shown);
        if (shown)
            cell->ShowInit(
                DataStruct::BoxUnit(DataStruct::BoxUnit::Item, ItemIds::Id(rewards[i].itemType), rewards[i].num), 0);
    }
    OpenUIAnim();
}

void EveryDayBoxRewardTip::FillSlots() {
    // Slots from the scene or from an earlier Init are reused. Without a holder or a pool the list
    // stays empty and the next Init tries again.
    if (!showAwardItems.empty()) return;
    engine::Transform* holder = transform()->Find("slots");
    ObjectPool* pool = ObjectPool::GetInstance();
    if (!holder || !pool) return;
    for (int i = 0; i < kSlots; ++i) {
        engine::GameObject* go = pool->GetObj(ShowAwardItem::kPoolName);
        if (!go) return;
        go->transform()->SetParent(holder, false);
        go->transform()->setLocalScale({0.7f, 0.7f, 1});
        showAwardItems.emplace_back(go->GetComponent<ShowAwardItem>());
    }
}

void EveryDayBoxRewardTip::Close() {
    isShow = false;
    CloseUIAnim();
}

void EveryDayBoxRewardTip::OpenUIAnim() {
    engine::Tweens::Kill(gameObject(), true); // a running close finishes and hides the tip first
    gameObject()->SetActive(true);
    transform()->setLocalScale({0, 0, 0});
    engine::Tweens::Scale(transform(), {1, 1, 1}, 0.2f)->SetUpdate(true).SetTarget(gameObject());
}

void EveryDayBoxRewardTip::CloseUIAnim() {
    // A running opening is finished first, and the close then starts from full size.
    engine::Tweens::Kill(gameObject(), true);
    transform()->setLocalScale({1, 1, 1});
    engine::Ref<engine::GameObject> go(gameObject());
    engine::Tweens::Scale(transform(), {0, 0, 0}, 0.2f)->SetUpdate(true).SetTarget(gameObject()).OnComplete([go] {
        if (engine::GameObject* g = go.get()) g->SetActive(false);
    });
}

KIT_WIDGET_TYPE_OPS(EveryDayBoxRewardTip)
