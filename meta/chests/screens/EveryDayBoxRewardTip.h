#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "player/RewardUnits.h"
#include "ui/framework/BoundWidgets.h"

class ShowAwardItem;
namespace engine {
class GameObject;
}
KIT_WIDGET_TYPE(ShowAwardItem)

// The bubble over an activity chest of the daily page that cannot be claimed yet: what it holds.
// Hidden until used; the next press anywhere closes it.
class EveryDayBoxRewardTip : public kit::View {
public:
    static constexpr const char* kTypeName = "EveryDayBoxRewardTip";
    // The last chest's bubble sits this far left so it stays on screen.
    static constexpr float kLastChestShift = 80.0f;
    static constexpr int32_t kLastChest = 5;
    // Reward slots made from the pool when the scene set none.
    static constexpr int kSlots = 4;

    bool isShow = false;
    kit::WidgetList<ShowAwardItem> showAwardItems{this};
    // 0 the normal arrow, 1 the last chest's.
    kit::WidgetList<engine::GameObject> arrowGos{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Init(const engine::Vector3& position, const std::vector<ResourceItem>& rewards, int32_t boxIndex);
    void Close();
    void OpenUIAnim();
    void CloseUIAnim();

private:
    void FillSlots();
};
