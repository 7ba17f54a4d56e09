#pragma once
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
}
struct ItemInfo;

// The reward reveal: one cell per reward, flying in one after another once the panel's opening
// clip reaches its event; each cell is taken by the player (cards and props through their
// pickers) and when the last one goes the opener is called back and the panel closes. The same
// component serves the room rewards (OpenBoxPanel) and the effects' card choices (OpenBoxPanel2),
// so both can be open at once. Its clip and tweens run on real time, as the open panel pauses the
// game. Main thread only.
class SettlementItem;

class OpenBoxPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "OpenBoxPanel";
    static constexpr const char* kControllerPath = "UI/Animators/OpenBoxPanel";
    static constexpr const char* kOpenState = "Succed2";
    static constexpr const char* kCellNode = "Node";
    // Where a reveal opened without the settlement look starts its clip (normalised time).
    static constexpr float kCommonStart = 0.22f;
    static constexpr float kFlyStep = 0.1f;
    static constexpr float kFlyDrop = 200.0f;

    // The cell template (inactive, inside the panel) and the row the cells live in.
    kit::Widget<engine::GameObject> ItemPrefabs{this};
    kit::Widget<engine::GameObject> Content{this};
    kit::Widget<engine::GameObject> SettlementBG{this}, commonBG{this};
    std::function<void()> callBack;
    kit::Widget<engine::GameObject> breakReward{this};
    kit::Widget<engine::GameObject> bg{this};
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::GameObject>> itemList;
    // Told the position (in Init's list) of each cell as it is taken, before the panel decides
    // whether it was the last; Init clears it.
    std::function<void(int position)> onCellTaken;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(const std::vector<ItemInfo>& items, std::function<void()> callBack, bool isShow);
    // Events of the opening clip.
    void AniCallBack();
    void AniCallback_Sound();
    // A cell tells the panel it is being taken (it is still under Content).
    void CheckIsNull();
    // A cell says which of Init's rewards it was, as it is taken.
    void CellTaken(int position);
    // The opener is called back, then the panel closes.
    void ClosePanel();
    void OpenUIAnim() override;
    float CloseUIAnim() override;
    // The player leaves the reveal: untaken cells are forfeited.
    void Close() override;
    void ShowSettlementBG(bool isShow);
    void Emtpy();
    // Cells under Content not yet taken (a taken cell stays there until the frame ends).
    int CellCount() const;
    // The reward cells not taken yet, in order.
    std::vector<SettlementItem*> OpenCells() const;
};

void RegisterOpenBoxPanelTemplates();
