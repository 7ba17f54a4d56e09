#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
class ScrollRect;
} // namespace engine
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class EquipCardItem;
KIT_WIDGET_TYPE(EquipCardItem)
class NounDescribeBtn;
KIT_WIDGET_TYPE(NounDescribeBtn)
class SkillTableInfo;
class GamePackSkillContent;
KIT_WIDGET_TYPE(GamePackSkillContent)
class GamePackSettingContent;
KIT_WIDGET_TYPE(GamePackSettingContent)

// One tab of the pack: its name and picture, selected or not.
class GamePackOptionsBtn : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackOptionsBtn";
    bool isSelect = false;
    kit::Widget<engine::Text> txt_Name{this};
    kit::Widget<engine::Image> img_Name{this};
    // 0 selected, 1 not.
    std::vector<std::string> sprites = std::vector<std::string>(2);

    void Fields(engine::FieldVisitor& v) override;
    void RefreshBtnState(bool selected);
};

// The attributes page: the hero's numbers as the run has them now and the worn set.
class GamePackAttributeContent : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackAttributeContent";
    kit::Widget<engine::Text> txtFighting{this}, txtHp{this}, txtAtk{this}, txtTempAtk{this}, txtCollisionDef{this},
        txtBulletDef{this};
    // Index = equipment part - 1; made under equipItemParent on the first fill.
    kit::WidgetList<EquipItem> alreadyEquipItems{this};
    kit::Widget<engine::GameObject> equipItemParent{this};

    void OnEnable() override;
    void Refresh();
};

// The state of one card slot.
enum class CardSkillSlotState : int32_t { Lock = 0, UnLockNotEquipped = 1, Equipped = 2 };

// One card slot of the skills page: locked, empty or holding a card.
class GamePackSkill : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackSkill";
    kit::Widget<engine::Image> BG{this};
    kit::Widget<engine::Text> Name{this};
    kit::Widget<engine::Image> miniBg{this}, Icon{this}, skillTypeImage{this}, minTypeImage{this};
    kit::Widget<engine::GameObject> minType{this};
    kit::Widget<engine::Image> bg2{this};
    kit::Widget<engine::Text> describeText{this};
    // By attack kind: 0 common, 1 ranged, 2 melee, 3 spell.
    std::vector<std::string> BGSprite = std::vector<std::string>(4);
    // By quality 1..3.
    std::vector<std::string> bg2Sprite = std::vector<std::string>(3);
    std::vector<std::string> miniBgSprite = std::vector<std::string>(3);
    kit::Widget<engine::GameObject> goLock{this}, goSkillCard{this}, goSkillSlot{this};
    int skillType = 0;
    std::shared_ptr<const SkillTableInfo> skillInfo;
    CardSkillSlotState cardSkillSlotState = CardSkillSlotState::UnLockNotEquipped;
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    // A card without a row is logged and its slot shows as empty.
    void Init(CardSkillSlotState state, int type);
    // Shows the card alone (read only).
    void OnSkillClick();

private:
    void ShowCard();
};

// The skills page: the run's card slots and the worn set's equipment cards.
class GamePackSkillContent : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackSkillContent";
    std::vector<engine::Ref<GamePackSkill>> gamePackSkills;
    kit::Widget<engine::GameObject> transGamePack{this}, goGamePackSkillParfeb{this};
    // One per equipment part, made under equipCardParent on the first fill.
    kit::WidgetList<EquipCardItem> equipCardItems{this};
    kit::Widget<engine::GameObject> equipCardParent{this};
    kit::Widget<engine::ScrollRect> scrollRect{this};

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
};

// One prop of the props page; a tap shows the prop.
class GamePackProp : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackProp";
    kit::Widget<engine::Image> bg{this};
    // 0 gain, 1 curse.
    std::vector<std::string> bgSprites = std::vector<std::string>(2);
    kit::Widget<engine::Text> txt_propName{this};
    kit::Widget<engine::Image> img_prop{this};
    int propType = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    virtual void Init(int type);
    virtual void OnPropClick();
};

// The props page: gains, then curses, or the empty picture.
class GamePackPropContent : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackPropContent";
    kit::Widget<engine::GameObject> transContent{this}, goGamePackProp{this}, nullPropImg{this};

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
};

// The run's pack and pause menu: the hero's model and four pages side by side (attributes, skills,
// props, settings) chosen by tabs. Reused across openings: each opening takes a fresh model and the
// pages rebuild when shown, so they show the run as it is at opening.
class GamePackPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GamePackPanel";
    static constexpr int kPageCount = 4;
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr const char* kModelKey = "PlayerModel";
    // The page titles, by page.
    static constexpr const char* kTitleKeys[kPageCount] = {"战斗背包_属性", "战斗背包_技能", "战斗背包_道具",
                                                           "战斗背包_设置"};

    kit::WidgetList<engine::GameObject> goPageLists{this};
    kit::Widget<engine::GameObject> pageStrip{this};
    int currentPake = 0;
    kit::Widget<engine::Text> txt_title{this};
    kit::WidgetList<GamePackOptionsBtn> btn_attributes{this};
    kit::Widget<engine::Image> img_SelectBg{this}, img_SelectName{this};
    kit::Widget<engine::Text> txt_SelectName{this};
    std::vector<std::string> spritesSelectName = std::vector<std::string>(kPageCount);
    float img_SelectBgY = 0;
    float pageWidth = 0;
    kit::Widget<engine::GameObject> PlayerNode{this};
    engine::Ref<engine::GameObject> playerModel;
    kit::Widget<engine::Image> exitGameBtnImg{this};
    // 0 normal, 1 during the battle tutorial.
    std::vector<std::string> exitGameSprList = std::vector<std::string>(2);
    kit::Widget<GamePackSkillContent> skillContent{this};
    kit::Widget<GamePackSettingContent> settingContent{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Display() override;

    void ChangePack(int page);
    void OnChangePakeClick(int page);
    void OnCloseClick();

private:
    void SelectMove();
    void TakeModel();
};

void RegisterGamePackPanelTemplate();
