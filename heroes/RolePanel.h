#pragma once
// The main scene's hero page: the worn set, the two artifact slots, the main values and the power,
// the pack with its page and part filters, the one-key buttons and the entries to the operation,
// star-up and player info panels. It changes no data except through the one-key buttons: change
// events only raise flags, handled once after the frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine
namespace Vrel {
class EventListener;
}
class Artifact;
KIT_WIDGET_TYPE(Artifact)
class ArtifactDynamicData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class EquipPackView;
KIT_WIDGET_TYPE(EquipPackView)
class FightTip;
class ItemPage;
KIT_WIDGET_TYPE(ItemPage)

// A jiggle bone of the display model (hair, cloak): the switch is the component's enabled state,
// which the screen turns off while another page shows.
class SoxAtkDrag : public engine::Component {
public:
    static constexpr const char* kTypeName = "SoxAtkDrag";
};

class RolePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RolePanel";
    static constexpr int kParts = 6;
    static constexpr int kConsumePage = 5;
    static constexpr int kMaxTips = 3;
    static constexpr float kCountUpSeconds = 0.5f;
    static constexpr const char* kAnimatorPath = "UI/Animators/RolePanel";
    static constexpr const char* kFightTipPath = "UI/Pool/FightTip";

    // The artifact gate (set by GameServicesRegistration from the tutorial) and the artifact screen
    // (set by ArtifactPanel). Unset: the gate is open and a slot's tap opens panel type 4 through
    // the panel manager. The star-up gate likewise (unset: open).
    struct Calls {
        std::function<bool()> isOpenArtifact;
        std::function<bool()> isOpenRoleUp;
        std::function<void(const std::shared_ptr<ArtifactDynamicData>&)> openArtifact;
    };
    static inline Calls calls;
    static inline engine::Single<RolePanel> instance;

    int currentPage = 0;
    int equipPartPage = 0;
    int fightNum = 0;
    bool haveEquipItemChange = false, haveItemChange = false, haveRefreshRedPoint = false,
         haveArtifactItemChange = false, haveActiveAttribute = false, haveRoleStarChange = false;
    std::deque<engine::Ref<FightTip>> fightTipPool;

    kit::WidgetList<EquipItem> alreadyEquipItems{this};
    kit::WidgetList<Artifact> artifacts{this};
    kit::WidgetList<engine::Text> baseAttributeList{this};
    kit::Widget<engine::Text> txtFighting{this};
    kit::Widget<EquipPackView> equipPackView{this};
    kit::Widget<engine::GameObject> equipPartFilter{this};
    kit::Widget<engine::GameObject> consumeView{this}, consumeContent{this}, consumeNullImg{this};
    kit::Widget<ItemPage> consumePage{this};
    // The page tabs (pages 0..3, then 5) and the part buttons (index 0..5), with their looks.
    kit::WidgetList<engine::RectTransform> pageTabs{this}, partButtons{this};
    std::vector<std::string> pageSprites, partSprites;
    kit::Widget<engine::GameObject> goSelectUpBg{this}, goSelectDownBg{this};
    kit::Widget<engine::Text> selectUpCaption{this};
    kit::Widget<engine::GameObject> equipOperationBtn{this}, middleBtn{this}, roleUpBtn{this}, roleUpLockBtn{this},
        btnAkeyEquipUpgrade{this}, resolveBtn{this};
    kit::WidgetList<engine::GameObject> artifactBtnList{this};
    kit::Widget<engine::GameObject> onceUpgradeGreenPoint{this}, equipUpRedPoint{this}, onceEquipRedPoint{this},
        roleStarUpRedPoint{this}, consumeRedPoint{this}, goLeftArtifactRedPoint{this}, goRightArtifactRedPoint{this};
    kit::Widget<engine::Text> onceUpgradeGreenCount{this};
    kit::Widget<engine::GameObject> switchProfessionParticle{this}, upgradeParticle{this};
    std::vector<engine::Ref<SoxAtkDrag>> soxAtkDragTransforms;
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::Transform> modelStage{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Full redraw on entering the screen.
    void ReStart();
    void RefreshPackShow();
    void RefreshPack(int page, int partIndex);
    void GetalreadyEquipItems(bool showAni);
    void RefreshBaseAttributeText();
    void GetEquipArtifact();
    void GetConsumeItem();
    void ShowFightTip();
    void RefreshRedPoint();
    void RefreshRoleUpRedPoint();
    void RefreshArtifactRedPoint();
    void ShowRedPoint();
    void PlaySwitchProfessionParticle();
    void PlayEquipUpgrade();
    void IsShowAtkDrag(bool show);
    void PlayEmptyAni();
    void PlayAni();
    void CheckArtifactGuide();

    void OnChangeEquipPackClick(int page);
    void OnChangeEquipPartClick(int partIndex);
    void OnSelectEquipPartClick();
    void OnClick_AkeyToStrengthen();
    void OnClick_AkeyToEquipment();
    void OnClick_OpenRoleStarUpPanel();
    void OnClick_EquippedWithAdvanced();
    void OnAwakenClick();
    void OnResolveClick();
    void OnRestClick();
    void OnLinkClick();
    void OnClick_PlayerInfo();
    void ShowAttributeDesc(int index);

    // The part filter shows one part (its highlight shown) or all parts.
    bool showsAllParts() const;
    // The after-frame pass over the change flags (the screen's end-of-frame hook runs it).
    void HandleChanges();

    // Builds the screen as the first child of `parent` (the hero page's scrolled content).
    static RolePanel* BuildOn(engine::GameObject* parent, float width, float height);

private:
    std::vector<std::shared_ptr<Vrel::EventListener>> listeners_;
    engine::FrameHook hook_;
    // The uuid each equipped cell showed last (0: none).
    std::vector<int32_t> shownUuids_;
    bool upgradeShowing_ = false;

    // -1 before the first look, then whether the main scene shows the hero page.
    int shownPage_ = -1;
    // The main scene's page switching: on the hero page the jiggle bones run and the entrance clip
    // plays (with the artifact hint); elsewhere both stop.
    void FollowPage();
    void SetMiddleBtn();
    void SetRoleUpBtns();
    void SetArtifactBtns();
    void CollectAtkDrag();
    void WriteFight(int value);
    void OpenOperation(int tab);
};

// The power tip's pooled template ("FightTip"), and the screen's animator.
void RegisterRolePanelTemplates();
