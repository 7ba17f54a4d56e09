#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BaseUIForm.h"

class AutoScroll;
KIT_WIDGET_TYPE(AutoScroll)
class Btn_point;
KIT_WIDGET_TYPE(Btn_point)
class LimitedUnlockPack;
KIT_WIDGET_TYPE(LimitedUnlockPack)
namespace Vrel {
class EventListener;
}

// Pages across the open hero unlock packs, one card per page, with page dots and arrows.
class UnlockHeroPackPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "UnlockHeroPackPanel";
    static constexpr float kPageWidth = 720;
    static constexpr const char* kLookKey = "LookUnLockHeroPack";
    // The first pager created; the cards and dots reach it here.
    static inline engine::Single<UnlockHeroPackPanel> instance;

    kit::Widget<AutoScroll> autoScroll{this};
    kit::Widget<engine::GameObject> content{this}, packGo{this}, pointGo{this}, pointGro{this}, btn_left{this},
        btn_right{this}, closeBtn{this};
    kit::WidgetList<LimitedUnlockPack> packs{this};
    kit::WidgetList<Btn_point> points{this};
    int32_t count = 0;
    int32_t index = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Opens the pager filled with the open packs, on a page; null (logged) when it cannot open.
    static UnlockHeroPackPanel* Open(int32_t page = 0);
    void Init();
    void ToPage(int32_t page);
    void SwithProfession(int32_t page) { ToPage(page); }
    void BtnToPage(bool left);
    void ShowLeftRightBtn();
    void Close() override;

    // The gift ids of the cards, in page order.
    std::vector<int32_t> giftIds;

private:
    std::shared_ptr<Vrel::EventListener> pageListener_;
};

void RegisterUnlockHeroPackPanelTemplate();
