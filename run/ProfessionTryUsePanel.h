#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class ProfessionTryUseInfo;

// The trial offer of one hero: its free hero trial and, while the rewarded ad "On Trial" is ready,
// its equipment trials, each paid by the ad or an ad-skip ticket. `tryoutType` says where it came
// from (1 the profession page, 2 an unlock pack with its gift index `tryoutGiftIdx`), so the main
// scene reopens that screen after the trial.
class ProfessionTryUsePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ProfessionTryUsePanel";
    static constexpr const char* kAdsScene = "On Trial";
    // The tutorial's point of the trial offer: step 116 at progress 5 moves on to 6.
    static constexpr int kGuideStep = 116;
    static constexpr int kGuideProgress = 5;

    int32_t roleProfession = 101;
    kit::Widget<engine::GameObject> professionTryUseItem{this};
    kit::Widget<engine::GameObject> itemTrans{this};
    kit::Widget<engine::Text> txt_title{this}, txt_desc{this}, txt_tryTitle{this};
    kit::Widget<engine::GameObject> btn_tryUse{this}, btn_close{this};
    int tryoutType = 1;
    int tryoutGiftIdx = 0;

    // Opens the offer of a hero for the screen `kind` (1 profession page, 2 unlock pack) and its
    // gift index; null (logged) when the panel cannot open.
    static ProfessionTryUsePanel* Open(int32_t profession, int kind, int giftIdx);

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Close() override;

    void Init(int32_t profession, int type, int giftIdx);
    // The free hero trial.
    void OnTryUseClick();

    // The day counter of a hero's trials: "TryOutProfession" + the profession's text.
    static std::string DayCounterKey(int32_t profession);
    // Today's first trial of a hero raises its day counter to 1; later ones leave it.
    static void MarkTriedToday(int32_t profession);
};

// One equipment trial of the offer: its set shown as cells, its name, description and difficulty
// stars, and the start button paid by the ad or a ticket.
class ProfessionTryUseItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ProfessionTryUseItem";
    static constexpr const char* kPoolName = "ProfessionTryUseItem";
    static constexpr const char* kTemplatePath = "UI/Pool/ProfessionTryUseItem";
    static constexpr int kCells = 6;

    int32_t roleProfession = 101;
    int32_t tryUseID = 0;
    kit::WidgetList<EquipItem> equipItems{this};
    kit::Widget<engine::GameObject> equipRoot{this};
    kit::Widget<engine::Text> txt_name{this}, txt_desc{this};
    kit::WidgetList<engine::Image> star_images{this};
    // 0 empty star, 1 full star.
    std::vector<std::string> star_sprites;
    std::string adsScence = ProfessionTryUsePanel::kAdsScene;
    std::vector<std::shared_ptr<EquipData>> equipDatas;
    std::shared_ptr<ProfessionTryUseInfo> info;
    kit::Widget<engine::GameObject> btnHuiSe{this}, btn_tryUse{this};
    int tryoutType = 1;
    int tryoutGiftIdx = 0;
    // 1-based place in the offer.
    int number = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(int32_t profession, int32_t id, int number, int type, int giftIdx);
    // The start button: a held ticket or the ad pays for the trial.
    void OnLookAdTryUseClick();
    // The paid trial starts.
    void LookAdsCallBack();

private:
    void EnsureCells(size_t count);
};

void RegisterProfessionTryUseTemplates();
