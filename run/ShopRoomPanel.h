#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
} // namespace engine
enum class SkillType : int32_t;
enum class PropType : int32_t;

// The shop room of the chapter map: draws its goods when it opens (cards and relics from the room
// row's pools, the hero's curses), shows one counter per store with goods left and opens the
// store's page from it. The lists live while the panel is open; each page reports its sales back,
// and a counter whose list runs empty disappears. Leaving passes the room, once: a second pass
// would refresh the map and count the room again. Main thread only.
class ShopRoomPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ShopRoomPanel";
    static constexpr int kCardCount = 6;
    static constexpr int kPropCount = 3;
    // Chance that a shop offers one ad refresh to its pages.
    static constexpr float kAdsRefreshChance = 0.3f;
    // Each shown counter slides in this long after the one before.
    static constexpr float kSlideStep = 0.2f;
    static constexpr float kTipsPopTime = 0.6f;
    static constexpr int kConversationCount = 3;
    // Counters of ItemsList: cards, props, curse removal.
    static constexpr int kCardCounter = 0, kPropCounter = 1, kCurseCounter = 2;

    kit::Widget<engine::Text> Conversation{this};
    kit::Widget<engine::GameObject> tipsNode{this};
    // The counter buttons, each with a BtnItemAni, then the further buttons (leave).
    kit::WidgetList<engine::GameObject> ItemsList{this};
    std::vector<SkillType> skillList;
    std::vector<PropType> propList;
    std::vector<PropType> curseList;
    bool inGuide = false;
    int roomID = -1;
    // Ad refreshes left to the card and prop pages together.
    int lookAdsCount = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Opens the shop on the room row roomID (-1: the room being played). roomPassed: the opener
    // passed the room already (an event's end screen), so leaving only closes the shop.
    void Init(int _roomID, bool roomPassed = false);
    bool passesRoomOnLeave() const { return passesRoom_; }
    void BuyCard();
    void BuyProp();
    void RemoveCurse();
    void Leave();
    // A page sold the entry: it leaves its list and the counters are checked again.
    void SetSkillList(SkillType type);
    void SetPropList(PropType type);
    void SetCurseList(PropType type);
    // Hides the counter of each empty store.
    void CheckIsNull();
    void OpenUIAnim() override;

private:
    bool passesRoom_ = true;
    void Empty();
    void ShowBtnItemAni();
    void SetConversation();
    void TipsAni(float delay);
    void SetGuideLook();
};

void RegisterShopRoomPanelTemplate();
