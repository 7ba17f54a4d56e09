#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Image;
class RecyclingScrollList;
class Slider;
class Text;
} // namespace engine
class Artifact;
KIT_WIDGET_TYPE(Artifact)
class ArtifactDynamicData;

enum class ArtifactPanelType : int { Info = 0, Upgrade = 1 };

// The artifact screen: the info page (attribute totals and the two equip slots; a list tap equips or
// takes down) and the upgrade page (the selection's values, unlock or rank-up, level-up), over one
// list of all artifacts. It checks and pays the prices; the manager keeps the rules and the saving.
class ArtifactPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ArtifactPanel";
    static void Describe(engine::ComponentTypeInfo& info);
    static constexpr const char* kSelectEvent = "SelectArtifact";
    static constexpr const char* kEquipEvent = "EquipArtifact";
    static constexpr const char* kUpgradeEvent = "UpgradeArtifact";
    static constexpr const char* kRefreshStarEvent = "RefreshStar";
    static constexpr const char* kUnlockEvent = "UnlockArtifact";
    static constexpr const char* kChangeEvent = "ChangeArtifact";
    static constexpr int kGuideStep = 120;
    static constexpr float kEquipMaskSeconds = 0.4f;
    static constexpr float kRankUpMaskSeconds = 0.37f;
    static constexpr float kCountUpSeconds = 0.7f;
    static constexpr int kValues = 4;

    static inline engine::Single<ArtifactPanel> instance;

    ArtifactPanelType curPanelType = ArtifactPanelType::Info;
    std::shared_ptr<ArtifactDynamicData> curArtifast;
    std::vector<std::shared_ptr<ArtifactDynamicData>> showList;

    kit::WidgetList<engine::GameObject> gro_btn_types{this};
    kit::Widget<engine::GameObject> go_info{this}, go_upgrade{this}, img_mask{this}, artifactGroup_go{this},
        guideArtifactTrans{this}, go_rank{this}, go_bestRank{this}, go_select{this}, go_unselect{this},
        go_starEff{this}, starGroup{this}, effectBgLight{this}, upBtnRedPoint{this}, img_selectEff{this};
    kit::Widget<engine::Text> txt_attributeTitle{this}, txt_one{this}, txt_two{this}, txt_artifactName{this},
        txt_desc{this}, txt_prog{this}, txt_unlock{this}, txt_rank{this}, txt_attrTitle{this}, txt_upgradeCount{this};
    kit::WidgetList<engine::Text> baseAttrTxts{this}, extraAttrTxts{this}, txt_baseVals{this}, txt_extralVals{this};
    kit::WidgetList<Artifact> artifacts{this};
    kit::Widget<Artifact> artifact{this};
    kit::Widget<engine::Image> img_costType{this}, img_upgradeCost{this};
    kit::Widget<engine::Slider> slider{this};
    kit::Widget<engine::Button> btn_jiesuo{this}, btn_upgrade{this}, btn_info{this}, btn_close{this};
    kit::Widget<engine::GameObject> list{this};
    kit::Widget<engine::RecyclingScrollList> listComponent{this};

    // The open screen is on that page.
    static bool OnPage(ArtifactPanelType type);
    // The open screen's selection, or null.
    static std::shared_ptr<ArtifactDynamicData> Selection();
    // Opens the screen (from the hero screen's slots): an equipped slot passes its artifact, an empty
    // one null. Null when the panel cannot open (logged).
    static ArtifactPanel* Open(std::shared_ptr<ArtifactDynamicData> selectArtifact);

    static void ResetOpen() {
        openWith_ = nullptr;
        openPending_ = false;
    }

    void Awake() override;
    void OnDestroy() override;
    void Display() override;
    void Close() override;

    void Init(std::shared_ptr<ArtifactDynamicData> selectArtifact);
    void RefreshAll();
    void OnListTap(const std::shared_ptr<ArtifactDynamicData>& data);
    void OnTabTap(ArtifactPanelType type);
    void OnUpgradeClick();
    void OnUnlockClick();
    void OnInfoClick();
    // The end of the unlock animation.
    void UnlockArtifact();

private:
    // The selection Open hands to the next Display.
    static inline std::shared_ptr<ArtifactDynamicData> openWith_;
    static inline bool openPending_ = false;

    void RefreshInfoPage();
    void RefreshUpgradePage();
    void RenderCell(engine::GameObject* cell, int index);
    void RefreshListRedPoints();
    void EquipAnim(int slot);
    void ShowMask(float seconds, std::function<void()> after);
    void CountUp(const engine::Ref<engine::Text>& text, int from, int to);
    bool GuideAt(int progress) const;
    void GuideTo(int progress, engine::GameObject* target);
    static void SendEvents(std::initializer_list<const char*> names);
};

// A small pop-up with an artifact's name, its use text and its texts for every rank.
class ArtifactInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ArtifactInfoPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    std::shared_ptr<ArtifactDynamicData> curData;
    kit::Widget<Artifact> artifact{this};
    kit::Widget<engine::Text> txt_artifactName{this}, txt_useCount{this};
    kit::WidgetList<engine::Text> descList{this};

    static ArtifactInfoPanel* Open(std::shared_ptr<ArtifactDynamicData> data);
    void Awake() override;
    void Close() override;
    void Init(std::shared_ptr<ArtifactDynamicData> data);
};

// The hero screen's artifact slots open this screen with their artifact.
void InstallArtifactPanel();

// Registers the artifact screen's and the info pop-up's templates.
void RegisterArtifactPanelTemplates();
