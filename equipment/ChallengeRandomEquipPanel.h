#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Image;
class Outline;
class Text;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class RandomEquipPanel;

// One equipment card of the challenge choice: a candidate of the dealt hand, one of the six
// chosen slots, or a card of the set's re-draw panel. It slides in and out and flips from its
// back to its face.
class RandomEquipItem : public kit::View {
public:
    static constexpr const char* kTypeName = "RandomEquipItem";
    static constexpr const char* kTemplatePath = "UI/Challenge/RandomEquipItem";
    static constexpr const char* kSelectEvent = "CheckChooseRandomEquipState";
    static constexpr float kSlide = 720;

    kit::Widget<EquipItem> equipItem{this};
    kit::Widget<engine::Text> nameText{this};
    bool isSelect = false;
    kit::Widget<engine::GameObject> selectBG{this};
    kit::Widget<engine::GameObject> moveAnimNote{this};
    kit::Widget<engine::GameObject> backNote{this}, frontNote{this};
    kit::Widget<engine::Image> img_equipPartBg{this};
    std::vector<std::string> equipPartBg; // by part - 1
    EquipPart equipPart = EquipPart::Weapon;
    bool isCanSelect = true;
    float trunTime = 0.25f;
    std::shared_ptr<EquipData> equipData;
    int32_t index = 0;
    engine::Vector3 enterMoveStartPositiion, enterMoveEndPosition, leaveMoveEndPosition;
    kit::Widget<engine::GameObject> normalRecommend{this}, highRecommend{this};
    bool isShowRecommend = false;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Shows the record for the challenge choice (selection cleared).
    void InitEquipItem(std::shared_ptr<EquipData> record);
    // Shows the record as a selectable card of the re-draw panel, which hears its taps.
    void Init(RandomEquipPanel* panel, std::shared_ptr<EquipData> record);
    void InitBackOrFront(bool isBack);
    // Back shown, then after `wait` a flip of two halves of trunTime each (real time).
    void TurnBackToFront(float wait);
    // Puts the card at its start (back up); with animate it slides in after `delay`. Returns the
    // time its move ends (0 without animation).
    float InitEnterMovePosition(float delay, bool animate);
    float LeaveMoveAnim(float delay);
    void CheckState();
    void OnClick_Click();
    void ShowDetail();
    bool FaceUp() const;

private:
    engine::Ref<RandomEquipPanel> owner_;
    bool positionsTaken_ = false;
    void TakePositions();
    void ShowRecord(std::shared_ptr<EquipData> record);
    void ShowRecommend();
};

// The challenge set built part by part: for each part, weapon first, a hand of random pieces is
// dealt face down and turned up; the player keeps one or re-deals (free ones first, then for a
// rising diamond price). After the sixth part the challenge run starts wearing the set.
class ChallengeRandomEquipPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ChallengeRandomEquipPanel";
    // The candidates of one hand; the template deals this many cards. The shipped table holds two
    // purple pieces per part for each hero (its own and its class's), so a larger hand could not
    // even be dealt once.
    static constexpr int kHandSize = 2;
    static constexpr int32_t kMiscFirstPrice = 1902, kMiscPriceStep = 1903, kMiscTopPrice = 1904, kMiscFreeDeals = 2101;

    kit::WidgetList<RandomEquipItem> alreadyChooseEquipItems{this}; // entry i: part i + 1
    kit::WidgetList<RandomEquipItem> canChooseEquipItems{this};
    EquipPart chooseingEquipPart = EquipPart::Weapon;
    kit::Widget<engine::Button> btn_confirm{this};
    kit::Widget<engine::Outline> outline_confirm{this};
    kit::Widget<engine::Button> btn_onceRandom{this};
    kit::Widget<engine::Outline> outline_onceRandom{this};
    std::vector<std::string> btnSprit; // 0 active, 1 disabled, 2 ready to confirm
    std::vector<engine::Color> btnOutLineColors;
    kit::Widget<engine::Text> txt_costDiamondNum{this};
    kit::WidgetList<engine::GameObject> randomTips{this}; // 0 free re-deals left, 1 none
    kit::Widget<engine::Text> txt_freeRandomBtn{this};
    kit::Widget<engine::GameObject> goTxtChooseWeaponsTips{this};
    int32_t onceAgainCount = 1;
    int32_t costFirstDiamondNum = 100;
    int32_t costDiamondCount = 0;
    int32_t costDiamondNum = 0;
    int32_t costEndDiamondNum = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OpenUIAnim() override;

    void Init();
    void OnConfirmChoosePartClick();
    void OnOnceAgainRandomClick();
    void OnReturnClick();
    // The event "CheckChooseRandomEquipState" of candidate k.
    void CheckChooseRandomEquipState(int32_t k);

    // A hand is on the table, turned up, and no move is under way.
    bool Ready() const { return ready_; }
    bool CanRedeal() const { return canRedeal_; }

private:
    bool ready_ = false;
    bool canRedeal_ = false;
    int32_t diamondsHeld_ = 0;
    // Bumped by every deal: callbacks of an older one do nothing.
    int32_t deal_ = 0;

    void InitOneSetChooseEquip(EquipPart part);
    void SetButton(engine::Button* button, engine::Outline* outline, int face, bool interactable);
    RandomEquipItem* Candidate(size_t i) const;
    RandomEquipItem* SelectedCandidate() const;
    float LeaveAll();
    void Later(float seconds, std::function<void()> action);
    void RefreshTexts();
    void Finish();
};

// Re-draws chosen parts of the whole challenge set: the player ticks cards and spends one of the
// re-draws; OK-less closing starts the run. Nothing in the game opens it yet.
class RandomEquipPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RandomEquipPanel";

    kit::WidgetList<RandomEquipItem> randomEquipItems{this};
    kit::Widget<engine::Text> title{this}, tips{this};
    kit::Widget<engine::Button> cancelBtn{this}, okBtn{this};
    kit::Widget<engine::Text> cancelBtnText{this}, okBtnText{this};
    std::vector<std::string> btnSprit; // 0 normal, 1 greyed
    std::vector<std::shared_ptr<EquipData>> equipDatas;
    int32_t randomCount = 1;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OpenUIAnim() override;

    void Init(int32_t count);
    void RefreshBtn();
    void OnClick_Stage_OK();
    void OnClick_Stage_Cancel();
    void OnClick_Close();
    bool Moving() const { return moving_; }

private:
    bool moving_ = false;
    void ShowSet();
};

void RegisterChallengeRandomEquipTemplates();
