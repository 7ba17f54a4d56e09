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

    std::vector<engine::Ref<engine::GameObject>> gro_btn_types;
    engine::Ref<engine::GameObject> go_info, go_upgrade, img_mask, artifactGroup_go, guideArtifactTrans, go_rank,
        go_bestRank, go_select, go_unselect, go_starEff, starGroup, effectBgLight, upBtnRedPoint, img_selectEff;
    engine::Ref<engine::Text> txt_attributeTitle, txt_one, txt_two, txt_artifactName, txt_desc, txt_prog, txt_unlock,
        txt_rank, txt_attrTitle, txt_upgradeCount;
    std::vector<engine::Ref<engine::Text>> baseAttrTxts, extraAttrTxts, txt_baseVals, txt_extralVals;
    std::vector<engine::Ref<Artifact>> artifacts;
    engine::Ref<Artifact> artifact;
    engine::Ref<engine::Image> img_costType, img_upgradeCost;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Button> btn_jiesuo, btn_upgrade, btn_info, btn_close;
    engine::Ref<engine::GameObject> list;
    engine::Ref<engine::RecyclingScrollList> listComponent;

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

    void Fields(engine::FieldVisitor& v) override;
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
    engine::Ref<Artifact> artifact;
    engine::Ref<engine::Text> txt_artifactName, txt_useCount;
    std::vector<engine::Ref<engine::Text>> descList;

    static ArtifactInfoPanel* Open(std::shared_ptr<ArtifactDynamicData> data);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Close() override;
    void Init(std::shared_ptr<ArtifactDynamicData> data);
};

// The hero screen's artifact slots open this screen with their artifact.
void InstallArtifactPanel();

// Registers the artifact screen's and the info pop-up's templates.
void RegisterArtifactPanelTemplates();
