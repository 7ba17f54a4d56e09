#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine
enum class PropType : int32_t;

// The camp room: rest (heal, sometimes a card first; ends the camp), the medal forge, excavate,
// purify and train once each, and leave. Which options show follows the hero's attributes; used
// options live only on the open panel, so every Init starts a fresh camp.
class CampPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CampPanel";
    enum class Option : int { Default = 0, Rest = 1, Forge = 2, Excavate = 3, Purify = 4, Train = 5 };
    // Entries of HideList by option button; the leave control and the held-back last entry follow.
    enum Entry : int { kRest = 0, kUpgrade = 1, kExcavate = 2, kPurify = 3, kTrain = 4, kLeave = 5 };
    static constexpr const char* kRoomMusic = "Music/event_camp_bg";
    static constexpr const char* kTips = "房间营地_内容1";
    static constexpr const char* kRestWithCard = "房间营地_休息2";
    static constexpr const char* kRestPlain = "房间营地_休息3";
    static constexpr float kTrainLock = 1.0f;

    kit::Widget<engine::Image> campImage{this};
    kit::Widget<engine::GameObject> tipsNode{this};
    kit::Widget<engine::Text> Tips{this};
    kit::Widget<engine::Text> restText{this};
    // Before any option, and the daytime shown after one.
    std::vector<std::string> camps = std::vector<std::string>(2);
    kit::WidgetList<engine::GameObject> HideList{this};
    kit::Widget<engine::GameObject> guideBtn{this};
    kit::Widget<engine::GameObject> BtnSkip{this};
    std::vector<engine::Ref<engine::GameObject>> isSelectBtnList;
    // Medal price of the card last chosen in the camp's forge.
    int NeedCostCoin = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OpenUIAnim() override;
    float CloseUIAnim() override;
    // The leave control: passes the room without resting.
    void Close() override;

    void Init();
    void Rest();
    void UpgradeCard();
    void Excavate();
    void Skip();
    void Purification();
    void AddAttack();
    void ShowGuideUpgrade();
    // Called after each paid upgrade in the forge; the camp keeps its state.
    void UpgradeCardOne() {}

    // Whether the option's button is offered now (shown and, for the forge, touchable).
    bool Offers(Entry entry) const;
    // The prop an excavation offers next; none until drawn.
    const std::vector<PropType>& excavateProps() const { return excavateProps_; }

private:
    std::vector<PropType> excavateProps_;
    bool leaving_ = false;
    void Empty();
    void CheckItemHide();
    void ShowBtnItemAni(float delay);
    void TipsAni(float delay);
    void ShowDaytime(Option option, std::function<void()> then);
    void HealAndLeave(int amount);
    void Leave(bool heal, int amount);
    engine::GameObject* EntryObject(int index) const;
};

void RegisterCampPanelTemplate();
