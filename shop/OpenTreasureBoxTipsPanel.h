#pragma once
// The shared spend-confirm dialog: what is paid (icon, count, held) and an OK action. Each kind
// has its own title and content texts; the content can be replaced.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

enum class OpenTreasureBoxTipsPanelType : int32_t {
    None = 0,
    DiamondOpenBox = 1,
    KeyOpenBox = 2,
    DiamondUnlockBox = 3,
    BuyCoin = 4,
    BuyDiamond = 5,
    BuyUpgradeStone = 6,
    BuyBreakStone = 7,
    EquipLockLinkFrame = 8,
    RefreshRedeem = 9,
    BuyChallengeModeCount = 10,
    EquipLinkCdReset = 11,
    AddSpecialTime = 12,
};

class OpenTreasureBoxTipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "OpenTreasureBoxTipsPanel";
    OpenTreasureBoxTipsPanelType type = OpenTreasureBoxTipsPanelType::None;
    kit::Widget<engine::Text> titleTxt{this}, contentTxt{this}, numTxt{this}, haveTxt{this};
    kit::Widget<engine::Image> costIcon{this};
    kit::Widget<engine::Button> sureBtn{this}, cancelBtn{this};
    int64_t count = 0, held = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(OpenTreasureBoxTipsPanelType kind, const std::string& sprite, int64_t count, int64_t held,
              std::function<void()> onSure, int64_t coinCount = 0);
    void SetTip(const std::string& text);
    // OK: closes, then runs the action given to Init (taken first, so a reused dialog never replays it).
    void OnSureClick();
    void Close() override;

    // The title and content keys of a kind ("" for a kind without its own texts).
    static std::string TitleKey(OpenTreasureBoxTipsPanelType kind);
    static std::string ContentKey(OpenTreasureBoxTipsPanelType kind);

private:
    std::function<void()> onSure_;
};

void RegisterOpenTreasureBoxTipsPanelTemplate();
