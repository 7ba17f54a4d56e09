#pragma once
// The square cell of one item, used by every list that shows equipment, with the look of its
// upgrade badge and the tap-to-show component of a fixed equipment id.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class Image;
class Text;
class UiNode;
} // namespace engine
class EquipData;

// The overlay of a cell.
enum class EquipItemState : int32_t { None = 0, Locked = 1, Ticked = 2 };

// How the detail panel opens.
enum class EquipInfoPanelType : int32_t { Normal = 0, Show = 1, Codex = 2, Redeem = 3, LinkMaterial = 4 };

// The look of the upgrade badge: 0 break-through, 1 upgrade.
class EquipUpRedPoint : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipUpRedPoint";
    kit::Widget<engine::Image> upImage{this};
    std::vector<std::string> sprites;

    void Fields(engine::FieldVisitor& v) override;
    void Init(bool isBreak);
};

class EquipItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipItem";
    static constexpr const char* kPoolName = "EquipItem";
    static constexpr const char* kTemplatePath = "UI/Pool/EquipItem";
    static constexpr const char* kEffectPoolName = "equipmentEquipEffect";
    static constexpr const char* kEffectTemplatePath = "UI/Effect/equipmentEquipEffect";
    static constexpr float kMaskAlpha = 0.75f;

    // The detail panel a tap opens, filled by InstallEquipInfoPanel (the panel's owner) at the
    // services' registration; unset, a tap opens nothing.
    struct Calls {
        std::function<void(const std::shared_ptr<EquipData>&, EquipInfoPanelType)> openEquipInfo;
    };
    static inline Calls calls;

    bool isShowRedPoint = false, isShowNewRedPoint = false, isShowUpRedPoint = false;
    bool isShowJobConform = true;
    bool isShowMaxLv = true;
    std::shared_ptr<EquipData> equipData;
    kit::Widget<engine::Image> img_LvBg{this};
    kit::Widget<engine::Text> txt_EquipLv{this};
    kit::Widget<engine::Image> img_EquipBg{this}, equipIcon{this}, img_LeftBg{this}, img_EquipPart{this};
    kit::Widget<engine::GameObject> go_UpSign{this};
    kit::Widget<engine::GameObject> go_extraShow{this};
    kit::Widget<engine::Text> txt_noConformJob{this}, txt_haveEquip{this};
    kit::Widget<engine::GameObject> go_Star{this};
    kit::WidgetList<engine::Image> images_Star{this};
    kit::Widget<engine::GameObject> goNewRedPoint{this}, goRedPoint{this}, goUpRedPoint{this};
    kit::Widget<engine::Image> lockMask{this};
    kit::Widget<engine::GameObject> awakenMaterialTip{this};
    std::vector<std::string> spritesStar;
    // By rank look; the last entry is the grey look.
    std::vector<std::string> spritesEquipBg, spritesLeftBg;
    kit::Widget<engine::Image> btnImg{this};
    kit::Widget<engine::GameObject> startParticle{this};
    kit::Widget<engine::Button> extraBtn{this};
    kit::Widget<engine::Image> stateImg{this};
    std::string lockSpr, checkSpr;
    kit::Widget<engine::GameObject> NewNode{this}, goIsEquipImage{this};
    bool blockClick = false, blockLongPress = false;
    kit::Widget<engine::Image> higtEquipBg{this}, highEquipStar{this};
    std::vector<std::string> higtEquipBgSprites, highEquipStarSprites;
    bool haveRefreshRedPoint = false;
    kit::Widget<engine::Button> equipBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    void Init(std::shared_ptr<EquipData> equipData, bool isShowRedPoint, bool isShowNewRedPoint, bool isShowUpRedPoint,
              bool isShowJobConform, bool isShowHaveEquip, bool isShowMaxLv);
    void RefreshEquipItem();
    void SetLockState(EquipItemState state, bool penetrate, bool isShowMaterialTip, bool needHookMask);
    void ShowExtraBtn(std::function<void()> action, bool haveSound, bool openLongPress,
                      std::function<void()> longPressAct);
    void HideExtraBtn();
    void RefreshRedPoint(bool isSende);
    void ShowHideLvTxt(bool show);
    void ShowStar(bool isShow, int count);
    void SetHighEquipShowSprite(int equipRank);
    static std::string GetProfessionSprite(int32_t equipProfession);
    void IsShowNew(bool isHow);
    void ResetItemRray();
    void ResetItemWhite();
    void PlayEquipAni();
    void OnEquipClick();

    // The level text the item shows now ("Lv:12", "Lv:Max").
    std::string LevelText() const;
    // The overlay set last.
    EquipItemState lockState() const { return lockState_; }

private:
    EquipItemState lockState_ = EquipItemState::None;
    void RankLook(int rank);
};

// Opens the detail panel, show-only, for a fixed equipment id.
class ClickShowEquipInfo : public engine::Component {
public:
    static constexpr const char* kTypeName = "ClickShowEquipInfo";
    int32_t equipId = 0;
    std::shared_ptr<EquipData> equipData;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Init(int32_t equipId);
    void OnClick_ShowEquipInfo();
};

// Builds a cell's children and component on `root` (the cell template and the row template).
EquipItem* BuildEquipItemCell(engine::UiNode& root);
// The cell template ("EquipItem" in the pool) and the equip effect's.
void RegisterEquipItemTemplates();
