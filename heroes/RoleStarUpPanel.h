#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine
namespace Vrel {
class EventListener;
}

// A row of stars: with n images, levels above n light the first (level - n) stars in the upgraded
// look and the rest lit; levels up to n light that many and leave the rest unlit.
class RoleStarLevel : public kit::View {
public:
    static constexpr const char* kTypeName = "RoleStarLevel";
    kit::WidgetList<engine::Image> star_images{this};
    // 0 unlit, 1 lit, 2 upgraded.
    std::vector<std::string> star_sprites;
    int32_t profession = 101;
    // Otherwise the widget follows the hero whose weapon is worn.
    bool isFixedProfession = false;
    bool isNeedStart = true;
    // The sprite index each image shows after the last draw.
    std::vector<int> shown;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // stars -1: the hero's saved level.
    void RefreshStarShow(int32_t profession, int32_t stars);
    // The sprite index of each of n images at that level.
    static std::vector<int> StarSprites(int32_t stars, int n);

private:
    std::vector<std::shared_ptr<Vrel::EventListener>> listeners_;
};

// One cost or reward cell: an icon and a count.
class StarUpItemCell : public kit::View {
public:
    static constexpr const char* kTypeName = "StarUpItemCell";
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> num{this};

    void SetIcon(ItemType type);
};

// One hero of the star-up panel's switcher.
class SwitchPossionItem : public kit::View {
public:
    static constexpr const char* kTypeName = "SwitchPossionItem";
    int32_t roleProfession = 0;
    kit::Widget<engine::GameObject> bg{this};
    kit::Widget<engine::Image> icon{this};
    std::vector<std::string> sprites;
    bool isLoad = false;
    kit::Widget<engine::GameObject> btn_Switch{this};

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LoadSprite();
    void SwtichImage(bool selected);
};

// The attribute lines of one star level of a hero.
class RoleUpLevelEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "RoleUpLevelEffectItem";
    kit::Widget<engine::Text> txt_title{this};
    kit::WidgetList<engine::Text> effectTexts{this};
    kit::Widget<engine::GameObject> img_light{this};
    int32_t roleProfession = 0;
    int32_t roleLv = 0;

    void RefreshItem(int32_t profession, int32_t level);
};

// Star-up of the heroes: the costs of the next level with the held counts, the switcher between
// the playable heroes, and the star-up rewards of the endless layers.
class RoleStarUpPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RoleStarUpPanel";
    static constexpr int kCostCells = 3;
    static constexpr int kRewardCells = 3;
    static constexpr int32_t kMaxLevel = 10;

    int32_t roleProfession = 101;
    int32_t equipRoleProfession = 101;
    int32_t rewardLayer = 0;

    kit::WidgetList<SwitchPossionItem> switchItems{this};
    kit::Widget<RoleUpLevelEffectItem> curEffect{this}, nextEffect{this};
    kit::Widget<RoleStarLevel> starLevel{this};
    kit::WidgetList<StarUpItemCell> costCells{this};
    // The parents of the reward cells.
    kit::WidgetList<StarUpItemCell> rewardCells{this};
    kit::Widget<engine::GameObject> upArrow{this}, upBtn{this}, claimBtn{this}, notYetBtn{this}, moreInfoBtn{this},
        descBtn{this}, closeBtn{this};
    kit::Widget<engine::Image> upBtnImage{this};
    kit::Widget<engine::Text> upBtnText{this}, layerDesc{this};
    // The star-up button's looks: 0 disabled, 2 enabled.
    std::vector<std::string> btnSprites;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // The hero screen's star-up button: opens the panel for the worn hero.
    static RoleStarUpPanel* OpenForEquippedHero();
    void Init(int32_t profession);
    void UpdateSelect(bool withEffect);
    void RefreshRoleStarEffectShow();
    void RefreshGetUpgradeItemList();
    void RefreshLayerReward();

    void OnSwitchProfessionClick(int index);
    void OnRoleStarUpClick();
    void OnGetLayerRewardClick();
    void OnOpenMoreInfoPanelClick();
    void OnOpenDescInfoClick();
    void Close() override;

    // The tip for a missing cost item; empty for items without one.
    static std::string ShortTip(ItemType type);

private:
    std::vector<std::shared_ptr<Vrel::EventListener>> listeners_;
};

// Asks before a star-up; OK pays and raises the level.
class RoleStarUpConfirmPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RoleStarUpConfirmPanel";

    int32_t roleProfession = 0;
    std::vector<ResourceItem> require;
    bool isEquipRole = false;
    kit::Widget<engine::Text> tipText{this};
    kit::Widget<RoleStarLevel> curStar{this}, nextStar{this};
    kit::Widget<engine::GameObject> okBtn{this}, closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(int32_t profession, const std::vector<ResourceItem>& cost, bool equipRole);
    // False (nothing changed) when an item is no longer held in full or the hero is at the top.
    bool OnConfirmClick();
    void OnConfirm() { OnConfirmClick(); }
    void Close() override;
};

// Every star level of one hero with its attribute lines.
class RoleStarLvInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RoleStarLvInfoPanel";
    kit::WidgetList<RoleUpLevelEffectItem> items{this};
    kit::Widget<engine::GameObject> closeBtn{this};

    void Awake() override;
    void Init(int32_t profession);
};

void RegisterRoleStarUpComponents();
