#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
class Typewriter;
} // namespace engine
class ChoiceItem;
KIT_WIDGET_TYPE(ChoiceItem)
class EventStaticInfo;
struct ItemInfo;
enum class EventType : int32_t;

// The dialog of an event screen in a story, event or boss room: title, picture and the typed
// description, then either the choice buttons sliding in or, for an end screen, its outcome lines
// and the leave button. A plain choice shows the next event in the same dialog (a blank flash hides
// the change). The outcomes' numbers are drawn once, when the end screen is built: each line shows
// the number that leaving applies. Everything runs on real time, as the open dialog pauses the game.
class EventCommonPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EventCommonPanel";
    static constexpr const char* kRefreshEvent = "RefreshEventCommonPanel";
    // Each choice slides in this long after the one before (the first after one step).
    static constexpr float kChoiceStep = 0.2f;
    static constexpr float kBlankTime = 0.15f;
    static constexpr float kBlankHold = 0.05f;
    static constexpr const char* kNoLeaveText = "结束事件文本选项没填表！！！！！！！！！！！！！！！！！！";
    static constexpr const char* kNoUpgradeTip = "没有可升级的技能";

    kit::Widget<engine::Text> txt_title{this}, txt_des{this};
    kit::Widget<engine::Typewriter> typewriter{this};
    kit::Widget<engine::Image> img_title{this};
    kit::Widget<engine::GameObject> goTxtOneEndReward{this}, goEndReward{this}, goChoice{this}, goNullImage{this},
        endConent{this};
    kit::WidgetList<ChoiceItem> choiceItemsList{this};
    EventType eventType{};
    int32_t eventID = 0;
    kit::Widget<engine::Text> txt_endChioce{this};
    kit::Widget<engine::GameObject> btn_endTyping{this};
    kit::Widget<engine::GameObject> btn_leave{this};
    // Seconds per typed character.
    float printDelay = 0.04f;
    // The numbers of the shown end screen's outcomes, one per entry (0 where none is drawn).
    std::vector<int32_t> endRewardNumbers;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(int _eventID);
    void InitPanel();
    void TextDesEnd();
    void OnBreakDescTypeing();
    void EndEvnet();
    // The text of outcome line i, with its drawn number where the outcome shows one.
    std::string GetEndRewardTextID(size_t index) const;
    void OnLeaveClick();
    float Hiding() override;
    // A choice was taken: no other is taken while the next screen comes.
    void LockChoices();

    // One drawn number per outcome entry: uniform in [minValue, maxValue) where the outcome draws.
    static std::vector<int32_t> DrawOutcomeNumbers(const EventStaticInfo& event);
    // The number a line shows for entry i with its drawn number; none for outcomes without one.
    static std::optional<int> ShownNumber(const EventStaticInfo& event, size_t index, int drawn);
    // Applies every outcome in order with its drawn number: the reward cells to reveal and the
    // transfer row (-1 next row; the last outcome that sets one wins).
    struct Outcome {
        std::vector<ItemInfo> cells;
        int transferRow = -1;
    };
    static Outcome ApplyOutcomes(const EventStaticInfo& event, const std::vector<int32_t>& numbers);

private:
    // Bumped by every Init, so a typing end of an older screen does nothing.
    int shown_ = 0;
    int left_ = -1;
    bool typingDone_ = true;
    void PlayRoomSound(const EventStaticInfo& event) const;
    void ShowChoices(const EventStaticInfo& event);
};

void RegisterEventCommonPanelTemplate();
