#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class Image;
class Text;
class UiNode;
} // namespace engine
struct ChoiceReach;
enum class EventType : int32_t;
class CharacterBase;

// What a choice's requirement shows and whether it lets the choice be taken, worked out from the
// hero's HP and the run's medals and curses.
struct ChoiceReachState {
    // False for a requirement type the dialog does not know: no text, the button stays enabled.
    bool known = true;
    bool canChoose = true;
    // The requirement text is shown (with the front picture); else the long text alone.
    bool showFront = true;
    bool hasNumber = false;
    int number = 0;
};

// The numbers a requirement is judged on.
struct ChoiceReachContext {
    float skillMaxHp = 0; // max HP before temporary effects
    float baseMaxHp = 0;
    float curHp = 0;
    int medals = 0;
    bool holdsCurse = false;
    // The controlled hero and the run's medals now.
    static ChoiceReachContext Current();
};

// One choice button of the event dialog: its text and requirement, greyed when the requirement is
// not met, sliding in on real time; a tap starts what the event's type asks for (the next screen,
// an event battle or a small game), then adds the buffs of the drawn next event to the hero.
class ChoiceItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ChoiceItem";
    // The slide-in of the shop's buttons: from x = -720 in 0.2 s.
    static constexpr float kSlideFrom = -720.0f;

    kit::Widget<engine::Text> txt_choice{this}, txt_choiceReach{this}, txt_choiceLong{this};
    int32_t nextEventID = 0;
    int32_t currentEventID = 0;
    EventType currentEventType{};
    kit::Widget<engine::Button> button{this};
    kit::Widget<engine::Image> img_BgShadow{this}, img_BgFront{this}, img_BgBack{this};
    kit::Widget<engine::GameObject> moveNode{this};
    int32_t showType = 0;
    // Where the moving node rests.
    engine::Vector3 oldPos{0, 0, 0};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(int nextChoiceId, int choiceIndex, int currentEventID);
    void ShowNode(float delayTime);
    void OpenButton(float delayTime);
    void RefreshItemState(bool isCanChoice, bool isShowimg_BgFront);
    void OnChoiceClick();

    bool interactable() const;
    static ChoiceReachState Evaluate(const ChoiceReach& reach, const ChoiceReachContext& context);
    // "UI_event_cost_" + the type value.
    static std::string CostKey(const ChoiceReach& reach);

private:
    void ApplyScheme(bool grey);
    void StartEventBattle();
    static int EventBattleChapter();
    static void AddNextEventBuffs(int eventID);
};

// Builds one choice button under `parent` (a sized node).
ChoiceItem* BuildChoiceItem(engine::UiNode& parent);
