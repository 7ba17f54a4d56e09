#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class GameObject;
class Image;
struct Sprite;
class Text;
} // namespace engine

enum class RevivePrice : int32_t;
enum class ReciveState : int { None = 0, Free = 1, ADS = 2, Diamond = 3, Prop = 4 };

// The offer made to a dying hero who has a revive left: five seconds to come back for diamonds,
// free once, by a rewarded ad or an ad-skip ticket. The death path has spent the run's revive
// before this opens. Every tween is targeted at the panel and runs on real time (the run is paused),
// so pausing the panel's tweens holds the ring, the number and the countdown together.
class RevivePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "RevivePanel";
    static constexpr const char* kAdsScene = "Revive";
    // Today's ad revives (ads or tickets); at 4 the ad button is no longer offered that day.
    static constexpr const char* kAdsDayCounter = "AdsFreeRevive";
    static constexpr int kAdsPerDay = 4;
    static constexpr const char* kNoDiamondTip = "飘分提示_钻石不足";
    static constexpr const char* kButtonLabel = "UI_复活界面_按钮";

    kit::Widget<engine::Image> circle{this};
    kit::Widget<engine::Text> txt_time{this};
    kit::Widget<engine::GameObject> btn_OK{this};
    kit::Widget<engine::GameObject> diamondObj{this}, freeObj{this}, freeBtn{this};
    // The diamond button, holding diamondObj and freeObj.
    kit::Widget<engine::GameObject> diamondBtn{this};
    kit::Widget<engine::Image> btnImage{this};
    kit::Widget<engine::Text> btnText{this};
    std::vector<std::string> btnSprite; // 0 ad, 1 diamond, 2 prop
    ReciveState isAdsState = ReciveState::None;
    int countDownTime = 5;
    engine::Vector3 circleScale{}, TextScale{1, 1, 1};
    int costNum = 100;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void OpenUIAnim() override {}

    // Opens the offer and starts its countdown (the death path's seam).
    static RevivePanel* Open();
    void Init(ReciveState state);
    void SetBtnState();
    void OnClick_Diamond();
    void OnClick_Ads();
    void ClickRetryBtn();

    void StartAni();
    void StopAllAnim();

private:
    void PauseAnim();
    void ResumeAnim();
    // Pay, revive (GameManager::PayAndRevive), kill the tweens, close: the end of every accepted
    // offer. False, the offer still open, when the price is not held.
    bool Accept(RevivePrice price);
    void AdsRevive();
    void WatchAd(std::function<void()> onSuccess);
    // Too few diamonds: the tip (countdown going on) or the paused countdown under the diamond shop.
    void NotEnoughDiamonds();
    void CheckStep();
    void TickStep();
    bool done_ = false;
};

void RegisterRevivePanelTemplate();
