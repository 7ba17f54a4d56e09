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
class EquipCardItem;
class NounDescribeBtn;
class SkillTableInfo;
class GamePackSkillContent;
class GamePackSettingContent;

// One tab of the pack: its name and picture, selected or not.
class GamePackOptionsBtn : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackOptionsBtn";
    bool isSelect = false;
    engine::Ref<engine::Text> txt_Name;
    engine::Ref<engine::Image> img_Name;
    // 0 selected, 1 not.
    std::vector<std::string> sprites = std::vector<std::string>(2);

    void Fields(engine::FieldVisitor& v) override;
    void RefreshBtnState(bool selected);
};

// The attributes page: the hero's numbers as the run has them now and the worn set.
class GamePackAttributeContent : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackAttributeContent";
    engine::Ref<engine::Text> txtFighting, txtHp, txtAtk, txtTempAtk, txtCollisionDef, txtBulletDef;
    // Index = equipment part - 1; made under equipItemParent on the first fill.
    std::vector<engine::Ref<EquipItem>> alreadyEquipItems;
    engine::Ref<engine::GameObject> equipItemParent;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Refresh();
};

// The state of one card slot.
enum class CardSkillSlotState : int32_t { Lock = 0, UnLockNotEquipped = 1, Equipped = 2 };

// One card slot of the skills page: locked, empty or holding a card.
class GamePackSkill : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackSkill";
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Image> miniBg, Icon, skillTypeImage, minTypeImage;
    engine::Ref<engine::GameObject> minType;
    engine::Ref<engine::Image> bg2;
    engine::Ref<engine::Text> describeText;
    // By attack kind: 0 common, 1 ranged, 2 melee, 3 spell.
    std::vector<std::string> BGSprite = std::vector<std::string>(4);
    // By quality 1..3.
    std::vector<std::string> bg2Sprite = std::vector<std::string>(3);
    std::vector<std::string> miniBgSprite = std::vector<std::string>(3);
    engine::Ref<engine::GameObject> goLock, goSkillCard, goSkillSlot;
    int skillType = 0;
    std::shared_ptr<const SkillTableInfo> skillInfo;
    CardSkillSlotState cardSkillSlotState = CardSkillSlotState::UnLockNotEquipped;
    engine::Ref<NounDescribeBtn> nounDescribeBtn;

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
class GamePackSkillContent : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackSkillContent";
    std::vector<engine::Ref<GamePackSkill>> gamePackSkills;
    engine::Ref<engine::GameObject> transGamePack, goGamePackSkillParfeb;
    // One per equipment part, made under equipCardParent on the first fill.
    std::vector<engine::Ref<EquipCardItem>> equipCardItems;
    engine::Ref<engine::GameObject> equipCardParent;
    engine::Ref<engine::ScrollRect> scrollRect;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
};

// One prop of the props page; a tap shows the prop.
class GamePackProp : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackProp";
    engine::Ref<engine::Image> bg;
    // 0 gain, 1 curse.
    std::vector<std::string> bgSprites = std::vector<std::string>(2);
    engine::Ref<engine::Text> txt_propName;
    engine::Ref<engine::Image> img_prop;
    int propType = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    virtual void Init(int type);
    virtual void OnPropClick();
};

// The props page: gains, then curses, or the empty picture.
class GamePackPropContent : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePackPropContent";
    engine::Ref<engine::GameObject> transContent, goGamePackProp, nullPropImg;

    void Fields(engine::FieldVisitor& v) override;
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

    std::vector<engine::Ref<engine::GameObject>> goPageLists;
    engine::Ref<engine::GameObject> pageStrip;
    int currentPake = 0;
    engine::Ref<engine::Text> txt_title;
    std::vector<engine::Ref<GamePackOptionsBtn>> btn_attributes;
    engine::Ref<engine::Image> img_SelectBg, img_SelectName;
    engine::Ref<engine::Text> txt_SelectName;
    std::vector<std::string> spritesSelectName = std::vector<std::string>(kPageCount);
    float img_SelectBgY = 0;
    float pageWidth = 0;
    engine::Ref<engine::GameObject> PlayerNode, playerModel;
    engine::Ref<engine::Image> exitGameBtnImg;
    // 0 normal, 1 during the battle tutorial.
    std::vector<std::string> exitGameSprList = std::vector<std::string>(2);
    engine::Ref<GamePackSkillContent> skillContent;
    engine::Ref<GamePackSettingContent> settingContent;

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
