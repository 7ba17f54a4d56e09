#pragma once
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
} // namespace engine

// The main page's stamina pop-up: a free option and a rewarded-ad option that both hand out medals.
// The ad option grants only after an advert played to the end and is hidden while none can show.
class AddPowerPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "AddPowerPanel";
    static constexpr const char* kAdsScene = "Add Power";
    static constexpr int kFreeMedals = 20;
    static constexpr int kAdsMedals = 5;
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> gemCount{this}, seeAdsCount{this};
    kit::Widget<engine::GameObject> Node2{this}; // the ad option
    kit::Widget<engine::GameObject> closeBtn{this}, getPowerBtn{this}, adsBtn{this};

    void Awake() override;
    void Init();
    void BtnClose();
    void OnClickGetPower();
    void OnClickAdsGetPower();
    void SetGemCount();
    void HideAdsGetPower();
    bool AdPending() const { return adPending_; }

private:
    void RefreshAdsOption();
    bool adPending_ = false;
};

void RegisterAddPowerPanelTemplate();
