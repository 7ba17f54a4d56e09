#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class RectTransform;
class Text;
} // namespace engine

#include "meta/chests/FiftyBoxSteps.h"

// One step of the fifty-draw event: ten chest keys once the endless layer of its row is reached.
class FiftyBoxItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "FiftyBoxItem";
    static constexpr int32_t kKeys = 10;
    FifityBoxState fifityBoxState = FifityBoxState::Locked;
    int index = 0;
    std::function<void()> closeAction;
    engine::Ref<engine::GameObject> img_get, btn_get, img_light, goEffect, img_moveLight;
    engine::Ref<engine::Image> img_Bg;
    engine::Ref<engine::Text> text;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void RefreshItem(FifityBoxState state, int stepIndex, std::function<void()> close);
    void OnGetRewardClick();
};

// The fifty-draw event: five steps along a progress bar; steps reached since the last visit grow
// the bar, then turn claimable.
class FiftyBoxPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "FiftyBoxPanel";
    static constexpr int kGuideStep = 105;
    engine::Ref<engine::RectTransform> img_whiteBar, img_yellowBar;
    std::vector<engine::Ref<engine::RectTransform>> barTrans;
    std::vector<engine::Ref<FiftyBoxItem>> fiftyBoxItems;
    engine::Ref<engine::GameObject> closeBtn;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init();
    void RefreshFiftyBoxItem();
    void Close() override;

private:
    void KillBars();
};

void RegisterFiftyBoxPanelTemplate();
