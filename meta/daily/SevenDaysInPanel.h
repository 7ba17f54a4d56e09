#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine
enum class ItemType : int32_t;

enum class HaveGet : int32_t { None = 0, IsGet = 1, CanGet = 2, CanNotGet = 3 };
enum class SevenDayItemDay : int32_t { None = 0, Day1, Day2, Day3, Day4, Day5, Day6, Day7 };

class SevenDaysInPanel;

// One day of the new player's calendar: its reward and its state.
class SevenDayItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SevenDayItem";
    HaveGet haveGet = HaveGet::None;
    SevenDayItemDay sevenDayItemDay = SevenDayItemDay::None;
    engine::Ref<engine::Text> dayTxt, textCount, rewardName;
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::GameObject> moveNode, Line, itemObject, GetImage, maskImage, buttonGet, buttonIcon;
    // Days 3 to 7 (and the icon of day 1): the layout's reward.
    ItemType rewardType{};
    int32_t rewardNum = 0;
    SevenDaysInPanel* manager = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(SevenDaysInPanel* owner, HaveGet state);
    void SetState();
    // The slide-in from the left after `delayTime` seconds of real time.
    void MoveAni(float delayTime);
    void OnClick_GetAward(int day);
};

// The seven-day sign-in: one claim per local day of trusted time, in order; day 1 diamonds, day 2
// the bow hero (its again-award when already unlocked), days 3 to 7 the layout's items. A claim
// logs the day and grants in one saved change.
class SevenDaysInPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "SevenDaysInPanel";
    static constexpr const char* kDayKey = "Seven_Day_SignIn";
    static constexpr int32_t kBowHero = 201, kWandHero = 303, kDays = 7;
    static constexpr float kRefreshSeconds = 0.5f;

    std::vector<engine::Ref<SevenDayItem>> itemsList;
    engine::Ref<engine::GameObject> content, closeBtn;
    float lastTime = 0;
    int canGetIdx = -1;
    // Cells refreshed so far (the periodic refresh of game time counts here).
    int refreshes = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Init();
    void UpdateItemData();
    void OnClick_twoDayJobAward();
    void OnClick_sevenDayJobAward();
    void OnClick_Close();

    // Days claimed, and the day claimable today (0: none, today is claimed or all are).
    static int Signed();
    static int Next();
    // Claims `day` with that reward for days 3 to 7; false (nothing changes) unless it is the
    // claimable day and trusted time is known.
    static bool Claim(int day, ItemType rewardType, int32_t rewardNum);
    // The diamonds of day 1.
    static int32_t DayOneDiamonds();
    // The layout's rewards of days 3 to 7 (index day - 3).
    static const std::vector<std::pair<ItemType, int32_t>>& LaterDays();
    // What the last claim gave, for the reward line: the item and count, or the hero.
    static inline std::string lastClaimText;
};

void RegisterSevenDaysInPanelTemplate();
