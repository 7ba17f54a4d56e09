#pragma once
// The ad-ticket dialog before a rewarded ad: spend one held ticket (OK) and be rewarded at once, or
// watch the ad anyway (cancel). It only spends and calls back; the reward is the caller's.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

class AdsTicketPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "AdsTicketPanel";
    kit::Widget<engine::Button> okBtn{this}, cancelBtn{this}, closeBtn{this};
    kit::Widget<engine::Image> btnImage{this};
    kit::Widget<engine::Text> okBtnText{this}, tipsText{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    // Stores the actions (each may be none) and shows the tickets held and the OK button's state.
    void Init(std::function<void()> cancelBtn, std::function<void()> okBtn, std::function<void()> closeCallback);
    // Greys the OK button out without a ticket; it still answers, with the bubble.
    void CheckBtnState();
    // With a ticket: spends one, closes, runs the OK action. Without: the how-to-get bubble, open.
    void OnClick_Ok();
    void OnClick_Cancel();
    void OnClick_Close();

    // "$1.00" or "￥6.00": the money that buys the tickets of the bubble.
    static std::string TicketPriceText();

private:
    // Closes and runs one of the actions; every action is dropped, so a reused panel replays none.
    void CloseAndRun(std::function<void()> AdsTicketPanel::*which);
    std::function<void()> cancelBtnCallback, okBtnCallback, closeBtnCallback;
};

void RegisterAdsTicketPanelTemplate();

// The watch-an-ad step of every rewarded ad: with a held ticket the ticket dialog offers to spend
// it (reward at once) or to watch the ad; without one the ad shows. Exactly one of reward and
// failed runs: the ad's end or failure, a spent ticket, or the dialog closed (failed).
void RunAdOrTicket(const std::string& adsScene, std::function<void()> reward, std::function<void()> failed);
